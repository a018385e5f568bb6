# Reads a GLSL source and splices library text into it, so that a function shared
# word for word with a library file lives only in the library file; works under cmake -P.
# A marker is a line of its own:
#   //splice NAME from FILE   the definition of function NAME in FILE: from the line
#                             "<type> NAME(..." that the line "{" follows, to the first
#                             line "}" after it
#   //splice FILE             the whole of FILE
# FILE is relative to the folder of the source (lib/rand.frag), or, for a file that the
# build generates (music/scoreformat.frag), to GENERATED_DIR when that variable is set and
# the source folder has no such file. The marker line, without its line break, is
# replaced by the text without its last line break, so the result is byte for byte the
# source as it read before the text was taken out.
#
# glsl_splice(SOURCE_DIR PATH OUT_VAR)      sets OUT_VAR to the spliced text of SOURCE_DIR/PATH
# glsl_splice_hex(SOURCE_DIR PATH OUT_VAR)  the same as lower-case hex digits, two per
#                                           byte, as file(READ ... HEX) gives them
# A marker that does not parse or names a missing file or function stops with FATAL_ERROR.
#
# Run by itself, it writes one spliced source, for tools that need the complete text:
#   cmake -DSOURCE_DIR=glsl -DSOURCE=scenes/branch.frag -DOUTPUT=branch.frag -P cmake/glslsplice.cmake
# (the music shader also with -DGENERATED_DIR=build/linux/generated/glsl).

# The functions keep these policies wherever they are called from (include() gives this
# file a policy scope of its own, so the caller's settings stay as they were).
cmake_policy(VERSION 3.25)

# The definition of function NAME in the text of FILE, without a line break at its end.
function(_glsl_splice_function SOURCE PATH NAME FILE TEXT OUT_VAR)
  # A leading line break lets a definition on the first line match like any other.
  set(text "\n${TEXT}")
  set(header_regex "\n[A-Za-z_][A-Za-z0-9_]* ${NAME}\\([^;\n]*\n{\n")
  string(REGEX MATCH "${header_regex}" header "${text}")
  if(header STREQUAL "")
    message(FATAL_ERROR "${SOURCE}/${PATH}: no definition of ${NAME} in ${FILE}")
  endif()
  string(FIND "${text}" "${header}" start)
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 definition)
  string(REGEX MATCH "${header_regex}" again "${definition}")
  if(NOT again STREQUAL "")
    message(FATAL_ERROR "${SOURCE}/${PATH}: ${FILE} defines ${NAME} more than once")
  endif()
  string(FIND "${definition}\n" "\n}\n" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "${SOURCE}/${PATH}: the definition of ${NAME} in ${FILE} has no closing line \"}\"")
  endif()
  math(EXPR end "${end} + 2")
  string(SUBSTRING "${definition}" 0 ${end} definition)
  set(${OUT_VAR} "${definition}" PARENT_SCOPE)
endfunction()

function(glsl_splice SOURCE_DIR PATH OUT_VAR)
  file(READ "${SOURCE_DIR}/${PATH}" rest)
  set(result "")
  # Whether rest begins at the start of a line.
  set(at_line_start TRUE)
  while(TRUE)
    string(FIND "${rest}" "//splice" pos)
    if(pos EQUAL -1)
      break()
    endif()
    set(marker_at_line_start ${at_line_start})
    if(pos GREATER 0)
      math(EXPR before "${pos} - 1")
      string(SUBSTRING "${rest}" ${before} 1 previous)
      string(COMPARE EQUAL "${previous}" "\n" marker_at_line_start)
    endif()
    if(NOT marker_at_line_start)
      # "//splice" inside a line is ordinary text.
      math(EXPR skip "${pos} + 8")
      string(SUBSTRING "${rest}" 0 ${skip} head)
      string(APPEND result "${head}")
      string(SUBSTRING "${rest}" ${skip} -1 rest)
      set(at_line_start FALSE)
      continue()
    endif()

    string(SUBSTRING "${rest}" 0 ${pos} head)
    string(APPEND result "${head}")
    string(SUBSTRING "${rest}" ${pos} -1 rest)
    string(FIND "${rest}" "\n" line_end)
    if(line_end EQUAL -1)
      string(LENGTH "${rest}" line_end)
    endif()
    string(SUBSTRING "${rest}" 0 ${line_end} marker)
    string(SUBSTRING "${rest}" ${line_end} -1 rest)
    set(at_line_start FALSE)

    set(file_regex "[A-Za-z0-9_][A-Za-z0-9_./-]*")
    if(marker MATCHES "^//splice ([A-Za-z_][A-Za-z0-9_]*) from (${file_regex})$")
      set(name "${CMAKE_MATCH_1}")
      set(file "${CMAKE_MATCH_2}")
    elseif(marker MATCHES "^//splice (${file_regex})$")
      set(name "")
      set(file "${CMAKE_MATCH_1}")
    else()
      message(FATAL_ERROR "${SOURCE_DIR}/${PATH}: not a splice marker: ${marker}")
    endif()
    # Only files below the source folder.
    if(file MATCHES "(^|/)\\.\\.(/|$)")
      message(FATAL_ERROR "${SOURCE_DIR}/${PATH}: ${file} is outside ${SOURCE_DIR}")
    endif()
    set(found "${SOURCE_DIR}/${file}")
    set(elsewhere " (a file that the build generates needs GENERATED_DIR)")
    if(NOT EXISTS "${found}" AND DEFINED GENERATED_DIR)
      set(found "${GENERATED_DIR}/${file}")
      set(elsewhere " nor ${found}")
    endif()
    if(NOT EXISTS "${found}" OR IS_DIRECTORY "${found}")
      message(FATAL_ERROR "${SOURCE_DIR}/${PATH}: no file ${SOURCE_DIR}/${file}${elsewhere}")
    endif()
    file(READ "${found}" library)

    if(name STREQUAL "")
      string(REGEX REPLACE "\n$" "" spliced "${library}")
    else()
      _glsl_splice_function("${SOURCE_DIR}" "${PATH}" "${name}" "${file}" "${library}" spliced)
    endif()
    string(APPEND result "${spliced}")
  endwhile()
  string(APPEND result "${rest}")
  set(${OUT_VAR} "${result}" PARENT_SCOPE)
endfunction()

function(glsl_splice_hex SOURCE_DIR PATH OUT_VAR)
  glsl_splice("${SOURCE_DIR}" "${PATH}" text)
  string(HEX "${text}" hex)
  set(${OUT_VAR} "${hex}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED SOURCE_DIR OR NOT DEFINED SOURCE OR NOT DEFINED OUTPUT)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<glsl folder> [-DGENERATED_DIR=<generated glsl folder>] -DSOURCE=<path under it> -DOUTPUT=<file> -P glslsplice.cmake")
  endif()
  glsl_splice("${SOURCE_DIR}" "${SOURCE}" text)
  file(WRITE "${OUTPUT}" "${text}")
endif()

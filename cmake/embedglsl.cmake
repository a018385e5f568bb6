# Embeds the GLSL sources as zero-terminated char arrays, byte for byte, for every
# build (no host tool needed), and generates the shader symbols' ids from their list.
# Run with cmake -P:
#   -DSOURCE_DIR=<glsl folder> -DOUTPUT=<name without extension>
#   -DSYMBOLS=<the symbol list file> -DEXTRA=<further files, a;b> -DSPLICED=<folder>
#   -DGENERATED_DIR=<folder of the generated GLSL that sources splice, such as SPLICED>
# Writes OUTPUT.h and OUTPUT.cpp, and each source as compiled (its library functions
# spliced in, glslsplice.cmake) into SPLICED, for the tools that read GLSL from disk. A path such as lib/dbox.frag becomes the array
# glsl_lib_dbox; a symbol's id is Symbol and its capitalised file name (SymbolDbox).
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/glslsplice.cmake)
file(STRINGS "${SYMBOLS}" symbol_lines REGEX "^[^#]")
set(header "// Generated at build time from ${SYMBOLS} and the files in ${SOURCE_DIR}; do not edit.\n#pragma once\n\n")
set(body "// Generated at build time from the files in ${SOURCE_DIR}; do not edit.\n")
set(table "// Every shader symbol in the order of the symbol table: X(id, source, path under glsl/).\n#define LUMENFALLS_SHADER_SYMBOLS(X)")
set(ids "")
foreach(path IN LISTS symbol_lines EXTRA)
  string(REGEX REPLACE "\\.[^./]*$" "" name "${path}")
  string(REGEX REPLACE "[^A-Za-z0-9]" "_" name "${name}")
  glsl_splice("${SOURCE_DIR}" "${path}" text)
  file(WRITE "${SPLICED}/${path}.new" "${text}")
  file(COPY_FILE "${SPLICED}/${path}.new" "${SPLICED}/${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${SPLICED}/${path}.new")
  file(READ "${SPLICED}/${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND header "extern const char glsl_${name}[];\n")
  string(APPEND body "extern const char glsl_${name}[] = {${bytes}0};\n")
  if(path IN_LIST symbol_lines)
    get_filename_component(stem "${path}" NAME_WE)
    string(SUBSTRING "${stem}" 0 1 first)
    string(SUBSTRING "${stem}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    string(APPEND table " \\\n    X(Symbol${first}${rest}, glsl_${name}, \"${path}\")")
    string(APPEND ids "    Symbol${first}${rest},\n")
  endif()
endforeach()
string(APPEND header "\n${table}\n\nenum ShaderSymbolId {\n${ids}    SymbolCount\n};\n")
foreach(kind h cpp)
  if(kind STREQUAL h)
    file(WRITE "${OUTPUT}.${kind}.new" "${header}")
  else()
    file(WRITE "${OUTPUT}.${kind}.new" "${body}")
  endif()
  file(COPY_FILE "${OUTPUT}.${kind}.new" "${OUTPUT}.${kind}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.${kind}.new")
endforeach()

# Embeds text files as zero-terminated char arrays, byte for byte, for both the
# Linux and the Windows build (no host tool needed). Run with cmake -P:
#   -DSOURCE_DIR=<folder the paths are relative to> -DOUTPUT=<name without extension>
#   -DPREFIX=<identifier prefix> -DFILES=<a;b;c>
# Writes OUTPUT.h (declarations) and OUTPUT.cpp (the bytes); a path such as
# lib/dbox.frag becomes the identifier PREFIX_lib_dbox.
set(header "// Generated at build time from the files in ${SOURCE_DIR}; do not edit.\n#pragma once\n\n")
set(body "// Generated at build time from the files in ${SOURCE_DIR}; do not edit.\n")
foreach(path IN LISTS FILES)
  string(REGEX REPLACE "\\.[^./]*$" "" name "${path}")
  string(REGEX REPLACE "[^A-Za-z0-9]" "_" name "${name}")
  file(READ "${SOURCE_DIR}/${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND header "extern const char ${PREFIX}_${name}[];\n")
  string(APPEND body "extern const char ${PREFIX}_${name}[] = {${bytes}0};\n")
endforeach()
foreach(kind h cpp)
  if(kind STREQUAL h)
    file(WRITE "${OUTPUT}.${kind}.new" "${header}")
  else()
    file(WRITE "${OUTPUT}.${kind}.new" "${body}")
  endif()
  file(COPY_FILE "${OUTPUT}.${kind}.new" "${OUTPUT}.${kind}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.${kind}.new")
endforeach()

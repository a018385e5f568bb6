# Tools that run while building (the GLSL embedding, the score packer), compiled for the
# machine that builds with its own compiler, also when the program is cross-built for
# Windows or the web. lumenfalls_host_tool(NAME SOURCE ... [HEADERS HEADER ...]
# [GENERATED HEADER ...]) makes ${LUMENFALLS_HOST_TOOLS}/NAME from the sources (paths under
# the source tree); it is made again when a source, one of our HEADERS that they include
# (paths under the source tree) or one of the GENERATED headers (names in
# ${LUMENFALLS_GENERATED}, which the sources find on their include path) changes.
find_program(LUMENFALLS_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(LUMENFALLS_HOST_TOOLS ${CMAKE_BINARY_DIR}/hosttools)
set(LUMENFALLS_GENERATED ${CMAKE_BINARY_DIR}/generated)

function(lumenfalls_host_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 tool "" "" "HEADERS;GENERATED")
  list(TRANSFORM tool_UNPARSED_ARGUMENTS PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  list(TRANSFORM tool_HEADERS PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE headers)
  list(TRANSFORM tool_GENERATED PREPEND ${LUMENFALLS_GENERATED}/ OUTPUT_VARIABLE generated)
  add_custom_command(
    OUTPUT ${LUMENFALLS_HOST_TOOLS}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMENFALLS_HOST_TOOLS}
    COMMAND ${LUMENFALLS_HOST_CXX} -std=c++17 -O2 -Wall -Wextra -Wshadow -Werror -I${CMAKE_SOURCE_DIR}
            -I${LUMENFALLS_GENERATED} ${sources} -o ${LUMENFALLS_HOST_TOOLS}/${name}
    DEPENDS ${sources} ${headers} ${generated}
    COMMENT "Building the host tool ${name}"
    VERBATIM)
endfunction()

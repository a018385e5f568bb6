# Tools that run while building (the GLSL embedding), compiled for the machine that
# builds with its own compiler, also when the program is cross-built for Windows or the
# web. lumenfalls_host_tool(NAME SOURCE ...) makes ${LUMENFALLS_HOST_TOOLS}/NAME from the
# sources (paths under the source tree).
find_program(LUMENFALLS_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(LUMENFALLS_HOST_TOOLS ${CMAKE_BINARY_DIR}/hosttools)

function(lumenfalls_host_tool name)
  list(TRANSFORM ARGN PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  add_custom_command(
    OUTPUT ${LUMENFALLS_HOST_TOOLS}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMENFALLS_HOST_TOOLS}
    COMMAND ${LUMENFALLS_HOST_CXX} -std=c++17 -O2 -Wall -Wextra -Wshadow -Werror -I${CMAKE_SOURCE_DIR}
            ${sources} -o ${LUMENFALLS_HOST_TOOLS}/${name}
    DEPENDS ${sources}
    COMMENT "Building the host tool ${name}"
    VERBATIM)
endfunction()

# The web page: lumenfalls.js and lumenfalls.wasm from the shared code and the web
# backend, beside the page itself (index.html), in one folder that any web server can
# host: LUMENFALLS_WEB_OUTPUT. Built with emscripten (emcmake cmake ...).
set(LUMENFALLS_WEB_OUTPUT ${CMAKE_BINARY_DIR}/page CACHE PATH "The folder of the web page")

add_executable(lumenfalls platform/web/main.cpp ${LUMENFALLS_WEB_BACKEND})
target_link_libraries(lumenfalls PRIVATE lumenfalls_core)
set_target_properties(lumenfalls PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${LUMENFALLS_WEB_OUTPUT})
# WebGL 2 only. Asyncify lets the settings window's message loop, the loading sequence and
# the main loop wait for the browser as they stand; only direct calls lead to a wait, so
# indirect calls are left uninstrumented. The song needs memory beyond the first 16 MiB.
target_link_options(lumenfalls PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  -sASYNCIFY=1
  -sASYNCIFY_IGNORE_INDIRECT=1
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB)
# emcc's JavaScript optimiser needs Debian's node modules (acorn) on NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set_target_properties(lumenfalls PROPERTIES CXX_LINKER_LAUNCHER "${CMAKE_CXX_LINKER_LAUNCHER}")

add_custom_command(OUTPUT ${LUMENFALLS_WEB_OUTPUT}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/platform/web/index.html
          ${LUMENFALLS_WEB_OUTPUT}/index.html
  DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/index.html
  VERBATIM)
add_custom_target(lumenfalls_page ALL DEPENDS ${LUMENFALLS_WEB_OUTPUT}/index.html)

# The GLSL ES assembly's test page (tests/web/glsles_link_test.js): its programs joined,
# linked and drawn in WebGL 2, in a folder of its own beside the page's, so that the page's
# folder holds only the page.
set(LUMENFALLS_WEB_TEST_OUTPUT ${LUMENFALLS_WEB_OUTPUT}-tests)
add_executable(glsles_page tests/web/glsles_page.cpp tests/web/glslescases.cpp platform/web/glsles.cpp)
target_include_directories(glsles_page PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(glsles_page PRIVATE lumenfalls_warnings)
set_target_properties(glsles_page PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${LUMENFALLS_WEB_TEST_OUTPUT}
                      CXX_LINKER_LAUNCHER "${CMAKE_CXX_LINKER_LAUNCHER}")
target_link_options(glsles_page PRIVATE -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_custom_command(OUTPUT ${LUMENFALLS_WEB_TEST_OUTPUT}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tests/web/glsles_page.html
          ${LUMENFALLS_WEB_TEST_OUTPUT}/index.html
  DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/glsles_page.html
  VERBATIM)
add_custom_target(glsles_page_html ALL DEPENDS ${LUMENFALLS_WEB_TEST_OUTPUT}/index.html)

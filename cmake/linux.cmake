# The Linux programs: lumenfalls (SDL2, GTK 3, ALSA), the offline program and the
# benchmarks on the headless backend, and the tests.
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
target_link_libraries(lumenfalls_core PUBLIC OpenGL::GL)

# The Linux backend, without the process entry so that the GL tests can use it.
add_library(lumenfalls_platform_linux OBJECT ${LUMENFALLS_LINUX_BACKEND})
target_link_libraries(lumenfalls_platform_linux PUBLIC lumenfalls_core PkgConfig::SDL2 PkgConfig::GTK3
                      PkgConfig::ALSA Threads::Threads)

add_executable(lumenfalls platform/linux/main.cpp)
target_link_libraries(lumenfalls PRIVATE lumenfalls_core lumenfalls_platform_linux)

# The headless backend (SDL's offscreen video; no settings window, sound or MIDI
# device, so neither GTK nor ALSA), and the headless GL context on it that the offline
# program, the benchmarks and the GL tests share.
add_library(lumenfalls_platform_headless OBJECT ${LUMENFALLS_HEADLESS_BACKEND})
target_link_libraries(lumenfalls_platform_headless PUBLIC lumenfalls_core PkgConfig::SDL2)
add_library(lumenfalls_headless OBJECT offline/headless.cpp)
target_link_libraries(lumenfalls_headless PUBLIC lumenfalls_core)

# The commit that the parts of a capture record, read at every build.
add_custom_target(commit_id
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DOUTPUT=${LUMENFALLS_GENERATED}/commit_id.h
          -P ${CMAKE_SOURCE_DIR}/cmake/commitid.cmake
  BYPRODUCTS ${LUMENFALLS_GENERATED}/commit_id.h
  COMMENT "Reading the commit" VERBATIM)

# The offline program: the demo rendered headless, frame by frame, into a video through
# ffmpeg, PNG frames and a WAV file, the soundtrack alone or stills, or a part of them in
# a folder of parts; also the emblem scene, the loading screen and any shader file as
# pictures.
add_executable(lumenfalls-capture offline/capture.cpp offline/builddata.cpp offline/encoder.cpp
               offline/files.cpp offline/framefolder.cpp offline/options.cpp
               offline/optiontable.cpp offline/output.cpp offline/partfolder.cpp offline/parts.cpp
               offline/picture.cpp offline/progress.cpp offline/readback.cpp)
target_link_libraries(lumenfalls-capture PRIVATE lumenfalls_core lumenfalls_platform_headless
                      lumenfalls_headless Threads::Threads ZLIB::ZLIB)
add_dependencies(lumenfalls-capture commit_id)

# Benchmarks: commands that print figures (bench/).
foreach(bench shaders frame scenechange music-profile live songreload)
  string(REPLACE "-" "" source ${bench})
  add_executable(bench-${bench} bench/${source}.cpp)
  target_link_libraries(bench-${bench} PRIVATE lumenfalls_core lumenfalls_platform_headless
                        lumenfalls_headless)
endforeach()
# bench-live and bench-songreload read the sources and the score from the tree they were
# built from, as the makers' mode does.
set_property(SOURCE bench/live.cpp bench/songreload.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             LUMENFALLS_SOURCE_TREE="${CMAKE_SOURCE_DIR}")

if(LUMENFALLS_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()

# The platform backends. A backend is a folder, platform/NAME/, that implements
# platform/platform.h in one file for each of the seam's parts (audio.cpp, console.cpp,
# ...), plus any files of its own, and one line below; its sources are then
# LUMENFALLS_<NAME>_BACKEND for the targets that build it (cmake/linux.cmake,
# cmake/win32.cmake, cmake/web.cmake, tests/CMakeLists.txt). A process entry (main.cpp)
# is not among them, so that tests can link a backend with their own.
set(LUMENFALLS_SEAM_PARTS audio console display midi process settings watch)

# lumenfalls_backend(NAME [FILE ...]): the seam's parts of platform/NAME/ and its own
# FILEs (names without folder), as LUMENFALLS_<NAME>_BACKEND.
function(lumenfalls_backend name)
  set(sources)
  foreach(file IN LISTS LUMENFALLS_SEAM_PARTS ARGN)
    if(NOT file MATCHES "\\.")
      string(APPEND file .cpp)
    endif()
    set(path ${CMAKE_SOURCE_DIR}/platform/${name}/${file})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "the ${name} backend has no platform/${name}/${file}")
    endif()
    list(APPEND sources ${path})
  endforeach()
  string(TOUPPER ${name} upper)
  set(LUMENFALLS_${upper}_BACKEND ${sources} PARENT_SCOPE)
endfunction()

lumenfalls_backend(linux)               # SDL2, GTK 3, ALSA sequencer
lumenfalls_backend(win32)               # Win32, WGL, winmm
lumenfalls_backend(web gl glsles context) # WebGL 2, WebAudio, Web MIDI
lumenfalls_backend(headless)            # SDL's offscreen video; no sound or MIDI device
lumenfalls_backend(fake state)          # the tests' scripted system

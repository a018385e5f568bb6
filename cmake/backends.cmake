# The sources of each platform backend, listed once: every target that builds a
# backend takes its list from here. Each backend implements platform/platform.h in
# files of the same names.
set(LUMENFALLS_LINUX_BACKEND
  platform/linux/audio.cpp
  platform/linux/console.cpp
  platform/linux/display.cpp
  platform/linux/midi.cpp
  platform/linux/process.cpp
  platform/linux/settings.cpp
)
set(LUMENFALLS_WIN32_BACKEND
  platform/win32/audio.cpp
  platform/win32/console.cpp
  platform/win32/display.cpp
  platform/win32/midi.cpp
  platform/win32/process.cpp
  platform/win32/settings.cpp
)
set(LUMENFALLS_WEB_BACKEND
  platform/web/audio.cpp
  platform/web/console.cpp
  platform/web/display.cpp
  platform/web/gl.cpp
  platform/web/glsles.cpp
  platform/web/midi.cpp
  platform/web/process.cpp
  platform/web/settings.cpp
)
set(LUMENFALLS_HEADLESS_BACKEND
  platform/headless/audio.cpp
  platform/headless/console.cpp
  platform/headless/display.cpp
  platform/headless/midi.cpp
  platform/headless/process.cpp
  platform/headless/settings.cpp
)
set(LUMENFALLS_FAKE_BACKEND
  platform/fake/audio.cpp
  platform/fake/console.cpp
  platform/fake/display.cpp
  platform/fake/midi.cpp
  platform/fake/process.cpp
  platform/fake/settings.cpp
  platform/fake/state.cpp
)
list(TRANSFORM LUMENFALLS_LINUX_BACKEND PREPEND ${CMAKE_SOURCE_DIR}/)
list(TRANSFORM LUMENFALLS_WIN32_BACKEND PREPEND ${CMAKE_SOURCE_DIR}/)
list(TRANSFORM LUMENFALLS_WEB_BACKEND PREPEND ${CMAKE_SOURCE_DIR}/)
list(TRANSFORM LUMENFALLS_HEADLESS_BACKEND PREPEND ${CMAKE_SOURCE_DIR}/)
list(TRANSFORM LUMENFALLS_FAKE_BACKEND PREPEND ${CMAKE_SOURCE_DIR}/)

# Cross-builds the Windows program on Linux with the 64-bit mingw-w64 compilers.
# Use: cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LUMENFALLS_MINGW_PREFIX x86_64-w64-mingw32)

# The -posix compilers come with a threads-capable C++ runtime; the plain names
# are the fallback on systems that install only one flavour.
find_program(CMAKE_C_COMPILER NAMES ${LUMENFALLS_MINGW_PREFIX}-gcc-posix ${LUMENFALLS_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${LUMENFALLS_MINGW_PREFIX}-g++-posix ${LUMENFALLS_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${LUMENFALLS_MINGW_PREFIX}-windres)

# Headers and libraries come from the cross root only; programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${LUMENFALLS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

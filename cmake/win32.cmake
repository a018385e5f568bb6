# The Windows program: lumenfalls.exe from the shared code and the Win32 backend.
# One self-contained file: GUI subsystem (WIN32 links with -mwindows; the console is
# opened at run time) and the C and C++ runtimes linked in, so it needs no DLL beyond
# those of Windows itself.
add_executable(lumenfalls WIN32 platform/win32/main.cpp ${LUMENFALLS_WIN32_BACKEND})
target_link_libraries(lumenfalls PRIVATE lumenfalls_core opengl32 gdi32 user32 winmm)
target_link_options(lumenfalls PRIVATE -static -static-libgcc -static-libstdc++)

# The Winelib build: the library's code over os/win32, compiled with wineg++ into Linux
# programs that run on Wine's libraries (package wine64-tools).
#   cmake -S . -B build-winelib -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-winelib.cmake
# wineg++ defines _WIN32, _WIN64 and __WINE__, makes wchar_t 16 bits (-fshort-wchar) and
# __stdcall the Microsoft x64 convention; the C and C++ libraries are Linux's own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER winegcc)
set(CMAKE_CXX_COMPILER wineg++)
# wineg++ -o name.exe writes name.exe (a starter script) and name.exe.so (the program).
set(CMAKE_EXECUTABLE_SUFFIX .exe)
set(TW_WINELIB ON)
set(TW_PLATFORM win32 CACHE STRING "os/ platform: sim or win32")

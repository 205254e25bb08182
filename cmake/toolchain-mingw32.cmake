# Cross build of the 32-bit Windows DLL with Debian's MinGW-w64 (package g++-mingw-w64-i686).
#   cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake
# The "-win32" thread variant: the library starts no threads, and this variant's runtime
# needs no winpthread, so a static link leaves nothing but Windows' own DLLs to import.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TW_MINGW_TRIPLE i686-w64-mingw32)

set(CMAKE_C_COMPILER ${TW_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${TW_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${TW_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${TW_MINGW_TRIPLE}-objdump CACHE FILEPATH "objdump of the target")

set(CMAKE_FIND_ROOT_PATH /usr/${TW_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

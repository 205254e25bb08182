# What the two MinGW-w64 toolchain files share; they set TW_MINGW_TRIPLE first. The "-win32"
# thread variant: the library starts no threads, and this variant's runtime needs no
# winpthread, so a static link leaves nothing but Windows' own DLLs to import.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TW_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${TW_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${TW_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${TW_MINGW_TRIPLE}-objdump CACHE FILEPATH "objdump of the target")

set(CMAKE_FIND_ROOT_PATH /usr/${TW_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

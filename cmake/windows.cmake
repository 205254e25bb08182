# The Windows builds, over os/win32:
# - with MinGW-w64 (cmake/toolchain-mingw64.cmake, cmake/toolchain-mingw32.cmake): the plug-in
#   DLL, Tarnwick.wlx64 or Tarnwick.wlx, and the programs that test it under Wine;
# - with Winelib (cmake/toolchain-winelib.cmake, TW_WINELIB): the same code as a Linux program
#   that runs on Wine's libraries and reaches the Linux Firebird client through dlopen.

# Windows 7 is the oldest system the DLLs run on (GetTickCount64, SetThreadErrorMode).
add_compile_definitions(UNICODE _UNICODE WINVER=0x0601 _WIN32_WINNT=0x0601)

# DllMain belongs to the DLL alone; programs that link the library's code start it themselves.
set(TW_DLLMAIN ${CMAKE_SOURCE_DIR}/src/os/win32/dllmain.cpp)
get_target_property(tw_os_sources tw_os SOURCES)
list(REMOVE_ITEM tw_os_sources ${TW_DLLMAIN})
set_property(TARGET tw_os PROPERTY SOURCES ${tw_os_sources})

set(TW_ALL_OBJECTS)
foreach(layer ${TW_ALL_LAYERS})
  list(APPEND TW_ALL_OBJECTS $<TARGET_OBJECTS:${layer}>)
endforeach()

# The Windows DLLs the library calls. Only those whose functions are used end up imported.
set(TW_WIN_SYSTEM_LIBS user32 gdi32 comctl32 comdlg32 usp10)
# zlib (the XLSX export's compression): Linux's own under Winelib; in the DLLs the static
# library of MinGW-w64's build (-static below picks libz.a), so they import no zlib1.dll.
set(TW_ZLIB z)

# The class library over os/win32, driven with real window messages (tests/win/peers_test.cpp);
# it links the two layers only. lister/capture.cpp reads windows' pixels and writes PNG files.
set(TW_CAPTURE ${CMAKE_SOURCE_DIR}/lister/capture.cpp)
set(TW_UI_OBJECTS $<TARGET_OBJECTS:tw_ui> $<TARGET_OBJECTS:tw_os>)

if(TW_WINELIB)
  # SQLite is the system's Linux library here, as in the native build.
  set(TW_SQLITE_LIB sqlite3)

  # Programs that link the library's code, built as Winelib programs. (The name given to
  # wineg++ ends in .exe: it writes that file, a starter, and beside it the program, .exe.so.)
  add_executable(tw_win_ostest ${CMAKE_SOURCE_DIR}/tests/win/os_test.cpp ${TW_ALL_OBJECTS})
  target_link_libraries(tw_win_ostest PRIVATE ${TW_WIN_SYSTEM_LIBS} ${TW_SQLITE_LIB} ${TW_ZLIB}
    ${CMAKE_DL_LIBS})

  add_executable(tw_win_peerstest ${CMAKE_SOURCE_DIR}/tests/win/peers_test.cpp ${TW_CAPTURE}
    ${TW_UI_OBJECTS})
  target_include_directories(tw_win_peerstest PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(tw_win_peerstest PRIVATE ${TW_WIN_SYSTEM_LIBS} ${CMAKE_DL_LIBS} z)

  # The Lister-like host: a top-level window that loads a file into the viewer through the
  # exported functions, linked in; the Firebird client is the Linux one (dlopen). Its wmain
  # takes the command line as Unicode, so that file names of any script arrive whole.
  file(GLOB TW_LISTER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/lister/*.cpp
       ${CMAKE_SOURCE_DIR}/lister/journeys/*.cpp)
  add_executable(tarnwick-lister ${TW_LISTER_SOURCES} ${TW_ALL_OBJECTS})
  target_include_directories(tarnwick-lister PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(tarnwick-lister PRIVATE ${TW_WIN_SYSTEM_LIBS} ${TW_SQLITE_LIB} ${TW_ZLIB}
    ${CMAKE_DL_LIBS})
  target_link_options(tarnwick-lister PRIVATE -municode)
  return()
endif()

# --- MinGW-w64: the plug-in DLL --------------------------------------------------------------
# SQLite is compiled in from its amalgamation, which scripts/sqlite-amalgamation.sh fetches into
# the build tree (checked against its known digest and version; quick when it is there).
# Compiled in, it keeps the DLLs importing Windows' own DLLs only; the code that the DLL does
# not need (loading extensions) is left out.
set(TW_SQLITE_DIR ${CMAKE_BINARY_DIR}/deps/sqlite3)
execute_process(
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/sqlite-amalgamation.sh ${CMAKE_BINARY_DIR}/deps
  RESULT_VARIABLE tw_sqlite_fetch)
if(NOT tw_sqlite_fetch EQUAL 0)
  message(FATAL_ERROR "The SQLite amalgamation could not be fetched (scripts/sqlite-amalgamation.sh)")
endif()
add_library(tw_sqlite3 STATIC ${TW_SQLITE_DIR}/sqlite3.c)
target_compile_definitions(tw_sqlite3 PRIVATE SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0
  SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_USE_URI=0)
# Not our code: its warnings are SQLite's business.
target_compile_options(tw_sqlite3 PRIVATE -w)
target_include_directories(tw_grid PRIVATE ${TW_SQLITE_DIR})
set(TW_SQLITE_LIB tw_sqlite3)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TW_DLL_SUFFIX .wlx64)
else()
  set(TW_DLL_SUFFIX .wlx)
endif()

# The C and C++ runtimes are linked in, so that the DLL imports Windows' own DLLs only.
set(TW_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

set(TW_DEF_FILE ${CMAKE_SOURCE_DIR}/src/plugin/Tarnwick.def)
add_library(Tarnwick SHARED ${TW_ALL_OBJECTS} ${TW_DLLMAIN} ${TW_DEF_FILE})
set_target_properties(Tarnwick PROPERTIES PREFIX "" OUTPUT_NAME Tarnwick SUFFIX ${TW_DLL_SUFFIX}
  LINK_DEPENDS ${TW_DEF_FILE})
target_link_libraries(Tarnwick PRIVATE ${TW_WIN_SYSTEM_LIBS} ${TW_SQLITE_LIB} ${TW_ZLIB})
# Exactly the functions of the .def file are exported; nothing else is exported on its own.
target_link_options(Tarnwick PRIVATE ${TW_STATIC_RUNTIME} -Wl,--exclude-all-symbols)
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  # The 32-bit functions are stdcall, their symbols "ListLoad@12" ...: the .def names them
  # without the suffix, and the linker matches each to its symbol (without a warning each).
  target_link_options(Tarnwick PRIVATE -Wl,--enable-stdcall-fixup)
endif()

# --- Programs that test it under Wine --------------------------------------------------------
# The host loads the DLL as the file manager would; it is a separate program and links none of
# the library's code.
add_executable(tw_win_host ${CMAKE_SOURCE_DIR}/tests/win/host.cpp)
target_link_libraries(tw_win_host PRIVATE user32 gdi32)
target_link_options(tw_win_host PRIVATE ${TW_STATIC_RUNTIME})

# os/win32 and the exported functions, linked in and called directly.
add_executable(tw_win_ostest ${CMAKE_SOURCE_DIR}/tests/win/os_test.cpp ${TW_ALL_OBJECTS})
target_link_libraries(tw_win_ostest PRIVATE ${TW_WIN_SYSTEM_LIBS} ${TW_SQLITE_LIB} ${TW_ZLIB})
target_include_directories(tw_win_ostest PRIVATE ${TW_SQLITE_DIR})
target_link_options(tw_win_ostest PRIVATE ${TW_STATIC_RUNTIME})

add_executable(tw_win_peerstest ${CMAKE_SOURCE_DIR}/tests/win/peers_test.cpp ${TW_CAPTURE}
  ${TW_UI_OBJECTS})
target_include_directories(tw_win_peerstest PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tw_win_peerstest PRIVATE ${TW_WIN_SYSTEM_LIBS})
target_link_options(tw_win_peerstest PRIVATE ${TW_STATIC_RUNTIME})

# Checks the export table (names and ordinals) and the import list of the DLL.
find_program(TW_OBJDUMP NAMES ${CMAKE_OBJDUMP} objdump)
add_custom_target(check_dll
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/win/check-dll.sh ${TW_OBJDUMP} $<TARGET_FILE:Tarnwick>
  DEPENDS Tarnwick
  COMMENT "Checking exports and imports of Tarnwick${TW_DLL_SUFFIX}"
  VERBATIM)

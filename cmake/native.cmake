# The native Linux build: the plug-in as a shared library over os/sim, the test suites and
# the benchmarks.
find_package(Threads REQUIRED)
# SQLite, for the export to SQLite files: the system's library (Debian's libsqlite3-dev).
find_package(SQLite3 REQUIRED)

# A static library per layer, holding that layer's objects; tests and tools link the layers
# they exercise (and those below them), so a layer under construction does not hold up the
# others' tests.
foreach(layer ${TW_ALL_LAYERS})
  add_library(${layer}_lib STATIC $<TARGET_OBJECTS:${layer}>)
  set(deps)
  foreach(d ${TW_LAYER_${layer}_DEPS})
    list(APPEND deps ${d}_lib)
  endforeach()
  target_link_libraries(${layer}_lib PUBLIC ${deps} ${CMAKE_DL_LIBS} Threads::Threads)
endforeach()

target_link_libraries(tw_grid_lib PUBLIC SQLite::SQLite3)
# zlib compresses the XLSX export's zip container.
find_package(ZLIB REQUIRED)
target_link_libraries(tw_grid_lib PUBLIC ZLIB::ZLIB)

set(TW_ALL_OBJECTS)
foreach(layer ${TW_ALL_LAYERS})
  list(APPEND TW_ALL_OBJECTS $<TARGET_OBJECTS:${layer}>)
endforeach()

# The plug-in: all layers, exporting the seven Lister functions.
add_library(Tarnwick SHARED ${TW_ALL_OBJECTS})
target_link_libraries(Tarnwick PRIVATE SQLite::SQLite3 ZLIB::ZLIB ${CMAKE_DL_LIBS} Threads::Threads)
set_target_properties(Tarnwick PROPERTIES PREFIX "" OUTPUT_NAME "Tarnwick"
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/plugin/exports.map)
target_link_options(Tarnwick PRIVATE "-Wl,--version-script=${CMAKE_SOURCE_DIR}/src/plugin/exports.map")
# A sanitized shared library takes the sanitizers' run-time from the program that loads it.
if(NOT TW_SANITIZE)
  target_link_options(Tarnwick PRIVATE "-Wl,--no-undefined")
endif()

# Which layers each test folder links (the layer and those below it).
set(TW_TESTS_os tw_os_lib)
set(TW_TESTS_ui tw_ui_lib)
set(TW_TESTS_data tw_data_lib)
set(TW_TESTS_settings tw_settings_lib)
set(TW_TESTS_grid tw_grid_lib)
set(TW_TESTS_sqlview tw_grid_lib)

option(TW_BUILD_TESTS "Build the test suites" ON)
if(TW_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # Test support (database fixtures ...) needs the data layer only.
  file(GLOB TW_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(tw_testsupport STATIC ${TW_TEST_SUPPORT})
  target_include_directories(tw_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(tw_testsupport PUBLIC tw_data_lib GTest::gtest)
  # A client library that refuses the character set UTF8 as old servers do, forwarding every
  # other call to the real one; the data layer's tests load it by its path.
  add_library(tw_old_fbclient SHARED ${CMAKE_SOURCE_DIR}/tests/support/old_fbclient.c)
  set_target_properties(tw_old_fbclient PROPERTIES C_VISIBILITY_PRESET default)
  target_link_libraries(tw_old_fbclient PRIVATE ${CMAKE_DL_LIBS})
  # The layers of src/: each file includes only its own layer and those below it (README.md).
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME layers COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/check-layers.py
    ${CMAKE_SOURCE_DIR})
  # One test program per folder of tests/.
  file(GLOB TW_TEST_DIRS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
  foreach(dir ${TW_TEST_DIRS})
    get_filename_component(name ${dir} NAME)
    if(IS_DIRECTORY ${dir} AND NOT name STREQUAL "support" AND NOT name STREQUAL "win")
      file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
      if(srcs)
        if(DEFINED TW_TESTS_${name})
          set(libs ${TW_TESTS_${name}})
        else()
          set(libs tw_app_lib)
        endif()
        add_executable(test_${name} ${srcs})
        target_link_libraries(test_${name} PRIVATE ${libs} tw_testsupport GTest::gtest_main)
        if(name STREQUAL "data")
          add_dependencies(test_${name} tw_old_fbclient)
          target_compile_definitions(test_${name} PRIVATE
            TW_OLD_FBCLIENT="$<TARGET_FILE:tw_old_fbclient>")
        endif()
        set(env "TW_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
        # The soak runs with LeakSanitizer in the sanitizer tree (the rest of the suite runs
        # without it: the Firebird engine keeps memory until exit, which the suppressions of
        # tests/soak/lsan.supp leave out), fewer cycles there than in the plain tree.
        if(name STREQUAL "soak" AND TW_SANITIZE)
          list(APPEND env "TW_SOAK_CYCLES=40"
               "ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1"
               "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/soak/lsan.supp:print_suppressions=0")
        endif()
        gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${env}")
      endif()
    endif()
  endforeach()
endif()

if(TW_FUZZ)
  include(cmake/fuzz.cmake)
endif()

option(TW_BUILD_BENCH "Build the benchmarks" ON)
if(TW_BUILD_BENCH)
  file(GLOB TW_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(src ${TW_BENCH_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE tw_app_lib)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  endforeach()
  # soak runs the test suite's soak driver for thousands of cycles.
  if(TARGET soak AND TARGET tw_testsupport)
    target_sources(soak PRIVATE ${CMAKE_SOURCE_DIR}/tests/soak/soak_driver.cpp)
    target_link_libraries(soak PRIVATE tw_testsupport)
  endif()
  # export measures the exports against the sqlite3 tool and libxlsxwriter.
  if(TARGET export)
    find_library(TW_XLSXWRITER xlsxwriter REQUIRED)
    target_link_libraries(export PRIVATE ${TW_XLSXWRITER})
  endif()
endif()

# The native Linux build: the plug-in as a shared library over os/sim, the test suites and
# the benchmarks.
find_package(Threads REQUIRED)

add_library(tarnwick_core STATIC $<TARGET_OBJECTS:tarnwick_objs>)
target_link_libraries(tarnwick_core PUBLIC ${CMAKE_DL_LIBS} Threads::Threads)

# The plug-in: the same code, exporting the seven Lister functions.
add_library(Tarnwick SHARED $<TARGET_OBJECTS:tarnwick_objs>)
target_link_libraries(Tarnwick PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
set_target_properties(Tarnwick PROPERTIES PREFIX "" OUTPUT_NAME "Tarnwick")

option(TW_BUILD_TESTS "Build the test suites" ON)
if(TW_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB TW_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(tw_testsupport STATIC ${TW_TEST_SUPPORT})
  target_include_directories(tw_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(tw_testsupport PUBLIC tarnwick_core GTest::gtest)
  # One test program per folder of tests/.
  file(GLOB TW_TEST_DIRS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
  foreach(dir ${TW_TEST_DIRS})
    get_filename_component(name ${dir} NAME)
    if(IS_DIRECTORY ${dir} AND NOT name STREQUAL "support")
      file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
      if(srcs)
        add_executable(test_${name} ${srcs})
        target_link_libraries(test_${name} PRIVATE tw_testsupport GTest::gtest_main)
        gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
          PROPERTIES ENVIRONMENT "TW_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
      endif()
    endif()
  endforeach()
endif()

file(GLOB TW_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(src ${TW_BENCH_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE tarnwick_core)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endforeach()

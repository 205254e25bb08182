# libFuzzer targets for the parsers of outside input (fuzz/), built with clang in the
# sanitizer tree. Each is also a test: a short run of a fixed number of inputs from the seeds
# the target writes itself (cmake/fuzz-run.sh); longer runs are made by hand:
#   build-asan/fuzz/fuzz_settings -runs=10000000 <corpus folder>
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "TW_FUZZ needs clang (libFuzzer)")
endif()
set(TW_FUZZ_RUNS 50000 CACHE STRING "Inputs each fuzz target's test runs")
# Targets slower per input run fewer: the settings reader reads a file for every key, the
# filter cells parse every input for ten columns and raise for most of them.
set(TW_FUZZ_RUNS_settings 3000)
set(TW_FUZZ_RUNS_filtercell 20000)
set(TW_FUZZ_LIBS_settings tw_settings_lib)
set(TW_FUZZ_LIBS_filterexpr tw_data_lib)
set(TW_FUZZ_LIBS_sortspec tw_data_lib)
set(TW_FUZZ_LIBS_filtercell tw_grid_lib)
set(TW_FUZZ_LIBS_xlsxtext tw_grid_lib)
set(TW_FUZZ_LIBS_csv tw_grid_lib)
set(TW_FUZZ_SOURCES_csv ${CMAKE_SOURCE_DIR}/tests/support/exportread.cpp)
set(TW_FUZZ_LIBS_sqlitename tw_app_lib)
file(GLOB TW_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
foreach(src ${TW_FUZZ_TARGETS})
  get_filename_component(target ${src} NAME_WE)
  string(REPLACE "fuzz_" "" name ${target})
  add_executable(${target} ${src} ${TW_FUZZ_SOURCES_${name}})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${TW_FUZZ_LIBS_${name}})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(TW_BUILD_TESTS)
    if(DEFINED TW_FUZZ_RUNS_${name})
      set(runs ${TW_FUZZ_RUNS_${name}})
    else()
      set(runs ${TW_FUZZ_RUNS})
    endif()
    add_test(NAME ${target} COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/fuzz-run.sh
             $<TARGET_FILE:${target}> ${runs})
  endif()
endforeach()

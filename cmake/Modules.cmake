# Small helpers so that a module's CMakeLists.txt reads like its contents.
#
#   qv_module(core_json SOURCES reader.cpp writer.cpp DEPS qv_core_text)
#       -> static library qv_core_json, include root = project root
#   qv_tests(core_json SOURCES reader_test.cpp DEPS qv_core_json)
#       -> test executable qv_core_json_tests, every TEST registered with CTest
#   qv_bench(json SOURCES json_bench.cpp DEPS qv_core_json)
#   qv_fuzz(json_reader SOURCES json_reader_fuzz.cpp DEPS qv_core_json)

function(qv_add_module_dirs parent)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${parent}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

function(qv_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(qv_${name} STATIC ${M_SOURCES})
  target_link_libraries(qv_${name} PUBLIC qv_build ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

function(qv_tests name)
  if(NOT QV_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(qv_${name}_tests ${T_SOURCES})
  target_link_libraries(qv_${name}_tests PRIVATE qv_build ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(qv_${name}_tests
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QV_SEED_DIR=${PROJECT_BINARY_DIR}/seeds;SDL_AUDIODRIVER=dummy")
endfunction()

function(qv_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(qv_${name}_bench ${B_SOURCES})
  target_link_libraries(qv_${name}_bench PRIVATE qv_build ${B_DEPS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY QV_BENCHES qv_${name}_bench)
endfunction()

function(qv_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(qv_${name}_fuzz ${F_SOURCES})
  target_link_libraries(qv_${name}_fuzz PRIVATE qv_build ${F_DEPS})
  target_link_options(qv_${name}_fuzz PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QV_FUZZERS qv_${name}_fuzz)
endfunction()

# Small helpers so that a module's CMakeLists.txt reads like its contents.
#
#   qv_module(core_json SOURCES reader.cpp writer.cpp DEPS qv_core_text)
#       -> static library qv_core_json, include root = project root
#   qv_tests(core_json SOURCES reader_test.cpp DEPS qv_core_json)
#       -> test executable qv_core_json_tests, every TEST registered with CTest
#          (with QV_TEST_PER_BINARY, as CI runs them: the whole binary as one test)
#   qv_program(LumoraQV SOURCES main.cpp DEPS qv_shell_run)
#       -> executable LumoraQV, its links and includes held to its folder's floor
#   qv_bench(json SOURCES json_bench.cpp DEPS qv_core_json)
#   qv_fuzz(json_reader SOURCES json_reader_fuzz.cpp DEPS qv_core_json)

function(qv_add_module_dirs parent)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${parent}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    elseif(IS_DIRECTORY ${child})
      # A grouping folder such as platform/pc: its modules sit one level down.
      qv_add_module_dirs(${child})
    endif()
  endforeach()
endfunction()

# While several people write modules side by side, a module whose listed
# sources are not all written yet is left out with a warning instead of
# breaking everyone's configure; CI (QV_STRICT_SOURCES) makes it an error.
option(QV_STRICT_SOURCES "A module with a missing source file is an error" OFF)
function(qv_sources_ready out target)
  set(ready TRUE)
  foreach(source ${ARGN})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endif()
    if(NOT EXISTS ${source})
      if(QV_STRICT_SOURCES)
        message(FATAL_ERROR "${target}: missing source ${source}")
      endif()
      message(WARNING "${target} left out: missing source ${source}")
      set(ready FALSE)
    endif()
  endforeach()
  set(${out} ${ready} PARENT_SCOPE)
endfunction()

function(qv_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  qv_sources_ready(ready qv_${name} ${M_SOURCES})
  if(NOT ready OR NOT M_SOURCES)
    return()
  endif()
  add_library(qv_${name} STATIC ${M_SOURCES})
  target_link_libraries(qv_${name} PUBLIC qv_build ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  qv_floor_record(qv_${name} ${M_DEPS} ${M_PRIVATE_DEPS})
endfunction()

# CI runs each test binary as one process (in parallel across binaries);
# developers keep one CTest test per test, which can be run alone.
option(QV_TEST_PER_BINARY "Register one CTest test per test binary instead of one per test" OFF)

function(qv_program name)
  cmake_parse_arguments(P "" "" "SOURCES;DEPS" ${ARGN})
  qv_sources_ready(ready ${name} ${P_SOURCES})
  if(NOT ready)
    return()
  endif()
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE qv_build ${P_DEPS})
  qv_floor_record(${name} ${P_DEPS})
endfunction()

function(qv_tests name)
  if(NOT QV_TESTS)
    return()
  endif()
  # PROCESS_PER_TEST: the tests need a process each even in CI (they start
  # and stop a library, such as SDL's X11 video, that does not come back
  # reliably within one process).
  cmake_parse_arguments(T "PROCESS_PER_TEST" "" "SOURCES;DEPS" ${ARGN})
  qv_sources_ready(ready qv_${name}_tests ${T_SOURCES})
  if(NOT ready)
    return()
  endif()
  add_executable(qv_${name}_tests ${T_SOURCES})
  target_link_libraries(qv_${name}_tests PRIVATE qv_build ${T_DEPS} qv_testing_support
                        GTest::gtest GTest::gmock GTest::gtest_main)
  # Test files are most of the sanitised build's compile time; they run
  # briefly, so they are not optimised and keep only line tables for the
  # sanitizers' stacks. The libraries they test keep the build type's flags.
  if(QV_SANITIZE)
    target_compile_options(qv_${name}_tests PRIVATE -O0 -g1)
  endif()
  set(environment "QV_SEED_DIR=${PROJECT_BINARY_DIR}/seeds;SDL_AUDIODRIVER=dummy")
  if(QV_TEST_PER_BINARY AND NOT T_PROCESS_PER_TEST)
    add_test(NAME qv_${name}_tests COMMAND qv_${name}_tests --gtest_brief=1)
    set_tests_properties(qv_${name}_tests PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 900)
  else()
    gtest_discover_tests(qv_${name}_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

function(qv_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  qv_sources_ready(ready qv_${name}_bench ${B_SOURCES})
  if(NOT ready)
    return()
  endif()
  add_executable(qv_${name}_bench ${B_SOURCES})
  target_link_libraries(qv_${name}_bench PRIVATE qv_build ${B_DEPS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY QV_BENCHES qv_${name}_bench)
endfunction()

function(qv_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;DEPS" ${ARGN})
  qv_sources_ready(ready qv_${name}_fuzz ${F_SOURCES})
  if(NOT ready)
    return()
  endif()
  add_executable(qv_${name}_fuzz ${F_SOURCES})
  target_link_libraries(qv_${name}_fuzz PRIVATE qv_build ${F_DEPS})
  target_link_options(qv_${name}_fuzz PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QV_FUZZERS qv_${name}_fuzz)
endfunction()

# The generated demo data root: testing/gamedata builds it once per build tree
# (target qv_demo_root); tests that read a whole root depend on it.
set(QV_DEMO_ROOT ${PROJECT_BINARY_DIR}/demo-root)
function(qv_uses_demo_root target)
  if(TARGET ${target})
    add_dependencies(${target} qv_demo_root)
    target_compile_definitions(${target} PRIVATE QV_DEMO_ROOT="${QV_DEMO_ROOT}")
  endif()
endfunction()

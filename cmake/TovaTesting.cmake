enable_testing()
include(GoogleTest)

# A test program's own sources are built for a short build rather than for speed: -O1 (enough for the sanitizers'
# reports and for the tests' pace; in a sanitized tree the tree's own, cmake/TovaSanitizers.cmake) and, with GCC, no
# variable-location tracking, which takes a fifth to a third of a test file's compile time under the sanitizers.
# Stack traces keep their files and lines.
if(TOVA_SANITIZE)
  set(tova_test_optimize ${TOVA_SANITIZE_OPTIMIZE})
else()
  set(tova_test_optimize -O1)
endif()
function(tova_quick_test_compile target)
  target_compile_options(${target} PRIVATE ${tova_test_optimize} ${TOVA_TEST_FEATURE_MACROS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-var-tracking)
  endif()
endfunction()

# What every test runs with, so that a plain `ctest` in a sanitized tree behaves as scripts/test does: the
# sanitizers' options and suppressions (tests/sanitizers/options, which scripts/sanitizer-env reads too) and SDL's
# silent audio device.
set(TOVA_TEST_ENVIRONMENT "SDL_AUDIODRIVER=dummy")
if(TOVA_SANITIZE)
  file(STRINGS ${CMAKE_SOURCE_DIR}/tests/sanitizers/options tova_sanitizer_options REGEX "^[A-Z_]+=")
  foreach(option IN LISTS tova_sanitizer_options)
    string(REPLACE "@TOVA_ROOT@" "${CMAKE_SOURCE_DIR}" option "${option}")
    list(APPEND TOVA_TEST_ENVIRONMENT "${option}")
  endforeach()
endif()

# tova_add_test(NAME LABEL sources... LIBS libs...): one GoogleTest program whose cases are registered with ctest
# under the given label (unit, integration or pixel), each with TOVA_TEST_ENVIRONMENT.
function(tova_add_test name label)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  tova_quick_test_compile(${name})
  if(TARGET tova_test_headers)
    target_precompile_headers(${name} REUSE_FROM tova_test_headers)
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} TEST_LIST ${name}_TESTS)
  # The cases are known only once discovered, so their environment is set by a script ctest reads after the
  # discovered list (passing a list through gtest_discover_tests' PROPERTIES would split it).
  set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_script}
       "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${TOVA_TEST_ENVIRONMENT}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()

# tova_add_bench(NAME sources... LIBS libs...): a Google Benchmark program bench_NAME.
function(tova_add_bench name)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  add_executable(bench_${name} ${B_UNPARSED_ARGUMENTS})
  target_link_libraries(bench_${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

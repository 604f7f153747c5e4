# TOVA_SANITIZE picks the sanitizers every target of this build tree is compiled and linked with:
#   ""                  none (the optimised build of scripts/run and the benchmarks)
#   "address;undefined" AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer (scripts/test)
#   "thread"            ThreadSanitizer (scripts/sanitize thread)
# Every report stops the program (no recovery), so a test that trips one fails. The run-time options and the leak
# suppressions live in tests/sanitizers/options: every test gets them from CMake (cmake/TovaTesting.cmake), and
# scripts/sanitizer-env exports them for hand runs.
set(TOVA_SANITIZE "" CACHE STRING "Sanitizers for the whole build: empty, \"address;undefined\" or \"thread\"")

if(TOVA_SANITIZE)
  list(JOIN TOVA_SANITIZE "," tova_sanitize_list)
  set(tova_sanitize_flags -fsanitize=${tova_sanitize_list} -fno-omit-frame-pointer)
  if("undefined" IN_LIST TOVA_SANITIZE)
    list(APPEND tova_sanitize_flags -fno-sanitize-recover=all)
  endif()
  add_compile_options(${tova_sanitize_flags})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's flow analysis misreads the sanitizers' instrumentation (std::regex and std::function warn falsely)
    add_compile_options(-Wno-maybe-uninitialized)
    # A sanitized tree is a test build: variable-location tracking costs a fifth of its compile time and only a
    # debugger's view of optimised-out locals needs it (reports keep their files, lines and frames).
    add_compile_options(-fno-var-tracking)
  endif()
  add_link_options(${tova_sanitize_flags})
  # A sanitized tree is built to run the tests, so it is built for a short build: TOVA_SANITIZE_OPTIMIZE and line
  # tables only for debug information (reports and debuggers keep files, lines and frames; a debugger sees no
  # locals). The sanitizers' own advice is -O1; GCC's -Og is -O1 less the passes that cost the most compile time,
  # half of -O2's. The tests' time goes to the software renderer and to real-time waits, not to our code. Another
  # build type keeps its own flags.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(tova_sanitize_optimize_default -Og)
  else()
    set(tova_sanitize_optimize_default -O1)
  endif()
  set(TOVA_SANITIZE_OPTIMIZE ${tova_sanitize_optimize_default} CACHE STRING
      "Optimisation of a sanitized RelWithDebInfo tree and of its test programs")
  foreach(lang C CXX)
    set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${TOVA_SANITIZE_OPTIMIZE} -g1 -DNDEBUG")
  endforeach()
endif()

# A JVM that loads a library of this tree needs the sanitizer runtime loaded before anything else, and it uses
# SIGSEGV itself (null checks, stack banging) and keeps allocations LeakSanitizer cannot follow. A test that starts
# a JVM sets these variables in its environment (set_tests_properties(... ENVIRONMENT "${TOVA_JVM_TEST_ENVIRONMENT}")).
# Empty when the tree is not sanitized.
set(TOVA_JVM_TEST_ENVIRONMENT "")
if("address" IN_LIST TOVA_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so OUTPUT_VARIABLE tova_asan_runtime
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so OUTPUT_VARIABLE tova_libstdcxx
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(TOVA_JVM_TEST_ENVIRONMENT
      "LD_PRELOAD=${tova_asan_runtime}:${tova_libstdcxx}"
      "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:halt_on_error=1:detect_odr_violation=0")
elseif("thread" IN_LIST TOVA_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libtsan.so OUTPUT_VARIABLE tova_tsan_runtime
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(TOVA_JVM_TEST_ENVIRONMENT "LD_PRELOAD=${tova_tsan_runtime}")
endif()

# tova_precompile_common_headers(FOLDERS...): in a sanitized tree, every library and program of those folders with a
# few C++ sources parses the standard headers most of our sources include once, into a precompiled header of its
# own (a test program has the test programs' one, tests/CMakeLists.txt). Half a second of each file's compile time.
function(tova_precompile_common_headers)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      continue()
    endif()
    set(pending ${CMAKE_SOURCE_DIR}/${dir})
    while(pending)
      list(POP_FRONT pending current)
      get_property(subdirs DIRECTORY ${current} PROPERTY SUBDIRECTORIES)
      list(APPEND pending ${subdirs})
      get_property(targets DIRECTORY ${current} PROPERTY BUILDSYSTEM_TARGETS)
      foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$" OR reused OR own)
          continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        set(c_sources ${sources})
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(FILTER c_sources INCLUDE REGEX "\\.c$")
        list(LENGTH sources count)
        if(count GREATER_EQUAL 3 AND NOT c_sources)
          target_precompile_headers(${target} PRIVATE <algorithm> <functional> <map> <memory> <string> <vector>)
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()

# Small helpers so each folder's CMakeLists stays a list of files.
include(GoogleTest)

# fb_test(NAME [GPU] SOURCES a.cpp b.cpp LIBS fb_core ...)
# One test executable; every TEST in it becomes a CTest case. GPU marks tests
# that open a GL context: the driver unloads modules whose allocations the
# leak checker cannot attribute, so leak checking is off for them. The audio
# driver comes from the caller (the Makefile and CI set SDL_AUDIODRIVER=dummy).
function(fb_test name)
  cmake_parse_arguments(T "GPU" "" "SOURCES;LIBS" ${ARGN})
  set(hooks ${FB_ROOT}/tests/support/leak_check.cpp)
  if(T_GPU)
    set(hooks ${FB_ROOT}/tests/support/leak_check_off.cpp)
  endif()
  add_executable(${name} ${T_SOURCES} ${hooks})
  target_link_libraries(${name} PRIVATE ${T_LIBS} fb_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
endfunction()

# fb_bench(NAME SOURCES a.cpp LIBS ...)
function(fb_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} fb_bench_support benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# fb_toy(SOURCES a.cpp ... [TESTS tests/a_test.cpp ...] [LIBS ...])
# The toy of the current folder: its library fb_<folder> (toys/pop:
# fb_toys_pop) on the toy kit and the engine, which the game library links,
# and its test executable <folder>_test (toys_pop_test) when it has TESTS.
function(fb_toy)
  cmake_parse_arguments(T "" "" "SOURCES;TESTS;LIBS" ${ARGN})
  file(RELATIVE_PATH dir ${FB_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name ${dir})
  add_library(fb_${name} STATIC ${T_SOURCES})
  target_include_directories(fb_${name} PUBLIC ${FB_ROOT})
  target_link_libraries(fb_${name} PUBLIC fb_toys_kit ${T_LIBS})
  if(T_TESTS)
    fb_test(${name}_test SOURCES ${T_TESTS} LIBS fb_${name})
  endif()
endfunction()

# fb_script_test(NAME SCRIPT file.txt [CHECK "shell command"])
# Plays tests/programs/scripts/<file.txt> with the real program, headless,
# from a fresh data folder that is also the working folder (its dumps land
# there); CHECK, when given, then runs in that folder and decides the result.
# Leak checks are off: the GL and font libraries keep memory until exit.
function(fb_script_test name)
  cmake_parse_arguments(S "" "SCRIPT;CHECK" "" ${ARGN})
  if(NOT S_CHECK)
    set(S_CHECK true)
  endif()
  add_test(NAME ${name}
           COMMAND sh -c "d=$(mktemp -d) && cd \"$d\" && \"$0\" --headless --data-dir . --script \"$1\" && { ${S_CHECK}; }; r=$?; cd / && rm -rf \"$d\"; exit $r"
                   $<TARGET_FILE:fidgetbox> ${FB_ROOT}/tests/programs/scripts/${S_SCRIPT})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 ENVIRONMENT
                       "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
endfunction()

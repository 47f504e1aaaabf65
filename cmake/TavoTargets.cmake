# The headers nearly every test file includes, GoogleTest's above all: most of
# what a test file costs to compile. They are precompiled once
# (tests/CMakeLists.txt) and reused by the suites.
set(TAVO_TEST_PCH_HEADERS <gtest/gtest.h> <cstdint> <functional> <memory> <string> <vector>)
# The options of every test file. The suites test code built as the game
# builds it, but their own code is not optimised: a test's time goes into the
# game's code, and optimising the test files would cost more to compile than
# it saves (two to three times as much under the sanitizers). Through a
# precompiled header gcc 12 no longer treats libstdc++ as a system header and
# reports its false array bounds there.
set(TAVO_TEST_OPTIONS -O0 $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds>)

# The sanitizers make the programs several times slower: the time limits of
# the test entries, and those the tests put on the programs they start
# (TAVO_TEST_TIME_SCALE in their environment), grow with them. Each limit is
# a safety net for a run gone wrong, never what a test waits for.
if(TAVO_SANITIZE)
  set(TAVO_TEST_TIME_SCALE 3)
else()
  set(TAVO_TEST_TIME_SCALE 1)
endif()
math(EXPR TAVO_TEST_TIMEOUT "600 * ${TAVO_TEST_TIME_SCALE}")

# The next of the ports handed to test entries, one per entry, counting up
# from TAVO_TEST_PORT_BASE (clear of the game's own port). Two build folders
# whose tests run at the same time on one machine give each a base of its own.
set(TAVO_TEST_PORT_BASE 47100 CACHE STRING "First port handed to the test entries")
function(tavo_next_test_port out)
  get_property(next GLOBAL PROPERTY TAVO_NEXT_TEST_PORT)
  if(NOT next)
    set(next ${TAVO_TEST_PORT_BASE})
  endif()
  set(${out} ${next} PARENT_SCOPE)
  math(EXPR next "${next} + 1")
  set_property(GLOBAL PROPERTY TAVO_NEXT_TEST_PORT ${next})
endfunction()

# tests/<folder>/ builds one GoogleTest executable labelled with the folder's
# name. The tests run from the demo install directory the build writes.
function(tavo_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  # The end-to-end runs are a suite of their own (tests/CMakeLists.txt).
  list(FILTER srcs EXCLUDE REGEX "/e2e/")
  if(NOT srcs)
    return()
  endif()
  set(exe ${folder}_tests)
  add_executable(${exe} ${srcs})
  tavo_unity_build(${exe})
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} test_support test_main GTest::gtest)
  target_compile_options(${exe} PRIVATE ${TAVO_TEST_OPTIONS})
  # The platform's own suite sees SDL's definitions, so it parses the shared
  # test headers for itself.
  if(folder STREQUAL "platform")
    target_precompile_headers(${exe} PRIVATE ${TAVO_TEST_PCH_HEADERS})
  else()
    target_precompile_headers(${exe} REUSE_FROM test_support)
  endif()
  add_dependencies(${exe} demo_data)
  set(environment ${TAVO_TEST_ENVIRONMENT})
  # A long suite runs as several CTest entries, each a share of its tests in
  # a process of its own, so they run side by side and each keeps well
  # inside the time limit on a small machine under the sanitizers.
  set(shards 1)
  if(DEFINED TAVO_TEST_SHARDS_${folder})
    set(shards ${TAVO_TEST_SHARDS_${folder}})
  endif()
  # Entries run side by side, and a test that hosts a game listens on the
  # game's port: each entry gets a port of its own.
  if(shards EQUAL 1)
    tavo_next_test_port(port)
    add_test(NAME ${exe} COMMAND ${exe} --gtest_brief=1)
    set_tests_properties(${exe} PROPERTIES LABELS ${folder} TIMEOUT ${TAVO_TEST_TIMEOUT}
      ENVIRONMENT "${environment};TAVO_GAME_PORT=${port}")
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    tavo_next_test_port(port)
    add_test(NAME ${exe}_${index} COMMAND ${exe} --gtest_brief=1)
    set_tests_properties(${exe}_${index} PROPERTIES LABELS ${folder} TIMEOUT ${TAVO_TEST_TIMEOUT} COST 50
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};TAVO_GAME_PORT=${port}")
  endforeach()
endfunction()

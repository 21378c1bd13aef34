# The sources that check against the oracle, by name; a module whose oracle tests form a
# program of their own leaves them out of its main test program with this pattern.
set(QV_ORACLE_SOURCES_REGEX "QuantLib[^/]*\\.cpp$")

# qv_test_program(<target> SOURCES <file>... [LINK <target>...] [INCLUDE_DIRS <dir>...]
#                 [DEFINITIONS <definition>...])
# A GoogleTest program (gtest_main) whose tests ctest discovers. Sources named
# *QuantLib*.cpp use the QuantLib oracle: without it they are left out, with it the
# program links it. No program is made when no source is left. QV_TEST_TIME_SCALE
# tells the program how much slower the build's sanitizers make it.
function(qv_test_program target)
  cmake_parse_arguments(TP "" "" "SOURCES;LINK;INCLUDE_DIRS;DEFINITIONS" ${ARGN})
  set(sources ${TP_SOURCES})
  set(oracle ${sources})
  list(FILTER oracle INCLUDE REGEX "${QV_ORACLE_SOURCES_REGEX}")
  if(oracle AND NOT TARGET qv_quantlib_oracle)
    list(FILTER sources EXCLUDE REGEX "${QV_ORACLE_SOURCES_REGEX}")
    set(oracle "")
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${TP_INCLUDE_DIRS})
  target_compile_definitions(${target} PRIVATE ${TP_DEFINITIONS} QV_TEST_TIME_SCALE=${QV_TEST_TIME_SCALE})
  target_link_libraries(${target} PRIVATE ${TP_LINK} GTest::gtest GTest::gtest_main)
  if(oracle)
    target_link_libraries(${target} PRIVATE qv_quantlib_oracle)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
endfunction()

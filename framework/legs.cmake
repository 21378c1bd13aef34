# Floating-rate notes, swap legs and the behaviours and calculators behind them.
file(GLOB QV_FRAMEWORK_LEGS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/legs/*.cpp)
if(QV_FRAMEWORK_LEGS_SOURCES)
  target_sources(qv_framework PRIVATE ${QV_FRAMEWORK_LEGS_SOURCES})
endif()

file(GLOB QV_FRAMEWORK_LEGS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/legs/*.cpp)
if(QV_FRAMEWORK_LEGS_TESTS)
  add_executable(qv_framework_legs_tests ${QV_FRAMEWORK_LEGS_TESTS})
  target_link_libraries(qv_framework_legs_tests PRIVATE qv_framework GTest::gtest_main)
  gtest_discover_tests(qv_framework_legs_tests)
endif()

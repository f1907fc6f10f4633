# Read by ctest in the default build after the suites' tests are listed (the build folder's
# TEST_INCLUDE_FILES): each test that a "default" line of tests/test-costs.txt names gets that
# line's seconds as its COST, so that ctest starts the longest tests first and a long one
# started last does not hold the run alone. On a fresh clone ctest has timed nothing yet, and
# the timings it keeps after a run (Testing/Temporary/CTestCostData.txt) cannot hold names
# with spaces, which every parameterised test's name has.
file(STRINGS "${BOUTIQUE_TEST_COSTS}" cost_lines REGEX "^default ")
set(patterns)
foreach(line ${cost_lines})
  if(NOT line MATCHES "^default +([^ ]+) +([0-9]+)")
    continue()
  endif()
  set(seconds ${CMAKE_MATCH_2})
  # The GoogleTest pattern as a regular expression: * and ? as in --gtest_filter.
  string(REGEX REPLACE "([][.+^$()|\\\\{}])" "\\\\\\1" regex "${CMAKE_MATCH_1}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  list(APPEND patterns "^${regex}$" ${seconds})
endforeach()
list(LENGTH patterns count)
if(count EQUAL 0)
  return()
endif()
math(EXPR last "${count} - 2")
file(GLOB listed "${BOUTIQUE_BUILD_DIR}/test_*_tests.cmake")
foreach(suite ${listed})
  file(STRINGS "${suite}" added REGEX "^add_test\\(\\[=\\[")
  foreach(test ${added})
    # add_test([=[NAME]=] SUITE [==[--gtest_filter=TEST]==] ...): ctest's name for the test
    # and GoogleTest's, which the patterns match.
    string(REGEX REPLACE "^add_test\\(\\[=\\[([^]]*)\\]=\\].*" "\\1" name "${test}")
    if(NOT test MATCHES "--gtest_filter=([^]]*)\\]")
      continue()
    endif()
    set(filter_name "${CMAKE_MATCH_1}")
    foreach(i RANGE 0 ${last} 2)
      list(GET patterns ${i} regex)
      if(filter_name MATCHES "${regex}")
        math(EXPR j "${i} + 1")
        list(GET patterns ${j} seconds)
        set_tests_properties("${name}" PROPERTIES COST ${seconds})
        break()
      endif()
    endforeach()
  endforeach()
endforeach()

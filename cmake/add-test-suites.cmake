# Run by ctest before it tests (see nimbra_test_suites in cmake/test-programs.cmake): adds one
# test per suite of a GoogleTest program, as the program lists them. Given `command` (the
# program, after the emulator that runs it, if any), `prefix`, `results` and `properties`.
# A program that cannot list its suites becomes one test, prefix + "list", which fails with
# what the program said.

execute_process(COMMAND ${command} --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  add_test(${prefix}list ${command} --gtest_list_tests)
  return()
endif()

# A suite's line starts in the first column and ends with its name's dot, perhaps followed by
# a comment ("Fake/0.  # TypeParam = ..."); its cases' lines are indented.
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite ${CMAKE_MATCH_1})
    set(test ${prefix}${suite})
    string(REPLACE "/" "-" report ${test})
    add_test(${test} ${command} --gtest_filter=${suite}.* --gtest_output=xml:${results}/${report}.xml)
    if(properties)
      set_tests_properties(${test} PROPERTIES ${properties})
    endif()
  endif()
endforeach()

# How ctest runs the GoogleTest programs. Every run writes GoogleTest's XML report of its cases
# to test-results/<test name>.xml in the build folder, named in its command
# (--gtest_output=xml:...), by which scripts/count-results.py finds it and counts its cases.

set(NIMBRA_TEST_RESULTS ${CMAKE_BINARY_DIR}/test-results)
# The same folder as the test programs see it: under Wine, this machine's files are on drive Z:.
set(results_for_programs ${NIMBRA_TEST_RESULTS})
if(WIN32 AND CMAKE_HOST_UNIX)
  set(results_for_programs Z:${NIMBRA_TEST_RESULTS})
endif()

# One ctest test `name` that runs every case of the GoogleTest program `target` in one process.
#   nimbra_test_program(target name [PROPERTIES prop value ...])
function(nimbra_test_program target name)
  cmake_parse_arguments(T "" "" "PROPERTIES" ${ARGN})
  add_test(NAME ${name} COMMAND ${target} --gtest_output=xml:${results_for_programs}/${name}.xml)
  if(T_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${T_PROPERTIES})
  endif()
endfunction()

# One ctest test per test suite of the GoogleTest program `target`, named `prefix` + the suite's
# name, each in a process of its own; but the suites named after SHARED's first word, `group`,
# run together in one process, the test `prefix` + `group`. The suites are listed when ctest
# runs, by the program itself (cmake/add-test-suites.cmake), so a new suite needs no word here:
# it runs in a process of its own.
#   nimbra_test_suites(target prefix [SHARED group suite...] [PROPERTIES prop value ...])
function(nimbra_test_suites target prefix)
  cmake_parse_arguments(T "" "" "SHARED;PROPERTIES" ${ARGN})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}-suites.cmake)
  file(GENERATE OUTPUT ${script} CONTENT "\
set(command [==[${CMAKE_CROSSCOMPILING_EMULATOR};$<TARGET_FILE:${target}>]==])
set(cmake [==[${CMAKE_COMMAND}]==])
set(prefix [==[${prefix}]==])
set(shared [==[${T_SHARED}]==])
set(results [==[${results_for_programs}]==])
set(properties [==[${T_PROPERTIES}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/add-test-suites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# ctest's settings for this build folder, which it reads in every run: the time limit of every
# test that sets none of its own, a minute, some four times the longest suite on two cores, so
# that a hang costs that much and no more. ctest -T Test (scripts/test.sh) reads its dashboard
# settings here too, and needs none. Written only when it changes: a configure while ctest runs
# leaves it alone.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/DartConfiguration.tcl CONTENT "TimeOut: 60\n")

# Run after a test program is linked: lists its cases and writes one ctest entry
# per test suite (<prefix>.<suite>, run with --gtest_filter=<suite>.*). Starting a
# test program with its QApplication costs more than most cases do, so a suite's
# cases share one process; the output of a failing entry still names the case.
# Input: TEST_EXECUTABLE, TEST_PREFIX, TEST_WORKING_DIR, TEST_TIMEOUT,
# TEST_ENVIRONMENT, TEST_DATA, CTEST_FILE.
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE liste
  ERROR_VARIABLE fehler
  RESULT_VARIABLE ergebnis)
if(NOT ergebnis EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests: ${ergebnis}\n${liste}\n${fehler}")
endif()

string(REPLACE ";" "\\;" liste "${liste}")
string(REPLACE "\n" ";" zeilen "${liste}")
set(inhalt "")
foreach(zeile IN LISTS zeilen)
  # Suite lines start in the first column ("Suite." or "Inst/Suite/0.  # TypeParam = ..."),
  # case lines are indented.
  if(zeile MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${TEST_PREFIX}.${suite}")
    string(APPEND inhalt
      "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
      " TIMEOUT ${TEST_TIMEOUT} ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]"
      " ENVIRONMENT_MODIFICATION [==[MILLORA_TEST_DATA=set:${TEST_DATA}]==])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${inhalt}")

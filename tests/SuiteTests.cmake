# Run by ctest before the tests (see heliovane_test in CMakeLists.txt): lists
# the suites of one test program and registers one ctest entry per suite, so
# a GUI program starts the toolkit once per suite rather than once per test.
# Listing needs no display.
#
# Input: PROGRAM, PREFIX, TESTS_FILE, WORKING_DIR, TIMEOUT.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIR}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                TIMEOUT 120)
if(NOT result EQUAL 0)
  # One failing entry that lists again and shows why; the other programs'
  # tests still run, and the next ctest lists again.
  message(WARNING "listing the tests of ${PROGRAM} failed (${result}):\n${listing}${errors}")
  file(REMOVE "${TESTS_FILE}")
  add_test("${PREFIX}.listing" "${PROGRAM}" --gtest_list_tests)
  return()
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column ("Suite." or "Prefix/Suite.  # TypeParam = ...").
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_" OR suite MATCHES "/DISABLED_")
      continue()
    endif()
    set(name "${PREFIX}.${suite}")
    string(APPEND content
      "add_test([==[${name}]==] \"${PROGRAM}\" [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
      " ENVIRONMENT TZ=Europe/Amsterdam TIMEOUT ${TIMEOUT})\n")
  endif()
endforeach()
file(WRITE "${TESTS_FILE}" "${content}")

# Runs a test program with a temporary folder of its own (TMPDIR, and
# TEST_TMPDIR for GoogleTest's TempDir) and fails when the program fails or
# leaves anything there.
#   cmake -DPROGRAM=... -DDIR=... -P LeavesNoFiles.cmake
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${DIR}" "TEST_TMPDIR=${DIR}" "${PROGRAM}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${result}):\n${output}")
endif()
file(GLOB left LIST_DIRECTORIES true "${DIR}/*" "${DIR}/.*")
file(REMOVE_RECURSE "${DIR}")
if(left)
  message(FATAL_ERROR "${PROGRAM} left in its temporary folder: ${left}")
endif()

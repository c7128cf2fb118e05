# Run after a test program is linked: lists its test suites and writes the file that ctest reads to
# run each suite as one test, in one process of its own. A process per test would spend more time
# starting (shared libraries, and under the sanitizers their set-up and the leak check at exit) than
# most tests take to run.
# Input: PROGRAM, OUTPUT, PREFIX, WORKING_DIRECTORY, LABEL, TIMEOUT.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} could not list its tests (${status}).")
endif()
# Parameter comments may hold anything, list separators included; suite names cannot.
string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
string(REGEX MATCHALL "(^|\n)[^ \n]+\\." suites "${listing}")
set(text "")
foreach(suite IN LISTS suites)
    string(STRIP "${suite}" suite)
    string(REGEX REPLACE "\\.$" "" suite "${suite}")
    set(name "${PREFIX}${suite}")
    string(APPEND text
        "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${LABEL}]==] "
        "TIMEOUT ${TIMEOUT} WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==])\n")
endforeach()
file(WRITE "${OUTPUT}" "${text}")

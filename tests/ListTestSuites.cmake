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
# Parameter comments may hold anything, list separators included; names cannot.
string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
# A parameterised suite (its name has a "/") repeats one test over many values, each as long as
# a whole suite: each runs as a test of its own, so that the processors share them.
set(text "")
set(suite "")
foreach(line IN LISTS lines)
    string(STRIP "${line}" name)
    if(name STREQUAL "")
        continue()
    endif()
    if(NOT line MATCHES "^ ")
        string(REGEX REPLACE "\\.$" "" suite "${name}")
        if(suite MATCHES "/")
            continue()
        endif()
        set(filter "${suite}.*")
        set(test "${PREFIX}${suite}")
    elseif(suite MATCHES "/")
        set(filter "${suite}.${name}")
        set(test "${PREFIX}${suite}.${name}")
    else()
        continue()
    endif()
    string(APPEND text
        "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${test}]==] PROPERTIES LABELS [==[${LABEL}]==] "
        "TIMEOUT ${TIMEOUT} WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==])\n")
endforeach()
file(WRITE "${OUTPUT}" "${text}")

# Run after a test program is linked: lists its test suites and writes the file that ctest reads to
# run them, a few whole suites to a process. A process per suite spent more time starting (shared
# libraries, and under the sanitizers their set-up and the leak check at exit) and setting up the
# toolkit than most suites take to run.
# A program that answers 77 skipped what it tests (the walk-throughs without a virtual display):
# ctest reports it as skipped, not as passed.
# Input: PROGRAM, OUTPUT, PREFIX, WORKING_DIRECTORY, LABEL, TIMEOUT, COST (ctest starts the
# costlier tests first), and TESTS_PER_PROCESS: the suites that follow one another share a
# process until it holds at least that many tests.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} could not list its tests (${status}).")
endif()
# Parameter comments may hold anything, list separators included; names cannot.
string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(text "")
set(written "")
set(names "")
set(filters "")
set(count 0)
# Writes the test of the suites gathered so far; the suite names make its name.
macro(write_gathered)
    if(count GREATER 0)
        list(REMOVE_DUPLICATES names)
        list(JOIN names "+" joined)
        set(test "${PREFIX}${joined}")
        # The values of one parameterised suite may fill more than one process.
        set(again 1)
        while("${test}" IN_LIST written)
            math(EXPR again "${again} + 1")
            set(test "${PREFIX}${joined}#${again}")
        endwhile()
        list(APPEND written "${test}")
        list(JOIN filters ":" filter)
        string(APPEND text
            "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
            "set_tests_properties([==[${test}]==] PROPERTIES LABELS [==[${LABEL}]==] "
            "TIMEOUT ${TIMEOUT} COST ${COST} SKIP_RETURN_CODE 77 "
            "WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==])\n")
        set(names "")
        set(filters "")
        set(count 0)
    endif()
endmacro()

# A parameterised suite (its name has a "/") repeats one test over many values, each as long as
# a whole suite: each value counts as a suite.
set(suite "")
foreach(line IN LISTS lines)
    string(STRIP "${line}" name)
    if(name STREQUAL "")
        continue()
    endif()
    if(NOT line MATCHES "^ ")
        if(count GREATER_EQUAL TESTS_PER_PROCESS)
            write_gathered()
        endif()
        string(REGEX REPLACE "\\.$" "" suite "${name}")
        if(NOT suite MATCHES "/")
            list(APPEND names "${suite}")
            list(APPEND filters "${suite}.*")
        endif()
    elseif(suite MATCHES "/")
        if(count GREATER_EQUAL TESTS_PER_PROCESS)
            write_gathered()
        endif()
        list(APPEND names "${suite}")
        list(APPEND filters "${suite}.${name}")
        math(EXPR count "${count} + 1")
    else()
        math(EXPR count "${count} + 1")
    endif()
endforeach()
write_gathered()
file(WRITE "${OUTPUT}" "${text}")

# Included by CTest (from each test area's <area>_include.cmake) when a test program is newer than
# its list of tests: lists the program's tests and writes the CTest file that runs them one process
# per suite, so that a test area pays a process start (the sanitizers' start-up and leak scan
# included) per suite rather than per test. Reads PROGRAM, OUTPUT (the file to write), AREA (the
# label) and WORKING_DIRECTORY.
# Each CTest test is named after its suite ("TableViewTest") and runs --gtest_filter=<suite>.*; a
# failure names the failed tests in the output (CTest's --output-on-failure shows it). A suite of
# more than kMostTestsPerProcess tests is split into parts ("SearchScreenTest/2"), so that one
# long suite does not hold up a parallel run.
set(kMostTestsPerProcess 40)
# A suite's time limit: what one test had alone, and a little more for each further test.
set(kSecondsForTheFirstTest 120)
set(kSecondsPerFurtherTest 10)

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  # A program that cannot list its tests shows as one failing test that runs the listing again.
  file(WRITE "${OUTPUT}" "add_test([==[${AREA}_CANNOT_LIST_TESTS]==] [==[${PROGRAM}]==] --gtest_list_tests)\n")
  return()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
unset(suite)
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_${suite} "")
  elseif(line MATCHES "^  ([^ ]+)$" AND DEFINED suite)
    list(APPEND tests_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(script "# Written by cmake/TestSuites.cmake from ${PROGRAM} --gtest_list_tests\n")
foreach(suite IN LISTS suites)
  list(LENGTH tests_${suite} count)
  if(count EQUAL 0)
    continue()
  endif()
  math(EXPR parts "(${count} + ${kMostTestsPerProcess} - 1) / ${kMostTestsPerProcess}")
  math(EXPR perPart "(${count} + ${parts} - 1) / ${parts}")
  set(part 1)
  set(index 0)
  while(index LESS count)
    if(parts EQUAL 1)
      set(name "${suite}")
      set(filter "${suite}.*")
      set(inPart ${count})
    else()
      set(name "${suite}/${part}")
      set(filter "")
      set(inPart 0)
      while(index LESS count AND inPart LESS perPart)
        list(GET tests_${suite} ${index} test)
        string(APPEND filter "${suite}.${test}:")
        math(EXPR index "${index} + 1")
        math(EXPR inPart "${inPart} + 1")
      endwhile()
    endif()
    math(EXPR timeout "${kSecondsForTheFirstTest} + (${inPart} - 1) * ${kSecondsPerFurtherTest}")
    string(APPEND script
           "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
           "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
           " LABELS [==[${AREA}]==] TIMEOUT ${timeout})\n")
    if(parts EQUAL 1)
      break()
    endif()
    math(EXPR part "${part} + 1")
  endwhile()
endforeach()
file(WRITE "${OUTPUT}" "${script}")

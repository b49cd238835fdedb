# Writes a CTest file with one test per GoogleTest test suite of a program
# (per suite and label: a suite holding both kinds gets two entries), for the
# sanitizer builds. There every process start costs about a second
# (registering the instrumented globals, the leak scan at exit), so running
# each of the two thousand tests in a process of its own would spend most of
# the stage starting processes.
#
#   cmake -D PROGRAM=<test program> -D WORKDIR=<folder to run in> -D OUTPUT=<ctest file>
#         -P discover_suites.cmake
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result})")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(unit_${suite} 0)
    set(conformance_${suite} 0)
  elseif(line MATCHES "^  ([^ ]+)" AND suite)
    if("${suite}.${CMAKE_MATCH_1}" MATCHES "Conformance")
      set(conformance_${suite} 1)
    else()
      set(unit_${suite} 1)
    endif()
  endif()
endforeach()

set(text "")
foreach(suite IN LISTS suites)
  set(both 0)
  if(unit_${suite} AND conformance_${suite})
    set(both 1)
  endif()
  foreach(label unit conformance)
    if(NOT ${label}_${suite})
      continue()
    endif()
    set(filter "${suite}.*")
    set(name "${suite}")
    if(both AND label STREQUAL "unit")
      set(filter "${suite}.*-*Conformance*")
    elseif(both)
      set(filter "${suite}.*Conformance*")
      set(name "${suite}.Conformance")
    endif()
    string(APPEND text "add_test([=[${name}]=] \"${PROGRAM}\" [=[--gtest_filter=${filter}]=])\n")
    # The conformance runs take longest: started first (see tests/CMakeLists.txt).
    set(cost "")
    if(label STREQUAL "conformance")
      set(cost " COST 60")
    endif()
    string(APPEND text "set_tests_properties([=[${name}]=] PROPERTIES LABELS ${label}${cost} "
                       "ENVIRONMENT QUORVEL_TEST_LABEL=${label} WORKING_DIRECTORY [=[${WORKDIR}]=])\n")
  endforeach()
endforeach()
file(WRITE "${OUTPUT}" "${text}")

# Writes a CTest file that runs a program's GoogleTest tests in few
# processes, for the sanitizer builds: one entry per test suite of
# conformance tests (the long runs), and one per run of up to SUITES_PER_RUN
# consecutive suites of unit tests (a suite holding both kinds has a part in
# each), named by its suites joined with "+" so that `ctest -R <suite>`
# still finds it. There every process start costs about a second
# (registering the instrumented globals, the leak scan at exit), so running
# each of the two thousand tests, or each of the few hundred suites, in a
# process of its own would spend much of the stage starting processes. The
# suites of a run keep the program's order, as in a run of the whole program.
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

# At most eight suites a run. Sixteen would save 28 process starts (an instrumented
# start takes about 1.05 CPU-seconds, 0.19 in the normal build), but on a
# busy machine single runs of eight already took 300 to 900 seconds under
# AddressSanitizer: runs twice as long would lengthen the end of the stage,
# where one run may be left alone on a core it shares with other work.
set(SUITES_PER_RUN 8)
# The slow suites' measured times (suite_costs.txt beside this file, in
# tenths of a second under AddressSanitizer): a run closes once it holds
# RUN_BUDGET of them, a suite that costs that much alone gets a run of its
# own, and each run's COST is its suites' sum, so that CTest starts the
# long runs first. Without the costs, the runs came in the program's order
# and the two longest (a minute and more each under AddressSanitizer)
# happened to start last and ran alone at the end of the stage. A suite the
# table does not name counts as cheap.
set(RUN_BUDGET 100)
get_filename_component(here "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
if(EXISTS "${here}/suite_costs.txt")
  file(STRINGS "${here}/suite_costs.txt" cost_lines REGEX "^[^#]")
  foreach(line IN LISTS cost_lines)
    if(line MATCHES "^([^ ]+) +([0-9]+)$")
      set("cost_of_${CMAKE_MATCH_1}" ${CMAKE_MATCH_2})
    endif()
  endforeach()
endif()
set(text "")
# Adds one CTest entry running the tests the filter selects; cost in tenths
# of a second.
macro(add_entry name filter label tenths)
  string(APPEND text "add_test([=[${name}]=] \"${PROGRAM}\" [=[--gtest_filter=${filter}]=])\n")
  # The conformance runs take longest in the normal build: started first
  # (see tests/CMakeLists.txt).
  if("${label}" STREQUAL "conformance")
    set(cost " COST 60")
  else()
    math(EXPR whole "${tenths} / 10")
    math(EXPR tenth "${tenths} % 10")
    set(cost " COST ${whole}.${tenth}")
  endif()
  # A run whose every test skipped (a suite without its data) exits with 77:
  # listed as skipped, not as passed (support/test_main.cpp).
  string(APPEND text "set_tests_properties([=[${name}]=] PROPERTIES LABELS ${label}${cost} SKIP_RETURN_CODE 77 "
                     "ENVIRONMENT QUORVEL_TEST_LABEL=${label} WORKING_DIRECTORY [=[${WORKDIR}]=])\n")
endmacro()
set(run_names "")
set(run_filters "")
set(run_count 0)
set(run_cost 0)
macro(flush_run)
  if(run_count GREATER 0)
    add_entry("${run_names}" "${run_filters}-*Conformance*" unit ${run_cost})
  endif()
  set(run_names "")
  set(run_filters "")
  set(run_count 0)
  set(run_cost 0)
endmacro()
foreach(suite IN LISTS suites)
  if(unit_${suite})
    set(suite_cost 0)
    if(DEFINED "cost_of_${suite}")
      set(suite_cost "${cost_of_${suite}}")
    endif()
    if(suite_cost GREATER_EQUAL RUN_BUDGET)
      flush_run()
    endif()
    if(run_count GREATER 0)
      string(APPEND run_names "+")
      string(APPEND run_filters ":")
    endif()
    string(APPEND run_names "${suite}")
    string(APPEND run_filters "${suite}.*")
    math(EXPR run_count "${run_count} + 1")
    math(EXPR run_cost "${run_cost} + ${suite_cost}")
    if(run_count EQUAL SUITES_PER_RUN OR run_cost GREATER_EQUAL RUN_BUDGET)
      flush_run()
    endif()
  endif()
  if(conformance_${suite})
    # A suite of conformance tests alone is one by its name ("...Conformance")
    # and runs whole; in a suite of both kinds the test names say which.
    if(unit_${suite})
      add_entry("${suite}.Conformance" "${suite}.*Conformance*" conformance 0)
    else()
      add_entry("${suite}" "${suite}.*" conformance 0)
    endif()
  endif()
endforeach()
flush_run()
file(WRITE "${OUTPUT}" "${text}")

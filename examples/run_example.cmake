# Runs PROGRAM with ARGS (a list). Without EXPECT_FAILURE it must exit with
# 0 and print exactly the text of the file EXPECTED; with it, it must exit
# with another code, and what it wrote to standard error is echoed for the
# test's pass expression.
execute_process(COMMAND ${PROGRAM} ${ARGS}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT_FAILURE)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} succeeded where it should fail:\n${out}")
  endif()
  message("${err}")
  return()
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${rc}\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM}: output differs from ${EXPECTED}\n--- got\n${out}\n--- expected\n${expected}")
endif()

# cmake -DPROGRAM=<wendrel> -DOUTPUT=<dir>/wendrel.1 -DGZIP=<gzip> -P WriteManualPage.cmake
# Writes the manual page the program prints with `help --man`, and beside it the compressed copy that is
# installed.
execute_process(COMMAND ${PROGRAM} help --man OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "${PROGRAM} help --man failed: ${result}")
endif()
execute_process(COMMAND ${GZIP} -9 -n -f -k ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip of ${OUTPUT} failed: ${result}")
endif()

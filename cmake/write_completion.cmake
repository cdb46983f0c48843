# cmake -DPROGRAM=... -DSHELL_NAME=... -DOUTPUT=... -DHOME_DIR=... -P write_completion.cmake
# Writes the program's completion script for one shell, run with an empty home directory.
file(MAKE_DIRECTORY ${HOME_DIR})
set(ENV{HOME} ${HOME_DIR})
execute_process(COMMAND ${PROGRAM} completion ${SHELL_NAME} OUTPUT_FILE ${OUTPUT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} completion ${SHELL_NAME} failed: ${status}")
endif()

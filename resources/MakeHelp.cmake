# Turns the user guide's groff source into the PDF that the Help menu opens.
#   cmake -DGROFF=/usr/bin/groff -DSOURCE=help.ms -DOUTPUT=help.pdf -P MakeHelp.cmake
# Written to a temporary name first, so a failed run never leaves half a document behind.
execute_process(COMMAND ${GROFF} -ms -Tpdf ${SOURCE}
                OUTPUT_FILE ${OUTPUT}.tmp
                ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR errors)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "groff could not make ${OUTPUT}: ${status} ${errors}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})

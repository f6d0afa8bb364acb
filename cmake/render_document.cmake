# Run at build time (cmake -P): writes one document (a manual page, the
# changelog) in the form a package wants, from SOURCE into OUTPUT with TOOL:
#   FORM=gzip  compressed as Debian asks (gzip -9n: no name, no time
#              stamp, so the same page gives the same bytes);
#   FORM=html  rendered by mandoc, its cross-references pointing at the
#              pages beside it (console-client.1.html).
if(FORM STREQUAL "gzip")
  set(arguments -9n -c ${SOURCE})
elseif(FORM STREQUAL "html")
  set(arguments -T html -O man=%N.%S.html ${SOURCE})
else()
  message(FATAL_ERROR "FORM is gzip or html, not '${FORM}'")
endif()
execute_process(COMMAND ${TOOL} ${arguments} OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${TOOL} could not write ${OUTPUT}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})

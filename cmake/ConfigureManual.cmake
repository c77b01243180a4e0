# SPDX-License-Identifier: BSD-2-Clause
# Writes the manual page INPUT to OUTPUT with the version VERSION in place
# of @PROJECT_VERSION@; with GROFF and TEXT also given, renders it to TEXT
# as plain text (no escapes, no overstriking).
#
#   cmake -DINPUT=... -DOUTPUT=... -DVERSION=... [-DGROFF=... -DTEXT=...] -P ConfigureManual.cmake
set(PROJECT_VERSION ${VERSION})
configure_file(${INPUT} ${OUTPUT} @ONLY)
if(DEFINED TEXT)
  execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-o -P-u ${OUTPUT}
                  OUTPUT_FILE ${TEXT} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "groff could not render ${OUTPUT}")
  endif()
endif()

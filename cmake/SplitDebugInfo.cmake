# SPDX-License-Identifier: BSD-2-Clause
# Run after linking PROGRAM: writes its debug information to PROGRAM.debug,
# strips PROGRAM and links it to that file, and puts a copy of the file at
# BUILD_ID_TREE/.build-id/NN/NNNN....debug when the program has a build ID.
#
#   cmake -DOBJCOPY=... -DPROGRAM=... -DBUILD_ID_TREE=... -P SplitDebugInfo.cmake

get_filename_component(folder "${PROGRAM}" DIRECTORY)
get_filename_component(name "${PROGRAM}" NAME)
set(debug "${name}.debug")

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${folder}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "failed: ${ARGN}")
  endif()
endfunction()

run("${OBJCOPY}" --only-keep-debug "${name}" "${debug}")
# As Debian's own packages are stripped: no symbols, no comments, and a
# debug link (the file's name and checksum) in place of the debug sections.
run("${OBJCOPY}" --strip-all --remove-section=.comment --remove-section=.note
    "--add-gnu-debuglink=${debug}" "${name}")

# The build ID note, if the linker wrote one, names the debug file where
# debuggers look for it: /usr/lib/debug/.build-id/NN/NNNN....debug.
execute_process(COMMAND "${OBJCOPY}" --dump-section .note.gnu.build-id=build-id.note "${name}"
                WORKING_DIRECTORY "${folder}" RESULT_VARIABLE no_build_id
                OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE "${BUILD_ID_TREE}/.build-id")
if(NOT no_build_id AND EXISTS "${folder}/build-id.note")
  file(READ "${folder}/build-id.note" note HEX)
  file(REMOVE "${folder}/build-id.note")
  # The note: name size, description size, type (4 bytes each), "GNU\0",
  # then the ID itself.
  string(SUBSTRING "${note}" 32 -1 id)
  string(SUBSTRING "${id}" 0 2 head)
  string(SUBSTRING "${id}" 2 -1 tail)
  file(MAKE_DIRECTORY "${BUILD_ID_TREE}/.build-id/${head}")
  file(COPY_FILE "${folder}/${debug}" "${BUILD_ID_TREE}/.build-id/${head}/${tail}.debug")
endif()

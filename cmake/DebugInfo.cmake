# SPDX-License-Identifier: BSD-2-Clause
# Debug information for every build, kept apart from the program.
#
# Release builds are compiled with -g too (it never changes the generated
# code), so that the addresses of a run-time error report from any build
# resolve to a routine, a file and a line.  File names in the debug
# information and in the report itself are relative to the project, never a
# build machine's path, so that two builds of one commit in different folders
# are bit-identical.  The maps below come after CXXFLAGS on the command line,
# and the last map that fits a file wins: a distribution's own map (Debian's
# build flags map the source folder to ".") cannot turn the report's
# "src/script/level1.cc" into "./src/script/level1.cc".
#
# igra_split_debug_info(TARGET) moves the debug information of an executable
# into a file of its own beside it (igra -> igra.debug), leaves the program
# stripped with a GNU debug link to that file, and keeps a copy of the file
# under debug/.build-id/ in the build folder, where the debug package takes it
# from.

option(IGRA_DEBUG_INFO "Compile Release builds with debug information" ON)
if(NOT MSVC)
  if(IGRA_DEBUG_INFO)
    string(APPEND CMAKE_CXX_FLAGS_RELEASE " -g")
  endif()
  add_compile_options(
    "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/="
    "-ffile-prefix-map=${CMAKE_BINARY_DIR}="
    # In releases GCC writes the line table itself: the assembler would put
    # the build folder back in where the mapped one is empty.
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release>>:-gno-as-loc-support>)
endif()

# True where igra_split_debug_info makes a debug file.  A WebAssembly
# module keeps its debug information in its own custom sections, and its
# report locations need none (console/code_location.h).
if(NOT MSVC AND CMAKE_OBJCOPY AND NOT CMAKE_SYSTEM_NAME STREQUAL "WASI")
  set(IGRA_SPLIT_DEBUG TRUE)
else()
  set(IGRA_SPLIT_DEBUG FALSE)
endif()

function(igra_split_debug_info target)
  if(NOT IGRA_SPLIT_DEBUG)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
            -DOBJCOPY=${CMAKE_OBJCOPY}
            -DPROGRAM=$<TARGET_FILE:${target}>
            -DBUILD_ID_TREE=${CMAKE_BINARY_DIR}/debug
            -P ${PROJECT_SOURCE_DIR}/cmake/SplitDebugInfo.cmake
    VERBATIM)
endfunction()

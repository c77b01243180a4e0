# SPDX-License-Identifier: BSD-2-Clause
# What `cmake --install` puts where, and what cpack makes of it.
#
# Linux: the game (stripped), its manual page, the copyright file and the
# changelog form the component "game", which is the package igra; the
# separate debug file, under lib/debug/.build-id/, is the component "debug",
# the package igra-dbg.  cpack makes igra-VERSION-linux-ARCH.tar.gz (both
# components) and igra_VERSION_ARCH.deb and igra-dbg_VERSION_ARCH.deb.
# Windows: cpack makes igra-VERSION-windows-x64.zip with igra.exe, the README,
# the licence and the manual page as text, and igra-VERSION-windows-x64-debug.zip
# with igra.exe.debug.

# A WebAssembly module is no package of its own: the web page ships it.
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
  return()
endif()

include(GNUInstallDirs)
# Distributions that put games in games/ set IGRA_INSTALL_BINDIR=games; the
# Debian package is then in section games.
set(IGRA_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Where igra is installed, relative to the prefix")
set(IGRA_MAINTAINER "igra developers <igra@igra.invalid>")

set(CPACK_PACKAGE_NAME igra)
set(CPACK_PACKAGE_VENDOR "igra developers")
set(CPACK_PACKAGE_CONTACT "${IGRA_MAINTAINER}")
set(CPACK_STRIP_FILES OFF)  # the build strips the game and keeps its debug file

if(WIN32)
  install(TARGETS igra RUNTIME DESTINATION . COMPONENT game)
  install(FILES README.md LICENSE DESTINATION . COMPONENT game)
  find_program(IGRA_GROFF groff)
  if(IGRA_GROFF)
    # The manual page as plain text: no escapes, no overstriking.
    add_custom_command(OUTPUT igra.txt
      COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/doc/igra.6.in
              -DOUTPUT=igra.6 -DVERSION=${PROJECT_VERSION}
              -DGROFF=${IGRA_GROFF} -DTEXT=igra.txt
              -P ${PROJECT_SOURCE_DIR}/cmake/ConfigureManual.cmake
      DEPENDS doc/igra.6.in cmake/ConfigureManual.cmake
      VERBATIM)
    add_custom_target(igra_manual ALL DEPENDS igra.txt)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/igra.txt DESTINATION . COMPONENT game)
  endif()
  # The debug file, for resolving the addresses of a run-time error report.
  install(FILES $<TARGET_FILE:igra>.debug DESTINATION . COMPONENT debug)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_ARCHIVE_GAME_FILE_NAME igra-${PROJECT_VERSION}-windows-x64)
  set(CPACK_ARCHIVE_DEBUG_FILE_NAME igra-${PROJECT_VERSION}-windows-x64-debug)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  include(CPack)
  return()
endif()

install(TARGETS igra RUNTIME DESTINATION ${IGRA_INSTALL_BINDIR} COMPONENT game)

# The manual page with this version, and the package documents, gzipped
# without names or times in the gzip header, as Debian wants them.
set(docs ${CMAKE_CURRENT_BINARY_DIR}/doc)
add_custom_command(OUTPUT ${docs}/igra.6 ${docs}/igra.6.gz ${docs}/copyright ${docs}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${docs}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/doc/igra.6.in
          -DOUTPUT=${docs}/igra.6 -DVERSION=${PROJECT_VERSION}
          -P ${PROJECT_SOURCE_DIR}/cmake/ConfigureManual.cmake
  COMMAND gzip -9 -n -k -f ${docs}/igra.6
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT_DIR=${docs}
          -DVERSION=${PROJECT_VERSION} -DMAINTAINER=${IGRA_MAINTAINER}
          -P ${PROJECT_SOURCE_DIR}/cmake/PackageDocs.cmake
  COMMAND gzip -9 -n -f ${docs}/changelog
  DEPENDS doc/igra.6.in LICENSE NEWS.md cmake/ConfigureManual.cmake cmake/PackageDocs.cmake
  VERBATIM)
add_custom_target(igra_docs ALL DEPENDS ${docs}/igra.6.gz ${docs}/copyright ${docs}/changelog.gz)
install(FILES ${docs}/igra.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
foreach(package igra igra-dbg)
  if(package STREQUAL igra)
    set(component game)
  else()
    set(component debug)
  endif()
  install(FILES ${docs}/copyright ${docs}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()
# lintian takes every ELF object of type DYN for a shared library, and a
# static PIE is one: it then asks for the shared libraries it was linked
# against, which a static program has none of by design.
if(IGRA_STATIC)
  file(CONFIGURE OUTPUT ${docs}/lintian-overrides CONTENT
"# igra is a static PIE: an executable of ELF type DYN without a program
# interpreter or needed libraries, by design.  lintian takes every object of
# type DYN for a shared library and asks for the libraries it was linked with.
igra: shared-library-lacks-prerequisites [usr/${IGRA_INSTALL_BINDIR}/igra]
")
  install(FILES ${docs}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME igra COMPONENT game)
endif()
# Debuggers and addr2line find the debug file by the game's build ID.
install(DIRECTORY ${CMAKE_BINARY_DIR}/debug/ DESTINATION lib/debug COMPONENT debug
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGE_FILE_NAME igra-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_COMPONENTS_ALL game debug)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)  # one tarball with both
set(CPACK_DEB_COMPONENT_INSTALL ON)  # a package for each
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME igra)
if(IGRA_INSTALL_BINDIR STREQUAL "games")
  set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
else()
  set(CPACK_DEBIAN_GAME_PACKAGE_SECTION misc)
endif()
# The first line of a description is the package's synopsis.
set(CPACK_DEBIAN_GAME_DESCRIPTION "console text adventure in three levels
The player names a hero; the game tells a fixed story in three levels,
one line at a time, waits for Enter after almost every line, and asks
arithmetic puzzles and numbered choices.  Every game can be replayed from
a file of answers.  The texts are Bulgarian written in Latin letters.")
# Dependencies come from the binary itself: none for the static build, the
# C and C++ runtimes for IGRA_STATIC=OFF.
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUG_PACKAGE_NAME igra-dbg)
set(CPACK_DEBIAN_DEBUG_PACKAGE_SECTION debug)
set(CPACK_DEBIAN_DEBUG_PACKAGE_DEPENDS "igra (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEBUG_DESCRIPTION "debug information for igra
The debug information of the game igra, in a separate file that debuggers
and addr2line find by the game's build ID.  With it, every address in a
run-time error report resolves to a routine, a source file and a line.")
include(CPack)

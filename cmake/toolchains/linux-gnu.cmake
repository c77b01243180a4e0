# SPDX-License-Identifier: BSD-2-Clause
# What every cross build for Linux with Debian's cross compilers shares; a
# target's own toolchain file sets its facts and then includes this one:
#
#   set(CMAKE_SYSTEM_PROCESSOR armv7l)         # as `uname -m` names the machine
#   set(IGRA_TRIPLET arm-linux-gnueabihf)      # the GNU triplet of the compilers
#   set(IGRA_QEMU qemu-arm)                    # the qemu-user program that runs it
#   include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
#
# Debian's package g++-TRIPLET brings the compilers TRIPLET-gcc and
# TRIPLET-g++ and the target's C library under /usr/TRIPLET, which is the
# root where libraries and headers are looked for and where qemu finds the
# dynamic loader and shared libraries (-L) for the tests.
foreach(fact IN ITEMS CMAKE_SYSTEM_PROCESSOR IGRA_TRIPLET IGRA_QEMU)
  if(NOT ${fact})
    message(FATAL_ERROR "${CMAKE_PARENT_LIST_FILE} sets no ${fact} before including linux-gnu.cmake")
  endif()
endforeach()
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${IGRA_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${IGRA_TRIPLET}-g++)
set(IGRA_SYSROOT /usr/${IGRA_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${IGRA_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${IGRA_QEMU} -L ${IGRA_SYSROOT})
# A static PIE starts from the C library's rcrt1.o, which Debian builds for
# some architectures only.  Where the target's C library has none, the game
# links as a dynamic PIE (IGRA_STATIC OFF): still position independent, so a
# report's addresses resolve the same way, and qemu finds the loader and the
# shared libraries under the -L folder.  The target's file says so.
if(NOT EXISTS ${IGRA_SYSROOT}/lib/rcrt1.o)
  set(IGRA_STATIC OFF CACHE BOOL "Link the game statically")
endif()

# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on IBM Z with Debian's cross compiler
# (g++-s390x-linux-gnu); tests run under qemu-s390x (qemu-user).  The one
# big-endian target: whatever reads or writes bytes of a wider value shows
# here.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(IGRA_SYSROOT /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${IGRA_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L ${IGRA_SYSROOT})
# Debian's C library for s390x has no static PIE start file (rcrt1.o), so
# the game links as a dynamic PIE here: still position independent, so the
# report's addresses resolve the same way; qemu finds the shared libraries
# under the -L folder.
set(IGRA_STATIC OFF CACHE BOOL "Link the game statically")

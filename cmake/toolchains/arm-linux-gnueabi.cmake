# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Debian's armel: 32-bit Linux on ARMv5TE with software
# floating point, with Debian's cross compiler (g++-arm-linux-gnueabi);
# tests run under qemu-arm (qemu-user).  Every floating-point operation is
# a library call here, `long double` is the 64-bit double, and a 32-bit
# ARM has its own alignment rules.  Debian's C library for armel has no
# static PIE start file: the game links as a dynamic PIE (see
# linux-gnu.cmake).
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(IGRA_TRIPLET arm-linux-gnueabi)
set(IGRA_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Debian's mipsel: 32-bit little-endian Linux on MIPS32r2
# (the o32 ABI), with Debian's cross compiler (g++-mipsel-linux-gnu); tests
# run under qemu-mipsel (qemu-user).  `long double` is the 64-bit double,
# size_t is 32 bits wide, and unaligned accesses need instructions of their
# own.  Debian's C library for mipsel has no static PIE start file: the
# game links as a dynamic PIE (see linux-gnu.cmake).
set(CMAKE_SYSTEM_PROCESSOR mips)
set(IGRA_TRIPLET mipsel-linux-gnu)
set(IGRA_QEMU qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

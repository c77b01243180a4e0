# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Debian's m68k port: 32-bit big-endian Linux on the
# Motorola 68020 and up with a 68881 FPU, with Debian's cross compiler
# (g++-m68k-linux-gnu); tests run under qemu-m68k (qemu-user).  `long double`
# is the 68881's 80-bit extended format, stored in 12 bytes: 80 bits like
# the x87's, but not the x87 (its smallest exponent and its infinities differ),
# so the comparisons with x87 hardware do not run here.  size_t is 32 bits
# wide.  Debian's C library for m68k has no static PIE start file: the game
# links as a dynamic PIE (see linux-gnu.cmake).
set(CMAKE_SYSTEM_PROCESSOR m68k)
set(IGRA_TRIPLET m68k-linux-gnu)
set(IGRA_QEMU qemu-m68k)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

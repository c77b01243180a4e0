# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Debian's powerpc port: 32-bit big-endian Linux on PowerPC,
# with Debian's cross compiler (g++-powerpc-linux-gnu); tests run under
# qemu-ppc (qemu-user).  `long double` is IBM's double-double (a pair of
# doubles, 106 bits of mantissa) and size_t is 32 bits wide.  Debian's C
# library for powerpc has no static PIE start file: the game links as a
# dynamic PIE (see linux-gnu.cmake).
set(CMAKE_SYSTEM_PROCESSOR ppc)
set(IGRA_TRIPLET powerpc-linux-gnu)
set(IGRA_QEMU qemu-ppc)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Debian's ppc64el: 64-bit little-endian Linux on POWER8,
# with Debian's cross compiler (g++-powerpc64le-linux-gnu); tests run under
# qemu-ppc64le (qemu-user).  `long double` is IBM's double-double (a pair
# of doubles, 106 bits of mantissa), neither IEEE nor x87.  Debian's C
# library for ppc64el has no static PIE start file: the game links as a
# dynamic PIE (see linux-gnu.cmake).
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(IGRA_TRIPLET powerpc64le-linux-gnu)
set(IGRA_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Debian's alpha port: 64-bit little-endian Linux on Alpha,
# with Debian's cross compiler (g++-alpha-linux-gnu); tests run under
# qemu-alpha (qemu-user).  `long double` is IEEE quadruple precision (128
# bits, in software).  Debian's C library for alpha has no static PIE start
# file: the game links as a dynamic PIE (see linux-gnu.cmake).
set(CMAKE_SYSTEM_PROCESSOR alpha)
set(IGRA_TRIPLET alpha-linux-gnu)
set(IGRA_QEMU qemu-alpha)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

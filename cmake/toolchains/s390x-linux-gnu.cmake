# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on IBM Z with Debian's cross compiler
# (g++-s390x-linux-gnu); tests run under qemu-s390x (qemu-user).  The one
# big-endian target: whatever reads or writes bytes of a wider value shows
# here.  `long double` is IEEE quadruple precision (128 bits).  Debian's C
# library for s390x has no static PIE start file: the game links as a
# dynamic PIE (see linux-gnu.cmake).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(IGRA_TRIPLET s390x-linux-gnu)
set(IGRA_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

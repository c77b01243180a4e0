# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Debian's sparc64 port: 64-bit big-endian Linux on SPARC V9,
# with Debian's cross compiler (g++-sparc64-linux-gnu); tests run under
# qemu-sparc64 (qemu-user).  `long double` is IEEE quadruple precision (128
# bits, in software).  A call's return address lies past its delay slot
# (see console/code_location.h).  Debian's C library for sparc64 has no
# static PIE start file: the game links as a dynamic PIE (see
# linux-gnu.cmake).
set(CMAKE_SYSTEM_PROCESSOR sparc64)
set(IGRA_TRIPLET sparc64-linux-gnu)
set(IGRA_QEMU qemu-sparc64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

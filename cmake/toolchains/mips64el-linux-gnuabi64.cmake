# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Debian's mips64el: 64-bit little-endian Linux on MIPS64r2
# (the n64 ABI), with Debian's cross compiler (g++-mips64el-linux-gnuabi64);
# tests run under qemu-mips64el (qemu-user).  `long double` is IEEE
# quadruple precision (128 bits, in software).  Debian's C library for
# mips64el has no static PIE start file: the game links as a dynamic PIE
# (see linux-gnu.cmake).
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(IGRA_TRIPLET mips64el-linux-gnuabi64)
set(IGRA_QEMU qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

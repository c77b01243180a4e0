# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Debian's armhf: 32-bit Linux on ARMv7 with hardware
# floating point (VFPv3-D16, Thumb-2), with Debian's cross compiler
# (g++-arm-linux-gnueabihf); tests run under qemu-arm (qemu-user).
# `long double` is the 64-bit double here.  Debian's C library for armhf
# has no static PIE start file: the game links as a dynamic PIE (see
# linux-gnu.cmake).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(IGRA_TRIPLET arm-linux-gnueabihf)
set(IGRA_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

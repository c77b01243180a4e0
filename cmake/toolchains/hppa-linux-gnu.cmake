# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Debian's hppa port: 32-bit big-endian Linux on PA-RISC 1.1,
# with Debian's cross compiler (g++-hppa-linux-gnu); tests run under
# qemu-hppa (qemu-user).  `long double` is the 64-bit double and size_t is
# 32 bits wide.  A call's return address lies past its delay slot and
# carries the privilege level in its two low bits (see
# console/code_location.h).  Every program there has an executable stack
# (see tests/support/blackbox.py).  Debian's C library for hppa has no
# static PIE start file: the game links as a dynamic PIE (see
# linux-gnu.cmake).
set(CMAKE_SYSTEM_PROCESSOR parisc)
set(IGRA_TRIPLET hppa-linux-gnu)
set(IGRA_QEMU qemu-hppa)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

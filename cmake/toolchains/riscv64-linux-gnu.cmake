# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Debian's riscv64: 64-bit Linux on RISC-V (RV64GC), with
# Debian's cross compiler (g++-riscv64-linux-gnu); tests run under
# qemu-riscv64 (qemu-user).  `long double` is IEEE quadruple precision
# (128 bits, in software).  Debian's C library for riscv64 has no static
# PIE start file: the game links as a dynamic PIE (see linux-gnu.cmake).
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(IGRA_TRIPLET riscv64-linux-gnu)
set(IGRA_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

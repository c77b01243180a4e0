# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on ARM64 with Debian's cross compiler
# (g++-aarch64-linux-gnu); tests run under qemu-aarch64 (qemu-user).
# `long double` is IEEE quadruple precision (128 bits, in software).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(IGRA_TRIPLET aarch64-linux-gnu)
set(IGRA_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

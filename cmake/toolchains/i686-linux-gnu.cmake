# SPDX-License-Identifier: BSD-2-Clause
# Cross build for 32-bit Linux on x86 with Debian's cross compiler
# (g++-i686-linux-gnu); tests run under qemu-i386 (qemu-user).  Here size_t
# is 32 bits wide and `long double` is the x87 80-bit format, so the
# hardware comparison of the software arithmetic runs too.  GCC computes in
# x87 registers for double as well (-mfpmath=387); the game's arithmetic is
# software and its doubles are only stored and compared, so the results
# cannot depend on it.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(IGRA_TRIPLET i686-linux-gnu)
set(IGRA_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

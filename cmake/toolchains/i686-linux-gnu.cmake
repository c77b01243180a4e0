# SPDX-License-Identifier: BSD-2-Clause
# Cross build for 32-bit Linux on x86 with Debian's cross compiler
# (g++-i686-linux-gnu); tests run under qemu-i386 (qemu-user).  Here size_t
# is 32 bits wide and `long double` is the x87 80-bit format, so the
# hardware comparison of the software arithmetic runs too.  GCC computes in
# x87 registers for double as well (-mfpmath=387); the game's arithmetic is
# software and its doubles are only stored and compared, so the results
# cannot depend on it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(IGRA_SYSROOT /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${IGRA_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -L ${IGRA_SYSROOT})

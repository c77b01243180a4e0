# SPDX-License-Identifier: BSD-2-Clause
# Cross build for WebAssembly (wasm32-wasi) with Debian's Clang 14, lld and
# wasi-libc (packages clang, lld, llvm-14 for llvm-ar, wasi-libc,
# libc++-14-dev-wasm32, libclang-rt-14-dev-wasm32; .ci/install wasm).  Debian's Clang finds them in the /usr layout
# by itself: headers in /usr/include/wasm32-wasi, the C library and libc++
# in /usr/lib/wasm32-wasi, the compiler runtime in Clang's resource folder.
# WebAssembly here has no exceptions: the build turns them off.  The tests
# run under Node with the project's own host, web/node-run.mjs (not Node's
# node:wasi), so the suite tests the host the browser uses too.
set(CMAKE_SYSTEM_NAME WASI)
# What CMake needs to know of the system: Platform/WASI.cmake beside this.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_AR llvm-ar-14 CACHE FILEPATH "archiver")
set(CMAKE_RANLIB llvm-ranlib-14 CACHE FILEPATH "ranlib")
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
set(CMAKE_C_FLAGS_INIT "")
# A stack of 1 MiB, placed first in memory: running over its end then traps
# (an address below 0) instead of overwriting the data after it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -Wl,--stack-first -Wl,-z,stack-size=1048576")
set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The try-compiles link no program: CMake's own checks need no WASI run.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
find_program(IGRA_NODE node REQUIRED)
get_filename_component(IGRA_NODE_RUNNER ${CMAKE_CURRENT_LIST_DIR}/../../web/node-run.mjs ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${IGRA_NODE} ${IGRA_NODE_RUNNER})

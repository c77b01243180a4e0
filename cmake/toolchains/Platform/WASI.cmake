# SPDX-License-Identifier: BSD-2-Clause
# The system WASI for wasm32-wasi.cmake, which this CMake does not know of
# itself: a system without shared libraries whose programs are .wasm modules.
include(Platform/Generic)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)

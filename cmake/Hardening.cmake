# SPDX-License-Identifier: BSD-2-Clause
# IGRA_HARDENING: build every program on Linux as a distribution hardens one
# that reads hostile input (on by default):
#
#   -fstack-protector-strong   a canary in every function with a local array
#                              or a local whose address is taken; where the
#                              compiler has it for the architecture
#   -D_FORTIFY_SOURCE=2        checked forms of the C library's memory and
#                              string functions; only where optimising, which
#                              it needs (and GCC warns without)
#   -fstack-clash-protection   every page of a large stack frame is touched
#                              in turn, so no frame jumps the guard page;
#                              where the compiler has it for the architecture
#   -fcf-protection            on x86: end-branch markers and shadow-stack
#                              readiness (Intel CET)
#   -Wl,-z,relro -Wl,-z,now    full RELRO: every symbol bound at the start,
#                              then the relocated data made read-only
#
# The distribution's flags come first: where CMAKE_CXX_FLAGS (CXXFLAGS) or
# CMAKE_EXE_LINKER_FLAGS (LDFLAGS) already say something of one of these
# (say -fstack-protector-all, -fno-stack-protector, -D_FORTIFY_SOURCE=3 or
# -Wl,-z,lazy), that one is left as given and the project adds only what
# they leave unsaid.  tests/hardening_test.py reads the built game's ELF for
# RELRO and bind-now; `make hardening` runs Debian's hardening-check on a
# dynamically linked game.
#
# Not on WebAssembly (no ELF, no stack in memory that a canary guards: the
# engine keeps return addresses apart), nor on Windows (the MinGW linker
# marks the program for ASLR and DEP by itself; a stack protector there
# would link libssp).
#
# Include after project() and cmake/Sanitize.cmake, before any target is made.

option(IGRA_HARDENING "Build with the hardening flags of a distribution" ON)

if(IGRA_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
   AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  include(CheckCXXCompilerFlag)
  include(CheckCXXSourceCompiles)

  # The stack flags are added where the compiler has them for the
  # architecture.  GCC for PA-RISC, whose stack grows upward, has neither and
  # says so only in a warning, which IGRA_WERROR makes fatal: each flag is
  # tried with warnings fatal.
  set(CMAKE_REQUIRED_FLAGS -Werror)
  if(NOT CMAKE_CXX_FLAGS MATCHES "-f(no-)?stack-protector")
    check_cxx_compiler_flag(-fstack-protector-strong IGRA_HAVE_STACK_PROTECTOR)
    if(IGRA_HAVE_STACK_PROTECTOR)
      add_compile_options(-fstack-protector-strong)
    endif()
  endif()
  if(NOT CMAKE_CXX_FLAGS MATCHES "-f(no-)?stack-clash-protection")
    check_cxx_compiler_flag(-fstack-clash-protection IGRA_HAVE_STACK_CLASH_PROTECTION)
    if(IGRA_HAVE_STACK_CLASH_PROTECTION)
      add_compile_options(-fstack-clash-protection)
    endif()
  endif()
  unset(CMAKE_REQUIRED_FLAGS)

  # Some compilers define _FORTIFY_SOURCE themselves when optimising (and a
  # CXXFLAGS may): a second definition would be a warning, and ours could
  # lower theirs.  ASan checks the same calls through its own interceptors,
  # which the checked forms would go around.
  set(CMAKE_REQUIRED_FLAGS -O2)
  check_cxx_source_compiles("
    #ifndef _FORTIFY_SOURCE
    #error not fortified
    #endif
    int main() { return 0; }" IGRA_FORTIFIED_ALREADY)
  unset(CMAKE_REQUIRED_FLAGS)
  # Optimising: a build type that does, or CXXFLAGS that ask for it (as a
  # distribution's do, building with no build type of CMake's).
  if(CMAKE_CXX_FLAGS MATCHES "(^| )-O([1-9sgz]|fast)?( |$)")
    set(optimising_flags TRUE)
  else()
    set(optimising_flags FALSE)
  endif()
  if(NOT IGRA_FORTIFIED_ALREADY AND NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE"
     AND NOT IGRA_SANITIZE)
    add_compile_definitions(
      "$<$<OR:$<CONFIG:Release,RelWithDebInfo,MinSizeRel>,$<BOOL:${optimising_flags}>>:_FORTIFY_SOURCE=2>")
  endif()

  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|amd64|AMD64|i[3-6]86)$"
     AND NOT CMAKE_CXX_FLAGS MATCHES "-f(no-)?cf-protection")
    add_compile_options(-fcf-protection)
  endif()

  if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-z,?(no)?relro")
    add_link_options(LINKER:-z,relro)
  endif()
  if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-z,?(now|lazy)")
    add_link_options(LINKER:-z,now)
  endif()
endif()

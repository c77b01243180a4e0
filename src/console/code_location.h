// SPDX-License-Identifier: BSD-2-Clause
// Code locations as a run-time error report names them: an address in the
// running image and, for the game's own code, the routine, file and line.
#ifndef IGRA_CONSOLE_CODE_LOCATION_H_
#define IGRA_CONSOLE_CODE_LOCATION_H_

#include <cstdint>

/// The code location of the call that entered the current function: the
/// last byte of the call instruction in its caller (the return address minus
/// one, so that the location lies in the call and not in whatever follows
/// it).  Used in functions that are never inlined.
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#define IGRA_CALL_LOCATION() (reinterpret_cast<std::uintptr_t>(_ReturnAddress()) - 1)
#define IGRA_NOINLINE __declspec(noinline)
#else
#define IGRA_CALL_LOCATION() (reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) - 1)
#define IGRA_NOINLINE __attribute__((noinline))
#endif

namespace igra::console {

/// A place in the game's own source code.  As a defaulted argument,
/// `SourcePlace::Here()` names the place of the call.
struct SourcePlace {
  const char* routine = nullptr;
  const char* file = nullptr;  // relative to the project
  unsigned line = 0;

  /// The place of the call; see above.
  static constexpr SourcePlace Here(const char* routine = __builtin_FUNCTION(),
                                    const char* file = __builtin_FILE(),
                                    unsigned line = __builtin_LINE()) {
    return {routine, file, line};
  }
};

/// A code location as the run-time error report shows it: an address in the
/// running image and, for the game's own code, the place in the source.
struct CodeLocation {
  std::uintptr_t address = 0;
  SourcePlace source;  // no routine and no file: the location alone
};

/// The code location of the call of this function: a way for a routine to
/// name a place inside itself in a report.
IGRA_NOINLINE std::uintptr_t CurrentLocation();

}  // namespace igra::console

#endif  // IGRA_CONSOLE_CODE_LOCATION_H_

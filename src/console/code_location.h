// SPDX-License-Identifier: BSD-2-Clause
// Code locations as a run-time error report names them: an address in the
// running image and, for the game's own code, the routine, file and line.
#ifndef IGRA_CONSOLE_CODE_LOCATION_H_
#define IGRA_CONSOLE_CODE_LOCATION_H_

#include <cstdint>

/// The code location of the call that entered the current function: a byte
/// of the call instruction in its caller, found from the return address by
/// the step of this architecture below (so that the location lies in the
/// call and not in whatever follows it).  Used in functions that are never
/// inlined.
///
/// WebAssembly has no return address to read.  There the call location is
/// 0, "not known yet", and a CodeLocation made with it and a source place
/// takes the place's own location instead (PlaceLocation below).
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#define IGRA_CALL_LOCATION() \
  (::igra::console::CallInstruction(reinterpret_cast<std::uintptr_t>(_ReturnAddress())))
#define IGRA_NOINLINE __declspec(noinline)
#elif defined(__wasi__)
#define IGRA_CALL_LOCATION() (std::uintptr_t{0})
#define IGRA_NOINLINE __attribute__((noinline))
#else
#define IGRA_CALL_LOCATION() \
  (::igra::console::CallInstruction(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))))
#define IGRA_NOINLINE __attribute__((noinline))
#endif

namespace igra::console {

/// How a return address, as the compiler gives it, leads to its call: the
/// low bits that are not part of the address are cleared, then the offset is
/// added that reaches the call instruction's last byte.
struct ReturnAddressStep {
  std::uintptr_t flag_bits = 0;
  std::intptr_t to_call = -1;
};

/// The step of each architecture, the one place that knows them.
inline constexpr ReturnAddressStep kReturnAddressStep =
#if defined(__arm__) || defined(_M_ARM)
    // ARM: the lowest bit says whether to return in Thumb state; the return
    // address is just past the call.
    {1, -1};
#elif defined(__hppa__)
    // PA-RISC: the two low bits hold the privilege level to return at; the
    // return address is 8 bytes past the call, past it and its delay slot.
    {3, -5};
#elif defined(__sparc__)
    // SPARC: the return address is the saved %o7, the address of the call
    // itself (returns go 8 bytes further, past the call and its delay slot).
    {0, 3};
#elif defined(__mips__) && (!defined(__mips_isa_rev) || __mips_isa_rev < 6)
    // MIPS before release 6: the return address is 8 bytes past the call,
    // past it and its delay slot.  (Release 6 has calls without one.)
    {0, -5};
#else
    // Everywhere else (x86, ARM64, POWER, RISC-V, IBM Z, 68k, Alpha): the
    // return address is just past the call.
    {0, -1};
#endif

/// The last byte of the call instruction that returns to `return_address`.
constexpr std::uintptr_t CallInstruction(std::uintptr_t return_address) {
  return (return_address & ~kReturnAddressStep.flag_bits) +
         static_cast<std::uintptr_t>(kReturnAddressStep.to_call);
}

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

#if defined(__wasi__)
/// The location of a source place on WebAssembly, where code has no
/// addresses: the 16-bit hash of the file name (FNV-1a of its bytes as the
/// report shows them, its two halves joined by exclusive or) in the high
/// half, the line in the low half.  So "$8C1F002A" is line 0x2A = 42 of the
/// file whose name hashes to 8C1F; web/locate.mjs names the file.
constexpr std::uintptr_t PlaceLocation(const SourcePlace& place) {
  std::uint32_t hash = 2166136261u;
  for (const char* c = place.file; c != nullptr && *c != '\0'; ++c) {
    hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  }
  const std::uint32_t file = (hash >> 16) ^ (hash & 0xFFFFu);
  return (std::uintptr_t{file} << 16) | (place.line & 0xFFFFu);
}
#endif

/// A code location as the run-time error report shows it: an address in the
/// running image and, for the game's own code, the place in the source.
struct CodeLocation {
#if defined(__wasi__)
  // An unknown address (0, as IGRA_CALL_LOCATION gives here) with a known
  // file becomes the location of the place.
  constexpr CodeLocation() = default;
  constexpr CodeLocation(std::uintptr_t at, const SourcePlace& place)
      : address(at == 0 && place.file != nullptr ? PlaceLocation(place) : at), source(place) {}
#endif
  std::uintptr_t address = 0;
  SourcePlace source;  // no routine and no file: the location alone
};

/// The code location of the call of this function: a way for a routine to
/// name a place inside itself in a report.  On WebAssembly it is 0: pair it
/// with SourcePlace::Here() in a CodeLocation.
IGRA_NOINLINE std::uintptr_t CurrentLocation();

}  // namespace igra::console

#endif  // IGRA_CONSOLE_CODE_LOCATION_H_

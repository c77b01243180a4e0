// SPDX-License-Identifier: BSD-2-Clause
// The little the game needs from the operating system: read standard input,
// write standard output, end the process, and place a code address inside
// the executable image.  Each system's version lives in its own file.
#ifndef IGRA_CONSOLE_PLATFORM_H_
#define IGRA_CONSOLE_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace igra::console {

/// What one read of standard input gave.
struct ReadResult {
  /// Bytes delivered into the buffer; 0 at end of input or on failure.
  std::size_t count = 0;
  /// 0, or the run-time error number of a failed read (never 0 for one).
  int error = 0;
};

/// What the game waits for when it reads standard input: the hero's name,
/// Enter at a pause, or a number.  A console shows none of it; the page
/// shows the control that fits (a field for the name or a number, a button
/// at a pause).
enum class Awaited : std::uint8_t { kName, kPause, kNumber };

/// Standard input and output as byte streams, and the end of the process.
/// The game talks to the system only through this.
class Platform {
 public:
  virtual ~Platform() = default;

  /// Reads what standard input has, up to `buffer.size()` bytes; blocks
  /// until at least one byte has arrived or the input has ended.  A broken
  /// pipe is end of input.  Interrupted or refused (non-blocking) reads are
  /// waited out, not failures.  `awaited` is what the input operation that
  /// reads is for; only a host that shows it (the page) looks at it.
  virtual ReadResult Read(std::span<char> buffer, Awaited awaited) = 0;

  /// Hands all bytes of `parts`, in order, to standard output, as one
  /// gathered request where the system allows it.  Short writes are
  /// completed; a non-blocking output is waited for.  Returns false when
  /// the output has really failed (broken pipe, no space, bad descriptor).
  virtual bool Write(std::span<const std::string_view> parts) = 0;

  /// Ends the process with `status`.  Does not return.
  [[noreturn]] virtual void Exit(int status) = 0;
};

/// The process's own standard input and output.  The first call also sets
/// the process up: a write to a closed pipe then fails instead of killing it.
Platform& SystemPlatform();

/// The offset of a code address from the start of the executable image:
/// the same on every run of one build, whatever the load address.
std::uint32_t ImageOffset(std::uintptr_t address);

}  // namespace igra::console

#endif  // IGRA_CONSOLE_PLATFORM_H_

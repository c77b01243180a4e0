// SPDX-License-Identifier: BSD-2-Clause
// Standard input and output on WebAssembly under WASI, with wasi-libc's raw
// read and writev (fd_read, fd_write): no stdio buffering anywhere between
// the game and the host.  WASI has no signals; the host (web/wasi.mjs)
// blocks a read until bytes or the end of input are there and completes or
// fails each write, so nothing here waits.  Code has no addresses: a
// location is the one its source place gives (console/code_location.h).
//
// While a read waits, the host may show what the game waits for: the
// module exports the data symbol igra_awaited (linked with
// --export=igra_awaited, which makes it a global holding its address),
// the address of a NUL-terminated name, "name", "pause" or "number", set
// before each read.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "console/platform-unistd.h"
#include "console/platform.h"

// What the read in progress is for, as a name the host reads.
extern "C" {
const char* igra_awaited = "";
}

namespace igra::console {

namespace {

const char* AwaitedName(Awaited awaited) {
  switch (awaited) {
    case Awaited::kName:
      return "name";
    case Awaited::kPause:
      return "pause";
    case Awaited::kNumber:
      return "number";
  }
  return "";
}

// A failed read's run-time error number is the system's error number.  The
// host's are WASI's own; the game reports the Unix numbers that every other
// Unix target reports for the same fault (a directory read is 21, a closed
// descriptor 9), and 5 (an input/output error) for any other.
int UnixErrorNumber(int error) {
  struct Pair {
    int wasi;
    int posix;
  };
  static constexpr Pair kNumbers[] = {
      {EPERM, 1},   {ENOENT, 2},  {EIO, 5},     {ENXIO, 6},   {EBADF, 9},   {EAGAIN, 11},
      {ENOMEM, 12}, {EACCES, 13}, {EFAULT, 14}, {EISDIR, 21}, {EINVAL, 22},
  };
  for (const Pair& pair : kNumbers) {
    if (pair.wasi == error) return pair.posix;
  }
  return 5;
}

class WasiPlatform final : public Platform {
 public:
  ReadResult Read(std::span<char> buffer, Awaited awaited) override {
    igra_awaited = AwaitedName(awaited);
    return ReadSome(STDIN_FILENO, buffer, [](int error) -> std::optional<ReadResult> {
      return ReadResult{0, UnixErrorNumber(error)};
    });
  }

  bool Write(std::span<const std::string_view> parts) override {
    return WriteGathered(STDOUT_FILENO, parts, [](int error) { return error == EINTR; });
  }

  [[noreturn]] void Exit(int status) override { std::exit(status); }
};

}  // namespace

Platform& SystemPlatform() {
  static WasiPlatform platform;
  return platform;
}

std::uint32_t ImageOffset(std::uintptr_t address) { return static_cast<std::uint32_t>(address); }

}  // namespace igra::console

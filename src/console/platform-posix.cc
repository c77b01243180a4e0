// SPDX-License-Identifier: BSD-2-Clause
// Standard input and output on POSIX systems, with raw read(2) and
// writev(2): no stdio buffering anywhere between the game and the system.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "console/platform-unistd.h"
#include "console/platform.h"

// The first byte of the executable image, placed there by the linker.
extern "C" const char __executable_start[];  // NOLINT(bugprone-reserved-identifier)

namespace igra::console {

namespace {

// Blocks until `fd` is ready for `events`.  Returns 0, or the errno of a
// failed poll.
int WaitUntilReady(int fd, short events) {
  pollfd entry{fd, events, 0};
  for (;;) {
    if (::poll(&entry, 1, -1) >= 0) return 0;
    if (errno != EINTR) return errno;
  }
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

class PosixPlatform final : public Platform {
 public:
  PosixPlatform() {
    // A write to a pipe nobody reads must fail with EPIPE (run-time error
    // 101), not kill the process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
  }

  ReadResult Read(std::span<char> buffer, Awaited /*awaited*/) override {
    return ReadSome(STDIN_FILENO, buffer, [](int error) -> std::optional<ReadResult> {
      if (!WouldBlock(error)) return ReadResult{0, error};
      // Another program left standard input non-blocking: wait for it.
      if (const int failed = WaitUntilReady(STDIN_FILENO, POLLIN)) return ReadResult{0, failed};
      return std::nullopt;
    });
  }

  bool Write(std::span<const std::string_view> parts) override {
    return WriteGathered(STDOUT_FILENO, parts, [](int error) {
      // Interrupted, or refused by a non-blocking output: wait and go on.
      return error == EINTR || (WouldBlock(error) && WaitUntilReady(STDOUT_FILENO, POLLOUT) == 0);
    });
  }

  [[noreturn]] void Exit(int status) override { std::exit(status); }
};

}  // namespace

Platform& SystemPlatform() {
  static PosixPlatform platform;
  return platform;
}

std::uint32_t ImageOffset(std::uintptr_t address) {
  return static_cast<std::uint32_t>(address - reinterpret_cast<std::uintptr_t>(__executable_start));
}

}  // namespace igra::console

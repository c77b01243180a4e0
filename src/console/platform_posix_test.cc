// SPDX-License-Identifier: BSD-2-Clause
// The POSIX platform on the test process's own standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>

#include "console/platform.h"

namespace igra::console {
namespace {

// A non-blocking pipe in place of standard input while it lives; the
// descriptor standard input had comes back at its end.
class NonBlockingInput {
 public:
  NonBlockingInput() : saved_(::dup(STDIN_FILENO)) {
    EXPECT_EQ(::pipe(ends_.data()), 0);
    ::dup2(ends_[0], STDIN_FILENO);
    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  }
  ~NonBlockingInput() {
    ::dup2(saved_, STDIN_FILENO);
    for (const int fd : {saved_, ends_[0], ends_[1]}) ::close(fd);
  }
  NonBlockingInput(const NonBlockingInput&) = delete;
  NonBlockingInput& operator=(const NonBlockingInput&) = delete;

  /// The end the test writes to.
  [[nodiscard]] int Feed() const { return ends_[1]; }

 private:
  int saved_;
  std::array<int, 2> ends_{-1, -1};
};

// For the timer's handler: the descriptor to feed a byte into at the
// tenth interruption, how many there were, and what the feeding write gave.
volatile sig_atomic_t feed_at_tenth = -1;
volatile sig_atomic_t interruptions = 0;
volatile sig_atomic_t fed = 0;

void InterruptedThenFed(int /*signal*/) {
  interruptions = interruptions + 1;
  if (interruptions == 10) fed = static_cast<sig_atomic_t>(::write(feed_at_tenth, "x", 1));
}

TEST(PosixPlatformTest, AWaitForInputInterruptedBySignalsWaitsOn) {
  NonBlockingInput input;
  Platform& platform = SystemPlatform();
  // A timer interrupts the wait every 2 ms (poll fails with EINTR), and its
  // handler gives the byte at the tenth time.  A read that takes an
  // interrupted wait for a failure ends before the byte arrives.  (The
  // process is alone: qemu-i386 hangs where it starts a thread or a child.)
  feed_at_tenth = input.Feed();
  interruptions = 0;
  fed = 0;
  struct sigaction handler {};
  handler.sa_handler = InterruptedThenFed;
  sigemptyset(&handler.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGALRM, &handler, &before), 0);
  const itimerval every_2_ms{{0, 2000}, {0, 2000}};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &every_2_ms, nullptr), 0);
  std::array<char, 8> buffer{};
  const ReadResult result = platform.Read(buffer, Awaited::kName);
  const itimerval off{};
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::sigaction(SIGALRM, &before, nullptr);
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.count, 1U);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_GE(interruptions, 10);
  EXPECT_EQ(fed, 1);
}

}  // namespace
}  // namespace igra::console

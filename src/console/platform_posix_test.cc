// SPDX-License-Identifier: BSD-2-Clause
// The POSIX platform on the test process's own standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "console/platform.h"

namespace igra::console {
namespace {

void Interrupted(int /*signal*/) {}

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

TEST(PosixPlatformTest, AWaitForInputInterruptedBySignalsWaitsOn) {
  // A handler, so that a signal interrupts the wait (poll fails with EINTR)
  // instead of being ignored.
  struct sigaction handler {};
  handler.sa_handler = Interrupted;
  sigemptyset(&handler.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGUSR1, &handler, &before), 0);
  NonBlockingInput input;
  Platform& platform = SystemPlatform();
  const pthread_t reader = ::pthread_self();
  std::atomic<bool> read_done{false};
  // Signals the reader again and again while it waits for its input, then
  // gives it a byte.  A read that takes an interrupted wait for a failure
  // ends before the byte arrives.
  std::thread interrupter([&] {
    for (int i = 0; i < 50 && !read_done; ++i) {
      ::pthread_kill(reader, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(::write(input.Feed(), "x", 1), 1);
  });
  std::array<char, 8> buffer{};
  const ReadResult result = platform.Read(buffer, Awaited::kName);
  read_done = true;
  interrupter.join();
  ::sigaction(SIGUSR1, &before, nullptr);
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.count, 1U);
  EXPECT_EQ(buffer[0], 'x');
}

}  // namespace
}  // namespace igra::console

// SPDX-License-Identifier: BSD-2-Clause
// Raw reads and gathered writes with read(2) and writev(2), for the
// platform files of systems that have them (platform-posix.cc,
// platform-wasi.cc): no buffering between the game and the system, the
// pieces of one console operation out as one request, short writes
// completed.  What a failure means is each system's own.
#ifndef IGRA_CONSOLE_PLATFORM_UNISTD_H_
#define IGRA_CONSOLE_PLATFORM_UNISTD_H_

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "console/platform.h"

namespace igra::console {

/// Reads what descriptor `fd` has, up to `buffer.size()` bytes, as
/// Platform::Read does: interrupted reads are tried again and a broken pipe
/// is end of input.  Any other failure goes to `failed(errno)`, which gives
/// the result, or nothing to try again (after waiting, if it must).
template <typename Failed>
ReadResult ReadSome(int fd, std::span<char> buffer, Failed failed) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n > 0) return {static_cast<std::size_t>(n), 0};
    if (n == 0) return {};
    const int error = errno;
    if (error == EINTR) continue;
    if (error == EPIPE) return {};
    if (const std::optional<ReadResult> result = failed(error)) return *result;
  }
}

/// Hands all bytes of `parts`, in order, to descriptor `fd`.  The parts go
/// out in batches of at most 64; an operation of the game has far fewer, so
/// it is one writev call unless the system accepts only part of it.  A
/// failed call is tried again when `retry(errno)` says so (after waiting, if
/// it must).  Returns false when the output has really failed.
template <typename Retry>
bool WriteGathered(int fd, std::span<const std::string_view> parts, Retry retry) {
  constexpr std::size_t kBatch = 64;
  iovec vectors[kBatch];
  while (!parts.empty()) {
    std::size_t count = 0;
    std::size_t used = 0;
    for (; used < parts.size() && count < kBatch; ++used) {
      if (parts[used].empty()) continue;
      vectors[count].iov_base = const_cast<char*>(parts[used].data());
      vectors[count].iov_len = parts[used].size();
      ++count;
    }
    // Every byte of this batch, completing short writes.
    iovec* next = vectors;
    while (count > 0) {
      const ssize_t n = ::writev(fd, next, static_cast<int>(count));
      if (n < 0) {
        if (retry(errno)) continue;
        return false;
      }
      if (n == 0) return false;  // no progress: the output takes nothing
      auto written = static_cast<std::size_t>(n);
      while (count > 0 && written >= next->iov_len) {
        written -= next->iov_len;
        ++next;
        --count;
      }
      if (count > 0) {
        next->iov_base = static_cast<char*>(next->iov_base) + written;
        next->iov_len -= written;
      }
    }
    parts = parts.subspan(used);
  }
  return true;
}

}  // namespace igra::console

#endif  // IGRA_CONSOLE_PLATFORM_UNISTD_H_

// SPDX-License-Identifier: BSD-2-Clause
// An in-memory platform for tests and fuzzers: scripted reads, captured
// output, writes refused on demand, and an exit that throws instead of
// ending the process.
#ifndef IGRA_TESTING_FAKE_PLATFORM_H_
#define IGRA_TESTING_FAKE_PLATFORM_H_

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/platform.h"

namespace igra::console {

/// Standard input and output in memory.  Every field is open to the test:
/// it sets up the reads and the refusals, and reads back what happened.
class FakePlatform final : public Platform {
 public:
  /// What Exit throws.
  struct Exited {
    int status;
  };

  /// What Read throws once the reads past the end of the deliveries go
  /// beyond `reads_past_end_allowed`: the game keeps asking for input.
  struct ReadsPastEnd {};

  /// What one read delivers: some bytes, or (with none) end of input, or a
  /// failure with a run-time error number.  A delivery larger than the
  /// reader's buffer is split over several reads.
  struct Delivery {
    std::string bytes;
    int error = 0;
  };

  /// Reads that deliver `bytes` whole and then end of input.
  explicit FakePlatform(std::string bytes = {}) {
    if (!bytes.empty()) deliveries.push_back({std::move(bytes)});
  }

  std::deque<Delivery> deliveries;         // once used up: end of input
  std::string output;                      // every byte of the writes accepted
  std::vector<std::size_t> writes;         // the size of each write with bytes, refused or not
  std::size_t writes_accepted = SIZE_MAX;  // writes with bytes before the refusals start
  int reads = 0;                           // calls of Read
  std::vector<Awaited> awaited;            // what each call of Read was for
  int failed_reads = 0;                    // reads that delivered a failure
  int reads_past_end = 0;                  // reads after the deliveries were used up
  int reads_past_end_allowed = INT_MAX;

  /// Delivers the next delivery's bytes, as many as fit, or its failure or
  /// end of input; end of input when there are none left.
  ReadResult Read(std::span<char> buffer, Awaited for_what) override {
    ++reads;
    awaited.push_back(for_what);
    if (deliveries.empty()) {
      if (++reads_past_end > reads_past_end_allowed) throw ReadsPastEnd{};
      return {};
    }
    Delivery& next = deliveries.front();
    if (next.bytes.empty()) {
      const int error = next.error;
      deliveries.pop_front();
      if (error != 0) ++failed_reads;
      return {0, error};
    }
    const std::size_t count = std::min(buffer.size(), next.bytes.size());
    std::memcpy(buffer.data(), next.bytes.data(), count);
    next.bytes.erase(0, count);
    if (next.bytes.empty()) deliveries.pop_front();
    return {count, 0};
  }

  /// Keeps the bytes of `parts` in `output` unless the write is refused.
  bool Write(std::span<const std::string_view> parts) override {
    std::size_t total = 0;
    for (const std::string_view part : parts) total += part.size();
    if (total == 0) return true;
    writes.push_back(total);
    if (writes.size() > writes_accepted) return false;
    for (const std::string_view part : parts) output.append(part);
    return true;
  }

  /// Throws Exited with `status`.
  [[noreturn]] void Exit(int status) override { throw Exited{status}; }
};

/// What ExitStatus gives when the steps returned without an exit.
inline constexpr int kReturned = -1;

/// Runs `steps` on a FakePlatform until they return or the program exits:
/// the exit status, or kReturned.
inline int ExitStatus(const std::function<void()>& steps) {
  try {
    steps();
  } catch (const FakePlatform::Exited& exited) {
    return exited.status;
  }
  return kReturned;
}

}  // namespace igra::console

#endif  // IGRA_TESTING_FAKE_PLATFORM_H_

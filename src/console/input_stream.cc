// SPDX-License-Identifier: BSD-2-Clause
#include "console/input_stream.h"

#include <cstring>
#include <span>

#include "console/report.h"

namespace igra::console {

namespace {

constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;

}  // namespace

const char* LineRunEnd(const char* first, const char* last) {
  // memchr scans a block at a time; each hit narrows the search for the
  // next kind of byte.
  for (const unsigned char stop : {kLineFeed, kCarriageReturn, kEndMark}) {
    const void* hit = std::memchr(first, stop, static_cast<std::size_t>(last - first));
    if (hit != nullptr) last = static_cast<const char*>(hit);
  }
  return last;
}

void InputStream::BeginOperation(Awaited awaited) {
  awaited_ = awaited;
  ended_ = false;
  failed_read_ = 0;
}

bool InputStream::HasByte() {
  if (start_ < end_) return true;
  start_ = 0;
  end_ = ReadInto(std::span<char>(buffer_));
  return end_ > 0;
}

std::size_t InputStream::ReadInto(std::span<char> bytes) {
  if (ended_) return 0;
  const ReadResult read = platform_.Read(bytes, awaited_);
  if (read.count == 0) {
    ended_ = true;
    failed_read_ = read.error;
  }
  return read.count;
}

void InputStream::DiscardLine() {
  if (AtEnd()) return;
  // Bytes inside the line go a buffer at a time; after each of them the
  // line may also end with the input or at the end mark.
  if (!SkipRun(LineRunEnd) || Peek() == kEndMark) return;
  const unsigned char b = Peek();
  Consume();
  if (b == kCarriageReturn && !AtEnd() && Peek() == kLineFeed) Consume();
}

bool InputStream::SkipRun(RunEnd run_end) {
  while (HasByte()) {
    ConsumeRun(run_end);
    if (start_ < end_) return true;
  }
  return false;
}

bool InputStream::AppendRun(Text& text, RunEnd run_end, SourcePlace caller) {
  for (;;) {
    if (start_ == end_ && text.Room().size() >= kBufferSize) {
      // The buffer is used up and the text has a block's room to spare:
      // read straight into it, sparing a copy of the bytes of a long run.
      if (!ReadIntoText(text, run_end)) return true;
    } else {
      if (!HasByte()) return true;
      // Take the whole run of kept bytes in the buffer at once.
      const std::size_t first = start_;
      ConsumeRun(run_end);
      if (!text.Append({buffer_.data() + first, start_ - first})) {
        start_ = first;
        allocation_failure_ = {
            CodeLocation{CurrentLocation(), SourcePlace::Here()},
            CodeLocation{IGRA_CALL_LOCATION(), caller},
        };
        return false;
      }
    }
    if (start_ < end_) return true;
  }
}

bool InputStream::ReadIntoText(Text& text, RunEnd run_end) {
  const std::span<char> block = text.Room().first(kBufferSize);
  const std::size_t count = ReadInto(block);
  if (count == 0) return false;
  // The run's bytes stay in the text; what follows them goes to the buffer.
  const char* const first = block.data();
  const auto kept = static_cast<std::size_t>(run_end(first, first + count) - first);
  text.Extend(kept);
  start_ = 0;
  end_ = count - kept;
  std::memcpy(buffer_.data(), first + kept, end_);
  return true;
}

void InputStream::StopForAllocationFailure(const CodeLocation& step) const {
  const auto& [inside, call] = allocation_failure_;
  StopRun(kOutOfMemory, {inside, call, step});
}

void InputStream::StopIfReadFailed(const CodeLocation& step) const {
  if (failed_read_ != 0) StopRun(failed_read_, {step});
}

}  // namespace igra::console

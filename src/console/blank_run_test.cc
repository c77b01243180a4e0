// SPDX-License-Identifier: BSD-2-Clause
#include "console/blank_run.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace igra::console {
namespace {

// The definition, a byte at a time: the space and the control bytes but 26.
std::size_t SimpleRunLength(std::string_view bytes) {
  std::size_t n = 0;
  while (n < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[n]);
    if (b != ' ' && (b >= ' ' || b == 26)) break;
    ++n;
  }
  return n;
}

std::size_t RunLength(std::string_view bytes) {
  return static_cast<std::size_t>(BlankRunEnd(bytes.data(), bytes.data() + bytes.size()) -
                                  bytes.data());
}

// Every blank byte in turn, `length` bytes of them.
std::string Blanks(std::size_t length) {
  std::string kinds;
  for (int b = 0; b <= ' '; ++b)
    if (b != 26) kinds += static_cast<char>(b);
  std::string blanks;
  for (std::size_t i = 0; i < length; ++i) blanks += kinds[i % kinds.size()];
  return blanks;
}

TEST(BlankRunTest, RunsOfEveryBlankByteToTheirEnd) {
  // Around the sizes of a word (8 bytes) and of a block of words (256).
  const std::size_t lengths[] = {0, 1, 7, 8, 9, 255, 256, 257, 511, 512, 513, 1000};
  for (const std::size_t length : lengths) {
    for (int b = 0; b <= ' '; ++b) {
      if (b == 26) continue;
      EXPECT_EQ(RunLength(std::string(length, static_cast<char>(b))), length)
          << length << " bytes " << b;
    }
    EXPECT_EQ(RunLength(Blanks(length)), length) << length << " blank bytes of every kind";
  }
}

TEST(BlankRunTest, EveryByteEndsTheRunAsTheDefinitionSays) {
  // Each byte value at the edges of words and blocks, in runs that start at
  // every offset from a word's alignment, and then one with its top bit
  // flipped.  The blank bytes around are all of one kind, a different one
  // from case to case: a scan that mistook some blank byte for the end of
  // the run could otherwise hide one that missed an end.
  const std::string kinds = Blanks(32);
  const std::size_t places[] = {0,   1,   6,   7,   8,   9,   15,  16,  248,
                                255, 256, 257, 263, 264, 504, 511, 512, 519};
  std::size_t round = 0;
  for (std::size_t offset = 0; offset < 8; ++offset) {
    for (const std::size_t place : places) {
      for (int value = 0; value < 256; ++value) {
        std::string bytes(offset + 600, kinds[++round % kinds.size()]);
        bytes[offset + place] = static_cast<char>(value);
        bytes[offset + place + 1] = static_cast<char>(value ^ 0x80);
        const std::string_view run = std::string_view(bytes).substr(offset);
        ASSERT_EQ(RunLength(run), SimpleRunLength(run))
            << "byte " << value << " at " << place << ", offset " << offset << ", among bytes "
            << static_cast<int>(bytes[0]);
      }
    }
  }
}

}  // namespace
}  // namespace igra::console

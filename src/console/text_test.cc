// SPDX-License-Identifier: BSD-2-Clause
#include "console/text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace igra::console {
namespace {

// The sizes near SIZE_MAX are what a name near 4 GiB gives where size_t has
// 32 bits (i686): there a wrapped sum would be a small size, and the text
// would be written past its storage.  No storage is allocated here.
TEST(TextTest, GrowthNeverWrapsAroundSizeMax) {
  constexpr std::size_t kHalf = SIZE_MAX / 2 + 1;        // 2 GiB with a 32-bit size_t
  constexpr std::size_t kRead = std::size_t{64} * 1024;  // one read of the input
  struct Case {
    const char* about;
    std::size_t capacity, size, more, grown;
  };
  const Case cases[] = {
      {"the first bytes", 0, 0, 1, 64},
      {"doubled until they fit", 64, 60, 1000, 2048},
      {"a large first piece", 0, 0, 1000, 1024},
      {"doubling would pass SIZE_MAX: just enough", kHalf, kHalf, 1, kHalf + 1},
      {"a whole read more at the top", SIZE_MAX - kRead, SIZE_MAX - kRead, kRead, SIZE_MAX},
      {"one byte past SIZE_MAX", SIZE_MAX, SIZE_MAX, 1, 0},
      {"a whole read past SIZE_MAX", SIZE_MAX - kRead + 1, SIZE_MAX - kRead + 1, kRead, 0},
      {"the largest piece after one byte", 64, 1, SIZE_MAX, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GrownCapacity(c.capacity, c.size, c.more), c.grown) << c.about;
  }
}

TEST(TextTest, KeepsItsBytesAsItGrowsThroughAppendAndItsRoom) {
  // Megabytes, so that the storage grows and moves many times, appended and
  // written into its room in turn, in pieces that do not divide it; then
  // emptied and used again.
  std::string expected;
  Text text;
  for (int round = 0; round < 2; ++round) {
    expected.clear();
    for (std::size_t i = 0; expected.size() < (std::size_t{8} << 20); ++i) {
      const std::string piece(1000 + i % 7, static_cast<char>('a' + i % 26));
      if (i % 2 == 0) {
        ASSERT_TRUE(text.Append(piece));
      } else if (text.Room().size() >= piece.size()) {
        std::memcpy(text.Room().data(), piece.data(), piece.size());
        text.Extend(piece.size());
      } else {
        continue;
      }
      expected += piece;
    }
    ASSERT_EQ(text.View().size(), expected.size());
    EXPECT_TRUE(text.View() == expected);  // not printed: megabytes
    text.Clear();
    EXPECT_EQ(text.View().size(), 0U);
  }
}

}  // namespace
}  // namespace igra::console

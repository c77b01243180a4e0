// SPDX-License-Identifier: BSD-2-Clause
#include "console/blank_run.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace igra::console {

namespace {

using Word = std::uint64_t;

// `byte` in every byte of a word.
constexpr Word EveryByte(unsigned char byte) { return Word{0x0101010101010101} * byte; }

constexpr Word kTopBits = EveryByte(0x80);

// A word whose top bits (kTopBits) are all clear exactly when every byte of
// `word` is blank, whatever the order of its bytes in memory.  In the lowest
// byte that is not blank, nothing carries or borrows from the bytes below
// (they are blank), and either
// - byte + 95 passes 127: a byte from 33 to 160, or
// - (byte ^ 26) - 1 passes 127: the end mark (0 - 1), or a byte from 161 up
//   (its top bit stays set through ^ 26, and only 154 ^ 26 is 128).
// For a blank byte neither passes 127, nor does it carry or borrow.
constexpr Word NotBlankBits(Word word) {
  return (word + EveryByte(127 - ' ')) | ((word ^ EveryByte(kEndMark)) - EveryByte(1));
}

}  // namespace

const char* BlankRunEnd(const char* first, const char* last) {
  // Blocks of words, each tested whole, without an early exit; the block
  // that holds the first byte that is not blank is searched a byte at a time.
  constexpr std::size_t kBlock = 32 * sizeof(Word);
  while (static_cast<std::size_t>(last - first) >= kBlock) {
    Word found = 0;
    for (std::size_t at = 0; at < kBlock; at += sizeof(Word)) {
      Word word = 0;
      std::memcpy(&word, first + at, sizeof word);
      found |= NotBlankBits(word);
    }
    if ((found & kTopBits) != 0) break;
    first += kBlock;
  }
  return std::find_if_not(first, last, IsBlank);
}

}  // namespace igra::console

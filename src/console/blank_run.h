// SPDX-License-Identifier: BSD-2-Clause
// Blank bytes: what may stand before a numeric answer, empty lines too.
#ifndef IGRA_CONSOLE_BLANK_RUN_H_
#define IGRA_CONSOLE_BLANK_RUN_H_

#include "console/input_stream.h"

namespace igra::console {

/// Whether `c` is blank: the space and every control byte but the end mark
/// (tab, CR and LF too).
constexpr bool IsBlank(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b == ' ' || (b < ' ' && b != kEndMark);
}

/// The first byte in [first, last) that is not blank, or `last`.  Gigabytes
/// of empty lines may stand before an answer, so the bytes are tested a word
/// at a time, in blocks that compilers turn into vector instructions where
/// the processor has them.
const char* BlankRunEnd(const char* first, const char* last);

}  // namespace igra::console

#endif  // IGRA_CONSOLE_BLANK_RUN_H_

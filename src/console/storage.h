// SPDX-License-Identifier: BSD-2-Clause
// Storage for long texts (console/text.h), from the operating system where
// it offers memory that grows without its bytes being copied and that it
// may back with huge pages.  Each system's version lives in its own file.
#ifndef IGRA_CONSOLE_STORAGE_H_
#define IGRA_CONSOLE_STORAGE_H_

#include <cstddef>

namespace igra::console {

/// The least capacity a text keeps in large storage; a smaller one lives in
/// the C library's heap.  2 MiB: a huge page on x86-64 and ARM64.
inline constexpr std::size_t kLargeStorage = std::size_t{2} << 20;

/// Grows the large storage at `data` of `capacity` bytes to `grown` bytes,
/// keeping its bytes, or makes new storage of `grown` bytes when `data` is
/// nullptr.  The storage may move.  Returns it, or nullptr when the memory
/// cannot be had; the old storage is then left as it was.
char* GrowLargeStorage(char* data, std::size_t capacity, std::size_t grown);

/// Gives the large storage at `data` of `capacity` bytes back.
void ReleaseLargeStorage(char* data, std::size_t capacity);

}  // namespace igra::console

#endif  // IGRA_CONSOLE_STORAGE_H_

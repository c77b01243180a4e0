// SPDX-License-Identifier: BSD-2-Clause
// Large storage from the C library's heap, on systems where the game asks
// the system for nothing better (Windows, WASI): realloc may copy a long
// text as it grows.
#include <cstdlib>

#include "console/storage.h"

namespace igra::console {

char* GrowLargeStorage(char* data, std::size_t /*capacity*/, std::size_t grown) {
  return static_cast<char*>(std::realloc(data, grown));
}

void ReleaseLargeStorage(char* data, std::size_t /*capacity*/) { std::free(data); }

}  // namespace igra::console

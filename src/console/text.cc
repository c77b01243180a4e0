// SPDX-License-Identifier: BSD-2-Clause
#include "console/text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace igra::console {

std::size_t GrownCapacity(std::size_t capacity, std::size_t size, std::size_t more) {
  if (more > SIZE_MAX - size) return 0;
  const std::size_t needed = size + more;
  std::size_t grown = capacity < 64 ? 64 : capacity;
  while (grown < needed) grown = grown > SIZE_MAX / 2 ? needed : grown * 2;
  return grown;
}

Text::~Text() { std::free(data_); }

bool Text::Append(std::string_view bytes) {
  if (bytes.empty()) return true;
  if (bytes.size() > capacity_ - size_) {
    // Grow geometrically.  realloc moves a large block by remapping its
    // pages rather than copying them, so a long text is not copied over
    // and over as it grows.
    const std::size_t capacity = GrownCapacity(capacity_, size_, bytes.size());
    if (capacity == 0) return false;
    void* grown = std::realloc(data_, capacity);
    if (grown == nullptr) return false;
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
  }
  std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
  return true;
}

void Text::Clear() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

}  // namespace igra::console

// SPDX-License-Identifier: BSD-2-Clause
#include "console/text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/storage.h"

namespace igra::console {

std::size_t GrownCapacity(std::size_t capacity, std::size_t size, std::size_t more) {
  if (more > SIZE_MAX - size) return 0;
  const std::size_t needed = size + more;
  std::size_t grown = capacity < 64 ? 64 : capacity;
  while (grown < needed) grown = grown > SIZE_MAX / 2 ? needed : grown * 2;
  return grown;
}

Text::~Text() { Clear(); }

bool Text::Append(std::string_view bytes) {
  if (bytes.size() > capacity_ - size_ && !Grow(bytes.size())) return false;
  if (!bytes.empty()) std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
  return true;
}

bool Text::Grow(std::size_t more) {
  // Geometrically, in place where the storage allows: a long text is not
  // copied over and over as it grows.  A short one lives in the heap, a
  // long one in large storage, which grows without copying.
  const std::size_t capacity = GrownCapacity(capacity_, size_, more);
  if (capacity == 0) return false;
  char* grown = nullptr;
  if (capacity < kLargeStorage) {
    grown = static_cast<char*>(std::realloc(data_, capacity));
  } else if (capacity_ >= kLargeStorage) {
    grown = GrowLargeStorage(data_, capacity_, capacity);
  } else {
    grown = GrowLargeStorage(nullptr, 0, capacity);
    if (grown != nullptr && size_ > 0) std::memcpy(grown, data_, size_);
    if (grown != nullptr) std::free(data_);
  }
  if (grown == nullptr) return false;
  data_ = grown;
  capacity_ = capacity;
  return true;
}

void Text::Clear() {
  if (capacity_ >= kLargeStorage) {
    ReleaseLargeStorage(data_, capacity_);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

}  // namespace igra::console

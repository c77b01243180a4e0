// SPDX-License-Identifier: BSD-2-Clause
// Large storage on Linux: anonymous mappings, grown by mremap(2), which
// moves pages instead of copying their bytes, and marked for transparent
// huge pages, which the kernel gives where the system allows them (its
// setting "always" or "madvise"): a long name then costs a page fault, and
// a page to clear, per 2 MiB instead of per 4 KiB.
#include <sys/mman.h>

#include "console/storage.h"

namespace igra::console {

char* GrowLargeStorage(char* data, std::size_t capacity, std::size_t grown) {
  if (data != nullptr) {
    void* moved = ::mremap(data, capacity, grown, MREMAP_MAYMOVE);
    return moved == MAP_FAILED ? nullptr : static_cast<char*>(moved);
  }
  void* mapped = ::mmap(nullptr, grown, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  // A wish, kept by the mapping as it grows or moves: where the system has
  // no huge pages to give, it fails or changes nothing, and small pages do.
  ::madvise(mapped, grown, MADV_HUGEPAGE);
  return static_cast<char*>(mapped);
}

void ReleaseLargeStorage(char* data, std::size_t capacity) { ::munmap(data, capacity); }

}  // namespace igra::console

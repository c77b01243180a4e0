// SPDX-License-Identifier: BSD-2-Clause
// Text read from the input, of any length.
#ifndef IGRA_CONSOLE_TEXT_H_
#define IGRA_CONSOLE_TEXT_H_

#include <cstddef>
#include <span>
#include <string_view>

namespace igra::console {

/// A byte string that grows without being copied as it grows: its storage
/// is extended in place where the system can (a name may be gigabytes
/// long), and running out of memory is an answer, not an exception.
class Text {
 public:
  Text() = default;
  ~Text();
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  /// Appends `bytes`.  Returns false, leaving the text as it was, when
  /// memory ran out.
  bool Append(std::string_view bytes);

  /// Empties the text and releases its storage.
  void Clear();

  /// The storage after the text, free to be written and then added to it
  /// with Extend.  Appending may move it.
  std::span<char> Room() { return {data_ + size_, capacity_ - size_}; }

  /// Adds the first `count` bytes of Room() to the text.
  void Extend(std::size_t count) { size_ += count; }

  std::string_view View() const { return {data_, size_}; }
  operator std::string_view() const { return View(); }  // NOLINT: a text piece

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

/// The storage a text of `size` bytes held in `capacity` grows to so that
/// `more` bytes fit after them: at least 64 bytes, doubled until they fit,
/// or just enough once doubling would pass SIZE_MAX.  0 when size + more
/// itself passes SIZE_MAX (4 GiB - 1 where size_t has 32 bits): no storage
/// can hold that text.
std::size_t GrownCapacity(std::size_t capacity, std::size_t size, std::size_t more);

}  // namespace igra::console

#endif  // IGRA_CONSOLE_TEXT_H_

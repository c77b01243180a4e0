// SPDX-License-Identifier: BSD-2-Clause
// Typed tokens for tests of the number conversion: a fixed-seed random
// source of integer arithmetic only, so that every compiler and library
// makes the same tokens, and the pieces that tokens are made of.  The
// number vectors (testing/number_vectors.h) are made of them: any change to
// what they draw or make changes tests/vectors/numbers.txt.
#ifndef IGRA_TESTING_NUMBER_TOKENS_H_
#define IGRA_TESTING_NUMBER_TOKENS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace igra::vectors {

/// A fixed-seed generator: SplitMix64.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  /// Uniform in 0 .. n-1 (n >= 1; the modulo bias does not matter here).
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  /// Uniform in lo .. hi.
  int Between(int lo, int hi) {
    return lo + static_cast<int>(Below(static_cast<std::uint64_t>(hi - lo) + 1));
  }
  bool OneIn(std::uint64_t n) { return Below(n) == 0; }
  bool Coin() { return (Next() >> 63) != 0; }
  /// One of the items.
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[static_cast<std::size_t>(Below(N))];
  }

 private:
  std::uint64_t state_;
};

/// `count` decimal digits: random, or all zeros, zeros in the first half, or
/// all nines now and then.
std::string DigitString(Random& r, int count);

/// "-" when `negative`, else "+" now and then or nothing.
std::string SignText(Random& r, bool negative);

/// E or e, the sign and `digits`, with leading zeros now and then.
std::string ExponentText(Random& r, bool negative, std::string_view digits);

/// The exponent part for `value`.
std::string ExponentText(Random& r, std::int64_t value);

/// The sizes an ordinary token is drawn from.
struct OrdinaryShape {
  int usual_digits = 12;        ///< most digits on each side of the point, usually
  int most_digits = 60;         ///< ... one time in ten
  bool usual_exponent = false;  ///< an exponent two times in three, not one in three
  bool leading_blanks = false;  ///< blanks before the token one time in fifty
};

/// A short answer in any of the forms people type.
std::string OrdinaryToken(Random& r, const OrdinaryShape& shape = {});

/// The token with one defect: a byte inserted, replaced or removed, or a
/// malformed piece added before or after.
std::string Damaged(Random& r, std::string token);

}  // namespace igra::vectors

#endif  // IGRA_TESTING_NUMBER_TOKENS_H_

// SPDX-License-Identifier: BSD-2-Clause
#include "testing/number_vectors.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_input.h"
#include "console/parse_number.h"
#include "console/report.h"
#include "testing/hardware_reference.h"
#include "testing/number_tokens.h"
#include "testing/transcript_answers.h"

namespace igra::vectors {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// ---------------------------------------------------------------------------
// The line format.

// The value of an upper-case hexadecimal digit, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool NeedsEscape(unsigned char b) { return b < '!' || b > '~' || b == '"' || b == '\\'; }

std::optional<StoredOutcome> ParseOutcome(std::string_view text) {
  if (text == "106") return StoredOutcome{console::kNotANumber, 0};
  if (text == "205") return StoredOutcome{console::kOverflow, 0};
  if (text.size() != 16) return std::nullopt;
  std::uint64_t bits = 0;
  for (const char c : text) {
    const int digit = HexValue(c);
    if (digit < 0) return std::nullopt;
    bits = (bits << 4) | static_cast<std::uint64_t>(digit);
  }
  return StoredOutcome{0, bits};
}

std::optional<std::string> UnquoteToken(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  text = text.substr(1, text.size() - 2);
  std::string token;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b != '\\') {
      if (NeedsEscape(b)) return std::nullopt;
      token += text[i];
      continue;
    }
    if (i + 3 >= text.size() || text[i + 1] != 'x') return std::nullopt;
    const int high = HexValue(text[i + 2]);
    const int low = HexValue(text[i + 3]);
    if (high < 0 || low < 0) return std::nullopt;
    const auto byte = static_cast<unsigned char>(high * 16 + low);
    if (!NeedsEscape(byte)) return std::nullopt;  // one spelling for each byte
    token += static_cast<char>(byte);
    i += 3;
  }
  return token;
}

// ---------------------------------------------------------------------------
// Exact decimal expansions of binary values.

// A natural number in limbs of nine decimal digits, least significant first.
class Natural {
 public:
  explicit Natural(std::uint64_t value) {
    do {
      limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
      value /= kBase;
    } while (value != 0);
  }

  // this = this * factor + addend.
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t v = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(v % kBase);
      carry = v / kBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
    Trim();
  }

  // this = this - 1; this must not be zero.
  void Decrement() {
    for (std::uint32_t& limb : limbs_) {
      if (limb != 0) {
        --limb;
        break;
      }
      limb = kBase - 1;
    }
    Trim();
  }

  void MultiplyByPowerOf(std::uint32_t base, int count) {
    // The largest power of `base` below 2^32 (2^31 or 5^13), then the rest.
    const int step = base == 2 ? 31 : 13;
    std::uint32_t big = 1;
    for (int i = 0; i < step; ++i) big *= base;
    for (; count >= step; count -= step) MultiplyAdd(big, 0);
    std::uint32_t rest = 1;
    for (int i = 0; i < count; ++i) rest *= base;
    MultiplyAdd(rest, 0);
  }

  friend Natural operator*(const Natural& a, const Natural& b) {
    Natural product(0);
    product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
        std::uint32_t& limb = product.limbs_[i + j];
        const std::uint64_t v = limb + std::uint64_t{a.limbs_[i]} * b.limbs_[j] + carry;
        limb = static_cast<std::uint32_t>(v % kBase);
        carry = v / kBase;
      }
      for (std::size_t k = i + b.limbs_.size(); carry != 0; ++k) {
        std::uint32_t& limb = product.limbs_[k];
        const std::uint64_t v = limb + carry;
        limb = static_cast<std::uint32_t>(v % kBase);
        carry = v / kBase;
      }
    }
    product.Trim();
    return product;
  }

  std::string Digits() const {
    std::string digits = std::to_string(limbs_.back());
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
      const std::string limb = std::to_string(limbs_[i]);
      digits.append(9 - limb.size(), '0');
      digits += limb;
    }
    return digits;
  }

 private:
  static constexpr std::uint32_t kBase = 1000000000;

  void Trim() {
    while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

// A decimal number: digits (no leading zeros, "0" for zero) times
// 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// Powers of two and five, made once each.
class Powers {
 public:
  const Natural& Of(std::uint32_t base, int count) {
    auto& cache = base == 2 ? twos_ : fives_;
    auto found = cache.find(count);
    if (found == cache.end()) {
      Natural power(1);
      power.MultiplyByPowerOf(base, count);
      found = cache.emplace(count, power).first;
    }
    return found->second;
  }

 private:
  std::map<int, Natural> twos_;
  std::map<int, Natural> fives_;
};

// The value m * 2^e, exactly.
Decimal Exactly(Powers& powers, const Natural& m, int e) {
  Decimal d;
  if (e >= 0) {
    d.digits = (m * powers.Of(2, e)).Digits();
  } else {
    d.digits = (m * powers.Of(5, -e)).Digits();
    d.exponent = e;
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exponent;
  }
  return d;
}

// A binary value m * 2^e: a landmark that tokens are aimed at.
struct Binary {
  Natural m;
  int e;
};

// The value m * 2^e.
Binary Value(std::uint64_t m, int e) { return {Natural(m), e}; }

// The point halfway between m * 2^e and the next value of the same spacing:
// (2m + 1) * 2^(e - 1).
Binary Halfway(std::uint64_t m, int e) {
  Natural twice(m);
  twice.MultiplyAdd(2, 1);
  return {twice, e - 1};
}

// `landmark` moved by 2^-shift of its own last unit, up or down:
// (m * 2^shift +- 1) * 2^(e - shift).
Binary Nudged(Binary landmark, int shift, bool up) {
  landmark.m.MultiplyByPowerOf(2, shift);
  if (up) {
    landmark.m.MultiplyAdd(1, 1);
  } else {
    landmark.m.Decrement();
  }
  landmark.e -= shift;
  return landmark;
}

// `landmark` moved by 2^-lo .. 2^-hi of its last unit, up or down.
Binary NudgedAtRandom(Random& r, const Binary& landmark, int lo, int hi) {
  const int shift = r.Between(lo, hi);
  const bool up = r.Coin();
  return Nudged(landmark, shift, up);
}

// ---------------------------------------------------------------------------
// Spelling decimal numbers as typed tokens.

// The decimal cut to `count` significant digits (truncated), then moved by
// `step` (-1, 0 or +1) units of its last digit.
Decimal Cut(Decimal d, std::size_t count, int step) {
  if (count < d.digits.size()) {
    d.exponent += static_cast<int>(d.digits.size() - count);
    d.digits.resize(count);
  }
  if (step > 0) {
    std::size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(0, 1, '1');
    } else {
      ++d.digits[i - 1];
    }
  } else if (step < 0 && d.digits != "0") {
    std::size_t i = d.digits.size();
    while (d.digits[i - 1] == '0') d.digits[--i] = '9';
    --d.digits[i - 1];
    if (d.digits.size() > 1 && d.digits[0] == '0') d.digits.erase(0, 1);
  }
  return d;
}

// How many significant digits of an exact value a token keeps: all of them
// now and then (when there are at most `max_full`), else few, or about as
// many as a double or an extended value holds.
std::size_t DigitCount(Random& r, std::size_t available, std::size_t max_full) {
  std::size_t count = 0;
  switch (r.Below(8)) {
    case 0:
      count = available <= max_full ? available : static_cast<std::size_t>(r.Between(30, 60));
      break;
    case 1:
    case 2:
      count = static_cast<std::size_t>(r.Between(1, 14));
      break;
    default:
      count = static_cast<std::size_t>(r.Between(15, 30));
      break;
  }
  return std::min(count, available);
}

// Near the exact value: the value itself, or a cut of it, just below or
// just above.
Decimal Approximation(Random& r, const Decimal& exact, std::size_t max_full) {
  const std::size_t count = DigitCount(r, exact.digits.size(), max_full);
  return Cut(exact, count, r.Between(-1, 1));
}

// A token for the decimal d, negated when asked: the point anywhere before,
// among or after the digits (zeros added where it lies outside them), and
// the exponent that makes up for it; leading zeros, trailing fraction zeros
// and a written exponent 0 now and then.
std::string Spell(Random& r, const Decimal& d, bool negative) {
  constexpr int kMostZeros = 40;
  const int n = static_cast<int>(d.digits.size());
  int point = 0;  // digits (and zeros) before the point
  switch (r.Below(5)) {
    case 0:
      point = 1;
      break;
    case 1:
      point = n;
      break;
    case 2:
      point = r.Between(0, n);
      break;
    default:
      point = n + d.exponent;  // no exponent needed
      if (point < -kMostZeros || point > n + kMostZeros) point = 1;
      break;
  }
  std::string token = SignText(r, negative);
  if (r.OneIn(25)) token.append(static_cast<std::size_t>(r.Between(1, 3)), '0');
  bool has_point = true;
  if (point <= 0) {
    token += r.OneIn(4) ? "." : "0.";
    token.append(static_cast<std::size_t>(-point), '0');
    token += d.digits;
  } else if (point >= n) {
    token += d.digits;
    token.append(static_cast<std::size_t>(point - n), '0');
    has_point = r.OneIn(4);
    if (has_point) token += '.';
  } else {
    token += d.digits.substr(0, static_cast<std::size_t>(point));
    token += '.';
    token += d.digits.substr(static_cast<std::size_t>(point));
  }
  if (has_point && r.OneIn(10)) token.append(static_cast<std::size_t>(r.Between(1, 5)), '0');
  const std::int64_t exponent = std::int64_t{d.exponent} + n - point;
  if (exponent != 0 || r.OneIn(6)) token += ExponentText(r, exponent);
  return token;
}

// A token near the value of `b`: an Approximation, spelled.
std::string NearToken(Random& r, Powers& powers, const Binary& b, std::size_t max_full,
                      bool negative) {
  const Decimal near = Approximation(r, Exactly(powers, b.m, b.e), max_full);
  return Spell(r, near, negative);
}

// Bytes after a number: they make it no number unless its arithmetic
// overflows first.
std::string Junk(Random& r) {
  static constexpr const char* kJunk[] = {"x", "e", "e+", ",", "x1", ".", "-", "\xB5"};
  return r.Pick(kJunk);
}

// A significand of `bits` bits (top bit set), in shapes that stress
// rounding: random, all ones, the top bit alone, runs of trailing zeros or
// ones.
std::uint64_t Significand(Random& r, int bits) {
  const std::uint64_t top = std::uint64_t{1} << (bits - 1);
  const std::uint64_t all = bits == 64 ? ~std::uint64_t{0} : (top << 1) - 1;
  const std::uint64_t random = (r.Next() & all) | top;
  const int run = r.Between(1, bits - 1);
  const std::uint64_t run_mask = (std::uint64_t{1} << run) - 1;
  switch (r.Below(8)) {
    case 0:
      return all;
    case 1:
      return top;
    case 2:
      return top | static_cast<std::uint64_t>(r.Between(1, 7));
    case 3:
      return random & ~run_mask;
    case 4:
      return random | run_mask;
    default:
      return random;
  }
}

// ---------------------------------------------------------------------------
// The classes.

using Tokens = std::vector<std::string>;

// What the recorded games type, from the transcripts' model.
Tokens TranscriptAnswers() { return {kTranscriptAnswers.begin(), kTranscriptAnswers.end()}; }

}  // namespace

std::vector<std::string> ChosenTokens() {
  Tokens tokens = {"6",
                   "+6",
                   "6.",
                   "6E+0",
                   "0.6e1",
                   "60e-1",
                   ".5",
                   "5.e3",
                   "-.5",
                   "284.0",
                   "0.1e2",
                   "72.000",
                   "0.1",
                   "1.0000000000000001",
                   "9007199254740993",
                   "9007199254740993.0001",
                   "9007199254740995",
                   "9223372036854775809",
                   "18446744073709551615",
                   "18446744073709551616",
                   "18446744073709551617",
                   "36893488147419103231",
                   "1e-400",
                   "1e400",
                   "1e5000",
                   "1e-10000",
                   "0e10000",
                   "1e5000x",
                   "1e-5000x",
                   "1e4930",
                   "1e4931",
                   "1e4932",
                   "1e4933",
                   "12e4931",
                   "1.1e4932",
                   "1.18973149535723176502e4932",
                   "1.18973149535723176503e4932",
                   "1.18973149535723176502e4932x",
                   "1.18973149535723176503e4932x",
                   "1e-4950",
                   "1e-4951",
                   "2e-4951",
                   "3.6e-4951",
                   "1.8225997659412373012e-4951",
                   "1.8225997659412373013e-4951",
                   "1e-9862",
                   "1e-9863",
                   "1e-9863x",
                   "1e9999x",
                   "0e9862",
                   "0e9863",
                   "-0e9862",
                   "0.0e9863",
                   "0e-9863",
                   "0.5e-9862",
                   "1.7976931348623157e308",
                   "1.7976931348623158e308",
                   "1.797693134862315807937289714053e308",
                   "1.797693134862315807937289714054e308",
                   "1.8e308",
                   "2.2250738585072014e-308",
                   "2.2250738585072011e-308",
                   "4.9406564584124654e-324",
                   "2.4703282292062327e-324",
                   "2.4703282292062328e-324",
                   "-0",
                   "-0.0",
                   "+0",
                   "0",
                   "00000",
                   "0.",
                   ".0",
                   " 6",
                   "\t6",
                   " \t-6",
                   "1e2147483647",
                   "1e-2147483647",
                   "1e2147483648",
                   "1e-2147483648",
                   "0.1e2147483647",
                   "0.1e-2147483647",
                   "2147483647e-2147483647",
                   "1e00000000000000000000000005",
                   "1e99999999999999999999",
                   "1e99999999999999999999999999",
                   "0e99999999999999999999",
                   "0e-99999999999999999999",
                   "1e99999999999999999999x",
                   "12abc",
                   "1,5",
                   "$10",
                   "NaN",
                   "Inf",
                   "inf",
                   "nan",
                   "Infinity",
                   ".",
                   "+",
                   "-",
                   "++5",
                   "+-5",
                   "6e",
                   "6e+",
                   "6E-",
                   ".e3",
                   "e5",
                   "1..2",
                   "1.2.3",
                   "6..",
                   "1e5e5",
                   "1e5.5",
                   "0x10",
                   "1 2",
                   "6 ",
                   "6\t",
                   "1e+-5",
                   "-e5",
                   "5-",
                   "1.e",
                   "1.E+",
                   "\xB5",
                   "6\x1A",
                   std::string("6\0", 2),
                   "\xEF\xBC\x96"};
  // Leading zeros, zeros after the point, long mantissas of zeros.
  for (int zeros = 0; zeros < 300; zeros += 23) {
    const std::string pad(static_cast<std::size_t>(zeros), '0');
    tokens.push_back(pad + "6");
    tokens.push_back("6." + pad);
    tokens.push_back("0." + pad + "6e" + std::to_string(zeros + 1));
    tokens.push_back(pad + "6" + pad + "e-" + std::to_string(zeros));
  }
  for (const std::size_t length : {254u, 255u, 256u, 257u}) {
    for (const char* tail : {"", "6", "x"}) {
      tokens.push_back(std::string(length, '0') + tail);
      tokens.push_back(std::string("1") + std::string(length, '0') + tail);
    }
  }
  return tokens;
}

namespace {

Tokens OrdinaryTokens(Random& r) {
  Tokens tokens;
  for (int i = 0; i < 10000; ++i) tokens.push_back(OrdinaryToken(r));
  return tokens;
}

// A double as m * 2^e: mostly normal, over the whole range, around 1, or
// among the whole numbers 2^52 .. 2^64.
Binary RandomDouble(Random& r, bool halfway) {
  int e = 0;
  switch (r.Below(4)) {
    case 0:
      e = r.Between(-1074, 971);
      break;
    case 1:
      e = r.Between(-52 - 70, -52 + 70);
      break;
    case 2:
      e = r.Between(0, 11);
      break;
    default:
      e = r.Between(-60, 0);
      break;
  }
  const std::uint64_t m = Significand(r, 53);
  return halfway ? Halfway(m, e) : Value(m, e);
}

// Tokens near a double or halfway between two.
Tokens DoubleTies(Random& r, Powers& powers) {
  Tokens tokens;
  for (int i = 0; i < 6000; ++i) {
    const Binary b = RandomDouble(r, !r.OneIn(4));
    const bool negative = r.OneIn(4);
    tokens.push_back(NearToken(r, powers, b, 60, negative));
  }
  return tokens;
}

// Tokens within a fraction of an extended unit of a point halfway between
// two doubles: the extended rounding lands on that point, and the double
// rounding then goes to the even neighbour (unless the token is cut short
// of the digits that tell).
Tokens DoubleRounding(Random& r, Powers& powers) {
  Tokens tokens;
  for (int i = 0; i < 3000; ++i) {
    const Binary halfway = RandomDouble(r, true);
    const Binary b = NudgedAtRandom(r, halfway, 12, 35);
    const Decimal exact = Exactly(powers, b.m, b.e);
    const std::size_t count = std::min<std::size_t>(exact.digits.size(), r.OneIn(4) ? 120 : 40);
    const int step = r.OneIn(3) ? r.Between(-1, 1) : 0;
    const bool negative = r.OneIn(4);
    tokens.push_back(Spell(r, Cut(exact, count, step), negative));
  }
  return tokens;
}

// Tokens at or near points halfway between two extended values: the digit
// accumulation, the scaling or both meet a tie.  Many are next to a point
// halfway between two doubles, (2m + 1) * 2^11 +- 1 units of 2^(e - 12),
// where the extended tie goes to the even value on that point and the
// double tie after it to the even double; as whole numbers from 2^64 to
// 2^65 the accumulation meets that tie exactly, in its last addition.
Tokens ExtendedTies(Random& r, Powers& powers) {
  Tokens tokens;
  for (int i = 0; i < 3000; ++i) {
    Binary b = Value(0, 0);
    switch (r.Below(5)) {
      case 0:
      case 1: {
        const std::uint64_t m = Significand(r, 53);
        const int e = r.OneIn(4) ? r.Between(13, 20) : 12;
        b = NudgedAtRandom(r, Halfway(m, e), 11, 11);
        if (!r.OneIn(4)) {  // all of its digits
          const bool negative = r.OneIn(4);
          tokens.push_back(Spell(r, Exactly(powers, b.m, b.e), negative));
          continue;
        }
        break;
      }
      case 2:
        b = NudgedAtRandom(r, RandomDouble(r, true), 11, 11);
        break;
      default: {
        int e = r.Between(-1100, 960);
        if (r.Coin()) e = r.Coin() ? r.Between(1, 8) : r.Between(-75, -55);
        b = Halfway(Significand(r, 64), e);
        if (r.OneIn(4)) b = NudgedAtRandom(r, b, 1, 12);
        break;
      }
    }
    const bool negative = r.OneIn(4);
    tokens.push_back(NearToken(r, powers, b, 30, negative));
  }
  return tokens;
}

// Tokens near the double subnormals: the values, the points halfway
// between (2^-1075 among them), and around the smallest normal double.
Tokens DoubleSubnormals(Random& r, Powers& powers) {
  Tokens tokens;
  constexpr int kLowest = -1074;
  for (int i = 0; i < 3000; ++i) {
    std::uint64_t m = 0;
    switch (r.Below(4)) {
      case 0:
        m = static_cast<std::uint64_t>(r.Between(0, 20));
        break;
      case 1:
        m = (std::uint64_t{1} << 52) - static_cast<std::uint64_t>(r.Between(1, 20));
        break;
      case 2:
        m = (std::uint64_t{1} << 52) + static_cast<std::uint64_t>(r.Between(0, 20));
        break;
      default:
        m = Significand(r, r.Between(2, 52));
        break;
    }
    Binary b = r.OneIn(3) && m != 0 ? Value(m, kLowest) : Halfway(m, kLowest);
    if (r.OneIn(4)) b = NudgedAtRandom(r, b, 1, 40);
    const bool negative = r.OneIn(4);
    tokens.push_back(NearToken(r, powers, b, 800, negative));
  }
  return tokens;
}

// Tokens near the largest double, the overflow threshold of the store
// halfway above it, and 2^1024.
Tokens LargestDouble(Random& r, Powers& powers) {
  Tokens tokens;
  constexpr std::uint64_t kTop = std::uint64_t{1} << 53;
  for (int i = 0; i < 1500; ++i) {
    const auto below = static_cast<std::uint64_t>(r.Between(1, 8));
    Binary b = Value(kTop - below, 971);
    switch (r.Below(5)) {
      case 0:
        break;
      case 1:
      case 2:
        b = Halfway(kTop - below, 971);
        break;
      case 3:
        b = Halfway(kTop - 1, 971);  // the threshold itself
        break;
      default:
        b = Value(1, 1024);
        break;
    }
    if (r.OneIn(3)) b = NudgedAtRandom(r, b, 1, 40);
    const bool negative = r.Coin();
    tokens.push_back(NearToken(r, powers, b, 320, negative));
  }
  return tokens;
}

// Tokens near the largest extended value and the threshold halfway above
// it, some with bytes after them: those are no number when the arithmetic
// stays finite and an overflow when it does not.
Tokens LargestExtended(Random& r, Powers& powers) {
  Tokens tokens;
  constexpr int kTopExponent = 16320;  // the top binade: m * 2^16320
  for (int i = 0; i < 800; ++i) {
    const std::uint64_t m = r.Coin()
                                ? ~std::uint64_t{0} - static_cast<std::uint64_t>(r.Between(0, 8))
                                : Significand(r, 64);
    Binary b = r.Coin() ? Value(m, kTopExponent) : Halfway(m, kTopExponent);
    if (r.OneIn(4)) b = NudgedAtRandom(r, b, 1, 20);
    // The whole 4933 digits only a few times.
    const std::size_t max_full = i % 200 == 0 ? 5000 : 0;
    const bool negative = r.Coin();
    std::string token = NearToken(r, powers, b, max_full, negative);
    if (r.Coin()) token += Junk(r);
    tokens.push_back(token);
  }
  return tokens;
}

// Tokens near the extended subnormals and the smallest normal extended
// value: all of them store as a zero, but a net power beyond 9862 is an
// overflow, and bytes after them make them no number.
Tokens ExtendedSubnormals(Random& r, Powers& powers) {
  Tokens tokens;
  constexpr int kLowest = -16445;
  for (int i = 0; i < 400; ++i) {
    std::uint64_t m = 0;
    switch (r.Below(3)) {
      case 0:
        m = static_cast<std::uint64_t>(r.Between(0, 10));
        break;
      case 1:
        m = (std::uint64_t{1} << 63) + static_cast<std::uint64_t>(r.Between(-5, 5));
        break;
      default:
        m = Significand(r, r.Between(2, 63));
        break;
    }
    const Binary b = r.OneIn(3) && m != 0 ? Value(m, kLowest) : Halfway(m, kLowest);
    const bool negative = r.Coin();
    std::string token = NearToken(r, powers, b, 0, negative);
    if (r.OneIn(4)) token += Junk(r);
    tokens.push_back(token);
  }
  return tokens;
}

// Net powers of ten at the points where the conversion changes: 4930 (one
// multiplication or division by 10^n, or 10^4930 first), 4932 (the largest
// power that exists), 9862 (the largest allowed).
Tokens NetPowers(Random& r) {
  static constexpr int kNetPowers[] = {4929, 4930, 4931, 4932, 4933, 9860, 9861, 9862, 9863};
  Tokens tokens;
  for (int i = 0; i < 1100; ++i) {
    const int n = r.Pick(kNetPowers);
    const bool divide = r.Coin();
    const int fraction = r.OneIn(3) ? 0 : r.Between(0, 25);
    std::string token = SignText(r, r.OneIn(4));
    const bool zero = r.OneIn(4);
    std::string digits = zero ? std::string(static_cast<std::size_t>(r.Between(1, 3)), '0')
                              : DigitString(r, r.Between(1, 5));
    token += digits;
    if (fraction > 0 || r.OneIn(4)) {
      token += '.';
      token +=
          zero ? std::string(static_cast<std::size_t>(fraction), '0') : DigitString(r, fraction);
    }
    token += ExponentText(r, divide ? -(n - fraction) : n + fraction);
    if (r.OneIn(5)) token += Junk(r);
    tokens.push_back(token);
  }
  // Fraction digits outnumbering a positive exponent by about 4930 and
  // 9862, so that the net power turns negative.
  for (int i = 0; i < 16; ++i) {
    const int n = r.Coin() ? r.Between(4925, 4940) : r.Between(9855, 9865);
    const int exponent = r.Between(0, 50);
    std::string token = "0.";
    token.append(static_cast<std::size_t>(n + exponent - 3), '0');
    token += DigitString(r, 3);
    token += ExponentText(r, exponent);
    tokens.push_back(token);
  }
  return tokens;
}

// 10^0 .. 10^4932 as the x87 conversion makes them: each the one before
// times ten.
std::vector<long double> HardwarePowersOfTen() {
  std::vector<long double> powers{1.0L};
  for (int k = 1; k <= 4932; ++k) powers.push_back(powers.back() * 10);
  return powers;
}

// Whether an x87 value lies within `window` units of its last place of a
// point halfway between two normal doubles.
bool NextToDoubleTie(long double value, int window) {
  constexpr int kBias = 0x3FFF;
  const reference::Bits bits = reference::BitsOf(value);
  if (bits.exponent < kBias - 1022 || bits.exponent > kBias + 1023) return false;
  const auto low = static_cast<int>(bits.significand & 0x7FF);
  return low >= 0x400 - window && low <= 0x400 + window;
}

// Mantissas of hundreds and thousands of digits divided into the double
// range by one power of ten or, above 10^4930, by 10^4930 and the rest;
// the net powers picked where the x87 result lies next to a point halfway
// between two doubles, so that a difference of one unit anywhere in the
// accumulation, the powers or the divisions shows in the stored double.
// Made only on an x87.
Tokens LongDivisions(Random& r) {
  Tokens tokens;
  if (!reference::kX87) return tokens;
  const std::vector<long double> powers = HardwarePowersOfTen();
  for (const bool two_steps : {true, false}) {
    for (int count = 0; count < 50;) {
      const int length = two_steps ? r.Between(4640, 4932) : r.Between(300, 4000);
      std::string digits(1, static_cast<char>('1' + r.Below(9)));
      digits += DigitString(r, length - 1);
      long double mantissa = 0;
      for (const char c : digits) mantissa = mantissa * 10 + (c - '0');
      const int lowest = std::max(two_steps ? 4931 : 1, length - 1 - 307);
      const int highest = std::min(two_steps ? 9862 : 4930, length - 1 + 307);
      int picked = 0;
      for (int n = lowest; n <= highest && picked < 2 && count < 50; ++n) {
        const long double value =
            n > 4930 ? mantissa / powers[4930] / powers[static_cast<std::size_t>(n - 4930)]
                     : mantissa / powers[static_cast<std::size_t>(n)];
        if (!NextToDoubleTie(value, 1)) continue;
        ++picked;
        ++count;
        std::string token = SignText(r, r.OneIn(4));
        const int fraction = r.OneIn(3) ? r.Between(1, length - 1) : 0;
        token += digits;
        if (fraction > 0) token.insert(token.size() - static_cast<std::size_t>(fraction), 1, '.');
        token += ExponentText(r, -(n - fraction));
        tokens.push_back(token);
      }
    }
  }
  return tokens;
}

// Mantissas of hundreds and thousands of digits in the double range, and
// every digit of random doubles.
Tokens LongDigitStrings(Random& r, Powers& powers) {
  Tokens tokens;
  for (int i = 0; i < 300; ++i) {
    const int length = r.OneIn(4) ? r.Between(1000, 3000) : r.Between(100, 1000);
    std::string token = SignText(r, r.OneIn(4));
    if (r.OneIn(4)) token.append(static_cast<std::size_t>(r.Between(1, 500)), '0');
    token += static_cast<char>('1' + r.Below(9));
    token += DigitString(r, length - 1);
    const int power = r.Between(-320, 300) - (length - 1);  // of the last digit
    const int fraction = r.OneIn(3) ? r.Between(1, length - 1) : 0;
    if (fraction > 0) token.insert(token.size() - static_cast<std::size_t>(fraction), 1, '.');
    const int exponent = power + fraction;
    if (exponent != 0 || r.Coin()) token += ExponentText(r, exponent);
    tokens.push_back(token);
  }
  for (int i = 0; i < 200; ++i) {
    const Binary b = RandomDouble(r, r.Coin());
    tokens.push_back(Spell(r, Exactly(powers, b.m, b.e), r.OneIn(4)));
  }
  return tokens;
}

// Zeros after the point up to and beyond the largest net power.
Tokens ManyFractionDigits() {
  Tokens tokens;
  for (const int zeros : {300, 1000, 4929, 4930, 4931, 4932, 4933, 9861, 9862, 9863}) {
    for (const char* tail : {"", "6", "6e-3", "x"}) {
      tokens.push_back("0." + std::string(static_cast<std::size_t>(zeros), '0') + tail);
    }
  }
  for (const char* tail : {"1e20", "1e-20", "5e9", "0e10"}) {
    tokens.push_back("." + std::string(9870, '0') + tail);
  }
  return tokens;
}

// Exponents at and beyond the 32-bit limit, and beyond 64 bits: none may
// wrap around into a small power.
Tokens ExponentLimits(Random& r) {
  static constexpr const char* kExponents[] = {
      "2147483646",           "2147483647",          "2147483648",          "2147483649",
      "2147483655",           "2147483656",          "4294967295",          "4294967296",
      "4294967301",           "9223372036854775807", "9223372036854775813", "18446744073709551616",
      "18446744073709551621", "99999999999",         "1234567890123"};
  static constexpr const char* kMantissas[] = {
      "0", "7", "0.5", "7.000000005", "0.0000000001", "00", ".0", "6.", "123456789012345678901234"};
  Tokens tokens;
  for (const char* exponent : kExponents) {
    for (const char* mantissa : kMantissas) {
      for (const bool negative : {false, true}) {
        std::string token = std::string(mantissa) + ExponentText(r, negative, exponent);
        if (r.OneIn(4)) token += Junk(r);
        tokens.push_back(token);
      }
    }
  }
  return tokens;
}

Tokens MalformedTokens(Random& r, Powers& powers) {
  Tokens tokens;
  for (int i = 0; i < 4000; ++i) tokens.push_back(Damaged(r, OrdinaryToken(r)));
  for (int i = 0; i < 1000; ++i) {
    const Binary b = RandomDouble(r, r.Coin());
    const bool negative = r.Coin();
    tokens.push_back(Damaged(r, NearToken(r, powers, b, 0, negative)));
  }
  // Runs of bytes: number bytes, blanks, and any byte at all.
  static constexpr char kBytes[] = "0123456789.+-eE \t,x";
  for (int i = 0; i < 1000; ++i) {
    std::string token;
    const int length = r.Between(1, 12);
    for (int k = 0; k < length; ++k) {
      token += r.OneIn(5) ? static_cast<char>(r.Below(256)) : kBytes[r.Below(sizeof kBytes - 1)];
    }
    tokens.push_back(token);
  }
  return tokens;
}

constexpr const char* kHeading[] = {
    "# Number vectors: typed answers and what the game stores for them.",
    "#",
    "# Each line that does not start with # is one vector: the outcome, one",
    "# blank, and the token in double quotes.",
    "#   outcome  16 upper-case hexadecimal digits: the 64 bits of the double",
    "#            the answer is stored as, sign bit first; or 106, not a number;",
    "#            or 205, an overflow in the conversion or at the store.",
    "#   token    the bytes the conversion is given.  Every byte outside ! .. ~,",
    "#            and the characters \" and \\, stand as \\x and two upper-case",
    "#            hexadecimal digits.",
    "# A line \"# == name: about\" starts a class of tokens.",
    "#",
    "# The outcomes are those of the x87 80-bit arithmetic carrying out the",
    "# conversion step by step (src/testing/hardware_reference.h).  The unit",
    "# test src/console/number_vectors_test.cc replays every vector on every",
    "# target, and where long double is the x87 format it makes this file anew",
    "# in memory and fails where the two differ.  The tokens come from",
    "# src/testing/number_vectors.cc, those of the class transcripts from the",
    "# transcripts' model (src/testing/transcript_answers.h, which",
    "# tests/transcripts/derive.py writes).  To write the file anew after a",
    "# change to them, on x86 or x86-64 Linux:",
    "#   export IGRA_WRITE_NUMBER_VECTORS=tests/vectors/numbers.txt",
    "#   build/test/tests/igra_unit_tests --gtest_filter='NumberVectors*'",
};

}  // namespace

std::string FormatOutcome(const StoredOutcome& outcome) {
  if (outcome.error != 0) return std::to_string(outcome.error);
  std::string text(16, '0');
  for (int i = 0; i < 16; ++i) {
    text[static_cast<std::size_t>(i)] = kHexDigits[(outcome.bits >> (60 - 4 * i)) & 0xF];
  }
  return text;
}

std::string QuoteToken(std::string_view token) {
  std::string text = "\"";
  for (const char c : token) {
    const auto b = static_cast<unsigned char>(c);
    if (NeedsEscape(b)) {
      text += "\\x";
      text += kHexDigits[b >> 4];
      text += kHexDigits[b & 0xF];
    } else {
      text += c;
    }
  }
  text += '"';
  return text;
}

std::string FormatVectorLine(const NumberVector& vector) {
  return FormatOutcome(vector.outcome) + " " + QuoteToken(vector.token);
}

bool IsCommentLine(std::string_view line) { return line.empty() || line.front() == '#'; }

std::optional<NumberVector> ParseVectorLine(std::string_view line) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::optional<StoredOutcome> outcome = ParseOutcome(line.substr(0, blank));
  std::optional<std::string> token = UnquoteToken(line.substr(blank + 1));
  if (!outcome || !token) return std::nullopt;
  return NumberVector{std::move(*token), *outcome};
}

std::vector<TokenClass> VectorCorpus() {
  Powers powers;
  std::vector<TokenClass> classes;
  const auto add = [&](const char* name, const char* about, Tokens tokens) {
    classes.push_back({name, about, std::move(tokens)});
  };
  // Each class has a seed of its own: a change to one leaves the others.
  Random r1(0x1A5E0001), r2(0x1A5E0002), r3(0x1A5E0003), r4(0x1A5E0004), r5(0x1A5E0005),
      r6(0x1A5E0006), r7(0x1A5E0007), r8(0x1A5E0008), r9(0x1A5E0009), r10(0x1A5E000A),
      r11(0x1A5E000B), r12(0x1A5E000C), r13(0x1A5E000D);
  add("transcripts", "every answer the recorded games type", TranscriptAnswers());
  add("chosen", "forms and limits picked by hand", ChosenTokens());
  add("ordinary", "short answers in every form", OrdinaryTokens(r1));
  add("double-ties", "near doubles and halfway between two", DoubleTies(r2, powers));
  add("double-rounding", "the extended rounding lands halfway between two doubles",
      DoubleRounding(r3, powers));
  add("extended-ties", "at or near points halfway between two extended values",
      ExtendedTies(r4, powers));
  add("double-subnormals", "the double subnormals and the smallest normal double",
      DoubleSubnormals(r5, powers));
  add("largest-double", "the largest double, the store's overflow threshold, 2^1024",
      LargestDouble(r6, powers));
  add("largest-extended", "the largest extended value and its overflow threshold",
      LargestExtended(r7, powers));
  add("extended-subnormals", "the extended subnormals and the smallest normal extended value",
      ExtendedSubnormals(r8, powers));
  add("net-powers", "net powers of ten around 4930, 4932 and 9862", NetPowers(r9));
  add("long-digit-strings", "mantissas of hundreds and thousands of digits",
      LongDigitStrings(r10, powers));
  add("long-divisions", "long mantissas divided into the double range next to double ties",
      LongDivisions(r13));
  add("many-fraction-digits", "zeros after the point up to the largest net power",
      ManyFractionDigits());
  add("exponent-limits", "exponents at and beyond 32 and 64 bits", ExponentLimits(r11));
  add("malformed", "tokens that are no number, or overflow first", MalformedTokens(r12, powers));
  return classes;
}

StoredOutcome HardwareOutcome(std::string_view token) {
  const reference::Reference converted = reference::ReferenceParse(token);
  if (converted.outcome == ParsedNumber::Outcome::kNotNumber) return {console::kNotANumber, 0};
  if (converted.outcome == ParsedNumber::Outcome::kOverflow) return {console::kOverflow, 0};
  const std::optional<double> stored = reference::StoredDouble(converted.value);
  if (!stored) return {console::kOverflow, 0};
  return {0, std::bit_cast<std::uint64_t>(*stored)};
}

StoredOutcome GameOutcome(std::string_view token) {
  const ParsedNumber parsed = ParseNumber(token);
  if (parsed.outcome == ParsedNumber::Outcome::kNotNumber) return {console::kNotANumber, 0};
  if (parsed.outcome == ParsedNumber::Outcome::kOverflow) return {console::kOverflow, 0};
  const std::optional<double> stored = console::StoredValue(parsed.value);
  if (!stored) return {console::kOverflow, 0};
  return {0, std::bit_cast<std::uint64_t>(*stored)};
}

std::string ShownLine(std::string_view line) {
  if (line.size() <= 120) return std::string(line);
  return std::string(line.substr(0, 70)) + " ... " + std::string(line.substr(line.size() - 40)) +
         " (" + std::to_string(line.size()) + " bytes)";
}

std::string GenerateVectorFile() {
  std::string text;
  for (const char* line : kHeading) {
    text += line;
    text += '\n';
  }
  for (const TokenClass& token_class : VectorCorpus()) {
    text += "\n# == " + token_class.name + ": " + token_class.about + "\n";
    for (const std::string& token : token_class.tokens) {
      text += FormatVectorLine({token, HardwareOutcome(token)});
      text += '\n';
    }
  }
  return text;
}

}  // namespace igra::vectors

// SPDX-License-Identifier: BSD-2-Clause
#include "testing/number_tokens.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace igra::vectors {

// Draws the style once per string: 0 gives all zeros, 1 zeros in the first count / 2 places (two
// of five), 2 all nines, and the other nine styles random digits; a digit is drawn at every place
// in every style, so each style uses the same number of draws.
std::string DigitString(Random& r, int count) {
  std::string digits;
  const std::uint64_t style = r.Below(12);
  for (int k = 0; k < count; ++k) {
    auto c = static_cast<char>('0' + r.Below(10));
    if (style == 0 || (style == 1 && k < count / 2)) c = '0';
    if (style == 2) c = '9';
    digits += c;
  }
  return digits;
}

std::string SignText(Random& r, bool negative) {
  if (negative) return "-";
  return r.OneIn(8) ? "+" : "";
}

std::string ExponentText(Random& r, bool negative, std::string_view digits) {
  std::string text = r.Coin() ? "e" : "E";
  if (negative) {
    text += '-';
  } else if (r.OneIn(3)) {
    text += '+';
  }
  // One time in ten, zeros go between the sign and the digits: twenty-five of them one time in
  // four, else one to three.
  if (r.OneIn(10)) text.append(static_cast<std::size_t>(r.OneIn(4) ? 25 : r.Between(1, 3)), '0');
  text += digits;
  return text;
}

std::string ExponentText(Random& r, std::int64_t value) {
  // Negates in unsigned arithmetic, so the most negative int64 value yields its magnitude without
  // signed overflow.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return ExponentText(r, value < 0, std::to_string(magnitude));
}

std::string OrdinaryToken(Random& r, const OrdinaryShape& shape) {
  std::string token;
  if (shape.leading_blanks && r.OneIn(50)) token += r.Coin() ? " " : "\t ";
  token += SignText(r, r.OneIn(4));
  const auto digits = [&] {
    return r.OneIn(10) ? r.Between(0, shape.most_digits) : r.Between(0, shape.usual_digits);
  };
  int integer_digits = digits();
  const bool point = r.Coin();
  const int fraction_digits = point ? digits() : 0;
  // No digits on either side is kept only one time in twenty, which leaves tokens such as "." or
  // "-e5"; otherwise one integer digit is forced.
  if (integer_digits + fraction_digits == 0 && !r.OneIn(20)) integer_digits = 1;
  token += DigitString(r, integer_digits);
  if (point) {
    token += '.';
    token += DigitString(r, fraction_digits);
  }
  // With usual_exponent false an exponent follows when OneIn(3) is true, one time in three; with
  // it true, two times in three.
  if (r.OneIn(3) != shape.usual_exponent) {
    const int exponent = r.OneIn(4) ? r.Between(-400, 400) : r.Between(-40, 40);
    token += ExponentText(r, exponent);
  }
  return token;
}

std::string Damaged(Random& r, std::string token) {
  static constexpr char kBytes[] = "..++--eEx ,\t$0\"\\";
  static constexpr const char* kSuffixes[] = {"x",  ".",  "e", "e+", "E-", ".5",
                                              "e5", " 1", "-", "%",  "\r", "1e5000x"};
  static constexpr const char* kPrefixes[] = {"++", "+-", "--", ".", "e", "x", "-.", "+e", "\t"};
  // The size less one leaves out the string's closing null, so it is never drawn.
  const char byte = kBytes[r.Below(sizeof kBytes - 1)];
  const auto at = static_cast<std::size_t>(r.Below(token.size() + 1));
  // Cases 0 and 1 both insert, so insertion happens two times in six.
  switch (r.Below(6)) {
    case 0:
    case 1:
      token.insert(at, 1, byte);
      break;
    case 2:
      if (at < token.size()) {
        token[at] = byte;
      } else {
        token += byte;
      }
      break;
    case 3:
      if (at < token.size()) token.erase(at, 1);
      break;
    case 4:
      token += r.Pick(kSuffixes);
      break;
    default:
      token.insert(0, r.Pick(kPrefixes));
      break;
  }
  return token;
}

}  // namespace igra::vectors

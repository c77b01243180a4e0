// SPDX-License-Identifier: BSD-2-Clause
// Number vectors: typed tokens and what the game stores for each of them,
// kept in tests/vectors/numbers.txt so that every target, with or without
// an x87 unit, can replay them bit for bit.
//
// The corpus of tokens is made here by fixed-seed generators, and the
// outcomes by the x87 reference conversion (testing/hardware_reference.h);
// GenerateVectorFile is the one place that makes the file's text, whose
// heading describes the format.
#ifndef IGRA_TESTING_NUMBER_VECTORS_H_
#define IGRA_TESTING_NUMBER_VECTORS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace igra::vectors {

/// What the game makes of a token: the bits of the double it stores, or the
/// run-time error that stops the run.
struct StoredOutcome {
  int error = 0;           ///< 0 for a stored value, else 106 or 205
  std::uint64_t bits = 0;  ///< the stored double's bits when `error` is 0
  /// Field-wise equality.
  friend bool operator==(const StoredOutcome&, const StoredOutcome&) = default;
};

/// One line of the file: a token and its outcome.
struct NumberVector {
  std::string token;
  StoredOutcome outcome;
};

/// A class of tokens: a short name, what it covers, and its tokens.
struct TokenClass {
  std::string name;
  std::string about;
  std::vector<std::string> tokens;
};

/// The outcome as the file writes it: 16 upper-case hexadecimal digits of
/// the stored double, or the error number.
std::string FormatOutcome(const StoredOutcome& outcome);

/// The token in double quotes, every byte outside '!' .. '~' and the
/// characters '"' and '\' written as \xHH.
std::string QuoteToken(std::string_view token);

/// The line for one vector, without its line end.
std::string FormatVectorLine(const NumberVector& vector);

/// The vector a line holds, or nothing when the line is not a well-formed
/// vector line (comment lines included).  A line end (LF, or CR LF) must
/// already be cut off.
std::optional<NumberVector> ParseVectorLine(std::string_view line);

/// Whether a line of the file is a comment or empty.
bool IsCommentLine(std::string_view line);

/// Tokens picked by hand: every form of a short answer, the limits of the
/// double and extended ranges, exponents at the 32-bit limit, malformed and
/// odd bytes, and long runs of zeros.  They are one class of the file.
std::vector<std::string> ChosenTokens();

/// The tokens of the file, class by class.  Made by fixed-seed generators
/// of integer arithmetic, except for one class picked by x87 results: the
/// whole corpus is made only on an x87.
std::vector<TokenClass> VectorCorpus();

/// The outcome that the x87 80-bit arithmetic gives for `token`: the
/// reference conversion, then the store to double.  Meaningful only on an
/// x87.
StoredOutcome HardwareOutcome(std::string_view token);

/// What the game makes of `token`: the conversion, then the store that
/// AskNumber uses.
StoredOutcome GameOutcome(std::string_view token);

/// A line for a message: long ones shortened in the middle.
std::string ShownLine(std::string_view line);

/// The whole text of the file, outcomes from HardwareOutcome: the heading,
/// then each class under a comment line.  Only on an x87.
std::string GenerateVectorFile();

}  // namespace igra::vectors

#endif  // IGRA_TESTING_NUMBER_VECTORS_H_

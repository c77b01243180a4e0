// SPDX-License-Identifier: BSD-2-Clause
// Replays the number vectors of tests/vectors/numbers.txt on every target:
// each token through ParseNumber and the store AskNumber uses, compared bit
// for bit with the outcome the x87 arithmetic gave.  On an x87, the file is
// also made anew in memory and must be the same.
//
// To write the file anew (after a change to src/testing/number_vectors.cc,
// number_tokens.cc or transcript_answers.h), on x86 or x86-64 Linux, from the
// top of the source tree:
//   export IGRA_WRITE_NUMBER_VECTORS=tests/vectors/numbers.txt
//   build/test/tests/igra_unit_tests --gtest_filter='NumberVectors*'
// The variable names the file to write; the test then writes it instead of
// comparing, and passes.

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/report.h"
#include "testing/hardware_reference.h"
#include "testing/number_vectors.h"

#ifndef IGRA_NUMBER_VECTORS
#error "IGRA_NUMBER_VECTORS must name the vector file"
#endif

namespace igra::vectors {
namespace {

constexpr const char* kVectorFile = IGRA_NUMBER_VECTORS;

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// The lines of a text without their line ends (LF or CR LF).
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The outcome as a message shows it: with the stored value in decimal.
std::string Described(const StoredOutcome& outcome) {
  if (outcome.error != 0) return FormatOutcome(outcome);
  char value[40];
  std::snprintf(value, sizeof value, " (%.17g)", std::bit_cast<double>(outcome.bits));
  return FormatOutcome(outcome) + value;
}

TEST(NumberVectorsTest, EveryVectorGivesTheRecordedOutcome) {
  const std::optional<std::string> text = ReadFile(kVectorFile);
  ASSERT_TRUE(text) << "cannot read " << kVectorFile;
  constexpr int kShown = 10;
  int vectors = 0;
  int disagreements = 0;
  std::string_view token_class = "(none)";  // from the last "# == name: about" line
  const std::vector<std::string_view> lines = Lines(*text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("# == ")) token_class = lines[i].substr(5, lines[i].find(':') - 5);
    if (IsCommentLine(lines[i])) continue;
    const std::optional<NumberVector> vector = ParseVectorLine(lines[i]);
    if (!vector) {
      ADD_FAILURE() << kVectorFile << ":" << i + 1 << ": not a vector: " << ShownLine(lines[i]);
      continue;
    }
    ++vectors;
    const StoredOutcome got = GameOutcome(vector->token);
    if (got == vector->outcome) continue;
    if (++disagreements <= kShown) {
      ADD_FAILURE() << kVectorFile << ":" << i + 1 << " (" << token_class
                    << "): " << ShownLine(QuoteToken(vector->token))
                    << "\n  recorded:                  " << Described(vector->outcome)
                    << "\n  ParseNumber and the store: " << Described(got);
    }
  }
  std::printf("[ REPLAYED ] %d vectors, %d disagreements\n", vectors, disagreements);
  std::fflush(stdout);
  EXPECT_GT(vectors, 0) << kVectorFile << " holds no vectors";
  EXPECT_LE(disagreements, kShown) << disagreements - kShown << " further disagreements not shown";
}

TEST(NumberVectorsTest, TheFileIsWhatTheX87GivesToday) {
  if (!reference::kX87) GTEST_SKIP() << reference::kNoX87 << "; the vectors are only replayed";
  volatile long double one = 1.0L;
  ASSERT_NE(one + 0x1p-63L, 1.0L) << "the FPU does not keep 64 bits";
  ASSERT_EQ(one + 0x1p-64L, 1.0L) << "the FPU does not round ties to even";

  const std::string made = GenerateVectorFile();
  if (const char* path = std::getenv("IGRA_WRITE_NUMBER_VECTORS")) {
    std::ofstream out(path, std::ios::binary);
    out << made;
    out.close();
    ASSERT_TRUE(out) << "cannot write " << path;
    std::printf("[ WRITTEN  ] %s: %zu bytes\n", path, made.size());
    return;
  }

  const std::optional<std::string> text = ReadFile(kVectorFile);
  ASSERT_TRUE(text) << "cannot read " << kVectorFile;
  const std::vector<std::string_view> want = Lines(made);
  const std::vector<std::string_view> have = Lines(*text);
  const std::string rewrite =
      "\n(write it anew as src/console/number_vectors_test.cc says, if the change is meant)";
  for (std::size_t i = 0; i < want.size() && i < have.size(); ++i) {
    if (have[i] == want[i]) continue;
    FAIL() << kVectorFile << ":" << i + 1 << " differs from what the x87 gives today"
           << "\n  file: " << ShownLine(have[i]) << "\n  x87:  " << ShownLine(want[i]) << rewrite;
  }
  ASSERT_EQ(have.size(), want.size()) << kVectorFile << " has " << have.size()
                                      << " lines where the x87 gives " << want.size() << rewrite;
}

TEST(NumberVectorsTest, LinesCarryAnyByteAndRejectDamage) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  for (const std::string& token : {every_byte, std::string(), std::string("1e5 \"x\"\\")}) {
    const StoredOutcome outcome{0, 0x8000000000000001u};
    const std::string line = FormatVectorLine({token, outcome});
    for (const char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << line;
    const std::optional<NumberVector> parsed = ParseVectorLine(line);
    ASSERT_TRUE(parsed) << line;
    EXPECT_EQ(parsed->token, token) << line;
    EXPECT_EQ(parsed->outcome, outcome) << line;
  }
  EXPECT_EQ(FormatVectorLine({"1", {0, 0x3FF0000000000000u}}), "3FF0000000000000 \"1\"");
  EXPECT_EQ(FormatVectorLine({"", {console::kNotANumber, 0}}), "106 \"\"");
  EXPECT_EQ(FormatVectorLine({"1e400", {console::kOverflow, 0}}), "205 \"1e400\"");

  static constexpr const char* kDamaged[] = {
      "3FF0000000000000 \"1\"x",
      "3ff0000000000000 \"1\"",
      "3FF000000000000 \"1\"",
      "3FF00000000000000 \"1\"",
      "107 \"1\"",
      "\"1\"",
      "205  \"1\"",
      "205 \"1",
      "205 1",
      "205 \"a\"b\"",
      "205 \"a b\"",
      "205 \"\\x4\"",
      "205 \"\\x4g\"",
      "205 \"\\x31\"",
      "205 \"\\q00\"",
      "3FF0000000000000\t\"1\"",
  };
  for (const char* line : kDamaged) EXPECT_FALSE(ParseVectorLine(line)) << line;
}

}  // namespace
}  // namespace igra::vectors

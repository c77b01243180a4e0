// SPDX-License-Identifier: BSD-2-Clause
// Replays the number vectors (tests/vectors/numbers.txt) given on standard
// input: each token through ParseNumber and the store AskNumber uses,
// compared bit for bit with the recorded outcome, as
// src/console/number_vectors_test.cc does.  For WebAssembly, where the unit
// tests do not run: it needs no more of the system than the game does
// (standard input and output), so the project's own host runs it.
//
//   node web/node-run.mjs build/wasm/tests/igra_replay_vectors.wasm < tests/vectors/numbers.txt
//
// Prints the count of vectors and disagreements, the first few of these in
// full; exits with 0 when every vector agrees (and there are some), else 1.
#include <unistd.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "testing/number_vectors.h"

namespace igra::vectors {
namespace {

// All of standard input, or nothing when a read fails.
std::optional<std::string> ReadAll() {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) return text;
    if (n < 0) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

void Print(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

int Replay() {
  const std::optional<std::string> text = ReadAll();
  if (!text) {
    Print("cannot read the vectors from standard input\n");
    return 1;
  }
  constexpr int kShown = 10;
  int vectors = 0;
  int problems = 0;
  std::string_view rest = *text;
  for (std::size_t number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (IsCommentLine(line)) continue;
    const std::optional<NumberVector> vector = ParseVectorLine(line);
    std::string problem;
    if (!vector) {
      problem = "not a vector: " + ShownLine(line);
    } else {
      ++vectors;
      const StoredOutcome got = GameOutcome(vector->token);
      if (got == vector->outcome) continue;
      problem = ShownLine(QuoteToken(vector->token)) +
                "\n  recorded: " + FormatOutcome(vector->outcome) +
                "\n  replayed: " + FormatOutcome(got);
    }
    if (++problems <= kShown) Print("line " + std::to_string(number) + ": " + problem + "\n");
  }
  Print("replayed " + std::to_string(vectors) + " vectors, " + std::to_string(problems) +
        " disagreements or damaged lines\n");
  return vectors > 0 && problems == 0 ? 0 : 1;
}

}  // namespace
}  // namespace igra::vectors

int main() { return igra::vectors::Replay(); }

// SPDX-License-Identifier: BSD-2-Clause
// Fuzzes the whole game: the input bytes are standard input, played through
// an in-memory console, without a process per run.  Each input is played
// five ways:
//
//   whole       one read delivers everything, then end of input;
//   bytewise    every read delivers one byte: the output and the status
//               must be exactly those of the whole run;
//   ended       reads of a few bytes, with ends of input between them (a
//               terminal's Ctrl-D): the game goes on reading after each;
//   write-fail  standard output refuses every write from some story write
//               on: status 101, and the output holds exactly the bytes of
//               the writes before it;
//   read-fail   a read fails (EIO) after some bytes: the run stops with
//               that number, or with 106 or 205 in a question, after a
//               story that is a prefix of the whole run's.
//
// Every run must end, with a status the game can give, and its output must
// end where the game ends: after one of the game's last texts when the status
// is 0, after a well-formed run-time error report otherwise.  Where the
// bytes are cut and where a read fails comes from a hash of the input.
//
// A broken invariant prints what broke and aborts, so libFuzzer keeps the
// input.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/program.h"
#include "console/report.h"
#include "script/game.h"
#include "script/game_state.h"
#include "story_model.h"
#include "testing/expected_report.h"
#include "testing/fake_platform.h"

namespace {

using igra::console::FakePlatform;
using Deliveries = std::deque<FakePlatform::Delivery>;

constexpr int kReadError = 5;  // EIO, as the platform would number it

[[noreturn]] void Fail(const char* what, std::string_view output) {
  const std::size_t shown = std::min<std::size_t>(output.size(), 300);
  std::fprintf(stderr, "game fuzzer: %s\noutput ends with: \"", what);
  for (const char c : output.substr(output.size() - shown)) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127 && b != '"' && b != '\\') {
      std::fputc(b, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", b);
    }
  }
  std::fprintf(stderr, "\"\n");
  std::abort();
}

struct Run {
  int status = igra::console::kReturned;
  std::string output;
  std::vector<std::size_t> writes;  // the size of every write with bytes, refused ones too
  bool failed_read = false;         // a read failure was delivered
};

Run Play(Deliveries deliveries, std::size_t writes_accepted = SIZE_MAX) {
  // The game state lives for a whole run of the program; here one process
  // plays many runs.
  igra::IME.Clear();
  igra::D = igra::X = igra::Y = 0;
  FakePlatform platform;
  platform.deliveries = std::move(deliveries);
  platform.writes_accepted = writes_accepted;
  // The game has no loop: past the end of its input each input operation
  // asks once more at most.
  platform.reads_past_end_allowed = 1000;
  igra::console::UsePlatform(platform);
  Run run;
  try {
    run.status = igra::console::ExitStatus(igra::PlayGame);
  } catch (const FakePlatform::ReadsPastEnd&) {
    Fail("the game keeps reading past the end of its input", platform.output);
  }
  run.output = std::move(platform.output);
  run.writes = std::move(platform.writes);
  run.failed_read = platform.failed_reads > 0;
  return run;
}

// What the fuzzer knows of the story (the texts the game ends with, the ends
// of the questions, the routine and file of each part) comes from the tests'
// model of the story, through story_model.h (which tests/transcripts/derive.py
// writes from it).
using story_model::kEndings;
using story_model::kNamePrompt;
using story_model::kQuestionEnds;

template <std::size_t N>
bool EndsWithOneOf(std::string_view text, const std::array<std::string_view, N>& ends) {
  return std::any_of(ends.begin(), ends.end(),
                     [&](std::string_view end) { return text.ends_with(end); });
}

// Whether `report` is exactly the report of run-time error `number` found
// in a step of the script.
bool IsStepReport(std::string_view report, int number) {
  const std::optional<igra::console::StepReport> step = igra::console::ReadStepReport(report);
  return step && step->number == number &&
         std::any_of(story_model::kParts.begin(), story_model::kParts.end(),
                     [&](const auto& place) {
                       return step->routine == place[0] && step->file == place[1];
                     });
}

// The story part of a run's output: everything before its report.
std::string_view Story(const Run& run) {
  const std::string_view output = run.output;
  return run.status == 0 ? output : output.substr(0, igra::console::ReportStart(output));
}

// The invariants every run with a working output meets.
void CheckEnd(const Run& run) {
  const std::string_view out = run.output;
  if (!out.starts_with(kNamePrompt)) Fail("the output does not start with the name prompt", out);
  switch (run.status) {
    case 0:
      if (!EndsWithOneOf(out, kEndings))
        Fail("status 0, but the output does not end with one of the game's endings", out);
      return;
    case igra::console::kNotANumber:
    case igra::console::kOverflow: {
      const std::string_view story = Story(run);
      if (!IsStepReport(out.substr(story.size()), run.status))
        Fail("a stopped run does not end with its run-time error report", out);
      if (!EndsWithOneOf(story, kQuestionEnds))
        Fail("an answer stopped the run, but not after a question", out);
      return;
    }
    case igra::console::kOutOfMemory: {
      // Only a name line larger than memory gives it.
      const std::string_view story = Story(run);
      if (story != kNamePrompt) Fail("203 after more than the name prompt", out);
      const auto report = igra::console::ReadReport(out.substr(story.size()));
      if (!report || report->number != run.status) Fail("203 without its report", out);
      return;
    }
    default:
      Fail("an exit status the game cannot give", out);
  }
}

std::uint64_t Hash(std::string_view data) {
  std::uint64_t h = 14695981039346656037ULL;  // FNV-1a
  for (const char c : data) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::uint64_t random = Hash(input);
  auto next = [&random](std::uint64_t below) {
    random = random * 6364136223846793005ULL + 1442695040888963407ULL;
    return (random >> 33) % below;
  };

  // whole
  const Run whole = Play({{std::string(input)}});
  CheckEnd(whole);

  // bytewise
  Deliveries bytes;
  for (std::size_t i = 0; i < size; ++i) bytes.push_back({std::string(input.substr(i, 1))});
  const Run bytewise = Play(bytes);
  if (bytewise.status != whole.status || bytewise.output != whole.output)
    Fail("one byte a read gives another run than one read of everything", bytewise.output);

  // ended
  Deliveries ended;
  for (std::size_t at = 0; at < size;) {
    const std::size_t count = std::min<std::size_t>(1 + next(8), size - at);
    ended.push_back({std::string(input.substr(at, count))});
    at += count;
    if (next(3) == 0) ended.push_back({});
  }
  CheckEnd(Play(ended));

  // write-fail: refuse one of the story's writes, and every write after it.
  const std::size_t story_writes = whole.writes.size() - (whole.status == 0 ? 0 : 1);
  const std::size_t accepted = next(story_writes);
  const Run refusing = Play({{std::string(input)}}, accepted);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < accepted; ++i) kept += whole.writes[i];
  if (refusing.status != igra::console::kWriteFailed)
    Fail("a refused write does not stop the run with 101", refusing.output);
  if (refusing.output != std::string_view(whole.output).substr(0, kept))
    Fail("a refused write lost or added output before it", refusing.output);

  // read-fail
  const std::size_t cut = next(size + 1);
  Deliveries broken;
  if (cut > 0) broken.push_back({std::string(input.substr(0, cut))});
  broken.push_back({{}, kReadError});
  if (cut < size) broken.push_back({std::string(input.substr(cut))});
  const Run failing = Play(broken);
  if (!failing.failed_read) {
    if (failing.status != whole.status || failing.output != whole.output)
      Fail("a failed read that the game never met changed its run", failing.output);
  } else {
    if (failing.status == kReadError) {
      if (!IsStepReport(std::string_view(failing.output).substr(Story(failing).size()), kReadError))
        Fail("a failed read does not end with its run-time error report", failing.output);
    } else if (failing.status == igra::console::kNotANumber ||
               failing.status == igra::console::kOverflow) {
      CheckEnd(failing);
    } else {
      Fail("a failed read ends with a status other than its number, 106 or 205", failing.output);
    }
    if (!Story(whole).starts_with(Story(failing)))
      Fail("before a failed read the game wrote other bytes than without it", failing.output);
  }
  return 0;
}

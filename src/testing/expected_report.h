// SPDX-License-Identifier: BSD-2-Clause
// The run-time error report as tests and fuzzers expect it, read back from
// the output: every line of its form checked, and what it names returned for
// the checks that follow.  Addresses differ from build to build, so only
// their form is checked, and that the heading's is the first back-trace
// line's.
#ifndef IGRA_TESTING_EXPECTED_REPORT_H_
#define IGRA_TESTING_EXPECTED_REPORT_H_

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace igra::console {

/// The start of every report's heading.
inline constexpr std::string_view kReportHead = "Runtime error ";

/// A run-time error report read back from the output.
struct Report {
  int number = 0;                            // the error number of the heading
  std::vector<std::string_view> back_trace;  // without line breaks, start-up last
};

/// A report of an error found in a step of the game, read back: the number,
/// and the step's routine, source line and file.
struct StepReport {
  int number = 0;
  std::string_view routine;
  unsigned line = 0;
  std::string_view file;
};

namespace report_form {

/// Whether `text` is exactly 8 upper-case hexadecimal digits.
inline bool IsHex8(std::string_view text) {
  return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
         });
}

/// `text` as a decimal number of at most 9 digits without sign or leading
/// zeros; nothing when it is anything else.
inline std::optional<unsigned> Decimal(std::string_view text) {
  if (text.empty() || text.size() > 9 || (text[0] == '0' && text.size() > 1)) return {};
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return {};
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

}  // namespace report_form

/// Reads `text` as one whole run-time error report: the heading "Runtime
/// error N at $XXXXXXXX", back-trace lines that each start with "  $" and 8
/// hexadecimal digits (the first those of the heading), and an empty line,
/// each line ending in CR LF.  Nothing when `text` is anything else.
inline std::optional<Report> ReadReport(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) return {};
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  if (lines.size() < 3 || !lines.back().empty() || !lines[0].starts_with(kReportHead)) return {};
  const std::string_view heading = lines[0].substr(kReportHead.size());
  const std::size_t at = heading.find(" at $");
  if (at == std::string_view::npos) return {};
  const std::optional<unsigned> number = report_form::Decimal(heading.substr(0, at));
  if (!number || !report_form::IsHex8(heading.substr(at + 5))) return {};
  Report report{static_cast<int>(*number), {lines.begin() + 1, lines.end() - 1}};
  for (const std::string_view line : report.back_trace) {
    if (!line.starts_with("  $") || !report_form::IsHex8(line.substr(3, 8))) return {};
  }
  if (report.back_trace[0].substr(3, 8) != heading.substr(at + 5)) return {};
  return report;
}

/// Reads `text` as the whole report of an error found in a step: two
/// back-trace lines, "  $XXXXXXXX  Routine,  line N of file" for the step
/// and the start-up location alone.  Nothing when `text` is anything else.
inline std::optional<StepReport> ReadStepReport(std::string_view text) {
  const std::optional<Report> report = ReadReport(text);
  if (!report || report->back_trace.size() != 2 || report->back_trace[1].size() != 11) return {};
  const std::string_view place = report->back_trace[0].substr(11);
  const std::size_t line_at = place.find(",  line ");
  const std::size_t file_at = place.find(" of ", line_at);
  if (!place.starts_with("  ") || line_at <= 2 || file_at == std::string_view::npos) return {};
  const std::optional<unsigned> line =
      report_form::Decimal(place.substr(line_at + 8, file_at - line_at - 8));
  if (!line || *line == 0 || file_at + 4 == place.size()) return {};
  return StepReport{report->number, place.substr(2, line_at - 2), *line, place.substr(file_at + 4)};
}

/// The results view into the text they read, so a temporary string would
/// leave them dangling: keep the text in a variable first.
std::optional<Report> ReadReport(std::string&& text) = delete;
std::optional<StepReport> ReadStepReport(std::string&& text) = delete;

/// Where the run-time error report at the end of `output` starts, which is
/// where the story before it ends: at the last report heading, or at the end
/// when there is none.
inline std::size_t ReportStart(std::string_view output) {
  const std::size_t head = output.rfind(kReportHead);
  return head == std::string_view::npos ? output.size() : head;
}

}  // namespace igra::console

#endif  // IGRA_TESTING_EXPECTED_REPORT_H_

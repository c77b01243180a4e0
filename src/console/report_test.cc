// SPDX-License-Identifier: BSD-2-Clause
#include "console/report.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/output.h"
#include "console/program.h"
#include "testing/expected_report.h"
#include "testing/fake_platform.h"

namespace igra::console {
namespace {

// The report that `stop` writes on a platform of its own.
std::string ReportOf(const std::function<void()>& stop) {
  // A new platform for each stop, so the returned output holds that report alone; every stop given
  // here must use kOutOfMemory, the status expected.
  FakePlatform platform;
  UsePlatform(platform);
  EXPECT_EQ(ExitStatus(stop), kOutOfMemory);
  return platform.output;
}

TEST(ReportTest, StopRunWritesTheReportRightAfterTheLastOutput) {
  FakePlatform platform;
  UsePlatform(platform);
  ShowText({"prompt="});
  // The next line is where SourcePlace::Here() is called, and the report must give that line.
  const unsigned line = __LINE__ + 1;
  const CodeLocation step{CurrentLocation(), SourcePlace::Here()};
  EXPECT_EQ(ExitStatus([&] { StopRun(kNotANumber, {step}); }), 106);
  // The report must start right after the 7-byte prompt, with no line break put before it.
  ASSERT_EQ(platform.output.rfind("prompt=", 0), 0u);
  // The heading, the step with its routine, line and file, the start-up
  // location alone, the empty line.
  const std::string after_prompt = platform.output.substr(7);
  const std::optional<StepReport> report = ReadStepReport(after_prompt);
  ASSERT_TRUE(report) << platform.output;
  EXPECT_EQ(report->number, 106);
  EXPECT_EQ(report->routine, "TestBody");
  EXPECT_EQ(report->line, line);
  EXPECT_EQ(report->file, "src/console/report_test.cc");
}

TEST(ReportTest, BackTraceLinesAreCutAt255Bytes) {
  // 400 bytes, well past the 255-byte line cut.
  const std::string routine(400, 'r');
  const std::string output = ReportOf([&] {
    StopRun(kOutOfMemory,
            {{0, {routine.c_str(), "file.cc", 7}}, {0, {nullptr, "other.cc", 0}}, {0, {}}});
  });
  const std::optional<Report> report = ReadReport(output);
  ASSERT_TRUE(report) << output;
  const auto& lines = report->back_trace;
  // Three chain entries plus the start-up line.
  ASSERT_EQ(lines.size(), 4u) << output;
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[0].substr(11, 6), "  rrrr");
  EXPECT_EQ(lines[1].substr(11), " of other.cc");
  // 11 bytes: "  $" and 8 hex digits, with no routine or file.
  EXPECT_EQ(lines[2].size(), 11u);  // the location alone
}

TEST(ReportTest, TheChainShowsNineLinesAfterItsFirstWithTheStartUpLast) {
  const CodeLocation at{0, {"Caller", "file.cc", 1}};
  struct Case {
    std::function<void()> stop;
    std::size_t lines;  // back-trace lines, the start-up line included
  };
  const Case cases[] = {
      {[] { StopRun(kOutOfMemory, {}); }, 1},
      {[&] { StopRun(kOutOfMemory, {at}); }, 2},
      {[&] {
         StopRun(kOutOfMemory, {at, at, at, at, at, at, at, at, at});
       },
       10},
      {[&] {
         // Twelve entries: the loop breaks on the tenth, so nine chain lines and the start-up line
         // give 10, as nine entries do.
         StopRun(kOutOfMemory, {at, at, at, at, at, at, at, at, at, at, at, at});
       },
       10},
  };
  for (const Case& c : cases) {
    const std::string output = ReportOf(c.stop);
    const std::optional<Report> report = ReadReport(output);
    ASSERT_TRUE(report) << output;
    ASSERT_EQ(report->back_trace.size(), c.lines) << output;
    // The start-up location has no source, so its line is the 11-byte location alone.
    EXPECT_EQ(report->back_trace.back().size(), 11u) << output;  // the start-up, alone
  }
}

}  // namespace
}  // namespace igra::console

// SPDX-License-Identifier: BSD-2-Clause
#include "console/input_stream.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "console/line_input.h"
#include "console/number_input.h"
#include "console/program.h"
#include "testing/expected_report.h"
#include "testing/fake_platform.h"

namespace igra::console {
namespace {

using Delivery = FakePlatform::Delivery;

TEST(InputStreamTest, ACrAtTheEndOfADeliveryWaitsForTheNextByte) {
  // The CR LF split over two reads is still one line end.
  FakePlatform platform;
  platform.deliveries = {{"Ivan\r"}, {"\nPetar\n"}};
  UsePlatform(platform);
  Text name;
  AskName(name);
  EXPECT_EQ(name.View(), "Ivan");
  AskName(name);
  EXPECT_EQ(name.View(), "Petar");
  EXPECT_EQ(platform.reads, 2);
}

TEST(InputStreamTest, EachReadSaysWhatItsOperationWaitsFor) {
  // Each operation's reads, the one that waits to see whether an LF follows
  // a CR included, are for that operation; bytes read ahead for a later
  // operation ask for nothing.
  FakePlatform platform;
  platform.deliveries = {{"Iv"}, {"an\r"}, {"\n"}, {"\n\n"}, {"  "}, {"12\r"}, {""}};
  UsePlatform(platform);
  Text name;
  AskName(name);
  Pause();
  Pause();
  double answer = 0;
  AskNumber(answer);
  EXPECT_EQ(answer, 12);
  Pause();
  const std::vector<Awaited> expected = {Awaited::kName,   Awaited::kName,   Awaited::kName,
                                         Awaited::kPause,  Awaited::kNumber, Awaited::kNumber,
                                         Awaited::kNumber, Awaited::kPause};
  EXPECT_EQ(platform.awaited, expected);
}

TEST(InputStreamTest, EndOfInputIsNotRememberedAcrossOperations) {
  // A terminal signals an end of input (Ctrl-D) and then delivers more.
  FakePlatform platform;
  platform.deliveries = {{""}, {"Ivan\n"}, {""}, {"x\n"}};
  UsePlatform(platform);
  Text name;
  AskName(name);  // ends at once, asks no more
  EXPECT_EQ(name.View(), "");
  EXPECT_EQ(platform.reads, 1);
  AskName(name);
  EXPECT_EQ(name.View(), "Ivan");
  Pause();  // the end of input again
  AskName(name);
  EXPECT_EQ(name.View(), "x");
}

TEST(InputStreamTest, TheEndMarkIsNeverConsumedAndNeverReadPast) {
  FakePlatform platform;
  platform.deliveries = {{"a\n\x1a"}, {"more\n"}};
  UsePlatform(platform);
  Text name;
  AskName(name);
  for (int i = 0; i < 3; ++i) {
    Pause();
    AskName(name);
    EXPECT_EQ(name.View(), "");
  }
  EXPECT_EQ(platform.reads, 1);
}

TEST(InputStreamTest, AFailedReadFinishesTheOperationThenStopsWithItsNumber) {
  struct Case {
    const char* about;
    std::vector<Delivery> deliveries;
    int status;
  };
  const Case cases[] = {
      {"at once", {{"", 21}}, 21},
      {"inside the name", {{"Iva"}, {"", 5}}, 5},
      {"while looking for the LF after a CR", {{"Ivan\r"}, {"", 9}}, 9},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.deliveries.assign(c.deliveries.begin(), c.deliveries.end());
    UsePlatform(platform);
    Text name;
    EXPECT_EQ(ExitStatus([&] { AskName(name); }), c.status) << c.about;
    const std::optional<StepReport> report = ReadStepReport(platform.output);
    ASSERT_TRUE(report) << c.about << ": " << platform.output;
    EXPECT_EQ(report->number, c.status) << c.about;
  }
}

}  // namespace
}  // namespace igra::console

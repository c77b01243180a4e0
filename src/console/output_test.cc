// SPDX-License-Identifier: BSD-2-Clause
#include "console/output.h"

#include <gtest/gtest.h>

#include <string>

#include "console/program.h"
#include "testing/fake_platform.h"

namespace igra::console {
namespace {

// ShowText and ShowLine each gather their pieces into a single Platform::Write, so each adds one
// request. ShowLine with no pieces sends only CR LF.
TEST(OutputTest, PiecesGoOutInOrderAsOneRequest) {
  FakePlatform platform;
  UsePlatform(platform);
  const std::string name = "Ivan";
  ShowText({"dokato ", name, " se razhojdashe"});
  EXPECT_EQ(platform.writes.size(), 1u);
  ShowLine({name, "."});
  EXPECT_EQ(platform.writes.size(), 2u);
  ShowLine();
  EXPECT_EQ(platform.output, "dokato Ivan se razhojdasheIvan.\r\n\r\n");
}

TEST(OutputTest, AnOperationWithOnlyEmptyPiecesMakesNoRequest) {
  FakePlatform platform;
  UsePlatform(platform);
  const std::string empty_name;
  ShowText({empty_name});
  ShowText({"", empty_name, ""});
  EXPECT_TRUE(platform.writes.empty());
  ShowLine({empty_name});
  EXPECT_EQ(platform.output, "\r\n");
}

// The nineteen pieces plus the line break overflow Show's 16 slots. Show sends the long piece and
// a to o in one Write, then p, q, r and CR LF in a second, and the output must still join them in
// order.
TEST(OutputTest, LongPiecesAndManyPiecesArriveWhole) {
  FakePlatform platform;
  UsePlatform(platform);
  const std::string long_piece(100000, 'x');
  ShowLine({long_piece, "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
            "p", "q", "r"});
  EXPECT_EQ(platform.output, long_piece + "abcdefghijklmnopqr\r\n");
}

// With writes_accepted at 0 the line's Write fails and Show calls StopRun with kWriteFailed. The
// report's write fails as well, so two requests are counted and no bytes arrive.
TEST(OutputTest, AFailedWriteStopsWith101AndTheReportIsDroppedToo) {
  FakePlatform platform;
  UsePlatform(platform);
  platform.writes_accepted = 0;
  EXPECT_EQ(ExitStatus([] { ShowLine({"Nivo 1"}); }), 101);
  EXPECT_EQ(platform.output, "");
  EXPECT_EQ(platform.writes.size(), 2u);  // the line, then the report
}

}  // namespace
}  // namespace igra::console

// SPDX-License-Identifier: BSD-2-Clause
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/program.h"
#include "testing/fake_platform.h"

namespace igra::console {
namespace {

// Runs `lines` AskName calls on the platform's input; returns the names
// read.
std::vector<std::string> ReadNames(FakePlatform& platform, int lines) {
  UsePlatform(platform);
  std::vector<std::string> names;
  for (int i = 0; i < lines; ++i) {
    Text name;
    name.Append("previous");
    AskName(name);
    names.emplace_back(name.View());
  }
  return names;
}

TEST(LineInputTest, LineEndsAndWhatEachLineHolds) {
  struct Case {
    const char* about;
    std::string input;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"LF", "Ivan\nPetar\n", {"Ivan", "Petar", ""}},
      {"CR LF is one line end", "Ivan\r\nPetar\r\n", {"Ivan", "Petar", ""}},
      {"a lone CR is a line end", "Ivan\rPetar\r", {"Ivan", "Petar", ""}},
      {"LF CR is two line ends", "Ivan\n\rPetar\n", {"Ivan", "", "Petar"}},
      {"CR CR LF: an empty line between", "a\r\r\nb\n", {"a", "", "b"}},
      {"empty lines give empty names", "\n\nx\n", {"", "", "x"}},
      {"blanks, tab, control and high bytes kept",
       "  Ana\tMaria \x01\x7f\xe4\xff \n",
       {"  Ana\tMaria \x01\x7f\xe4\xff ", ""}},
      {"NUL bytes kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      {"last line without line end", "Ivan\nPetar", {"Ivan", "Petar", ""}},
      {"no input at all", "", {"", ""}},
      {"byte 26 ends the input for good",
       "Iv\x1a"
       "an\nPetar\n",
       {"Iv", "", ""}},
      {"byte 26 at a line start", "Ivan\n\x1aPetar\n", {"Ivan", "", ""}},
  };
  for (const Case& c : cases) {
    FakePlatform platform(c.input);
    EXPECT_EQ(ReadNames(platform, static_cast<int>(c.names.size())), c.names) << c.about;
  }
}

TEST(LineInputTest, PauseConsumesExactlyOneLineWhateverItHolds) {
  FakePlatform platform("typed before Enter\r\n\nname\n");
  UsePlatform(platform);
  Pause();
  Pause();
  Text name;
  AskName(name);
  EXPECT_EQ(name.View(), "name");
}

TEST(LineInputTest, ANameOfAnyLengthArrivesWholeAcrossReads) {
  // Longer than the stream's buffer (64 KiB), so that most of it is read
  // straight into the name and the lines after it come in the same read.
  std::string name;
  for (int i = 0; name.size() < 300000; ++i) name += static_cast<char>('A' + i % 26);
  const std::string next_line = "\nnext\r\n";
  struct Case {
    const char* about;
    std::size_t piece;  // bytes a read delivers at most
    std::size_t length;
    std::string rest;  // what follows the name: the next line, or nothing
  };
  const Case cases[] = {
      {"in uneven pieces", 7919, name.size(), next_line},
      {"whole reads", SIZE_MAX, name.size(), next_line},
      {"the line end first in a read", std::size_t{1} << 16, std::size_t{3} << 16, next_line},
      {"the line end last in a read", std::size_t{1} << 16, (std::size_t{4} << 16) - 1, next_line},
      // The end of input meets a read straight into the name: the name is
      // whole, and the next line is empty.
      {"no line end, in uneven pieces", 7919, name.size(), ""},
  };
  for (const Case& c : cases) {
    const std::string input = name.substr(0, c.length) + c.rest;
    FakePlatform platform;
    for (std::size_t at = 0; at < input.size(); at += c.piece)
      platform.deliveries.push_back({input.substr(at, c.piece)});
    const std::string next = c.rest.empty() ? "" : "next";
    EXPECT_EQ(ReadNames(platform, 2), (std::vector<std::string>{name.substr(0, c.length), next}))
        << c.about;
  }
}

}  // namespace
}  // namespace igra::console

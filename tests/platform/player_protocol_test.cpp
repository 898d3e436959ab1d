/*
 * Tests the player line protocol and its line reader. Fields are separated by tabs and use
 * backslash escapes, and encodePlayerLine and decodePlayerLine must round-trip any field without
 * putting CR or LF into the line. PlayerLineReader splits fed chunks into lines and drops lines
 * over its bound. For each dropped line it keeps a bounded start, which is handed out once.
 */
#include "platform/player_protocol.h"

#include <gtest/gtest.h>

using platform::qt::decodePlayerLine;
using platform::qt::encodePlayerLine;

TEST(PlayerProtocol, FieldsSurviveTheLineWithEveryEscapedCharacter) {
  // The fields hold backslashes, non-ASCII bytes, CR, LF, tabs, an empty last field, and the
  // literal text \t, which must come back as a backslash and a t.
  const std::vector<std::vector<std::string>> cases = {
      {"SetVariable", "commandVB", "show save"},
      {"SetVariable", "argsVB", "C:\\logos\\a.kvp\xC3\xA6<logo>\n\t<x/>\r\n</logo>"},
      {"CallFunction", ""},
      {"FSCommand", "result open", "\\t is not a tab"},
  };
  for (const auto& fields : cases) {
    const std::string line = encodePlayerLine(fields);
    EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos) << line;
    EXPECT_EQ(decodePlayerLine(line), fields) << line;
  }
}

TEST(PlayerProtocol, LinesFromAPlayerDecode) {
  // A trailing tab yields an empty last field rather than being dropped.
  EXPECT_EQ(decodePlayerLine("FSCommand\tfmloaded\t"), (std::vector<std::string>{"FSCommand", "fmloaded", ""}));
  EXPECT_EQ(decodePlayerLine("FSCommand\tshow save\ta\\\\b\\nc"),
            (std::vector<std::string>{"FSCommand", "show save", "a\\b\nc"}));
  EXPECT_EQ(decodePlayerLine("Play"), (std::vector<std::string>{"Play"}));
}

TEST(PlayerLineReader, CutsLinesAcrossChunksAndDropsOnlyTheOverlongOnes) {
  using platform::qt::PlayerLineReader;
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
    std::size_t dropped;
    std::vector<std::string> droppedStarts;  // what each dropped line began with, up to its bound
  };
  // kDroppedStart 's' characters: the most of a dropped line's start that is kept.
  const std::string start(PlayerLineReader::kDroppedStart, 's');
  const std::vector<Case> cases = {
      {"split across chunks", {"FSCom", "mand\ta\t\r\nPl", "ay\n"}, {"FSCommand\ta\t", "Play"}, 0, {}},
      {"an unfinished line waits", {"abc"}, {}, 0, {}},
      {"exactly the bound", {"0123456789abcdef\n"}, {"0123456789abcdef"}, 0, {}},
      {"one over, in one chunk", {"0123456789abcdefX\nok\n"}, {"ok"}, 1, {"0123456789abcdefX"}},
      {"over the bound across chunks, rest skipped to its end",
       {"0123456789", "abcdefXYZ", "more of it", "\nok\n"},
       {"ok"},
       1,
       {"0123456789abcdefXYZ"}},
      {"two long lines", {std::string(40, 'a') + "\n" + std::string(17, 'b') + "\nlast\n"}, {"last"}, 2,
       {std::string(40, 'a'), std::string(17, 'b')}},
      {"a line longer than the start kept", {start + "more\n"}, {}, 1, {start}},
  };
  for (const Case& c : cases) {
    // With a bound of 16, a 16-character line passes and a 17-character one is dropped. A dropped
    // line is skipped up to its newline, even across chunks. Its kept start can run past 16, as in
    // the 19 characters kept in the fifth case.
    PlayerLineReader reader(16);
    std::vector<std::string> lines;
    for (const std::string& chunk : c.chunks) {
      for (std::string& line : reader.feed(chunk)) lines.push_back(std::move(line));
    }
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_EQ(reader.droppedLines(), c.dropped) << c.what;
    EXPECT_EQ(reader.takeDroppedStarts(), c.droppedStarts) << c.what;
    // takeDroppedStarts hands over the list and empties it, so a second call returns nothing.
    EXPECT_TRUE(reader.takeDroppedStarts().empty()) << c.what;
  }
}

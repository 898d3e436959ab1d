#include "platform/qt/player_protocol.h"

#include <gtest/gtest.h>

using platform::qt::decodePlayerLine;
using platform::qt::encodePlayerLine;

TEST(PlayerProtocol, FieldsSurviveTheLineWithEveryEscapedCharacter) {
  const std::vector<std::vector<std::string>> cases = {
      {"SetVariable", "commandVB", "show save"},
      {"SetVariable", "argsVB", "C:\\logos\\a.kvp\xC3\xA6<logo>\n\t<x/>\r\n</logo>"},
      {"CallFunction", ""},
      {"FSCommand", "result open", "\\t is not a tab"},
  };
  for (const auto& fields : cases) {
    const std::string line = encodePlayerLine(fields);
    // An encoded line must hold no raw newline or carriage return, because each line on the pipe
    // is one whole message.
    EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos) << line;
    EXPECT_EQ(decodePlayerLine(line), fields) << line;
  }
}

TEST(PlayerProtocol, LinesFromAPlayerDecode) {
  EXPECT_EQ(decodePlayerLine("FSCommand\tfmloaded\t"), (std::vector<std::string>{"FSCommand", "fmloaded", ""}));
  EXPECT_EQ(decodePlayerLine("FSCommand\tshow save\ta\\\\b\\nc"),
            (std::vector<std::string>{"FSCommand", "show save", "a\\b\nc"}));
  EXPECT_EQ(decodePlayerLine("Play"), (std::vector<std::string>{"Play"}));
}

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/process.h"

using namespace platform;

TEST(CommandLine, SplitsByTheWindowsRules) {
  struct Case {
    std::string line;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {R"("/opt/my tools/convert" -crop 10x10 "a b.eps")", {"/opt/my tools/convert", "-crop", "10x10", "a b.eps"}},
      {R"(prog a\\b "c\"d" e\\\"f)", {"prog", R"(a\\b)", R"(c"d)", R"(e\"f)"}},
      {R"(prog "" x)", {"prog", "", "x"}},
      {"  prog   spaced  ", {"prog", "spaced"}},
      {R"(prog "say ""hi""")", {"prog", R"(say "hi")"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;
}

TEST(CommandLine, QuotedPathsCannotAddArguments) {
  EXPECT_EQ(quotePath("/a b/c.png"), "\"/a b/c.png\"");
  EXPECT_EQ(splitCommandLine("x " + quotePath("/a b/")), (std::vector<std::string>{"x", "/a b/"}));
  EXPECT_THROW(quotePath("/evil\" -write /etc/x \""), VbError);
}

TEST(Processes, ExitCodesAndMissingPrograms) {
  auto child = startProcess(R"(sh -c "exit 3")");
  ASSERT_TRUE(child.has_value());
  EXPECT_EQ(child->wait(), 3);
  EXPECT_FALSE(startProcess("/no/such/program.exe --flag").has_value());
  EXPECT_FALSE(startProcess("").has_value());
}

TEST(Processes, ExeSuffixIsDropped) {
  auto child = startProcess("true.exe");
  ASSERT_TRUE(child.has_value());
  EXPECT_EQ(child->wait(), 0);
}

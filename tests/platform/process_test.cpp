#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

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

namespace {

// The state letter of a process in /proc ('Z' for a zombie); ' ' once it is gone.
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return ' ';
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? ' ' : line[close + 2];
}

// Waits, generously bounded, for the process to be gone (reaped); false when it stays.
bool goneWithin(pid_t pid, std::chrono::seconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (processState(pid) != ' ') {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

// A program started without waiting leaves no zombie behind, however its object was let go.
TEST(Processes, AChildNobodyAwaitsIsReapedWhenItEnds) {
  std::vector<pid_t> started;
  {
    auto discarded = startProcess(R"(sh -c "exit 0")");
    ASSERT_TRUE(discarded.has_value());
    started.push_back(discarded->pid());
  }
  {
    auto first = startProcess(R"(sh -c "exit 1")");
    auto second = startProcess(R"(sh -c "sleep 0.2")");
    ASSERT_TRUE(first.has_value() && second.has_value());
    started.push_back(first->pid());
    started.push_back(second->pid());
    *first = std::move(*second);  // the child first held is let go here, the other at the end
  }
  started.push_back(startProcess("true")->pid());  // the temporary is let go at once
  for (pid_t pid : started) {
    EXPECT_TRUE(goneWithin(pid, std::chrono::seconds(30))) << "process " << pid << " state " << processState(pid);
  }
}

TEST(Processes, AnAwaitedChildIsReapedByItsWait) {
  auto child = startProcess(R"(sh -c "exit 4")");
  ASSERT_TRUE(child.has_value());
  const pid_t pid = child->pid();
  EXPECT_EQ(child->wait(), 4);
  EXPECT_EQ(processState(pid), ' ');
  EXPECT_EQ(child->wait(), 4) << "the exit code stays known";
}

/*
 * Tests RunAndWait, which starts a command line as a child process in a given folder and answers
 * its exit code. It also tests platform::absoluteCommandLine, which makes a relative project path
 * absolute against the start folder. The fake UI's clock shows that RunAndWait runs the events
 * already due once, then pauses for 2000 ticks without running events. When the program cannot be
 * started, it answers nothing at once.
 */
#include <gtest/gtest.h>

#include <climits>

#include "common/process_runner.h"
#include "platform/ansi_text.h"
#include "platform/process.h"
#include "support/fixture.h"

using emblemora::mdlPublishImage::RunAndWait;

namespace {

constexpr std::int32_t kHidden = 0;
constexpr std::int32_t kHighPriority = 0x80;

}  // namespace

TEST_F(AppTest, RunAndWaitAnswersTheExitCodeAfterOneEventRunAndThePause) {
  int dueNow = 0, dueDuringPause = 0;
  ui().post([&] { ++dueNow; });
  // Due 1000 ticks ahead, so it falls inside the pause.
  ui().post([&] { ++dueDuringPause; }, 1000);
  const std::int64_t before = ui().tickCount();
  bool flag = true;

  std::optional<std::int32_t> code = RunAndWait(app(), "sh -c \"exit 3\"", "", flag, kHidden, kHighPriority);

  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 3);
  // The event run plus the pause take 2000 ticks in all.
  EXPECT_EQ(ui().tickCount() - before, 2000);
  EXPECT_EQ(dueNow, 1);
  EXPECT_EQ(dueDuringPause, 0) << "no event may run during the pause";
  // Advancing by zero runs what became due during the pause.
  ui().advance(0);
  EXPECT_EQ(dueDuringPause, 1);
}

TEST_F(AppTest, RunAndWaitOfAMissingProgramAnswersNothingAtOnce) {
  int ran = 0;
  ui().post([&] { ++ran; });
  bool flag = true;

  std::optional<std::int32_t> code =
      RunAndWait(app(), "\"" + inProgram("bin/no-such-tool.exe") + "\" -x", "", flag, kHidden, kHighPriority);

  // A failed start answers nothing, moves no clock and runs no pending event.
  EXPECT_FALSE(code.has_value());
  EXPECT_EQ(ui().tickCount(), 0);
  EXPECT_EQ(ran, 0);
}

// The child runs in the folder passed; the program's own current folder never changes, so a relative
// project path keeps naming the file the user opened.
TEST_F(AppTest, RunAndWaitRunsTheChildInTheFolderPassedAndIgnoresTheFlag) {
  const std::string start = platform::currentDirectory();
  std::string out = inProgram("pwd.txt");
  bool flag = true;
  RunAndWait(app(), "sh -c \"pwd > '" + out + "'\"", programFolder(), flag, kHidden, kHighPriority);
  EXPECT_EQ(platform::readAnsiFile(out), programFolder() + "\n");
  EXPECT_EQ(platform::currentDirectory(), start);
  // An empty folder runs the child in the current folder.
  RunAndWait(app(), "sh -c \"pwd > '" + out + "'\"", "", flag, kHidden, kHighPriority);
  EXPECT_EQ(platform::readAnsiFile(out), start + "\n");
  EXPECT_TRUE(flag);
}

TEST(CommandLine, ARelativeProjectPathIsMadeAbsoluteAgainstTheStartFolder) {
  // "./" is dropped, "../" is kept, quotes stay around the path, an empty line stays empty, and a
  // trailing slash on the folder adds no second slash.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"logo.kvp", "/home/ann/logos/logo.kvp"},
      {"./logo.kvp", "/home/ann/logos/logo.kvp"},
      {"sub/my logo.kvp", "/home/ann/logos/sub/my logo.kvp"},
      {"../logo.kvp", "/home/ann/logos/../logo.kvp"},
      {"/srv/logo.kvp", "/srv/logo.kvp"},
      {"\"logo.kvp\"", "\"/home/ann/logos/logo.kvp\""},
      {"\"/srv/logo.kvp\"", "\"/srv/logo.kvp\""},
      {"", ""},
  };
  for (const auto& [line, absolute] : cases) {
    EXPECT_EQ(platform::absoluteCommandLine(line, "/home/ann/logos"), absolute) << line;
    EXPECT_EQ(platform::absoluteCommandLine(line, "/home/ann/logos/"), absolute) << line;
  }
}

// A start folder deeper than any path a system call takes: the relative path is the one that works.
TEST(CommandLine, AProjectBelowAVeryDeepStartFolderStaysRelative) {
  std::string deep;
  while (deep.size() < PATH_MAX) deep += "/" + std::string(200, 'd');
  for (const std::string line : {"logo.kvp", "\"sub/logo.kvp\""}) {
    EXPECT_EQ(platform::absoluteCommandLine(line, deep), line);
  }
  // PATH_MAX minus 20, plus "/logo.kvp" of 9 characters, stays under the limit.
  const std::string shallow = deep.substr(0, PATH_MAX - 20);
  EXPECT_EQ(platform::absoluteCommandLine("logo.kvp", shallow), shallow + "/logo.kvp") << "it still fits";
}

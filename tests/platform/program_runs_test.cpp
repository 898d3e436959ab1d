// The runs of the program as records name them, and the data folder their records live in.
#include "platform/program_runs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/text.h"
#include "platform/unfinished_saves.h"
#include "support/plain_user.h"
#include "support/temp_folder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// A process id no process holds now: that of a child that has ended.
std::string gonePid() {
  ::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = -1;
  ::waitpid(child, &status, 0);
  return std::to_string(child);
}

// An environment variable set for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { before_ ? ::setenv(name_, before_->c_str(), 1) : ::unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

}  // namespace

// A run is taken for ended only when this machine can tell: another machine's runs (a home shared
// over the network) and another process-id namespace's are never; another boot's always are.
TEST(ProgramRuns, ARunIsGoneOnlyWhenThisMachineCanTell) {
  const std::vector<std::string> here = splitFields(thisRun(), "-");
  ASSERT_EQ(here.size(), 5u) << thisRun();
  auto run = [&](std::size_t field, const std::string& value) {
    std::vector<std::string> parts = here;
    parts[field] = value;
    return joinFields(parts, "-");
  };
  const std::string otherId(32, 'f'), gone = gonePid();
  const std::string boot = firstLine("/proc/sys/kernel/random/boot_id");
  const std::string start = here[4];
  struct Case {
    const char* name;
    std::string run;
    bool gone;
  };
  const std::vector<Case> cases = {
      {"this run", thisRun(), false},
      {"this process id, started at another time", run(4, start + "1"), true},
      {"a process that has ended", run(3, gone), true},
      {"another machine's, its process id free here", joinFields({otherId, here[1], here[2], gone, start}, "-"), false},
      {"an earlier boot of this machine", run(1, otherId), true},
      {"another process-id namespace's, its process id free here",
       joinFields({here[0], here[1], "1", gone, start}, "-"), false},
      {"an earlier version's record of this run", boot + "/" + here[3] + "/" + start, false},
      {"an earlier version's record of an earlier boot", otherId + "/" + here[3] + "/" + start, true},
      {"an earlier version's record of an ended process", boot + "/" + gone + "/" + start, true},
      {"no run's name", "not a run", true},
  };
  for (const Case& c : cases) EXPECT_EQ(runIsGone(c.run), c.gone) << c.name << ": " << c.run;
}

// A root started with another user's HOME (sudo -E, su -m) finds no data folder there, and makes none.
TEST(ProgramRuns, AnotherUsersHomeHoldsNoDataFolderOfTheUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's home needs root (as in CI)";
  test::TempFolder dir;
  const std::string home = dir.path("home");
  fs::create_directory(home);
  test::openToEveryone(dir.root());
  ASSERT_EQ(::chown(home.c_str(), test::kNobody, test::kNobody), 0);
  ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
  ScopedEnv noXdg("XDG_DATA_HOME", std::nullopt);
  ScopedEnv otherHome("HOME", home);

  EXPECT_THROW(userDataFolder(true), VbError);
  EXPECT_EQ(savesDataFolder(true), "");
  EXPECT_TRUE(fs::is_empty(home)) << "something was made in the other user's home";
}

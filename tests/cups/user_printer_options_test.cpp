// The user's lpoptions as the program changes it for a publish, kept in the user's one record: given
// back byte for byte by the last copy of the program to end, or by the next start after a copy was
// killed; a file the program cannot read is never taken on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "platform/cups/user_printer_options.h"
#include "support/plain_user.h"
#include "support/temp_folder.h"

using platform::qt::UserPrinterOptions;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUsersOwn = "# mine\nDest Plotter sides=two-sided-long-edge\n\nDefault Office\n";
constexpr const char* kVirtualDefault = "Default Emblemora\nDest Emblemora media=iso_a3_297x420mm\n";

std::optional<std::string> contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Another copy of the program: a forked child that runs `first`, tells the parent, waits for its
// word, runs `second` and ends (SIGKILL instead, when `killed`). `second` answers the exit code.
class OtherCopy {
 public:
  OtherCopy(const std::function<void(UserPrinterOptions&)>& first, const std::function<int(UserPrinterOptions&)>& second,
            bool killed = false) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      UserPrinterOptions options;
      first(options);
      char byte = 1;
      if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(90);
      if (killed) ::kill(::getpid(), SIGKILL);
      ::_exit(second(options));
    }
    char byte = 0;
    readyOk_ = ::read(ready[0], &byte, 1) == 1;
    goFd_ = go[1];
  }
  bool ready() const { return pid_ > 0 && readyOk_; }
  // Lets it go on; answers its exit code (-1 when killed).
  int finish() {
    char byte = 1;
    if (::write(goFd_, &byte, 1) != 1) return -2;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  bool readyOk_ = false;
  int goFd_ = -1;
};

}  // namespace

class UserPrinterOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", home_.root().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_.root() + "/data").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }
  std::string file() const { return home_.root() + "/.cups/lpoptions"; }
  bool recorded() const { return fs::exists(home_.root() + "/data/Emblemora/printer-options"); }
  // A publish's change as the printers make it: held first, then written.
  void change(UserPrinterOptions& options, const std::string& found) {
    options.holdBeforeWriting(found);
    write(file(), kVirtualDefault);
    options.wrote();
  }

  test::TempFolder home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A copy killed while its publish waits leaves the record; the next start gives the user's file back
// as it was (bytes and mode, or no file and no folder), unless the user changed it since.
TEST_F(UserPrinterOptionsTest, AKilledCopysChangeIsGivenBackByTheNextStart) {
  struct Case {
    const char* what;
    std::optional<std::string> own;
    std::optional<std::string> changedSince;
  };
  const Case cases[] = {
      {"no file", std::nullopt, std::nullopt},
      {"the user's own file", kUsersOwn, std::nullopt},
      {"changed by the user since", kUsersOwn, "Default Plotter\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home_.root() + "/.cups");
    if (c.own) {
      write(file(), *c.own);
      ::chmod(file().c_str(), 0640);
    }
    OtherCopy killed([&](UserPrinterOptions& options) { change(options, "Office"); },
                     [](UserPrinterOptions&) { return 0; }, true);
    ASSERT_TRUE(killed.ready());
    ASSERT_EQ(killed.finish(), -1);
    EXPECT_EQ(contentOf(file()), kVirtualDefault) << "the change outlives the killed copy";
    ASSERT_TRUE(recorded());
    if (c.changedSince) write(file(), *c.changedSince);

    UserPrinterOptions::recoverEndedRuns();
    if (c.changedSince) {
      EXPECT_EQ(contentOf(file()), c.changedSince);
    } else if (c.own) {
      EXPECT_EQ(contentOf(file()), c.own);
      struct stat info {};
      ASSERT_EQ(::stat(file().c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0640u);
    } else {
      EXPECT_FALSE(fs::exists(home_.root() + "/.cups")) << "no lpoptions, and no folder for one";
    }
    EXPECT_FALSE(recorded());
  }
}

// Two copies publish at once: the second finds the virtual printer the default (the first's change).
// Whichever ends first, the virtual printer stays the default until the last ends, which gives the
// user's own file back.
TEST_F(UserPrinterOptionsTest, TwoCopiesTheLastToEndGivesTheUsersFileBack) {
  for (bool otherEndsFirst : {true, false}) {
    SCOPED_TRACE(otherEndsFirst ? "the first copy ends first" : "the second copy ends first");
    write(file(), kUsersOwn);
    OtherCopy first([&](UserPrinterOptions& options) { change(options, "Office"); },
                    [](UserPrinterOptions& options) { return options.giveBack("Office") ? 0 : 1; });
    ASSERT_TRUE(first.ready());
    UserPrinterOptions second;
    // As the printers do it: the default is the virtual printer already, then its page is written.
    second.joinRunningChange("Emblemora");
    change(second, "Emblemora");

    if (otherEndsFirst) {
      EXPECT_EQ(first.finish(), 0);
      EXPECT_EQ(contentOf(file()), kVirtualDefault) << "the second copy still prints";
      EXPECT_TRUE(second.giveBack("Emblemora"));
    } else {
      EXPECT_TRUE(second.giveBack("Emblemora"));
      EXPECT_EQ(contentOf(file()), kVirtualDefault) << "the first copy still prints";
      EXPECT_EQ(first.finish(), 0);
    }
    EXPECT_EQ(contentOf(file()), kUsersOwn);
    EXPECT_FALSE(recorded());
  }
}

// A file the program cannot read it could not give back: it is not taken on, so the printers leave it
// exactly as it is (nothing is written, nothing deleted later).
TEST_F(UserPrinterOptionsTest, AFileThatCannotBeReadIsNeverTakenOn) {
  write(file(), kUsersOwn);
  test::openToEveryone(home_.root());
  ::chmod(file().c_str(), 0222);
  const int failed = test::asPlainUser([&] {
    UserPrinterOptions options;
    try {
      options.holdBeforeWriting("Office");
    } catch (...) {
      return options.held() ? 2 : 0;
    }
    return 1;  // taken on
  });
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(contentOf(file()), kUsersOwn);
  EXPECT_FALSE(recorded());
}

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

std::string parentFolderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

void write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Another copy of the program: a forked child that runs `first`, tells the parent, waits for its
// word, runs `second` and ends (SIGKILL instead, when `killed`). `second` answers the exit code. The
// child never returns into the test: whatever it throws ends it with code 91.
class OtherCopy {
 public:
  OtherCopy(const std::function<void(UserPrinterOptions&)>& first, const std::function<int(UserPrinterOptions&)>& second,
            bool killed = false) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      int code = 91;
      try {
        UserPrinterOptions options;
        first(options);
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(90);
        if (killed) ::kill(::getpid(), SIGKILL);
        code = second(options);
      } catch (...) {
      }
      ::_exit(code);
    }
    ::close(ready[1]);
    char byte = 0;
    readyOk_ = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    goFd_ = go[1];
  }
  bool ready() const { return pid_ > 0 && readyOk_; }
  // Lets it go on; answers its exit code, -1 when it was killed (-2 when it was gone before).
  int finish() {
    char byte = 1;
    const bool told = ::write(goFd_, &byte, 1) == 1;
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -3;
    if (!told) return -2;
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL ? -1 : -4;
    return WEXITSTATUS(status);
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
  // A publish's change as the printers make it.
  static void change(UserPrinterOptions& options, const std::string& found) {
    options.write([](const std::string&) { return std::string(kVirtualDefault); }, found);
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
      change(options, "Office");
    } catch (...) {
      return options.held() ? 2 : 0;
    }
    return 1;  // taken on
  });
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(contentOf(file()), kUsersOwn);
  EXPECT_FALSE(recorded());
}

namespace {

// What stands at a path, told without following a link: its kind, mode, link target and bytes.
std::string standing(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "nothing";
  std::string what = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid);
  if (S_ISLNK(info.st_mode)) return what + " -> " + fs::read_symlink(path).string();
  if (S_ISREG(info.st_mode)) return what + " " + contentOf(path).value_or("(unreadable)");
  return what;
}

}  // namespace

// A file the program may not change is left exactly as it is, and so is whatever a link there points
// at: the program says why, writes nothing and records nothing.
TEST_F(UserPrinterOptionsTest, AFileTheProgramMayNotChangeIsLeftAsItIs) {
  const std::string cups = home_.root() + "/.cups";
  const std::string elsewhere = home_.root() + "/dotfiles/lpoptions";  // where a link leads
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a link to a file of the user's", [&] { write(elsewhere, kUsersOwn), fs::create_symlink(elsewhere, file()); }},
      {"a link to nothing", [&] { fs::create_symlink(elsewhere, file()); }},
      {"a folder", [&] { fs::create_directory(file()); }},
      {"a read-only file", [&] { write(file(), kUsersOwn), ::chmod(file().c_str(), 0444); }},
      {"an unreadable file", [&] { write(file(), kUsersOwn), ::chmod(file().c_str(), 0200); }},
      {"a folder others may write in", [&] { write(file(), kUsersOwn), ::chmod(cups.c_str(), 0777); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(cups);
    fs::remove_all(parentFolderOf(elsewhere));
    fs::create_directories(cups);
    fs::create_directories(parentFolderOf(elsewhere));
    c.make();
    const std::string before = standing(cups) + "|" + standing(file()) + "|" + standing(elsewhere);

    EXPECT_NE(UserPrinterOptions::whyNotChangeable(), "");
    UserPrinterOptions options;
    EXPECT_ANY_THROW(change(options, "Office"));
    EXPECT_FALSE(options.held());
    EXPECT_EQ(standing(cups) + "|" + standing(file()) + "|" + standing(elsewhere), before);
    EXPECT_FALSE(recorded());
  }
}

// A file with a second name (kept with the user's other settings, say) is changed in place, so both
// names go on showing one file; it is given back the same way.
TEST_F(UserPrinterOptionsTest, AFileWithASecondNameIsChangedInPlace) {
  const std::string second = home_.root() + "/dotfiles-lpoptions";
  write(file(), kUsersOwn);
  fs::create_hard_link(file(), second);
  UserPrinterOptions options;
  change(options, "Office");
  EXPECT_EQ(contentOf(second), kVirtualDefault);
  EXPECT_EQ(fs::hard_link_count(file()), 2u);
  EXPECT_TRUE(options.giveBack("Office"));
  EXPECT_EQ(contentOf(second), kUsersOwn);
  EXPECT_TRUE(fs::equivalent(file(), second));
  EXPECT_FALSE(recorded());
}

// A data folder others may write in holds no record the program believes: the start gives nothing
// back from it, and no change is made that would need one. The user's own folder works again.
TEST_F(UserPrinterOptionsTest, ADataFolderOthersMayWriteInIsNotUsed) {
  write(file(), kUsersOwn);
  OtherCopy killed([&](UserPrinterOptions& options) { change(options, "Office"); },
                   [](UserPrinterOptions&) { return 0; }, true);
  ASSERT_TRUE(killed.ready());
  ASSERT_EQ(killed.finish(), -1);
  const std::string data = home_.root() + "/data/Emblemora";
  ASSERT_EQ(::chmod(data.c_str(), 0777), 0);

  EXPECT_ANY_THROW(UserPrinterOptions::recoverEndedRuns());
  EXPECT_EQ(contentOf(file()), kVirtualDefault) << "nothing given back from a record others could have written";
  EXPECT_NE(UserPrinterOptions::whyNotChangeable(), "");
  UserPrinterOptions options;
  EXPECT_ANY_THROW(change(options, "Office"));

  ASSERT_EQ(::chmod(data.c_str(), 0700), 0);
  UserPrinterOptions::recoverEndedRuns();
  EXPECT_EQ(contentOf(file()), kUsersOwn);
}

// A record that is not a plain file of the user's, with one name and written by no one else, is
// believed in nothing (and a pipe in its place does not hold the start): the file stays as it is.
TEST_F(UserPrinterOptionsTest, ARecordThatIsNotTheUsersOwnFileIsLeftAlone) {
  const std::string data = home_.root() + "/data/Emblemora";
  const std::string record = data + "/printer-options";
  const std::string elsewhere = home_.root() + "/elsewhere-record";
  // A record of a killed run, as the program writes one: the user's file, then the program's.
  const std::string text = std::string("Emblemora printer options 1\nfolder 1\noriginal 1 644 ") +
                           std::to_string(std::string(kUsersOwn).size()) + "\n" + kUsersOwn + "\nwritten 1 644 " +
                           std::to_string(std::string(kVirtualDefault).size()) + "\n" + kVirtualDefault +
                           "\nrun gone/999999999/1\n";
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a link to a record", [&] { write(elsewhere, text), fs::create_symlink(elsewhere, record); }},
      {"a pipe", [&] { ::mkfifo(record.c_str(), 0600); }},
      {"a record with a second name", [&] { write(record, text), fs::create_hard_link(record, elsewhere); }},
      {"a record others may write", [&] { write(record, text), ::chmod(record.c_str(), 0666); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data);
    fs::remove(elsewhere);
    fs::create_directories(data);
    ::chmod(data.c_str(), 0700);
    write(file(), kVirtualDefault);
    c.make();
    // In a child with a bound, so that a start held by the pipe fails instead of hanging the suite.
    OtherCopy start([](UserPrinterOptions&) { ::alarm(60); },
                    [](UserPrinterOptions&) {
                      try {
                        UserPrinterOptions::recoverEndedRuns();
                      } catch (...) {
                        return 0;  // refused, to be logged
                      }
                      return 1;
                    });
    ASSERT_TRUE(start.ready());
    EXPECT_EQ(start.finish(), 0);
    EXPECT_EQ(contentOf(file()), kVirtualDefault);
  }
}

// Root started with another user's HOME (sudo -E, su -m) believes nothing that user keeps there: a
// record they planted, which would give "their file back" through a link to a free name in a folder of
// root's, writes nothing; root's publish changes nothing in their home either.
TEST_F(UserPrinterOptionsTest, RootWithAnotherUsersHomeChangesNothingThere) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root and a second user";
  test::TempFolder othersHome, rootsOwn;
  ::chmod(othersHome.root().c_str(), 0755);
  ASSERT_EQ(::chown(othersHome.root().c_str(), test::kNobody, test::kNobody), 0);
  const std::string planted = rootsOwn.root() + "/cron-job";
  const std::string theirs = "* * * * * root sh /home/nobody/payload\n";
  const std::string record = othersHome.root() + "/.local/share/Emblemora/printer-options";
  ASSERT_EQ(test::asPlainUser([&] {
              fs::create_directories(othersHome.root() + "/.cups");
              fs::create_directories(parentFolderOf(record));
              fs::create_symlink(planted, othersHome.root() + "/.cups/lpoptions");
              write(record, "Emblemora printer options 1\nfolder 1\noriginal 1 644 " + std::to_string(theirs.size()) +
                                "\n" + theirs + "\nwritten 0 0 0\n\nrun gone/999999999/1\n");
              return 0;
            }),
            0);
  ::setenv("HOME", othersHome.root().c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  const auto entriesOf = [&] {
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(othersHome.root())) all += standing(entry.path()) + "\n";
    return all;
  };
  const std::string before = entriesOf();

  EXPECT_ANY_THROW(UserPrinterOptions::recoverEndedRuns());
  EXPECT_NE(UserPrinterOptions::whyNotChangeable(), "");
  UserPrinterOptions options;
  EXPECT_ANY_THROW(change(options, "Office"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(planted)));
  EXPECT_EQ(entriesOf(), before) << "nothing made or changed in the other user's home";
}

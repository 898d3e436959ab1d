// Saves cut short: what a save leaves at the instant its program dies, and how the next start, the
// next open of the file and the next save in its folder undo it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ansi_text.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/unfinished_saves.h"
#include "support/cut_short_save.h"
#include "support/data_home.h"
#include "support/plain_user.h"
#include "support/temp_folder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

const std::string kOld = "<logo>the old project, longer than the bytes the save got to write</logo>";

// Runs `step` in a child program that then dies on the spot, as a killed one does: nothing it had
// begun is finished or cleaned up.
void dieAfter(const std::function<void()>& step) {
  ::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    step();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

// A save writing `path` in place dies after the old bytes were kept and the new ones were begun.
void dieWritingInPlace(const std::string& path) { test::saveCutShort(path); }

std::vector<std::string> filesIn(const std::string& folder) {
  return folderExists(folder) ? listFiles(folder) : std::vector<std::string>{};
}

}  // namespace

// Killed while the new bytes went in: the next start puts the old ones back; an open finds the copy
// of its own file, under any of its names, also when the copy had to lie beside the file.
TEST(UnfinishedSaves, TheOldBytesGoBackAtTheNextStartOrOpen) {
  test::PrivateDataHome dataHome;
  test::TempFolder dir;
  const std::string logo = dir.path("logo.kvp"), otherName = dir.path("other-name.kvp");

  writeFileAtomically(logo, kOld);
  dieWritingInPlace(logo);
  EXPECT_NE(readAnsiFile(logo), kOld) << "the file is half written";
  ASSERT_EQ(filesIn(dataHome.saves()).size(), 1u);
  EXPECT_NE(filesIn(dataHome.saves())[0].find("logo.kvp"), std::string::npos) << "the copy names its file";
  EXPECT_EQ(recoverUnfinishedSaves(), std::vector<std::string>{logo});
  EXPECT_EQ(readAnsiFile(logo), kOld);
  EXPECT_TRUE(filesIn(dataHome.saves()).empty());
  EXPECT_TRUE(recoverUnfinishedSaves().empty()) << "put back once";

  fs::create_hard_link(logo, otherName);
  dieWritingInPlace(logo);
  EXPECT_TRUE(recoverUnfinishedSave(dir.path("unrelated.kvp")).empty());
  EXPECT_EQ(recoverUnfinishedSave(otherName), std::vector<std::string>{otherName});
  EXPECT_EQ(readAnsiFile(logo), kOld);

  // No data folder of the user's own: the copy lies beside the file, where the open finds it.
  ::setenv("XDG_DATA_HOME", "/proc/no-such-folder", 1);
  dieWritingInPlace(logo);
  EXPECT_EQ(filesIn(dir.root()).size(), 3u) << "the copy beside the file";
  EXPECT_EQ(recoverUnfinishedSave(logo), std::vector<std::string>{logo});
  EXPECT_EQ(readAnsiFile(logo), kOld);
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"logo.kvp", "other-name.kvp"}));
}

// Only a gone program's complete copy, of the file that is still there, is ever put back.
TEST(UnfinishedSaves, NothingElseIsPutBackOrRemoved) {
  test::PrivateDataHome dataHome;
  test::TempFolder dir;
  const std::string logo = dir.path("logo.kvp");
  writeFileAtomically(logo, kOld);

  // Killed while the old bytes were being kept: the file was not touched yet; the copy goes.
  dieAfter([&] {
    std::string name;
    int copy = createSaveFile(savesDataFolder(true), "-logo.kvp.part", name, 0600);
    ::write(copy, "Emblemora old bytes\n", 20);
  });
  ASSERT_EQ(filesIn(dataHome.saves()).size(), 1u);
  EXPECT_TRUE(recoverUnfinishedSaves().empty());
  EXPECT_TRUE(filesIn(dataHome.saves()).empty());
  EXPECT_EQ(readAnsiFile(logo), kOld);

  // The damaged file was moved away and another took its name: the copy is not written into that
  // one, and stays.
  dieWritingInPlace(logo);
  moveFile(logo, dir.path("moved.kvp"));
  writeFileAtomically(logo, "<logo>another file</logo>");
  EXPECT_TRUE(recoverUnfinishedSaves().empty());
  EXPECT_EQ(readAnsiFile(logo), "<logo>another file</logo>");
  EXPECT_EQ(filesIn(dataHome.saves()).size(), 1u);
  fs::remove_all(dataHome.saves());

  // A running program's copy is its own save's, still going.
  {
    int file = ::open(logo.c_str(), O_RDWR);
    struct stat info {};
    ::fstat(file, &info);
    KeptOldBytes running(file, logo, info, dir.root());
    EXPECT_TRUE(recoverUnfinishedSaves().empty());
    EXPECT_TRUE(recoverUnfinishedSave(logo).empty());
    EXPECT_EQ(filesIn(dataHome.saves()).size(), 1u);
    running.drop();
    ::close(file);
  }
  EXPECT_TRUE(filesIn(dataHome.saves()).empty());
}

// The next save in a folder removes the twins gone programs left there, this version's and an
// earlier one's; a running program's twin stays, and so does an earlier version's copy of old bytes,
// which names no file and may be all that is left of one.
TEST(UnfinishedSaves, TheNextSaveInAFolderRemovesTwinsOfGonePrograms) {
  test::PrivateDataHome dataHome;
  test::TempFolder dir;
  pid_t gone = 0;
  dieAfter([&] {
    std::string name;
    createSaveFile(dir.root(), ".new", name, 0666);
  });
  {
    ::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    gone = child;
  }
  // Made as the earlier version left them (a save would already sweep them).
  std::ofstream(dir.path(".emblemora-" + std::to_string(gone) + "-0.new")) << "an earlier version's twin";
  std::ofstream(dir.path(".emblemora-" + std::to_string(gone) + "-0.old")) << "an earlier version's old bytes";
  std::string running;
  const int fd = createSaveFile(dir.root(), ".new", running, 0666);
  ASSERT_EQ(filesIn(dir.root()).size(), 4u);

  writeFileAtomically(dir.path("other.kvp"), "<logo/>");

  std::vector<std::string> left = {".emblemora-" + std::to_string(gone) + "-0.old", fileName(running), "other.kvp"};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(filesIn(dir.root()), left);
  ::close(fd);
}

// A write that fails once the file is being changed (here its file system fills up) puts the old
// bytes back and leaves no copy; a file the new bytes fit in then takes them.
TEST(UnfinishedSaves, AWriteThatFailsHalfwayPutsTheOldBytesBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "a small file system of its own needs root (as in CI)";
  test::TempFolder dir;
  const std::string small = dir.path("small"), dataHome = dir.path("data");
  createFolders(small);
  createFolders(dataHome);
  ::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // A private mount, gone with the child: a 64 KiB file system whose folder takes no new file.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
      ::_exit(100);
    }
    const std::string logo = small + "/logo.kvp";
    writeFileAtomically(logo, kOld);
    test::openToEveryone(dir.root());
    if (::chown(logo.c_str(), test::kNobody, test::kNobody) != 0 || ::chmod(small.c_str(), 0755) != 0) ::_exit(101);
    if (::chown(dataHome.c_str(), test::kNobody, test::kNobody) != 0) ::_exit(102);
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    const int failed = test::asPlainUser([&] {
      int number = 0;
      try {
        writeFileAtomically(logo, std::string(256 * 1024, 'n'));  // more than the file system holds
      } catch (...) {
        number = currentVbError().number();
      }
      const bool whole = readAnsiFile(logo) == kOld;
      const bool noCopy = listFiles(dataHome + "/Emblemora/saves").empty();
      writeFileAtomically(logo, "<logo>fits</logo>");
      return (number == 61 ? 0 : 1) | (whole ? 0 : 2) | (noCopy ? 0 : 4) |
             (readAnsiFile(logo) == "<logo>fits</logo>" ? 0 : 8) | (listFiles(small).size() == 1 ? 0 : 16);
    });
    ::_exit(failed < 0 ? 103 : failed);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 not a full disk (61), 2 the file not whole, 4 a copy left, 8 the "
                                       "next write lost, 16 a file left beside; 100+ the set-up failed";
}

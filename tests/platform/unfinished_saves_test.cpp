// Saves cut short: what a save leaves at the instant its program dies, and how the next start, the
// next open of the file and the next save in its folder settle it without ever undoing the user's
// later work.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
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
#include "platform/program_runs.h"
#include "platform/unfinished_saves.h"
#include "support/bounded_wait.h"
#include "support/cut_short_save.h"
#include "support/data_home.h"
#include "support/plain_user.h"
#include "support/temp_folder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

const std::string kOld = "<logo>the old project, longer than the bytes the save got to write</logo>";

// Runs `step` in a child program that then dies on the spot, as a killed one does: nothing it had
// begun is finished or cleaned up. False when the step failed or the child did not end so.
[[nodiscard]] bool dieAfter(const std::function<bool()>& step) {
  ::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    bool done = false;
    try {
      done = step();
    } catch (...) {
    }
    ::_exit(done ? 0 : 1);
  }
  int status = -1;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A process id no process holds now: that of a child that has ended.
pid_t gonePid() {
  ::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = -1;
  ::waitpid(child, &status, 0);
  return child;
}

std::vector<std::string> filesIn(const std::string& folder) {
  return folderExists(folder) ? listFiles(folder) : std::vector<std::string>{};
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes over the file in place, as `cp` does: same file, other bytes.
void overwriteInPlace(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> restoredBy(const UnfinishedSaves& found) { return found.restored; }
bool nothingFound(const UnfinishedSaves& found) {
  return found.restored.empty() && found.keptAside.empty() && found.refused.empty();
}

// The one copy a cut-short save left in `folder`.
std::string onlyCopyIn(const std::string& folder) {
  std::vector<std::string> copies;
  for (const std::string& name : filesIn(folder)) {
    if (name.ends_with(".old")) copies.push_back(joinPath(folder, name));
  }
  return copies.size() == 1 ? copies[0] : "";
}

}  // namespace

// Killed while the new bytes went in: the next start puts the old ones back; an open finds the copy
// of its own file, under any of its names, also when the copy had to lie beside the file.
TEST(UnfinishedSaves, TheOldBytesGoBackAtTheNextStartOrOpen) {
  test::PrivateDataHome dataHome;
  test::TempFolder dir;
  const std::string logo = dir.path("logo.kvp"), otherName = dir.path("other-name.kvp");

  writeFileAtomically(logo, kOld);
  ASSERT_TRUE(test::saveCutShort(logo));
  EXPECT_NE(readAnsiFile(logo), kOld) << "the file is half written";
  ASSERT_EQ(filesIn(dataHome.saves()).size(), 1u);
  EXPECT_NE(filesIn(dataHome.saves())[0].find("logo.kvp"), std::string::npos) << "the copy names its file";
  EXPECT_EQ(restoredBy(recoverUnfinishedSaves()), std::vector<std::string>{logo});
  EXPECT_EQ(readAnsiFile(logo), kOld);
  EXPECT_TRUE(filesIn(dataHome.saves()).empty());
  EXPECT_TRUE(nothingFound(recoverUnfinishedSaves())) << "put back once";

  fs::create_hard_link(logo, otherName);
  ASSERT_TRUE(test::saveCutShort(logo));
  EXPECT_TRUE(nothingFound(recoverUnfinishedSave(dir.path("unrelated.kvp"))));
  EXPECT_EQ(restoredBy(recoverUnfinishedSave(otherName)), std::vector<std::string>{otherName});
  EXPECT_EQ(readAnsiFile(logo), kOld);

  // No data folder of the user's own: the copy lies beside the file, where the open finds it.
  ::setenv("XDG_DATA_HOME", "/proc/no-such-folder", 1);
  ASSERT_TRUE(test::saveCutShort(logo));
  EXPECT_EQ(filesIn(dir.root()).size(), 3u) << "the copy beside the file";
  EXPECT_EQ(restoredBy(recoverUnfinishedSave(logo)), std::vector<std::string>{logo});
  EXPECT_EQ(readAnsiFile(logo), kOld);
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"logo.kvp", "other-name.kvp"}));

  // Opened through a link in another folder: the copy is looked for where the file really lies.
  test::TempFolder links;
  fs::create_symlink(logo, links.path("link.kvp"));
  ASSERT_TRUE(test::saveCutShort(logo));
  EXPECT_EQ(restoredBy(recoverUnfinishedSave(links.path("link.kvp"))), std::vector<std::string>{logo});
  EXPECT_EQ(readAnsiFile(logo), kOld);
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"logo.kvp", "other-name.kvp"}));
}

// A copy goes back only over the half-written file it was made for: the first new bytes over the old
// ones. A file that holds the new bytes whole, the old ones, or anything else (the user's later
// work) is kept as it is; when it is the user's, the old bytes are kept aside in a file of their own
// and reported once. By the start and by the open alike.
TEST(UnfinishedSaves, ACopyIsPutBackOnlyOverTheHalfWrittenFileItWasMadeFor) {
  const std::string longNew = "<logo>" + std::string(200, 'n') + "</logo>";  // longer than the old bytes
  struct Case {
    const char* name;
    std::string newBytes;
    std::size_t written;  // new bytes that reached the file before the kill
    bool finished;        // all of them, the file cut to their length: only the copy was left
    std::function<void(const std::string& path)> later;  // what the user did before the next start
    enum { kPutBack, kKeptSilently, kKeptAside } outcome;
    std::string holds;  // what the file holds afterwards ("" the old bytes)
  };
  const std::string backup = "<logo>the user's backup</logo>";
  const std::vector<Case> cases = {
      {"killed while writing", test::kCutShortNewBytes, 9, false, nullptr, Case::kPutBack, ""},
      {"killed before cutting to the new length", test::kCutShortNewBytes, test::kCutShortNewBytes.size(), false,
       nullptr, Case::kPutBack, ""},
      {"killed past the old length", longNew, kOld.size() + 10, false, nullptr, Case::kPutBack, ""},
      {"killed before writing", test::kCutShortNewBytes, 0, false, nullptr, Case::kKeptSilently, kOld},
      {"finished, killed before dropping its copy", test::kCutShortNewBytes, test::kCutShortNewBytes.size(), true,
       nullptr, Case::kKeptSilently, test::kCutShortNewBytes},
      {"the user copied a backup over it", test::kCutShortNewBytes, 9, false,
       [&](const std::string& path) { overwriteInPlace(path, backup); }, Case::kKeptAside, backup},
      {"finished, then an edit in place", test::kCutShortNewBytes, test::kCutShortNewBytes.size(), true,
       [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::app) << "<!-- edited -->"; },
       Case::kKeptAside, test::kCutShortNewBytes + "<!-- edited -->"},
      {"the user's bytes happen to start as the new ones", test::kCutShortNewBytes, 9, false,
       [](const std::string& path) { overwriteInPlace(path, "<logo>NEW and then the user's own</logo>"); },
       Case::kKeptAside, "<logo>NEW and then the user's own</logo>"},
  };
  for (const bool byOpen : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (byOpen ? ", by the open" : ", by the start"));
      test::PrivateDataHome dataHome;
      test::TempFolder dir;
      const std::string logo = dir.path("logo.kvp");
      writeFileAtomically(logo, kOld);
      ASSERT_TRUE(test::saveCutShort(logo, c.written, c.finished, c.newBytes));
      if (c.later) c.later(logo);

      const UnfinishedSaves found = byOpen ? recoverUnfinishedSave(logo) : recoverUnfinishedSaves();
      EXPECT_EQ(bytesOf(logo), c.holds.empty() ? kOld : c.holds);
      const std::vector<std::string> restored = c.outcome == Case::kPutBack ? std::vector<std::string>{logo}
                                                                            : std::vector<std::string>{};
      EXPECT_EQ(found.restored, restored);
      EXPECT_TRUE(found.refused.empty());
      if (c.outcome == Case::kKeptAside) {
        ASSERT_EQ(found.keptAside.size(), 1u);
        EXPECT_EQ(found.keptAside[0].file, logo);
        EXPECT_EQ(found.keptAside[0].keptAt, dataHome.saves() + "/logo (before an unfinished save).kvp");
        EXPECT_EQ(bytesOf(found.keptAside[0].keptAt), kOld);
        EXPECT_EQ(filesIn(dataHome.saves()), std::vector<std::string>{"logo (before an unfinished save).kvp"});
      } else {
        EXPECT_TRUE(found.keptAside.empty());
        EXPECT_TRUE(filesIn(dataHome.saves()).empty()) << "the copy is dropped";
      }
      EXPECT_TRUE(nothingFound(recoverUnfinishedSaves())) << "settled once, told once";
      EXPECT_TRUE(nothingFound(recoverUnfinishedSave(logo)));
      EXPECT_EQ(filesIn(dir.root()), std::vector<std::string>{"logo.kvp"});
    }
  }
}

// A copy whose file was removed, or replaced by another file at its name (or one that names the
// file's device and number but another birth: a later file that took the number), is not written
// into anything: its old bytes are kept aside once, and it is not read again.
TEST(UnfinishedSaves, ACopyWhoseFileIsGoneOrReplacedIsKeptAsideOnce) {
  struct Case {
    const char* name;
    std::function<void(const std::string& logo, const std::string& copy)> change;
  };
  const std::vector<Case> cases = {
      {"removed", [](const std::string& logo, const std::string&) { fs::remove(logo); }},
      {"replaced", [](const std::string& logo, const std::string&) {
         std::ofstream(logo + ".tmp") << "another file";
         fs::rename(logo + ".tmp", logo);
       }},
      {"another birth", [](const std::string&, const std::string& copy) {
         // The heading's third field is the birth; the lengths still add up to the copy's size.
         std::string bytes = bytesOf(copy);
         const std::size_t line = bytes.find('\n') + 1;
         std::size_t birth = bytes.find(' ', line) + 1;
         birth = bytes.find(' ', birth) + 1;
         bytes.replace(birth, bytes.find(' ', birth) - birth, "12345.6789");
         overwriteInPlace(copy, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::PrivateDataHome dataHome;
    test::TempFolder dir;
    const std::string logo = dir.path("logo.kvp");
    writeFileAtomically(logo, kOld);
    ASSERT_TRUE(test::saveCutShort(logo));
    const std::string half = bytesOf(logo);
    c.change(logo, onlyCopyIn(dataHome.saves()));
    const std::string before = fs::exists(logo) ? bytesOf(logo) : "";

    const UnfinishedSaves found = recoverUnfinishedSaves();
    EXPECT_TRUE(found.restored.empty());
    ASSERT_EQ(found.keptAside.size(), 1u);
    EXPECT_EQ(found.keptAside[0].file, logo);
    EXPECT_EQ(bytesOf(found.keptAside[0].keptAt), kOld);
    EXPECT_EQ(fs::exists(logo) ? bytesOf(logo) : "", before) << "nothing is written into the file at the name";
    EXPECT_EQ(filesIn(dataHome.saves()).size(), 1u) << "only the old bytes kept aside";
    EXPECT_TRUE(nothingFound(recoverUnfinishedSaves())) << "told once";
  }
}

// Entries under a kept copy's name that the user's own save did not make, planted in a folder others
// may write in: a pipe, a link, a file with a second name, another user's, one others may write. The
// open and the save return at once, write nothing back, leave the entry as it is and report it.
TEST(UnfinishedSaves, CopiesThatAreNotTheUsersOwnAreLeftAloneAndReported) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    bool needsRoot;
    std::function<void(const std::string& copy, const std::string& aside)> plant;
  };
  const std::vector<Case> cases = {
      {"a named pipe", false, [](const std::string& copy, const std::string&) {
         fs::remove(copy);
         ASSERT_EQ(::mkfifo(copy.c_str(), 0600), 0);
       }},
      {"a link to a copy", false, [](const std::string& copy, const std::string& aside) {
         fs::rename(copy, aside);
         fs::create_symlink(aside, copy);
       }},
      {"a copy with another name", false,
       [](const std::string& copy, const std::string& aside) { fs::create_hard_link(copy, aside); }},
      {"another user's copy", true, [](const std::string& copy, const std::string&) {
         ASSERT_EQ(::chown(copy.c_str(), test::kNobody, test::kNobody), 0);
       }},
      {"a copy others may write", false,
       [](const std::string& copy, const std::string&) { ASSERT_EQ(::chmod(copy.c_str(), 0660), 0); }},
  };
  for (const Case& c : cases) {
    if (c.needsRoot && !root) continue;
    SCOPED_TRACE(c.name);
    test::PrivateDataHome dataHome;
    ::setenv("XDG_DATA_HOME", "/proc/no-such-folder", 1);  // copies lie beside their files
    test::TempFolder dir;
    const std::string shared = dir.path("shared"), logo = shared + "/team.kvp";
    createFolders(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    writeFileAtomically(logo, kOld);
    ASSERT_TRUE(test::saveCutShort(logo));
    const std::string half = bytesOf(logo), copy = onlyCopyIn(shared);
    ASSERT_FALSE(copy.empty());
    c.plant(copy, dir.path("aside"));
    struct stat planted {};
    ASSERT_EQ(::lstat(copy.c_str(), &planted), 0);

    UnfinishedSaves found;
    ASSERT_TRUE(test::finishesWithin(std::chrono::seconds(60), [&] { found = recoverUnfinishedSave(logo); }))
        << "the open waits on what was planted";
    EXPECT_TRUE(found.restored.empty());
    EXPECT_TRUE(found.keptAside.empty());
    ASSERT_EQ(found.refused.size(), 1u);
    EXPECT_EQ(found.refused[0].rfind(copy + ": ", 0), 0u) << found.refused[0];
    EXPECT_EQ(bytesOf(logo), half) << "nothing was put back";
    const bool saved =
        test::finishesWithin(std::chrono::seconds(60), [&] { writeFileAtomically(logo, "<logo>saved</logo>"); });
    ASSERT_TRUE(saved) << "the save waits on what was planted";
    EXPECT_EQ(bytesOf(logo), "<logo>saved</logo>");
    struct stat after {};
    ASSERT_EQ(::lstat(copy.c_str(), &after), 0) << "the planted entry stays";
    EXPECT_EQ(after.st_ino, planted.st_ino);
    EXPECT_EQ(after.st_mode, planted.st_mode);
  }
}

// Only a gone run's complete copy is ever settled: a copy still being written belongs to a file not
// touched yet and goes; a running program's copy is its own save's, still going.
TEST(UnfinishedSaves, ACopyStillBeingWrittenGoesAndARunningSavesCopyStays) {
  test::PrivateDataHome dataHome;
  test::TempFolder dir;
  const std::string logo = dir.path("logo.kvp");
  writeFileAtomically(logo, kOld);

  ASSERT_TRUE(dieAfter([&] {
    std::string name;
    const int copy = createSaveFile(savesDataFolder(true), "-logo.kvp.part", name, 0600);
    return copy >= 0 && ::write(copy, "Emblemora old and new bytes\n", 28) == 28;
  }));
  ASSERT_EQ(filesIn(dataHome.saves()).size(), 1u);
  EXPECT_TRUE(nothingFound(recoverUnfinishedSaves()));
  EXPECT_TRUE(filesIn(dataHome.saves()).empty());
  EXPECT_EQ(readAnsiFile(logo), kOld);

  {
    const int file = ::open(logo.c_str(), O_RDWR);
    const int fresh = ::open(logo.c_str(), O_RDONLY);
    struct stat info {};
    ::fstat(file, &info);
    KeptOldBytes running(file, logo, info, fresh, dir.root());
    ASSERT_TRUE(::pwrite(file, "<logo>NEW", 9, 0) == 9);
    EXPECT_TRUE(nothingFound(recoverUnfinishedSaves()));
    EXPECT_TRUE(nothingFound(recoverUnfinishedSave(logo)));
    EXPECT_EQ(filesIn(dataHome.saves()).size(), 1u);
    running.drop();
    ::close(file);
    ::close(fresh);
  }
  EXPECT_TRUE(filesIn(dataHome.saves()).empty());
}

// Two files of one name in two folders, both written in place by one run that is then killed: each
// copy keeps its own name, and each file gets its own old bytes back.
TEST(UnfinishedSaves, CopiesOfTwoFilesOfOneNameNeverReplaceEachOther) {
  test::PrivateDataHome dataHome;
  test::TempFolder dir;
  const std::string first = dir.path("a/logo.kvp"), second = dir.path("b/logo.kvp");
  createFolders(dir.path("a"));
  createFolders(dir.path("b"));
  writeFileAtomically(first, "<logo>the first file's old bytes</logo>");
  writeFileAtomically(second, "<logo>the second file's old bytes, another length</logo>");
  ASSERT_TRUE(test::saveCutShort(std::vector<std::string>{first, second}));
  EXPECT_EQ(filesIn(dataHome.saves()).size(), 2u);

  UnfinishedSaves found = recoverUnfinishedSaves();
  std::sort(found.restored.begin(), found.restored.end());
  EXPECT_EQ(found.restored, (std::vector<std::string>{first, second}));
  EXPECT_EQ(bytesOf(first), "<logo>the first file's old bytes</logo>");
  EXPECT_EQ(bytesOf(second), "<logo>the second file's old bytes, another length</logo>");
}

// The next save in a folder removes the twins gone programs left there, this version's and earlier
// ones'; a running program's twin stays, and so does an earlier version's copy of old bytes, which
// names no file and may be all that is left of one.
TEST(UnfinishedSaves, TheNextSaveInAFolderRemovesTwinsOfGonePrograms) {
  test::PrivateDataHome dataHome;
  test::TempFolder dir;
  ASSERT_TRUE(dieAfter([&] {
    std::string name;
    return createSaveFile(dir.root(), ".new", name, 0666) >= 0;
  }));
  const pid_t gone = gonePid();
  // Made as earlier versions left them (a save would already sweep them).
  const std::string earlier = ".emblemora-" + std::to_string(gone);
  std::ofstream(dir.path(earlier + "-0.new")) << "an earlier version's twin";
  std::ofstream(dir.path(earlier + "-12345-3.new")) << "a later earlier version's twin";
  std::ofstream(dir.path(earlier + "-0.old")) << "an earlier version's old bytes";
  std::string running;
  const int fd = createSaveFile(dir.root(), ".new", running, 0666);
  ASSERT_EQ(filesIn(dir.root()).size(), 5u);

  writeFileAtomically(dir.path("other.kvp"), "<logo/>");

  std::vector<std::string> left = {earlier + "-0.old", fileName(running), "other.kvp"};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(filesIn(dir.root()), left);
  ::close(fd);
}

// A copy an earlier version made holds old bytes alone: what the file became since cannot be told,
// so nothing is put back. A file that still holds those old bytes drops the copy; any other gets
// them kept aside, once.
TEST(UnfinishedSaves, AnEarlierVersionsCopyIsNeverPutBackBlindly) {
  test::PrivateDataHome dataHome;
  test::TempFolder dir;
  const std::string logo = dir.path("logo.kvp");
  for (const bool fileStillOld : {true, false}) {
    SCOPED_TRACE(fileStillOld ? "the file holds the old bytes" : "the file holds others");
    writeFileAtomically(logo, kOld);
    ASSERT_TRUE(test::saveCutShort(logo));
    const std::string copy = onlyCopyIn(dataHome.saves());
    ASSERT_FALSE(copy.empty());
    // Rewritten as the earlier version wrote it: its name holds the process id and start time, its
    // heading line no lengths, and it holds the old bytes alone.
    std::istringstream fields(bytesOf(copy).substr(std::string("Emblemora old and new bytes\n").size()));
    std::string device, inode, born;
    fields >> device >> inode >> born;
    fs::remove(copy);
    const std::string earlier = dataHome.saves() + "/.emblemora-" + std::to_string(gonePid()) + "-1-0-logo.kvp.old";
    std::ofstream(earlier, std::ios::binary) << "Emblemora old bytes\n" + device + " " + inode + " " + born + " " +
                                                    std::to_string(logo.size()) + "\n" + logo + "\n" + kOld;
    ::chmod(earlier.c_str(), 0600);
    if (fileStillOld) overwriteInPlace(logo, kOld);
    const std::string before = bytesOf(logo);

    const UnfinishedSaves found = recoverUnfinishedSaves();
    EXPECT_TRUE(found.restored.empty());
    EXPECT_EQ(bytesOf(logo), before);
    if (fileStillOld) {
      EXPECT_TRUE(found.keptAside.empty());
      EXPECT_TRUE(filesIn(dataHome.saves()).empty());
    } else {
      ASSERT_EQ(found.keptAside.size(), 1u);
      EXPECT_EQ(bytesOf(found.keptAside[0].keptAt), kOld);
      fs::remove(found.keptAside[0].keptAt);
    }
    EXPECT_TRUE(nothingFound(recoverUnfinishedSaves()));
  }
}

// A data folder that is not the user's alone is not used, and nothing is made in it: the copy of a
// cut-short save then lies beside its file, where the open finds it.
TEST(UnfinishedSaves, ADataFolderThatIsNotTheUsersAloneIsNotUsed) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    bool needsRoot;
    std::function<void(const std::string& home)> make;  // the data home, made as the case says
  };
  const std::vector<Case> cases = {
      {"another user's", true, [](const std::string& home) {
         createFolders(home + "/Emblemora/saves");
         test::openToEveryone(home);
         for (const std::string& path : {home, home + "/Emblemora", home + "/Emblemora/saves"}) {
           ASSERT_EQ(::chown(path.c_str(), test::kNobody, test::kNobody), 0);
           ASSERT_EQ(::chmod(path.c_str(), 0700), 0);
         }
       }},
      {"open to the group", false, [](const std::string& home) {
         createFolders(home);
         ASSERT_EQ(::chmod(home.c_str(), 0770), 0);
       }},
      {"a link in the user's own data folder", false, [](const std::string& home) {
         createFolders(home + "/elsewhere");
         ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
         fs::create_directory_symlink(home + "/elsewhere", home + "/Emblemora");
       }},
  };
  for (const Case& c : cases) {
    if (c.needsRoot && !root) continue;
    SCOPED_TRACE(c.name);
    test::PrivateDataHome dataHome;
    test::TempFolder dir;
    const std::string home = dir.path("data"), logo = dir.path("logo.kvp");
    c.make(home);
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::vector<std::string> inHome;
    for (const auto& entry : fs::recursive_directory_iterator(home)) inHome.push_back(entry.path().string());

    EXPECT_EQ(savesDataFolder(true), "");
    EXPECT_THROW(userDataFolder(true), VbError);
    writeFileAtomically(logo, kOld);
    ASSERT_TRUE(test::saveCutShort(logo));
    EXPECT_FALSE(onlyCopyIn(dir.root()).empty()) << "the copy lies beside the file";
    EXPECT_TRUE(nothingFound(recoverUnfinishedSaves()));
    EXPECT_EQ(restoredBy(recoverUnfinishedSave(logo)), std::vector<std::string>{logo});
    EXPECT_EQ(bytesOf(logo), kOld);
    std::vector<std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(home)) after.push_back(entry.path().string());
    EXPECT_EQ(after, inHome) << "something was made in the data folder";
  }
}

// The data folder by the XDG rule: an absolute XDG_DATA_HOME, else ~/.local/share (a relative
// XDG_DATA_HOME is ignored), made only below a folder of the user's own.
TEST(UnfinishedSaves, TheDataFolderFollowsTheXdgRule) {
  test::PrivateDataHome dataHome;
  test::TempFolder home;
  const char* before = std::getenv("HOME");
  const std::string savedHome = before ? before : "";
  ::setenv("HOME", home.root().c_str(), 1);
  for (const char* xdg : {"", "relative/data"}) {
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + xdg);
    ::setenv("XDG_DATA_HOME", xdg, 1);
    EXPECT_EQ(userDataFolder(false), home.root() + "/.local/share/Emblemora");
    EXPECT_EQ(savesDataFolder(true), home.root() + "/.local/share/Emblemora/saves");
    EXPECT_FALSE(fs::exists("relative"));
  }
  ::setenv("XDG_DATA_HOME", (home.root() + "/absolute").c_str(), 1);
  EXPECT_EQ(userDataFolder(false), home.root() + "/absolute/Emblemora");
  ::setenv("HOME", savedHome.c_str(), 1);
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
    if (::chown(dataHome.c_str(), test::kNobody, test::kNobody) != 0 || ::chmod(dataHome.c_str(), 0700) != 0) {
      ::_exit(102);
    }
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

// A full data folder: a hard-linked project (written in place) keeps its copy beside the file and
// saves; with no room beside it either, the save fails (61) and the file keeps its old bytes.
TEST(UnfinishedSaves, AFullDataFolderKeepsTheCopyBesideTheFileOrFailsTheSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "small file systems of their own need root (as in CI)";
  test::TempFolder dir;
  const std::string data = dir.path("data"), full = dir.path("full"), roomy = dir.path("roomy");
  for (const std::string& folder : {data, full, roomy}) createFolders(folder);
  ::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // Private mounts, gone with the child: the data folder and one project folder are full.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0 ||
        ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
      ::_exit(100);
    }
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string roomyLogo = roomy + "/logo.kvp", fullLogo = full + "/logo.kvp";
    const std::string old(20 * 1024, 'o');
    writeFileAtomically(roomyLogo, old);
    writeFileAtomically(fullLogo, old);
    for (const std::string& logo : {roomyLogo, fullLogo}) fs::create_hard_link(logo, logo + ".second");
    createFolders(data + "/Emblemora/saves");
    std::ofstream(data + "/filler", std::ios::binary) << std::string(128 * 1024, 'f');  // as much as fits
    // Room for the new bytes' twin beside the file, none for the copy of the old and new bytes.
    std::ofstream(full + "/filler", std::ios::binary) << std::string(32 * 1024, 'f');
    int failed = 0;
    try {
      writeFileAtomically(roomyLogo, "<logo>new</logo>");
    } catch (...) {
      failed |= 1;
    }
    if (bytesOf(roomyLogo + ".second") != "<logo>new</logo>") failed |= 2;
    if (filesIn(roomy) != std::vector<std::string>{"logo.kvp", "logo.kvp.second"}) failed |= 4;
    int number = 0;
    try {
      writeFileAtomically(fullLogo, "<logo>new</logo>");
    } catch (...) {
      number = currentVbError().number();
    }
    if (number != 61) failed |= 8;
    if (bytesOf(fullLogo) != old) failed |= 16;
    ::_exit(failed);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 the save failed, 2 not written, 4 left beside the file, 8 not a full "
                                       "disk (61), 16 the full folder's file changed; 100 the set-up failed";
}

// A save still running in another process-id namespace (a container, `unshare --pid`) shares its
// process ids with none here: a start here leaves its copy and its file alone.
TEST(UnfinishedSaves, ARunningSaveOfAnotherPidNamespaceIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "a process-id namespace of its own needs root (as in CI)";
  test::PrivateDataHome dataHome;
  test::TempFolder dir;
  const std::string logo = dir.path("logo.kvp");
  writeFileAtomically(logo, kOld);
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  ::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // The child's children live in a namespace of their own, with its own /proc.
    if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      ::_exit(100);
    }
    const pid_t inside = ::fork();
    if (inside == 0) {
      if (::mount("proc", "/proc", "proc", 0, nullptr) != 0) ::_exit(101);
      const int file = ::open(logo.c_str(), O_RDWR), fresh = ::memfd_create("new", 0);
      struct stat info {};
      ::fstat(file, &info);
      if (::write(fresh, "<logo>NEW</logo>", 16) != 16) ::_exit(102);
      try {
        KeptOldBytes kept(file, logo, info, fresh, dir.root());
        if (::pwrite(file, "<logo>NEW", 9, 0) != 9 || ::write(ready[1], "r", 1) != 1) ::_exit(103);
        char word = 0;
        if (::read(go[0], &word, 1) != 1) ::_exit(104);  // still writing until told
      } catch (...) {
        ::_exit(105);
      }
      ::_exit(0);
    }
    int status = -1;
    ::waitpid(inside, &status, 0);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 110);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char word = 0;
  ASSERT_EQ(::read(ready[0], &word, 1), 1) << "the other namespace's save did not begin";
  const std::string half = bytesOf(logo);

  EXPECT_TRUE(nothingFound(recoverUnfinishedSaves()));
  EXPECT_TRUE(nothingFound(recoverUnfinishedSave(logo)));
  EXPECT_EQ(bytesOf(logo), half) << "the running save's file was written into";
  EXPECT_EQ(filesIn(dataHome.saves()).size(), 1u);

  ASSERT_EQ(::write(go[1], "g", 1), 1);
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ::close(ready[0]);
  ::close(go[1]);
}

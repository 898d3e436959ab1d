// The safe write every writer goes through: links followed (none another user planted), modes kept,
// unwritable files refused, NUL paths refused before they can name another file, in-place writes one
// at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ansi_text.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "support/data_home.h"
#include "support/plain_user.h"
#include "support/temp_folder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The three ways a file's content is replaced.
using Writer = std::function<void(const std::string& path, const std::string& text)>;
struct NamedWriter {
  const char* name;
  Writer write;
};

std::vector<NamedWriter> writers(const test::TempFolder& dir) {
  return {
      {"bytes", [](const std::string& path, const std::string& text) { writeFileAtomically(path, text); }},
      {"ANSI text", [](const std::string& path, const std::string& text) { writeAnsiFile(path, text); }},
      {"copy", [&dir](const std::string& path, const std::string& text) {
         const std::string source = dir.path("source.tmp");
         writeFileAtomically(source, text);
         copyFile(source, path, true);
         deleteFile(source);
       }},
  };
}

int errorNumberOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (...) {
    return currentVbError().number();
  }
  return 0;
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

}  // namespace

TEST(FileReplace, WritesThroughSymbolicLinksAndTheLinkStaysALink) {
  test::TempFolder dir;
  createFolders(dir.path("real"));
  for (const NamedWriter& writer : writers(dir)) {
    SCOPED_TRACE(writer.name);
    writeFileAtomically(dir.path("real/logo.kvp"), "old");
    fs::remove(dir.path("absolute.kvp"));
    fs::remove(dir.path("chain.kvp"));
    fs::create_symlink(dir.path("real/logo.kvp"), dir.path("absolute.kvp"));
    fs::create_symlink("absolute.kvp", dir.path("chain.kvp"));  // relative, and a link to a link

    writer.write(dir.path("chain.kvp"), "new");

    EXPECT_TRUE(fs::is_symlink(dir.path("chain.kvp")));
    EXPECT_TRUE(fs::is_symlink(dir.path("absolute.kvp")));
    EXPECT_EQ(readAnsiFile(dir.path("real/logo.kvp")), "new");
    EXPECT_EQ(listFiles(dir.path("real")), std::vector<std::string>{"logo.kvp"});
  }
}

TEST(FileReplace, AnExistingFileKeepsItsModeAndANewOneFollowsTheUmask) {
  test::TempFolder dir;
  for (const NamedWriter& writer : writers(dir)) {
    SCOPED_TRACE(writer.name);
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755)}) {
      const std::string path = dir.path("private.kvp");
      writeFileAtomically(path, "old");
      ::chmod(path.c_str(), mode);
      writer.write(path, "new");
      EXPECT_EQ(modeOf(path), mode);
      EXPECT_EQ(readAnsiFile(path), "new");
      deleteFile(path);
    }
  }
  const mode_t mask = ::umask(0022);
  writeFileAtomically(dir.path("fresh.kvp"), "x");
  ::umask(mask);
  EXPECT_EQ(modeOf(dir.path("fresh.kvp")), mode_t(0644));
  // A new copy is made like its source: a copied program stays runnable.
  ::chmod(dir.path("fresh.kvp").c_str(), 0750);
  copyFile(dir.path("fresh.kvp"), dir.path("copy.kvp"), false);
  EXPECT_EQ(modeOf(dir.path("copy.kvp")), mode_t(0750));
}

// A new file for a folder others may write in: whatever lies at the path, a link or another user's
// file, is replaced by a file of this user with the umask's mode, and nothing is written through.
TEST(FileReplace, ANewFileTakesThePlaceOfWhatLiesThereAndWritesThroughNothing) {
  test::TempFolder dir;
  const std::string victim = dir.path("victim"), path = dir.path("logo.eps"), source = dir.path("print.ps");
  writeFileAtomically(source, "%!PS new");
  const NamedWriter newWriters[] = {
      {"bytes", [](const std::string& to, const std::string& text) { writeNewFile(to, text); }},
      {"copy", [&](const std::string& to, const std::string&) { copyToNewFile(source, to); }},
  };
  struct Umask {
    ~Umask() { ::umask(before); }
    mode_t before = ::umask(027);
  } umask027;
  for (const NamedWriter& writer : newWriters) {
    SCOPED_TRACE(writer.name);
    for (const bool link : {true, false}) {
      writeFileAtomically(victim, "the victim's own");
      if (link) {
        fs::create_symlink(victim, path);
      } else {  // another user's file, open to all
        fs::copy_file(victim, path);
        ::chmod(path.c_str(), 0666);
        if (::geteuid() == 0) {
          ASSERT_EQ(::chown(path.c_str(), test::kNobody, test::kNobody), 0);
        }
      }
      writer.write(path, "%!PS new");
      EXPECT_FALSE(fs::is_symlink(path));
      EXPECT_EQ(readAnsiFile(path), "%!PS new");
      EXPECT_EQ(readAnsiFile(victim), "the victim's own");
      EXPECT_EQ(modeOf(path), mode_t(0640));
      struct stat info {};
      ::stat(path.c_str(), &info);
      EXPECT_EQ(info.st_uid, ::geteuid());
      EXPECT_EQ(listFiles(dir.root()), (std::vector<std::string>{"logo.eps", "print.ps", "victim"})) << "no twin left";
      deleteFile(path);
    }
  }
  fs::create_symlink(source, dir.path("link.ps"));
  EXPECT_NE(errorNumberOf([&] { copyToNewFile(dir.path("link.ps"), path); }), 0) << "not read through a link";
  EXPECT_FALSE(fs::exists(path));
}

// As a plain user meets them: the old file stays byte for byte and no twin is left behind.
TEST(FileReplace, AFileTheUserMayNotWriteIsRefusedAndLeftAsItWas) {
  test::TempFolder dir;
  createFolders(dir.path("open"));
  createFolders(dir.path("locked"));
  const std::string readOnly = dir.path("open/read-only.kvp");
  const std::string inLocked = dir.path("locked/logo.kvp");
  writeFileAtomically(readOnly, "OLD\r\nBYTES\x01");
  writeFileAtomically(inLocked, "OLD\r\nBYTES\x01");
  test::openToEveryone(dir.root());
  ::chmod(readOnly.c_str(), 0444);
  ::chmod(inLocked.c_str(), 0444);
  ::chmod(dir.path("locked").c_str(), 0555);

  for (const std::string& path : {readOnly, inLocked}) {
    SCOPED_TRACE(path);
    const int failures = test::asPlainUser([&] {
      test::TempFolder scratch;
      int failed = 0;
      for (const NamedWriter& writer : writers(scratch)) {
        const int number = errorNumberOf([&] { writer.write(path, "NEW"); });
        if (number != vbPermissionDenied) {
          ::fprintf(stderr, "%s: error %d instead of 70\n", writer.name, number);
          ++failed;
        }
      }
      return failed;
    });
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(readAnsiFile(path), "OLD\r\nBYTES\x01");
    EXPECT_EQ(listFiles(parentFolder(path)).size(), 1u) << "a twin was left behind";
  }
  EXPECT_EQ(modeOf(readOnly), mode_t(0444));
  ::chmod(dir.path("locked").c_str(), 0755);
}

// A file the user may write, in a folder that takes no new file (their own folder made read-only; a
// team file in its author's folder): its content is replaced in place, the old bytes kept meanwhile
// in the user's data folder, which holds nothing afterwards. Without a data folder of the user's
// own, the write fails as a refused one does, the file untouched.
TEST(FileReplace, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
  test::PrivateDataHome dataHome(true);
  test::TempFolder dir;
  const bool root = ::geteuid() == 0;
  constexpr uid_t kAuthor = 54321;
  constexpr gid_t kTeam = 54320;
  struct Case {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
  };
  std::vector<Case> cases = {{"own", root ? test::kNobody : ::geteuid(), root ? test::kNobody : ::getegid(), 0640}};
  if (root) cases.push_back({"team", kAuthor, kTeam, 0664});
  test::openToEveryone(dir.root());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir.path(c.name), path = folder + "/logo.kvp";
    createFolders(folder);
    for (std::size_t index = 0; index < writers(dir).size(); ++index) {
      SCOPED_TRACE(writers(dir)[index].name);
      writeFileAtomically(path, "OLD BYTES, more of them than the new");
      if (root) {
        ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chown(folder.c_str(), c.owner, c.group), 0);
      }
      ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
      ASSERT_EQ(::chmod(folder.c_str(), c.owner == kAuthor ? 0755 : 0555), 0);
      const int failed = test::asPlainUser(
          [&] {
            test::TempFolder scratch;
            const int written = errorNumberOf([&] { writers(scratch)[index].write(path, "NEW"); });
            ::setenv("XDG_DATA_HOME", "/proc/no-data-folder", 1);
            const int refused = errorNumberOf([&] { writers(scratch)[index].write(path, "REFUSED"); });
            return (written == 0 ? 0 : 1) | (refused == vbPermissionDenied ? 0 : 2);
          },
          {kTeam});
      EXPECT_EQ(failed, 0) << "1 the write failed, 2 the write without a data folder was not refused (70)";
      EXPECT_EQ(readAnsiFile(path), "NEW");
      struct stat info {};
      ASSERT_EQ(::stat(path.c_str(), &info), 0);
      EXPECT_EQ(info.st_uid, c.owner);
      EXPECT_EQ(info.st_gid, c.group);
      EXPECT_EQ(info.st_mode & 07777, c.mode);
      EXPECT_EQ(listFiles(folder), std::vector<std::string>{"logo.kvp"});
      EXPECT_TRUE(listFiles(dataHome.saves()).empty());
      ::chmod(folder.c_str(), 0755);
    }
  }
}

TEST(FileReplace, APathHoldingANulIsRefusedBeforeItCanNameAnotherFile) {
  test::TempFolder dir;
  const std::string notes = dir.path("notes.txt");
  writeFileAtomically(notes, "the user's notes");
  const std::string cut = notes + std::string(1, '\0') + ".kvp";

  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"write", [&] { writeFileAtomically(cut, "<logo/>"); }},
      {"ANSI write", [&] { writeAnsiFile(cut, "<logo/>"); }},
      {"ANSI append", [&] { appendAnsiFile(cut, "<logo/>"); }},
      {"read", [&] { readAnsiFile(cut); }},
      {"copy to", [&] { copyFile(notes, cut, true); }},
      {"copy from", [&] { copyFile(cut, dir.path("copy.txt"), true); }},
      {"move", [&] { moveFile(cut, dir.path("moved.txt")); }},
      {"delete", [&] { deleteFile(cut); }},
      {"delete folder", [&] { deleteFolder(dir.root() + std::string(1, '\0') + "x"); }},
      {"create folder", [&] { createFolders(cut); }},
      {"length", [&] { fileLength(cut); }},
  };
  for (const auto& [name, operation] : operations) {
    EXPECT_EQ(errorNumberOf(operation), vbBadFileName) << name;
  }
  EXPECT_FALSE(fileExists(cut));
  EXPECT_FALSE(folderExists(dir.root() + std::string(1, '\0')));
  EXPECT_EQ(readAnsiFile(notes), "the user's notes");
  EXPECT_EQ(listFiles(dir.root()), std::vector<std::string>{"notes.txt"});
}

// A folder or a pipe in the target's place stays what it is.
TEST(FileReplace, AFailedWriteLeavesNeitherTwinNorChange) {
  test::TempFolder dir;
  createFolders(dir.path("folder.kvp"));
  ASSERT_EQ(::mkfifo(dir.path("pipe.kvp").c_str(), 0600), 0);
  EXPECT_EQ(errorNumberOf([&] { writeFileAtomically(dir.path("folder.kvp"), "x"); }), vbPathFileAccessError);
  EXPECT_EQ(errorNumberOf([&] { writeFileAtomically(dir.path("pipe.kvp"), "x"); }), vbPathFileAccessError);
  EXPECT_EQ(errorNumberOf([&] { writeFileAtomically(dir.path("missing/logo.kvp"), "x"); }), vbPathNotFound);
  EXPECT_TRUE(folderExists(dir.path("folder.kvp")));
  EXPECT_TRUE(fs::is_fifo(dir.path("pipe.kvp")));
  EXPECT_TRUE(listFiles(dir.root()).empty());
}

// The file system allows names of up to 255 bytes: the twin's name must not grow past that.
TEST(FileReplace, NamesAsLongAsTheFileSystemAllowsAreWrittenAndReplaced) {
  test::TempFolder dir;
  std::string japanese;
  for (int letter = 0; letter < 80; ++letter) japanese += "\xE3\x83\xAD";  // ロ, three bytes each
  const std::vector<std::string> names = {std::string(246, 'a') + ".kvp", japanese + ".kvp"};
  for (const NamedWriter& writer : writers(dir)) {
    for (const std::string& name : names) {
      SCOPED_TRACE(std::string(writer.name) + ", " + std::to_string(name.size()) + " bytes");
      ASSERT_LE(name.size(), 255u);
      writer.write(dir.path(name), "old");
      writer.write(dir.path(name), "new");
      EXPECT_EQ(readAnsiFile(dir.path(name)), "new");
      EXPECT_EQ(listFiles(dir.root()), std::vector<std::string>{name});
      deleteFile(dir.path(name));
    }
  }
}

// Two programs saving into one folder at once: neither meets the other's twin, every save lands
// whole, and nothing is left beside the files.
TEST(FileReplace, TwoProgramsSavingIntoOneFolderAtOnceNeverMeet) {
  test::TempFolder dir;
  constexpr int kSaves = 200;
  auto saveMany = [&](char mark) {
    int failed = 0;
    for (int save = 0; save < kSaves; ++save) {
      const std::string text(1000 + save, mark);
      if (errorNumberOf([&] { writeFileAtomically(dir.path("shared.kvp"), text); }) != 0) ++failed;
      if (errorNumberOf([&] { writeFileAtomically(dir.path(std::string(1, mark) + ".kvp"), text); }) != 0) ++failed;
    }
    return failed;
  };
  ::fflush(nullptr);
  const pid_t other = ::fork();
  if (other == 0) ::_exit(saveMany('b') == 0 ? 0 : 1);
  const int failedHere = saveMany('a');
  int status = -1;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_EQ(failedHere, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string shared = readAnsiFile(dir.path("shared.kvp"));
  EXPECT_TRUE(shared == std::string(1000 + kSaves - 1, 'a') || shared == std::string(1000 + kSaves - 1, 'b'))
      << "a save landed cut or mixed";
  EXPECT_EQ(listFiles(dir.root()), (std::vector<std::string>{"a.kvp", "b.kvp", "shared.kvp"}));
}

// A file with other names (hard links) is one file: every name shows the new content.
TEST(FileReplace, AHardLinkedFileKeepsItsOtherNames) {
  test::TempFolder dir;
  for (const NamedWriter& writer : writers(dir)) {
    SCOPED_TRACE(writer.name);
    const std::string logo = dir.path("logo.kvp"), other = dir.path("backup-name.kvp");
    writeFileAtomically(logo, "old content, longer than the new");
    ::chmod(logo.c_str(), 0640);
    fs::create_hard_link(logo, other);
    writer.write(logo, "new");
    EXPECT_EQ(readAnsiFile(other), "new");
    EXPECT_EQ(readAnsiFile(logo), "new");
    EXPECT_EQ(fs::hard_link_count(logo), 2u);
    EXPECT_EQ(modeOf(logo), mode_t(0640));
    EXPECT_EQ(listFiles(dir.root()), (std::vector<std::string>{"backup-name.kvp", "logo.kvp"}));
    deleteFile(logo);
    deleteFile(other);
  }
}

// A project of a shared folder, owned by another member of the group: a member's save leaves it the
// author's, in the group, with its mode; nothing is left beside it.
TEST(FileReplace, ASharedFileKeepsItsOwnerAndGroupWhenAnotherMemberSavesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to other users needs root (as in CI)";
  constexpr uid_t kAuthor = 54321;
  constexpr gid_t kTeam = 54320;
  test::TempFolder dir;
  test::openToEveryone(dir.root());
  const std::string shared = dir.path("shared");
  createFolders(shared);
  ASSERT_EQ(::chown(shared.c_str(), 0, kTeam), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 02775), 0);
  const std::string logo = shared + "/logo.kvp";

  for (std::size_t index = 0; index < writers(dir).size(); ++index) {
    SCOPED_TRACE(writers(dir)[index].name);
    writeFileAtomically(logo, "the author's old logo");
    ASSERT_EQ(::chown(logo.c_str(), kAuthor, kTeam), 0);
    ASSERT_EQ(::chmod(logo.c_str(), 0664), 0);
    const int failed = test::asPlainUser(
        [&] {
          test::TempFolder scratch;
          return errorNumberOf([&] { writers(scratch)[index].write(logo, "the member's new logo"); });
        },
        {kTeam});
    EXPECT_EQ(failed, 0);
    struct stat info {};
    ASSERT_EQ(::stat(logo.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kAuthor);
    EXPECT_EQ(info.st_gid, kTeam);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0664));
    EXPECT_EQ(readAnsiFile(logo), "the member's new logo");
    EXPECT_EQ(listFiles(shared), std::vector<std::string>{"logo.kvp"});
    deleteFile(logo);
  }
}

// Links in a folder others may write in (a sticky shared folder, a team folder): one that another
// user planted there, owned neither by the user nor by the folder's owner, is not followed, wherever
// it stands on the path, whatever the kernel's fs.protected_symlinks says; the write fails (70,
// naming the link) and the link and what it names stay as they were. The user's own links, and the
// folder owner's, are followed.
TEST(FileReplace, ALinkAnotherUserPlantedWhereOthersMayWriteIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of other users need root (as in CI)";
  constexpr uid_t kDaemon = 1;
  test::TempFolder dir;
  const std::string shared = dir.path("shared"), team = dir.path("team"), others = dir.path("others");
  const std::string secret = dir.path("private/secret"), nobodys = dir.path("nobody/own.kvp");
  createFolders(dir.path("private"));
  createFolders(dir.path("nobody"));
  writeFileAtomically(secret, "the secret");
  writeFileAtomically(nobodys, "nobody's own");
  test::openToEveryone(dir.root());
  constexpr gid_t kTeam = 54320;
  for (const auto& [folder, mode, owner, group] : {std::tuple{shared, 01777, 0u, 0u}, std::tuple{team, 0770, 0u, kTeam},
                                                   std::tuple{others, 01777, test::kNobody, test::kNobody}}) {
    createFolders(folder);
    ASSERT_EQ(::chown(folder.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
  }
  ASSERT_EQ(::chmod(dir.path("private").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  ASSERT_EQ(::chown(dir.path("nobody").c_str(), test::kNobody, test::kNobody), 0);
  ASSERT_EQ(::chown(nobodys.c_str(), test::kNobody, test::kNobody), 0);
  // Nobody, a member of the team, plants its links itself; the others' are made for them.
  auto plant = [](const std::string& target, const std::string& link, uid_t owner) {
    if (owner == test::kNobody) {
      ASSERT_EQ(test::asPlainUser([&] { return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : 1; }, {kTeam}), 0);
    } else {
      fs::create_symlink(target, link);
      ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
    }
  };
  plant(secret, shared + "/logo.kvp", test::kNobody);
  plant(dir.path("private"), shared + "/folder", test::kNobody);
  plant(secret, team + "/logo.kvp", test::kNobody);
  plant(nobodys, shared + "/daemons.kvp", kDaemon);
  plant(dir.path("private/mine.kvp"), shared + "/mine.kvp", 0);
  plant(dir.path("private/owners.kvp"), others + "/owners.kvp", test::kNobody);

  struct Case {
    const char* name;
    std::function<void(const std::string& path)> write;
    std::string path;
    bool asNobody;
    std::string target;  // where the bytes land when the link is followed
    bool refused;
  };
  auto replace = [](const std::string& path) { writeFileAtomically(path, "the project"); };
  auto copy = [&](const std::string& path) { copyFile(nobodys, path, true); };
  auto fresh = [](const std::string& path) { writeNewFile(path, "the project"); };
  const std::vector<Case> cases = {
      {"a link to a secret in a sticky folder", replace, shared + "/logo.kvp", false, secret, true},
      {"the same, copied onto", copy, shared + "/logo.kvp", false, secret, true},
      {"a link to a folder on the way", replace, shared + "/folder/secret", false, secret, true},
      {"a new file below a link to a folder", fresh, shared + "/folder/new.eps", false, dir.path("private/new.eps"),
       true},
      {"a team member's link in a team folder", replace, team + "/logo.kvp", false, secret, true},
      {"a plain user against another's link", replace, shared + "/daemons.kvp", true, nobodys, true},
      {"the user's own link", replace, shared + "/mine.kvp", false, dir.path("private/mine.kvp"), false},
      {"the folder owner's link", replace, others + "/owners.kvp", false, dir.path("private/owners.kvp"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = fs::exists(c.target) ? readAnsiFile(c.target) : "(none)";
    std::string description;
    const int number = c.asNobody ? test::asPlainUser([&] { return errorNumberOf([&] { c.write(c.path); }); })
                                  : errorNumberOf([&] {
                                      try {
                                        c.write(c.path);
                                      } catch (const VbError& error) {
                                        description = error.description();
                                        throw;
                                      }
                                    });
    EXPECT_EQ(number, c.refused ? vbPermissionDenied : 0);
    if (c.refused) {
      EXPECT_EQ(fs::exists(c.target) ? readAnsiFile(c.target) : "(none)", before) << "written through the link";
      if (!c.asNobody) {
        EXPECT_NE(description.find("The link "), std::string::npos) << description;
      }
    } else {
      EXPECT_EQ(readAnsiFile(c.target), "the project");
    }
  }
  EXPECT_TRUE(fs::is_symlink(shared + "/logo.kvp"));
  EXPECT_EQ(fs::read_symlink(shared + "/logo.kvp"), secret);
  EXPECT_EQ(listFiles(dir.path("private")), (std::vector<std::string>{"mine.kvp", "owners.kvp", "secret"}));
}

// Two programs writing one file with two names in place at once: each write holds the file's lock,
// so every reader that takes it sees one save whole, and the file ends as one of them.
TEST(FileReplace, TwoProgramsWritingOneHardLinkedFileInPlaceNeverMixIt) {
  test::PrivateDataHome dataHome;
  test::TempFolder dir;
  const std::string logo = dir.path("logo.kvp");
  writeFileAtomically(logo, "<logo/>");
  fs::create_hard_link(logo, dir.path("second-name.kvp"));
  constexpr int kSaves = 20;
  // Each save is one letter over a length of its own.
  auto whole = [](const std::string& text) {
    return !text.empty() && text.find_first_not_of(text[0]) == std::string::npos &&
           (text[0] == 'a' || text[0] == 'b');
  };
  auto saveMany = [&](char mark) {
    int mixed = 0;
    for (int save = 0; save < kSaves; ++save) {
      const std::string saved((mark == 'a' ? 700 : 900) * 1024 + save, mark);
      if (errorNumberOf([&] { writeFileAtomically(logo, saved); }) != 0) return 100;
      const int fd = ::open(logo.c_str(), O_RDONLY);
      ::flock(fd, LOCK_SH);  // as a write holds it, no write is under way while it is held
      std::string text(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
      if (::pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) || !whole(text)) ++mixed;
      ::close(fd);
    }
    return mixed;
  };
  ::fflush(nullptr);
  const pid_t other = ::fork();
  if (other == 0) ::_exit(saveMany('b'));
  const int mixedHere = saveMany('a');
  int status = -1;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(mixedHere, 0) << "saves seen mixed here (100: a save failed)";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "saves seen mixed by the other program (100: a save failed)";
  EXPECT_TRUE(whole(readAnsiFile(logo)));
  EXPECT_EQ(fs::hard_link_count(logo), 2u);
}

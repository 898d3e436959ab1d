// The safe write every writer goes through: links followed, modes kept, unwritable files refused,
// NUL paths refused before they can name another file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "platform/ansi_text.h"
#include "platform/errors.h"
#include "platform/files.h"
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

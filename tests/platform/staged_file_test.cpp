// A file made in a private folder and put at its name: never through a link there, never over
// anything there, on one file system and across two.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <sys/stat.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/staged_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<none>";
}

bool onOtherFileSystem(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev != second.st_dev;
}

}  // namespace

TEST(StagingFolder, IsPrivateNewAndGoesWithWhatItHolds) {
  test::TempFolder temp;
  std::string folder;
  {
    platform::StagingFolder staging(temp.root());
    folder = platform::parentFolder(staging.path("picture.png"));
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_NE(folder, platform::parentFolder(platform::StagingFolder(temp.root()).path("x"))) << "a new name each";
    std::ofstream(staging.path("picture.png")) << "made";
  }
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::is_empty(temp.root()));
}

// Whatever stands at the name stays as it was, a link and what it leads to too, and the file made
// stays where it was made; at a free name the file moves there whole. The same across file systems
// (/dev/shm where it is one of its own).
TEST(PlaceAtFreeName, PutsAFileOnlyAtAFreeNameOnOneFileSystemAndAcrossTwo) {
  test::TempFolder temp;
  const std::string secret = temp.path("secret");
  std::ofstream(secret) << "root's secret";
  struct Plant {
    const char* what;
    std::function<void(const std::string&)> make;  // puts it at the name
    std::function<bool(const std::string&)> intact;
  };
  const Plant plants[] = {
      {"nothing", [](const std::string&) {}, [](const std::string& at) { return read(at) == "the picture"; }},
      {"a link to a file", [&](const std::string& at) { fs::create_symlink(secret, at); },
       [&](const std::string& at) { return fs::is_symlink(at) && fs::read_symlink(at) == secret; }},
      {"a link to nowhere", [&](const std::string& at) { fs::create_symlink(temp.path("nowhere"), at); },
       [&](const std::string& at) { return fs::is_symlink(at) && !fs::exists(temp.path("nowhere")); }},
      {"another's file", [](const std::string& at) { std::ofstream(at) << "theirs"; },
       [](const std::string& at) { return read(at) == "theirs"; }},
      {"a folder", [](const std::string& at) { fs::create_directory(at); },
       [](const std::string& at) { return fs::is_directory(at) && fs::is_empty(at); }},
  };
  std::vector<std::string> madeIn = {temp.root()};
  if (fs::exists("/dev/shm") && onOtherFileSystem("/dev/shm", temp.root())) madeIn.push_back("/dev/shm");
  for (const std::string& parent : madeIn) {
    for (const Plant& plant : plants) {
      SCOPED_TRACE(std::string(plant.what) + ", made in " + parent);
      platform::StagingFolder staging(parent);
      const std::string made = staging.path("logo.png"), target = temp.path("logo.png");
      std::ofstream(made) << "the picture";
      plant.make(target);
      const bool free = std::string(plant.what) == "nothing";
      EXPECT_EQ(platform::placeAtFreeName(made, target), free);
      EXPECT_TRUE(plant.intact(target));
      EXPECT_EQ(read(secret), "root's secret");
      EXPECT_EQ(fs::exists(made), !free) << "the file made moves only to a free name";
      fs::remove_all(target);
    }
  }
  EXPECT_EQ(madeIn.size(), 2u) << "no second file system to try (/dev/shm)";
}

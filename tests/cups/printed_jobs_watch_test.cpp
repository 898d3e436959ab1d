// The watch that spares the print step a listing of the spool folder on every tick: it must still
// report every way a job can arrive, and a job that could not be taken must be tried again.
#include "platform/cups/linux_printed_jobs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

namespace fs = std::filesystem;
using platform::cups::PrintedJobsWatch;

namespace {

class PrintedJobsWatchTest : public ::testing::Test {
 protected:
  std::string spool() const { return temp.path("spool"); }
  std::string userFolder() const { return spool() + "/" + std::to_string(::getuid()); }
  // As the backend keeps a job: written under its partial name, then renamed.
  void keepJob(const std::string& id, const std::string& text) {
    fs::create_directories(userFolder());
    std::ofstream(userFolder() + "/" + id + ".part") << text;
    fs::rename(userFolder() + "/" + id + ".part", userFolder() + "/" + id + ".ps");
  }
  // Asks until the folder is found without a job, as the print step does.
  static void lookUntilNone(PrintedJobsWatch& watch) {
    ASSERT_TRUE(watch.mayHoldNewJobs());
    watch.foundNone();
    EXPECT_FALSE(watch.mayHoldNewJobs()) << "nothing changed";
    EXPECT_FALSE(watch.mayHoldNewJobs()) << "nothing changed";
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  test::TempFolder temp;
};

}  // namespace

TEST_F(PrintedJobsWatchTest, EveryWayAJobOrTheUsersFolderArrivesIsReported) {
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  fs::create_directories(spool());
  const Change changes[] = {
      {"the user's folder made at the first job", [&] { fs::create_directory(userFolder()); }},
      {"a job renamed complete", [&] { keepJob("7", "%!PS\n"); }},
      {"a job removed", [&] { fs::remove(userFolder() + "/7.ps"); }},
      {"a file written in place", [&] { std::ofstream(userFolder() + "/8.ps") << "%!PS\n"; }},
      {"the user's folder replaced", [&] {
         fs::remove_all(userFolder());
         fs::create_directory(userFolder());
       }},
      {"a job in the replaced folder", [&] { keepJob("9", "%!PS\n"); }},
      {"the rights of the user's folder", [&] { fs::permissions(userFolder(), fs::perms::owner_all); }},
  };
  PrintedJobsWatch watch(spool());
  lookUntilNone(watch);
  for (const Change& change : changes) {
    change.make();
    EXPECT_TRUE(watch.mayHoldNewJobs()) << change.what;
    lookUntilNone(watch);
  }
}

TEST_F(PrintedJobsWatchTest, WithoutASpoolFolderToWatchEveryQuestionSaysYes) {
  PrintedJobsWatch watch(spool());
  for (int look = 0; look < 3; ++look) {
    ASSERT_TRUE(watch.mayHoldNewJobs());
    watch.foundNone();
  }
}

TEST_F(PrintedJobsWatchTest, AJobThatCouldNotBeTakenIsTriedAgainWithoutAnyChange) {
  fs::create_directories(spool());
  PrintedJobsWatch watch(spool());
  EXPECT_FALSE(platform::cups::takeOldestPrintedJob(spool(), 0, temp.path("logo.eps"), watch));
  keepJob("12", "%!PS job\n");
  EXPECT_FALSE(platform::cups::takeOldestPrintedJob(spool(), 0, temp.path("missing/logo.eps"), watch));
  EXPECT_TRUE(platform::cups::takeOldestPrintedJob(spool(), 0, temp.path("logo.eps"), watch));
  EXPECT_EQ(read(temp.path("logo.eps")), "%!PS job\n");
  EXPECT_FALSE(platform::cups::takeOldestPrintedJob(spool(), 0, temp.path("again.eps"), watch)) << "taken once";
  keepJob("13", "%!PS later\n");
  EXPECT_TRUE(platform::cups::takeOldestPrintedJob(spool(), 0, temp.path("again.eps"), watch)) << "a job after none";
  EXPECT_EQ(read(temp.path("again.eps")), "%!PS later\n");
}

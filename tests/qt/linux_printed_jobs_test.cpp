// The virtual printer's jobs as the program takes them, against a private CUPS server whose queue
// Emblemora the shipped installer made with the shipped backend (under_private_cupsd --installer).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/qt/linux_printers.h"

namespace fs = std::filesystem;
using platform::qt::LinuxPrinters;

namespace {

// Each test needs EMBLEMORA_SPOOL_DIR to name the folder where the printer backend keeps its jobs.
// Without it, SetUp fails its assertion and the test body never runs.
class VirtualPrinterJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* spool = std::getenv("EMBLEMORA_SPOOL_DIR");
    ASSERT_TRUE(spool) << "run under under_private_cupsd --installer";
    spoolFolder = spool;
    // The work folder is named after the process id, so parallel runs never share page.ps or
    // logo.eps. TearDown removes the folder and everything in it.
    work = fs::temp_directory_path() / ("printed-jobs-" + std::to_string(::getpid()));
    fs::create_directories(work);
  }
  void TearDown() override { fs::remove_all(work); }

  // Prints a page with lp and waits until the backend has kept it.
  void print(const std::string& page, const std::string& queue = "Emblemora") {
    const fs::path file = work / "page.ps";
    std::ofstream(file) << page;
    // The count taken before lp is what lets the loop tell that the new job has arrived: it polls
    // up to 500 times, 20 ms apart, about ten seconds, before the assertion below fails.
    const std::size_t before = keptJobs();
    ASSERT_EQ(std::system(("lp -d " + queue + " " + file.string() + " >/dev/null").c_str()), 0);
    for (int attempt = 0; attempt < 500 && keptJobs() == before; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GT(keptJobs(), before) << "the job never reached the spool";
  }
  std::size_t keptJobs() {
    // Kept jobs sit in a subfolder named by the numeric user id. Before the first job that
    // subfolder may not exist, and that case counts as zero.
    const fs::path folder = spoolFolder / std::to_string(::getuid());
    if (!fs::exists(folder)) return 0;
    std::size_t count = 0;
    // Only files ending in .ps are counted; anything else in the folder leaves the count
    // unchanged.
    for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().extension() == ".ps";
    return count;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path spoolFolder, work;
  LinuxPrinters printers;
};

}  // namespace

TEST_F(VirtualPrinterJobs, JobsAreTakenOldestFirstEachOnce) {
  print("%!PS first\n");
  print("%!PS second\n");
  const fs::path eps = work / "logo.eps";
  // takePrintedJob moves the oldest kept job to the given path and returns true, so this first
  // call gets the page printed first.
  ASSERT_TRUE(printers.takePrintedJob("Emblemora", eps.string()));
  EXPECT_EQ(read(eps), "%!PS first\n");
  // Into another file system the job is copied, then removed from the spool.
  const fs::path elsewhere = fs::path("/dev/shm") / ("printed-" + std::to_string(::getpid()) + ".eps");
  // The queue is named in capitals here and in lower case in the next test, so matching the queue
  // ignores case.
  ASSERT_TRUE(printers.takePrintedJob("EMBLEMORA", fs::exists("/dev/shm") ? elsewhere.string() : eps.string()));
  EXPECT_EQ(read(fs::exists("/dev/shm") ? elsewhere : eps), "%!PS second\n");
  fs::remove(elsewhere);
  EXPECT_EQ(keptJobs(), 0u);
  // Once both jobs have been taken, a further call finds nothing, returns false and writes no
  // file.
  EXPECT_FALSE(printers.takePrintedJob("Emblemora", eps.string())) << "no job left";
}

TEST_F(VirtualPrinterJobs, JobsFromBeforeAreDroppedAndOtherPrintersKeepNone) {
  print("%!PS stale\n");
  // discardPrintedJobs removes every job kept so far, so a job printed before a publish can never
  // be taken as its result.
  printers.discardPrintedJobs("emblemora");
  EXPECT_EQ(keptJobs(), 0u);
  const fs::path eps = work / "logo.eps";
  EXPECT_FALSE(printers.takePrintedJob("Emblemora", eps.string()));
  // A queue that exists but does not use the backend yields no job, just as a queue that does not
  // exist.
  EXPECT_FALSE(printers.takePrintedJob("Office", eps.string())) << "a queue without our backend";
  EXPECT_FALSE(printers.takePrintedJob("Nowhere", eps.string()));
  EXPECT_FALSE(fs::exists(eps));
}

TEST_F(VirtualPrinterJobs, AJobPrintedAfterTheSpoolWasFoundEmptyIsTaken) {
  printers.discardPrintedJobs("Emblemora");
  const fs::path eps = work / "logo.eps";
  EXPECT_FALSE(printers.takePrintedJob("Emblemora", eps.string()));
  // Two empty takes in a row must leave nothing behind that would hide the job printed next.
  EXPECT_FALSE(printers.takePrintedJob("Emblemora", eps.string()));
  print("%!PS late\n");
  ASSERT_TRUE(printers.takePrintedJob("Emblemora", eps.string()));
  EXPECT_EQ(read(eps), "%!PS late\n");
}

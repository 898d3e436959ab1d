// The virtual printer's jobs as the program takes them, against a private CUPS server whose queue
// Emblemora the shipped installer made with the shipped backend (under_private_cupsd --installer); and
// (SpoolJobTaking) from spool folders made by hand, with no print server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/cups/linux_printed_jobs.h"
#include "platform/cups/linux_printers.h"
#include "support/plain_user.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using platform::qt::LinuxPrinters;

namespace {

class VirtualPrinterJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* spool = std::getenv("EMBLEMORA_SPOOL_DIR");
    ASSERT_TRUE(spool) << "run under under_private_cupsd --installer";
    spoolFolder = spool;
    work = fs::temp_directory_path() / ("printed-jobs-" + std::to_string(::getpid()));
    fs::create_directories(work);
  }
  void TearDown() override { fs::remove_all(work); }

  // Submits a page with lp (and `options`); answers the job's number.
  std::string submit(const std::string& page, const std::string& options = "") {
    const fs::path file = work / "page.ps";
    std::ofstream(file) << page;
    std::string said;
    if (FILE* lp = ::popen(("lp -d Emblemora " + options + " " + file.string()).c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, lp)) said += buffer;
      ::pclose(lp);
    }
    const std::string prefix = "request id is Emblemora-";
    const std::size_t at = said.find(prefix);
    return at == std::string::npos ? "" : said.substr(at + prefix.size(), said.find(' ', at + prefix.size()) - at - prefix.size());
  }
  // Waits until the backend has kept the job.
  bool kept(const std::string& job) {
    for (int attempt = 0; attempt < 1500 && !fs::exists(userFolder() / (job + ".ps")); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fs::exists(userFolder() / (job + ".ps"));
  }
  // Prints a page with lp and waits until the backend has kept it.
  void print(const std::string& page) {
    const std::string job = submit(page);
    ASSERT_FALSE(job.empty()) << "lp refused the job";
    ASSERT_TRUE(kept(job)) << "the job never reached the spool";
  }
  fs::path userFolder() const { return spoolFolder / std::to_string(::getuid()); }
  std::size_t keptJobs() {
    if (!fs::exists(userFolder())) return 0;
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(userFolder())) count += entry.path().extension() == ".ps";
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
  ASSERT_TRUE(printers.takePrintedJob("Emblemora", eps.string()));
  EXPECT_EQ(read(eps), "%!PS first\n");
  // Into another file system the job is copied, then removed from the spool.
  const fs::path elsewhere = fs::path("/dev/shm") / ("printed-" + std::to_string(::getpid()) + ".eps");
  ASSERT_TRUE(printers.takePrintedJob("EMBLEMORA", fs::exists("/dev/shm") ? elsewhere.string() : eps.string()));
  EXPECT_EQ(read(fs::exists("/dev/shm") ? elsewhere : eps), "%!PS second\n");
  fs::remove(elsewhere);
  EXPECT_EQ(keptJobs(), 0u);
  EXPECT_FALSE(printers.takePrintedJob("Emblemora", eps.string())) << "no job left";
}

// A program that prints PDF: the job is taken as it was printed, byte for byte (the publish reads its
// first page), and nothing of it is left in the spool.
TEST_F(VirtualPrinterJobs, APdfJobIsTakenAsItWasPrinted) {
  const fs::path page = work / "logo.ps", pdf = work / "logo.pdf", eps = work / "logo.eps";
  std::ofstream(page) << "%!PS\n<< /PageSize [842 1191] >> setpagedevice\n0 0 1 setrgbcolor\n"
                         "33 723 moveto 600 0 rlineto 0 400 rlineto -600 0 rlineto closepath fill\nshowpage\n";
  ASSERT_EQ(std::system(("gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=" + pdf.string() + " " +
                         page.string()).c_str()),
            0);
  print(read(pdf));
  ASSERT_TRUE(printers.takePrintedJob("Emblemora", eps.string()));
  EXPECT_EQ(read(eps), read(pdf));
  EXPECT_TRUE(fs::is_empty(userFolder())) << "the job is not left";
}

TEST_F(VirtualPrinterJobs, JobsFromBeforeAreDroppedAndOtherPrintersKeepNone) {
  print("%!PS stale\n");
  printers.discardPrintedJobs("emblemora");
  EXPECT_EQ(keptJobs(), 0u);
  const fs::path eps = work / "logo.eps";
  EXPECT_FALSE(printers.takePrintedJob("Emblemora", eps.string()));
  EXPECT_FALSE(printers.takePrintedJob("Office", eps.string())) << "a queue without our backend";
  EXPECT_FALSE(printers.takePrintedJob("Nowhere", eps.string()));
  EXPECT_FALSE(fs::exists(eps));
}

TEST_F(VirtualPrinterJobs, AJobPrintedAfterTheSpoolWasFoundEmptyIsTaken) {
  printers.discardPrintedJobs("Emblemora");
  const fs::path eps = work / "logo.eps";
  EXPECT_FALSE(printers.takePrintedJob("Emblemora", eps.string()));
  EXPECT_FALSE(printers.takePrintedJob("Emblemora", eps.string()));
  print("%!PS late\n");
  ASSERT_TRUE(printers.takePrintedJob("Emblemora", eps.string()));
  EXPECT_EQ(read(eps), "%!PS late\n");
}

// A job submitted before the publish began (a paused queue resumed, a slow earlier print) is not the
// publish's print, whenever it reaches the spool: it is dropped, and a later job is taken.
TEST_F(VirtualPrinterJobs, AJobSubmittedBeforeThePublishBeganIsDroppedNeverTaken) {
  const std::string earlier = submit("%!PS earlier\n", "-H hold");
  ASSERT_FALSE(earlier.empty());
  printers.discardPrintedJobs("Emblemora");
  ASSERT_EQ(std::system(("lp -i " + earlier + " -H resume").c_str()), 0);
  ASSERT_TRUE(kept(earlier));
  const fs::path eps = work / "logo.eps";
  EXPECT_FALSE(printers.takePrintedJob("Emblemora", eps.string()));
  EXPECT_FALSE(fs::exists(eps));
  EXPECT_FALSE(fs::exists(userFolder() / (earlier + ".ps"))) << "dropped";
  print("%!PS the publish's own\n");
  ASSERT_TRUE(printers.takePrintedJob("Emblemora", eps.string()));
  EXPECT_EQ(read(eps), "%!PS the publish's own\n");
}

// A backend killed while it wrote leaves a partial job: the next publish drops it once it is older
// than any job takes; a fresh one may still be written, and counts as submitted before the publish.
TEST_F(VirtualPrinterJobs, StalePartialJobsAreDroppedWhenAPublishBegins) {
  print("%!PS makes the user's folder\n");
  const fs::path stale = userFolder() / "7.part", fresh = userFolder() / "900000.part";
  std::ofstream(stale) << "%!PS half";
  std::ofstream(fresh) << "%!PS half";
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(2));
  printers.discardPrintedJobs("Emblemora");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh)) << "it may still be written";
  fs::rename(fresh, userFolder() / "900000.ps");
  EXPECT_FALSE(printers.takePrintedJob("Emblemora", (work / "logo.eps").string())) << "begun before the publish";
  EXPECT_EQ(keptJobs(), 0u);
}

namespace {

// A folder others may write in, without the sticky bit: another user can put anything at any name.
struct SharedFolder {
  explicit SharedFolder(const fs::path& where) : path(where) {
    fs::create_directories(path);
    fs::permissions(path, fs::perms::all);
  }
  ~SharedFolder() { fs::remove_all(path); }
  fs::path path;
};

}  // namespace

// In a folder other users may write in, another user's links at the print path and at the names the
// safe write gives its temporary files there are replaced or left alone, never written through.
TEST_F(VirtualPrinterJobs, ThePrintIsPutInPlaceWithoutWritingThroughAnotherUsersLinks) {
  const fs::path victim = work / "victim";
  std::ofstream(victim) << "the victim's own";
  fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
  const std::string pid = std::to_string(::getpid());
  // On the spool's file system, and where /dev/shm is, on another.
  for (const fs::path& where : {work / "shared", fs::path("/dev/shm") / ("shared-" + pid)}) {
    SCOPED_TRACE(where.string());
    SharedFolder shared(where);
    const fs::path eps = shared.path / "logo.eps";
    const int planted = test::asPlainUser([&] {
      for (const std::string& name :
           {std::string("logo.eps"), ".emblemora-" + pid + "-0.new", ".emblemora-" + pid + "-1.new"}) {
        if (::symlink(victim.c_str(), (shared.path / name).c_str()) != 0) return 1;
      }
      return 0;
    });
    ASSERT_EQ(planted, 0);
    print("%!PS the logo\n");
    ASSERT_TRUE(printers.takePrintedJob("Emblemora", eps.string()));
    EXPECT_EQ(read(victim), "the victim's own");
    EXPECT_FALSE(fs::is_symlink(eps));
    EXPECT_EQ(read(eps), "%!PS the logo\n");
  }
}

// A published print is a new file of the user, with the mode the user's umask gives any new file,
// whichever file system it is put on.
TEST_F(VirtualPrinterJobs, ThePrintGetsTheModeOfANewFileOfTheUser) {
  struct Umask {
    ~Umask() { ::umask(before); }
    ::mode_t before = ::umask(027);
  } umask027;
  const std::string pid = std::to_string(::getpid());
  for (const fs::path& eps : {work / "logo.eps", fs::path("/dev/shm") / ("logo-" + pid + ".eps")}) {
    print("%!PS the logo\n");
    ASSERT_TRUE(printers.takePrintedJob("Emblemora", eps.string()));
    struct stat info {};
    ASSERT_EQ(::stat(eps.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << eps;
    EXPECT_EQ(info.st_uid, ::getuid()) << eps;
    fs::remove(eps);
  }
}

namespace {

// Spool folders made by hand, as the backend leaves them or as another user may have made them, and
// the program's taker run on them directly (no print server needed).
class SpoolJobTaking : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(temp.root(), fs::perms(0755));  // the other user reaches what they make below
    const std::string ps = temp.path("page.ps"), pdf = temp.path("page.pdf");
    std::ofstream(ps) << "%!PS\n<< /PageSize [842 1191] >> setpagedevice\n0 0 1 setrgbcolor\n"
                         "33 723 moveto 600 0 rlineto 0 400 rlineto -600 0 rlineto closepath fill\nshowpage\n";
    ASSERT_EQ(std::system(("gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=" + pdf + " " + ps).c_str()), 0);
    pdfJob = read(pdf);
    victim = temp.path("victim");
    std::ofstream(victim) << "root's own";
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A PDF job and, at the name the PDF's PostScript was once written to, a link to the victim.
  int plant(const fs::path& userFolder) const {
    std::ofstream(userFolder / "999999.ps") << pdfJob;
    return ::symlink(victim.c_str(), (userFolder / "999999.from-pdf").c_str());
  }
  static int makeFolder(const fs::path& path, ::mode_t mode) {
    return ::mkdir(path.c_str(), mode) == 0 && ::chmod(path.c_str(), mode) == 0 ? 0 : 1;
  }

  const std::string uid = std::to_string(::getuid());
  test::TempFolder temp;
  std::string pdfJob, victim;
};

}  // namespace

// A spool folder or user's folder that another user made, may change, or reaches through a link holds
// nothing the program takes: no job is read, converted, moved or removed, nothing is written through a
// link found there.
TEST_F(SpoolJobTaking, NothingIsTakenFromFoldersAnotherUserMadeOrMayChange) {
  struct Case {
    const char* what;
    bool needsAnotherUser;                     // a plain user who is not the tests' own
    std::function<fs::path(const fs::path&)> make;  // makes the spool below the folder; answers the user's folder
  };
  const bool root = ::geteuid() == 0;
  const Case cases[] = {
      {"a spool folder re-made by another user in a sticky folder", true,
       [&](const fs::path& at) {
         EXPECT_EQ(::chmod(at.c_str(), 01777), 0);
         EXPECT_EQ(test::asPlainUser([&] {
           return makeFolder(at / "spool", 0755) + makeFolder(at / "spool" / uid, 0700) + plant(at / "spool" / uid);
         }), 0);
         return at / "spool" / uid;
       }},
      {"a user's folder another user owns", true,
       [&](const fs::path& at) {
         EXPECT_EQ(makeFolder(at / "spool", 0755) + makeFolder(at / "spool" / uid, 0700), 0);
         EXPECT_EQ(::chown((at / "spool" / uid).c_str(), test::kNobody, test::kNobody), 0);
         EXPECT_EQ(test::asPlainUser([&] { return plant(at / "spool" / uid); }), 0);
         return at / "spool" / uid;
       }},
      {"a user's folder others may write in", false,
       [&](const fs::path& at) {
         EXPECT_EQ(makeFolder(at / "spool", 0755) + makeFolder(at / "spool" / uid, 0777), 0);
         EXPECT_EQ(test::asPlainUser([&] { return plant(at / "spool" / uid); }), 0);
         return at / "spool" / uid;
       }},
      {"a spool folder others may write in", false,
       [&](const fs::path& at) {
         EXPECT_EQ(makeFolder(at / "spool", 0777) + makeFolder(at / "spool" / uid, 0700) + plant(at / "spool" / uid), 0);
         return at / "spool" / uid;
       }},
      {"a user's folder that is a link to another user's folder", false,
       [&](const fs::path& at) {
         EXPECT_EQ(makeFolder(at / "spool", 0755) + makeFolder(at / "elsewhere", 0777), 0);
         EXPECT_EQ(test::asPlainUser([&] { return makeFolder(at / "elsewhere" / "theirs", 0755) + plant(at / "elsewhere" / "theirs"); }), 0);
         fs::create_directory_symlink(at / "elsewhere" / "theirs", at / "spool" / uid);
         return at / "elsewhere" / "theirs";
       }},
  };
  int made = 0;
  for (const Case& c : cases) {
    if (c.needsAnotherUser && !root) continue;  // the tests' own user would be trusted: run as root for these
    SCOPED_TRACE(c.what);
    const fs::path at = temp.path("case-" + std::to_string(made++));
    fs::create_directory(at);
    fs::permissions(at, fs::perms(0755));
    const fs::path userFolder = c.make(at);
    const std::string spool = (at / "spool").string(), eps = temp.path("logo.eps");
    platform::qt::PrintedJobsWatch watch(spool);
    EXPECT_FALSE(platform::qt::takeOldestPrintedJob(spool, 0, eps, watch));
    EXPECT_EQ(platform::qt::discardPrintedJobs(spool), 0u);
    EXPECT_EQ(read(victim), "root's own");
    EXPECT_FALSE(fs::exists(eps));
    EXPECT_EQ(read(userFolder / "999999.ps"), pdfJob) << "nothing taken, nothing removed";
  }
}

// In the user's own folder, a link another run left at any name there is never written through: the
// job is taken as it is, and the link is left alone.
TEST_F(SpoolJobTaking, AJobIsTakenWithoutWritingThroughALinkBesideIt) {
  const fs::path spool = temp.path("spool"), userFolder = spool / uid;
  ASSERT_EQ(makeFolder(spool, 0755) + makeFolder(userFolder, 0700) + plant(userFolder), 0);
  platform::qt::PrintedJobsWatch watch(spool.string());
  const std::string eps = temp.path("logo.eps");
  ASSERT_TRUE(platform::qt::takeOldestPrintedJob(spool.string(), 0, eps, watch));
  EXPECT_EQ(read(victim), "root's own");
  EXPECT_EQ(read(eps), pdfJob);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(userFolder)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"999999.from-pdf"}) << "only the link, left alone";
}

// Two copies of the program run by one user, taking from the same folder at once: every job is taken
// once, by one of them.
TEST_F(SpoolJobTaking, TwoTakersOfOneUsersJobsEachTakeDifferentJobs) {
  constexpr int kJobs = 40;
  const fs::path spool = temp.path("spool"), userFolder = spool / uid, taken = temp.path("taken");
  ASSERT_EQ(makeFolder(spool, 0755) + makeFolder(userFolder, 0700) + makeFolder(taken, 0700), 0);
  for (int job = 1; job <= kJobs; ++job) std::ofstream(userFolder / (std::to_string(job) + ".ps")) << "%!PS job " << job;
  auto finishedJobsLeft = [&] {
    for (const auto& entry : fs::directory_iterator(userFolder)) {
      if (entry.path().extension() == ".ps") return true;
    }
    return false;
  };
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> takers;
  for (int taker = 0; taker < 2; ++taker) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      char start;
      ::close(go[1]);
      if (::read(go[0], &start, 1) != 1) ::_exit(1);
      platform::qt::PrintedJobsWatch watch(spool.string());
      for (int count = 0;;) {
        const fs::path eps = taken / (std::to_string(taker) + "-" + std::to_string(count) + ".eps");
        if (platform::qt::takeOldestPrintedJob(spool.string(), 0, eps.string(), watch)) ++count;
        else if (!finishedJobsLeft()) ::_exit(0);
      }
    }
    takers.push_back(child);
  }
  ::close(go[0]);
  ASSERT_EQ(::write(go[1], "gg", 2), 2);  // both start together
  ::close(go[1]);
  for (pid_t taker : takers) {
    int status = 0;
    ASSERT_EQ(::waitpid(taker, &status, 0), taker);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::multiset<std::string> jobs;
  for (const auto& entry : fs::directory_iterator(taken)) jobs.insert(read(entry.path()));
  std::multiset<std::string> expected;
  for (int job = 1; job <= kJobs; ++job) expected.insert("%!PS job " + std::to_string(job));
  EXPECT_EQ(jobs, expected);
  EXPECT_TRUE(fs::is_empty(userFolder));
}

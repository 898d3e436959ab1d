// A printer publish that ends before its decided end (the session ends, the program is killed) and a
// file replaced whatever its name's length: the old file and the user's printer always come back.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/program_runs.h"
#include "platform/set_aside.h"
#include "publishing/publish_checks.h"
#include "publishing/publish_fixture.h"
#include "publishing/publish_recovery.h"
#include "publishing/session_end.h"
#include "support/kill_at_removal.h"
#include "support/plain_user.h"
#include "support/temp_folder.h"

namespace {

// The files in a folder, hidden ones too.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

class PublishRecoveryTest : public PublishTest {
 protected:
  PublishRecoveryTest() { platform::createFolders(out()); }

  std::string out(const std::string& name = "") const { return root() + "/out" + (name.empty() ? "" : "/" + name); }
  std::vector<std::string> records() {
    const std::string folder = emblemora::setAsideRecordFolder();
    return platform::folderExists(folder) ? namesIn(folder) : std::vector<std::string>{};
  }

  // Publishes PNG to `target`, answering Yes to replacing it; `whileWaiting` runs while the publish
  // waits for its print.
  void publishOver(const std::string& target, const std::function<void(platform::Form& wait)>& whileWaiting) {
    platform().fileDialogs().answer(target);
    answerYN(true);
    dialog().show();
    option("optExtension(0)").click();
    ui().whenShown("frmWait", whileWaiting);
    dialog().imgSave_Click();
  }
};

// The session ends while the publish waits for its print: the old file is back at its name, the
// user's printer the default, nothing of the publish left behind, and the program has ended.
TEST_F(PublishRecoveryTest, TheSessionsEndGivesBackWhatAWaitingPublishChanged) {
  const std::string target = out("logo.png");
  platform::writeAnsiFile(target, "the user's old logo");
  bool waited = false;
  EXPECT_THROW(publishOver(target,
                           [&](platform::Form&) {
                             waited = true;
                             EXPECT_FALSE(platform::fileExists(target)) << "set aside while the publish waits";
                             EXPECT_EQ(records().size(), 1u) << "recorded before it moved";
                             EXPECT_EQ(printers().defaultName(), "Emblemora");
                             emblemora::EndOnSessionEnd(app());
                           }),
               platform::ProcessEnded);
  ASSERT_TRUE(waited);
  EXPECT_TRUE(ui().ended());
  EXPECT_EQ(platform::readAnsiFile(target), "the user's old logo");
  EXPECT_EQ(namesIn(out()), std::vector<std::string>{"logo.png"});
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(printers().defaultName(), "Office Laser");
  EXPECT_TRUE(ui().messageBoxes.empty() && boxMessages.size() == 1) << "no question after the overwrite one";
}

// A name of 255 bytes, the longest the system takes, is set aside under a short name of its own:
// a publish that makes no picture puts it back, one that ends as made lets it go.
TEST_F(PublishRecoveryTest, ATargetOfTheLongestNameIsReplacedWhenTheUserAgrees) {
  const std::string target = out(std::string(251, 'n') + ".png");
  for (bool made : {false, true}) {
    SCOPED_TRACE(made ? "made" : "failed");
    platform::writeAnsiFile(target, "old");
    if (made) answerAlert();  // the published message
    std::string asideName;
    publishOver(target, [&](platform::Form&) {
      const std::vector<std::string> names = namesIn(out());
      ASSERT_EQ(names.size(), 1u) << "the old file alone, set aside";
      asideName = names[0];
      made ? dialog().RestorePrinter() : dialog().FailPublish();
    });
    EXPECT_LT(asideName.size(), 40u) << asideName;
    EXPECT_EQ(platform::fileExists(target), !made);
    if (!made) {
      EXPECT_EQ(platform::readAnsiFile(target), "old");
    }
    EXPECT_EQ(namesIn(out()).size(), made ? 0u : 1u) << "nothing set aside is left";
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(printers().defaultName(), "Office Laser");
    EXPECT_EQ(logEntries("frmSaveLogo\\imgSave_Click"), 0) << errorLog();
  }
}

// A file that cannot be set aside (its record cannot be written: a file stands where the records'
// folder would be) is left as it was, and the user is told why the publish stops after their Yes;
// the editor is not asked to print.
TEST_F(PublishRecoveryTest, ASetAsideThatFailsKeepsTheFileAndTellsTheUser) {
  const std::string target = out("logo.png");
  platform::writeAnsiFile(target, "old");
  platform::createFolders(dataHome() + "/Emblemora");
  platform::writeAnsiFile(dataHome() + "/Emblemora/set-aside", "");
  bool waited = false;
  publishOver(target, [&](platform::Form&) { waited = true; });
  EXPECT_FALSE(waited);
  EXPECT_EQ(platform::readAnsiFile(target), "old");
  EXPECT_EQ(namesIn(out()), std::vector<std::string>{"logo.png"});
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text.rfind("The existing file could not be set aside", 0), 0u) << ui().messageBoxes[0].text;
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(printers().defaultName(), "Office Laser");
  EXPECT_EQ(logEntries("frmSaveLogo\\imgSave_Click"), 1);
}

// Files set aside by runs that have ended come back at the next start; a run still going keeps its
// own; a name taken meanwhile keeps what stands there, and the log says where the old file is.
TEST_F(PublishRecoveryTest, FilesSetAsideByEndedRunsComeBackAtStart) {
  struct Case {
    const char* name;
    bool endedRun;
    const char* standsThereSince;  // nullptr: the name is free
    bool asideRemoved;             // the user removed the old file meanwhile
  };
  const Case cases[] = {
      {"killed.png", true, nullptr, false},
      {"taken.png", true, "a newer file", false},
      {"removed.png", true, nullptr, true},
      {"running.png", false, nullptr, false},
  };
  const std::string folder = emblemora::setAsideRecordFolder();
  std::vector<platform::SetAsideRecord> set;
  for (const Case& c : cases) {
    platform::writeAnsiFile(out(c.name), std::string("old ") + c.name);
    if (c.endedRun) {
      // A run that sets the file aside and ends before it puts it back (it never returns into the test).
      const pid_t child = ::fork();
      if (child == 0) {
        int code = 0;
        try {
          platform::moveAsideRecorded(out(c.name), folder);
        } catch (...) {
          code = 1;
        }
        ::_exit(code);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      platform::moveAsideRecorded(out(c.name), folder);
    }
    if (c.standsThereSince) platform::writeAnsiFile(out(c.name), c.standsThereSince);
  }
  for (const platform::SetAsideRecord& record : platform::setAsideRecords(folder).trusted) {
    for (const Case& c : cases) {
      if (c.asideRemoved && record.target == out(c.name)) platform::deleteFile(record.aside);
    }
  }
  ASSERT_EQ(records().size(), 4u);

  emblemora::RecoverEndedPublishes(app());
  EXPECT_EQ(platform::readAnsiFile(out("killed.png")), "old killed.png");
  EXPECT_EQ(platform::readAnsiFile(out("taken.png")), "a newer file");
  EXPECT_FALSE(platform::fileExists(out("removed.png")));
  EXPECT_FALSE(platform::fileExists(out("running.png"))) << "a running publish keeps its file aside";
  const std::vector<platform::SetAsideRecord> left = platform::setAsideRecords(folder).trusted;
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].target, out("running.png"));
  // The old file of the taken name stays beside it, and the log names both.
  std::vector<std::string> hidden;
  for (const std::string& name : namesIn(out())) {
    if (name[0] == '.') hidden.push_back(name);
  }
  EXPECT_EQ(hidden.size(), 2u) << "the taken name's old file and the running publish's";
  EXPECT_EQ(logEntries("mdlForAll\\RecoverEndedPublishes"), 1);
  EXPECT_NE(errorLog().find(out("taken.png")), std::string::npos) << errorLog();
}

namespace {

// A run of the program, forked from the test's, that `run` drives until it is killed at a step; the
// parent learns how it ended. It never returns into the test.
int runUntilKilled(const std::function<void()>& run) {
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      run();
    } catch (...) {
    }
    ::_exit(0);  // not killed: the step was never reached
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// A record as a run of the program writes one (nothing but its fields), planted by hand.
void plantRecord(const std::string& path, const std::string& target, const std::string& aside) {
  platform::createFolders(platform::parentFolder(path));
  platform::writeNewFile(path, std::string("gone/999999999/1") + '\0' + target + '\0' + aside + '\0');
  ::chmod(path.c_str(), 0600);
}

}  // namespace

// A run killed at the removal of its write probe, or of the file it set aside once the new picture
// was made, leaves those files; the next start removes them, and keeps the new picture.
TEST_F(PublishRecoveryTest, WhatAKilledPublishLeftForAMomentIsRemovedAtTheNextStart) {
  const std::string target = out("logo.png");
  struct Case {
    const char* what;
    bool replacing;  // the target exists: the publish sets it aside
  };
  for (const Case c : {Case{"the write probe", false}, Case{"the file set aside", true}}) {
    SCOPED_TRACE(c.what);
    if (c.replacing) platform::writeAnsiFile(target, "the old logo");
    app().state.bolAdminRights = c.replacing;  // only a user without the rights probes
    app().state.strTmpPath = root();
    const int signal = runUntilKilled([&] {
      if (c.replacing) {
        publishOver(target, [&](platform::Form&) {
          platform::writeAnsiFile(target, "the new logo");
          test::killAtNextRemoval();
          dialog().RestorePrinter();  // the picture is made: the file set aside goes
        });
      } else {
        platform().fileDialogs().answerUnscripted = [&](const platform::FileDialogRequest&, bool) {
          test::killAtNextRemoval();  // the probe is made, then removed
          return target;
        };
        dialog().show();
        dialog().imgSave_Click();
      }
    });
    ASSERT_EQ(signal, SIGSYS) << "killed at the removal";
    ASSERT_EQ(namesIn(out()).size(), c.replacing ? 2u : 1u) << "the killed run left its file";

    emblemora::RecoverEndedPublishes(app());
    EXPECT_EQ(namesIn(out()), c.replacing ? std::vector<std::string>{"logo.png"} : std::vector<std::string>{});
    if (c.replacing) {
      EXPECT_EQ(platform::readAnsiFile(target), "the new logo");
    }
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(errorLog(), "");
    platform::deleteFolder(out());
    platform::createFolders(out());
  }
}

// Records the program did not write, or that name what it never moves, are believed in nothing: no
// file moves, and each is logged. A pipe in place of a record does not hold the start.
TEST_F(PublishRecoveryTest, RecordsThatAreNotTheUsersOwnAreLeftAloneAndLogged) {
  const std::string folder = emblemora::setAsideRecordFolder();
  struct Case {
    const char* name;       // of the file the record would bring back
    const char* aside;      // where the record says it lies, from out()
    std::function<void(const std::string& record)> plant;
    bool needsRoot;
  };
  const auto plain = [&](const char* name, const char* aside) {
    return [this, name, aside](const std::string& record) { plantRecord(record, out(name), out(aside)); };
  };
  const Case cases[] = {
      {"elsewhere.png", "sub/.emblemora-previous-1-0", plain("elsewhere.png", "sub/.emblemora-previous-1-0"), false},
      {"notes.png", "notes.txt", plain("notes.png", "notes.txt"), false},
      {"linked.png", ".emblemora-previous-1-1",
       [&](const std::string& record) {
         plantRecord(root() + "/a-record", out("linked.png"), out(".emblemora-previous-1-1"));
         ::symlink((root() + "/a-record").c_str(), record.c_str());
       },
       false},
      {"piped.png", ".emblemora-previous-1-2", [](const std::string& record) { ::mkfifo(record.c_str(), 0600); }, false},
      {"others.png", ".emblemora-previous-1-3",
       [&](const std::string& record) {
         plantRecord(record, out("others.png"), out(".emblemora-previous-1-3"));
         ::chown(record.c_str(), test::kNobody, test::kNobody);
       },
       true},
      {"not-mine.png", ".emblemora-previous-1-4",
       [&](const std::string& record) {
         plantRecord(record, out("not-mine.png"), out(".emblemora-previous-1-4"));
         ::chown(out(".emblemora-previous-1-4").c_str(), test::kNobody, test::kNobody);
       },
       true},
  };
  int planted = 0;
  for (const Case& c : cases) {
    if (c.needsRoot && ::geteuid() != 0) continue;
    platform::createFolders(platform::parentFolder(out(c.aside)));
    platform::writeAnsiFile(out(c.aside), "a file of someone's");
    c.plant(folder + "/record-" + std::to_string(++planted));
  }
  // In a child with a bound, so that a start held by the pipe fails instead of hanging the suite.
  const int signal = runUntilKilled([&] {
    ::alarm(60);
    emblemora::RecoverEndedPublishes(app());
  });
  EXPECT_EQ(signal, 0) << "the start ended by itself";
  for (const Case& c : cases) {
    if (c.needsRoot && ::geteuid() != 0) continue;
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(platform::fileExists(out(c.name)));
    EXPECT_EQ(platform::readAnsiFile(out(c.aside)), "a file of someone's");
  }
  EXPECT_EQ(logEntries("mdlForAll\\RecoverEndedPublishes"), planted) << errorLog();
}

// Root started with another user's HOME (sudo -E, su -m) believes nothing in that user's data folder:
// a record they planted there, which would move a file of theirs to a free name in a folder of
// root's, moves nothing, and is logged. A printer publish says it cannot keep its records and prints
// nothing.
TEST_F(PublishRecoveryTest, RootWithAnotherUsersHomeMovesNothingAndPrintsNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root and a second user";
  test::TempFolder othersHome;
  ::chmod(othersHome.root().c_str(), 0755);
  ASSERT_EQ(::chown(othersHome.root().c_str(), test::kNobody, test::kNobody), 0);
  const std::string payload = othersHome.root() + "/.emblemora-previous-1-0";
  const std::string rootsOwn = out("ld.so.preload");
  ASSERT_EQ(test::asPlainUser([&] {
              platform::writeAnsiFile(payload, "/home/nobody/evil.so\n");
              plantRecord(othersHome.root() + "/.local/share/Emblemora/set-aside/record", rootsOwn, payload);
              return 0;
            }),
            0);
  ::setenv("HOME", othersHome.root().c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");

  emblemora::RecoverEndedPublishes(app());
  EXPECT_FALSE(platform::fileExists(rootsOwn));
  EXPECT_TRUE(platform::fileExists(payload));
  EXPECT_EQ(logEntries("mdlForAll\\RecoverEndedPublishes"), 1) << errorLog();

  platform().fileDialogs().answer(out("logo.png"));
  dialog().show();
  dialog().imgSave_Click();
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text.rfind("The logo was not published", 0), 0u) << ui().messageBoxes[0].text;
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(printers().defaultName(), "Office Laser");
}

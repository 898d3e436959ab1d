// A printer publish that ends before its decided end (the session ends, the program is killed) and a
// file replaced whatever its name's length: the old file and the user's printer always come back.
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
      // A run that sets the file aside and is killed before it puts it back.
      const pid_t child = ::fork();
      if (child == 0) {
        platform::moveAsideRecorded(out(c.name), folder);
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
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

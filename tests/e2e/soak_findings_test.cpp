// Sequences the random-request soak found, each kept as a plain test of its own: a long font name,
// files the user would not overwrite, a reported size no page can hold, and actions left waiting
// after the user refused to overwrite.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <thread>

#include "common/busy_windows.h"
#include "common/message_box_forms.h"
#include "platform/ansi_text.h"
#include "publishing/publish_fixture.h"

namespace {

// Runs `check` in a child process and answers whether it ended within `limit` and held. A child
// still running then is killed: a request that would freeze the window fails here instead.
bool holdsWithin(std::chrono::seconds limit, const std::function<bool()>& check) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(check() ? 0 : 1);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SoakFindingsTest : public PublishTest {
 protected:
  SoakFindingsTest() {
    platform::createFolders(root() + "/out");
    platform::createFolders(root() + "/fonts");
    platform::createFolders(root() + "/flash");
    platform::createFolders(root() + "/datasrc");
    platform().system().environmentVariables["EMBLEMORA_FONTS"] = root() + "/fonts";
  }

  std::string target() { return root() + "/out/logo.gif"; }
  std::string printedEps() { return inProgram("bin/KvEPS/logo.eps"); }
  bool busyUp() { return app().has<emblemora::frmWait>() && app().get<emblemora::frmWait>().visible(); }
  // Every further frmAlert is answered, whatever shows it.
  void answerAlerts(int count) {
    for (int i = 0; i < count; ++i) answerAlert();
  }

  // A GIF publish of out/logo.gif through a one-click item: the editor prints its page and reports
  // the size while the busy window is up.
  void completedPublish() {
    platform().fileDialogs().answer(target());
    ui().whenShown("frmWait", [this](platform::Form&) {
      printToDefaultPrinter();
      fire("convertdata", "200" + sep() + "100");
    });
    answerAlert();
    std::string key = "mnuPublishGIF100%";
    main().mnuPublishLogoSub(key);
  }
  // The same item again on the existing file, answered No at the overwrite question.
  void refusedPublish() {
    platform().fileDialogs().answer(target());
    answerYN(false);
    std::string key = "mnuPublishGIF100%";
    main().mnuPublishLogoSub(key);
  }
  // A request that arrives after the user refused to overwrite the publish's file.
  struct Later {
    const char* name;
    bool fromBitmapMovie;
    std::string word, args;
  };
  // Publishes out/logo.gif, lets the user change it, refuses to overwrite it at the next publish;
  // then a late page reaches the printer's folder and `later` comes: the file stays the user's.
  void refuseThenRequest(const Later& later) {
    SCOPED_TRACE(later.name);
    if (platform::fileExists(target())) platform::deleteFile(target());
    completedPublish();
    ASSERT_TRUE(platform::fileExists(target()));
    platform::writeAnsiFile(target(), "the user's own picture");

    refusedPublish();
    EXPECT_FALSE(busyUp());
    printPage(printedEps());
    answerAlerts(2);
    if (later.fromBitmapMovie) {
      bitmapMovie().fire(later.word, later.args);
    } else {
      fire(later.word, later.args);
    }
    EXPECT_EQ(bytes(target()), "the user's own picture");
  }
  static constexpr const char* kPicture =
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

  std::string bytes(const std::string& path) { return platform::fileExists(path) ? platform::readAnsiFile(path) : "<none>"; }
};

TEST_F(SoakFindingsTest, ALongFontNameIsEscapedInTimeLinearInItsLength) {
  // 4 MB of a character that the swfmill inputs must escape: milliseconds in one pass, many
  // minutes when each replacement moves the rest of the text.
  const std::string name(4000000, '&');
  EXPECT_TRUE(holdsWithin(std::chrono::seconds(60), [&] {
    fire("importfonts", name + sep() + "<fonts/>");
    std::string escaped;
    escaped.reserve(name.size() * 5);
    for (std::size_t i = 0; i < name.size(); ++i) escaped += "&amp;";
    return bytes(root() + "/flash/test.xml").find("name='" + escaped + "'") != std::string::npos;
  })) << "the request ran for minutes, or its library input lacks the whole escaped name";
}

TEST_F(SoakFindingsTest, AFileTheUserRefusedToOverwriteIsChangedByNoLaterReport) {
  const Later cases[] = {
      {"the editor reports a size", false, "convertdata", "200" + sep() + "100"},
      {"the editor ends a vector publish", false, "vectoreps", ""},
  };
  for (const Later& later : cases) refuseThenRequest(later);
}

TEST_F(SoakFindingsTest, AFileTheUserRefusedToOverwriteIsChangedByNoLaterPicture) {
  refuseThenRequest({"the bitmap movie hands over a picture", true, "publishgif", kPicture});
}

TEST_F(SoakFindingsTest, AReportedSizeNoPageCanHoldFailsThePublishWithoutConverting) {
  if (platform::fileExists(target())) platform::deleteFile(target());
  platform().fileDialogs().answer(target());
  dialog().show();
  option("optExtension(3)").click();
  option("optQuarter").click();
  ui().whenShown("frmWait", [this](platform::Form&) {
    printPage(printedEps());
    fire("convertdata", "24723" + sep() + "990740");
  });
  answerAlerts(2);
  EXPECT_TRUE(holdsWithin(std::chrono::seconds(120), [this] {
    dialog().imgSave_Click();
    bool failureTold = false, successTold = false;
    for (const auto& box : ui().messageBoxes) failureTold |= box.text.rfind("Failed to", 0) == 0;
    for (const auto& message : boxMessages) {
      failureTold |= message.rfind("Failed to", 0) == 0;
      successTold |= message == caption("alertLogoPub");
    }
    const bool emptyTarget = platform::fileExists(target()) && std::filesystem::file_size(target()) == 0;
    return failureTold && !successTold && !busyUp() && printers().defaultName() == "Office Laser" && !emptyTarget;
  })) << "the publish held the window for minutes, or did not end as a failed publish (failure told, busy "
         "window closed, printer restored, no empty target)";
}

TEST_F(SoakFindingsTest, NoActionWaitsAfterTheUserRefusedToOverwrite) {
  struct Case {
    const char* name;
    std::function<void()> ask;  // reaches the Save dialog, answered with an existing file, and refuses it
    std::string waitingCommand;
  };
  const std::string existing = root() + "/out/existing.kvp";
  const std::string other = root() + "/out/other.kvp";
  platform::writeAnsiFile(existing, "<Logo/>");
  platform::writeAnsiFile(other, "<Logo/>");
  const Case cases[] = {
      {"the wizard's publish",
       [&] {
         platform().fileDialogs().answer(existing);
         answerYN(false);  // do not replace it
         fire("wizard finish", "publish");
       },
       "is selection"},
      {"an open after save first",
       [&] {
         platform().fileDialogs().answer(other);  // the project to open
         platform().fileDialogs().answer(existing);
         answerYN(true);   // save first
         answerYN(false);  // do not replace it
         answerAlerts(1);
         fire("show open");
       },
       "result open"},
      {"a new project after save first",
       [&] {
         platform().fileDialogs().answer(existing);
         answerYNC("cmdYes");  // save first
         answerYN(false);      // do not replace it
         fire("show new");
       },
       "show new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dirtyProject("New");
    c.ask();
    EXPECT_FALSE(savingShown());
    EXPECT_EQ(bytes(existing), "<Logo/>");

    // Much later an unrelated save completes.
    const std::string later = root() + "/out/later.kvp";
    editor().calls.clear();
    std::string path = later;
    main().mnuSave(path);
    fire("show save", later + sep() + "<Logo/>");
    for (const auto& [command, argument] : sent()) EXPECT_NE(command, c.waitingCommand) << argument;
  }
}

TEST_F(SoakFindingsTest, AProjectOpenedOrStartedDuringASaveDropsWhatWaitedForThatSave) {
  struct Case {
    const char* name;
    std::function<void()> saveWithAction;  // starts a save that an action waits for
    std::function<void()> thenProject;      // opens or starts another project meanwhile
    std::string waitingCommand;
  };
  const std::string titled = root() + "/out/titled.kvp";
  const std::string other = root() + "/out/other.kvp";
  const std::string fresh = root() + "/out/fresh.kvp";
  platform::writeAnsiFile(titled, "<Logo/>");
  platform::writeAnsiFile(other, "<Logo/>");
  const Case cases[] = {
      {"an open waiting for its save, then a new project",
       [&] {
         dirtyProject(titled);
         platform().fileDialogs().answer(other);
         answerYN(true);  // save first
         answerAlerts(1);
         fire("show open");
       },
       [&] {
         answerYNC("cmdNo");  // the changes are given up
         fire("show new");
       },
       "result open"},
      {"the wizard's publish waiting for its save, then an opened project",
       [&] {
         if (platform::fileExists(fresh)) platform::deleteFile(fresh);
         platform().fileDialogs().answer(fresh);
         fire("wizard finish", "publish");
       },
       [&] {
         fire("datatosave", "false" + sep() + "0,0,0,0,0,0,0,0,0");
         platform().fileDialogs().answer(other);
         fire("show open");
       },
       "is selection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.saveWithAction();
    ASSERT_TRUE(savingShown());
    const std::string saving = app().state.strCurrentProject;
    c.thenProject();
    EXPECT_FALSE(savingShown());

    // The editor's answer to the first save arrives only now.
    editor().calls.clear();
    fire("show save", saving + sep() + "<Logo/>");
    for (const auto& [command, argument] : sent()) EXPECT_NE(command, c.waitingCommand) << argument;
  }
}

}  // namespace

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "publishing/publish_fixture.h"

namespace {

struct NameCase {
  const char* chosen;  // path under the test root
  const char* option;
  const char* target;
  const char* eps;
  const char* key;
  const char* word;
  bool setsTarget;
};

}  // namespace

class PrinterPublishTest : public PublishTest {
 protected:
  // Opens the dialog with `format` selected and starts the publish; the busy window, if it comes,
  // closes at once as an ended publish would close it.
  void publish(const std::string& format = "optExtension(0)") {
    dialog().show();
    option(format).click();
    ui().whenShown("frmWait", [](platform::Form& wait) { wait.unload(); });
    dialog().imgSave_Click();
  }
  std::string defaultPrinter() { return printers().defaultName(); }
  bool busyShown() {
    for (const auto& shown : ui().shownForms) {
      if (shown == "frmWait (modal)") return true;
    }
    return false;
  }
};

TEST_F(PrinterPublishTest, MissingToolsFolderAlertsAndChangesNothing) {
  platform::deleteFolder(inProgram("bin"));
  answerAlert();
  publish();
  ASSERT_EQ(boxMessages.size(), 1u);
  EXPECT_EQ(boxMessages[0], "Unable to Publish. Some files are missing. Please install the software again");
  EXPECT_EQ(defaultPrinter(), "Office Laser");
  EXPECT_TRUE(printers().defaultChanges.empty());
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(platform().fileDialogs().saved.empty());
}

TEST_F(PrinterPublishTest, MissingPrinterWithoutRightsIsReportedWithoutAQuestion) {
  printers().removePrinter("Emblemora");
  app().state.bolAdminRights = false;
  publish();
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "Printer not found. You do not have permission to install printer.");
  EXPECT_TRUE(boxMessages.empty());
  EXPECT_TRUE(printers().defaultChanges.empty());
  EXPECT_TRUE(platform().fileDialogs().saved.empty());
}

TEST_F(PrinterPublishTest, MissingPrinterRefusedOrWithoutInstallerStops) {
  printers().removePrinter("Emblemora");
  answerYN(false);
  publish();
  EXPECT_EQ(boxMessages.at(0), caption("msgYNNoPrinter"));
  EXPECT_TRUE(printers().defaultChanges.empty());
  EXPECT_TRUE(dialog().loaded()) << "No leaves the dialog open";

  answerYN(true);
  dialog().imgSave_Click();
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "EmblemoraPrinter.exe missing");
  EXPECT_FALSE(dialog().loaded());
  EXPECT_TRUE(printers().defaultChanges.empty());
}

TEST_F(PrinterPublishTest, MissingPrinterIsInstalledThenMadeTheDefault) {
  printers().removePrinter("Emblemora");
  const std::string record = root() + "/installer-ran";
  writeScript(inProgram("EmblemoraPrinter"), "echo \"$#\" > " + platform::quotePath(record) + "\nexit 4\n");
  // The installer registers the printer; the system sees it once events run after the install.
  ui().post([&] { printers().addPrinter("Emblemora"); }, 1);
  answerYN(true);
  platform().fileDialogs().answer("");
  publish();

  EXPECT_EQ(platform::readAnsiFile(record), "0\n") << "the installer gets no arguments";
  ASSERT_GE(printers().defaultChanges.size(), 1u);
  EXPECT_EQ(printers().defaultChanges[0], "Emblemora");
  std::string installer = inProgram("EmblemoraPrinter");
  EXPECT_EQ(dialog().InstallPrinter(installer), 4);
  std::string missing = inProgram("NoInstaller");
  EXPECT_FALSE(dialog().InstallPrinter(missing).has_value());
}

TEST_F(PrinterPublishTest, VirtualPrinterIsFoundWhateverItsCapitalsAndUsedUnderItsOwnName) {
  printers().removePrinter("Emblemora");
  printers().addPrinter("EMBLEMORA").keepsJobs = true;
  std::string defaultWhilePrinting;
  platform().fileDialogs().answer(root() + "/logo.png");
  dialog().show();
  ui().whenShown("frmWait", [&](platform::Form& wait) {
    defaultWhilePrinting = printers().defaultName();
    wait.unload();
  });
  dialog().imgSave_Click();
  EXPECT_TRUE(boxMessages.empty()) << "no installation question";
  ASSERT_GE(printers().defaultChanges.size(), 1u);
  EXPECT_EQ(printers().defaultChanges[0], "EMBLEMORA");
  EXPECT_EQ(defaultWhilePrinting, "EMBLEMORA");
  ASSERT_TRUE(printers().printer("EMBLEMORA").stored.has_value()) << "portrait A3 on the virtual printer";
  EXPECT_EQ(printers().printer("EMBLEMORA").stored->paperSize, platform::kPaperA3);
  EXPECT_EQ(printers().printer("EMBLEMORA").stored->orientation, platform::kPortrait);
  EXPECT_FALSE(printers().printer("Office Laser").stored.has_value()) << "the user's printer is untouched";
}

// Where Windows types the print path into the print-to-file dialog, the tick moves this user's job
// there; a job printed before the publish is not its print.
TEST_F(PrinterPublishTest, TheTickMovesThePrintedJobToThePrintPath) {
  struct Case {
    const char* option;
    bool admin;
    std::string printPath;
  };
  platform::createFolders(root() + "/out");
  const Case cases[] = {
      {"optExtension(0)", true, inProgram("bin/KvEPS/logo.eps")},
      {"optExtension(0)", false, root() + "/tmpEPS/logo.eps"},
      // A vector EPS too: the print goes beside the others, and only from there to its target.
      {"optExtension(5)", true, inProgram("bin/KvEPS/logo.eps")},
      {"optExtension(5)", false, root() + "/tmpEPS/logo.eps"},
  };
  for (const Case& c : cases) {
    app().state.bolAdminRights = c.admin;
    printers().setDefault("Emblemora");
    printers().print("stale job");
    printers().setDefault("Office Laser");
    bool movedBeforeTheTick = true;
    platform().fileDialogs().answer(root() + "/out/logo.png");
    dialog().show();
    option(c.option).click();
    ui().whenShown("frmWait", [&](platform::Form& wait) {
      printers().print("%!PS the logo");
      movedBeforeTheTick = platform::fileExists(c.printPath);
      ui().advance(10);
      wait.unload();
    });
    dialog().imgSave_Click();
    EXPECT_FALSE(movedBeforeTheTick) << c.printPath;
    EXPECT_EQ(platform::readAnsiFile(c.printPath), "%!PS the logo") << c.printPath;
    EXPECT_TRUE(printers().printer("Emblemora").printedJobs.empty()) << c.printPath;
    EXPECT_EQ(printers().jobQueries.back(), "Emblemora");
    platform::deleteFile(c.printPath);
  }
}

// A publish takes one print, its own: a job that comes after it while it still runs is another
// publish's (a second copy of the program run by the same user), and is left for it.
TEST_F(PrinterPublishTest, APublishThatHasItsPrintTakesNoOther) {
  app().state.bolAdminRights = true;
  const std::string printPath = inProgram("bin/KvEPS/logo.eps");
  platform().fileDialogs().answer(root() + "/logo.png");
  dialog().show();
  option("optExtension(0)").click();
  ui().whenShown("frmWait", [&](platform::Form& wait) {
    printers().print("%!PS the logo");
    ui().advance(10);
    printers().print("%!PS the other copy's logo");
    ui().advance(100);
    wait.unload();
  });
  dialog().imgSave_Click();
  EXPECT_EQ(platform::readAnsiFile(printPath), "%!PS the logo");
  EXPECT_EQ(printers().printer("Emblemora").printedJobs,
            std::deque<std::string>{"%!PS the other copy's logo"});
}

// A user with no default printer is left with none, not with the virtual printer, and not with the
// printer an earlier publish found.
TEST_F(PrinterPublishTest, AUserWithoutADefaultPrinterIsLeftWithNone) {
  for (const char* before : {"Office Laser", ""}) {
    printers().setDefault(before);
    platform().fileDialogs().answer(root() + "/logo.png");
    dialog().show();
    ui().whenShown("frmWait", [&](platform::Form&) {
      printers().print("%!PS");
      ui().advance(10);
      dialog().RestorePrinter();
    });
    answerAlert();
    dialog().imgSave_Click();
    EXPECT_EQ(printers().defaultName(), before);
  }
  printers().setDefault("");
  platform().fileDialogs().answer("");
  publish();
  EXPECT_EQ(printers().defaultName(), "") << "a publish that stops early restores none either";
}

TEST_F(PrinterPublishTest, TargetNamesKeyAndCommandWordFollowTheFormat) {
  const NameCase cases[] = {
      {"out/logo", "optExtension(0)", "out/logo.png", "logo.eps", "png", "png", true},
      {"out/logo.final.jpg", "optExtension(0)", "out/logo.final.png", "logo.final.eps", "png", "png", true},
      {"banana.png files/a.png", "optExtension(2)", "banana.png files/a.jpg", "a.eps", "jpg", "jpg", true},
      {"out/p.x", "optExtension(1)", "out/p.pdf", "p.eps", "pdf", "pdf", true},
      {"out/g", "optExtension(3)", "out/g.gif", "g.eps", "gif", "gif", true},
      {"out/t", "optExtension(4)", "out/t.tiff", "t.eps", "tiff", "tiff", true},
      {"out/b", "optExtension(6)", "out/b.bmp", "b.eps", "bmp", "bmp", true},
      {"out/v", "optExtension(5)", "out/v.eps", "v.eps", "veps", "dovector", false},
      {"out/tp", "transparent(6)", "out/tp.png", "tp.eps", "png", "transparentpng", true},
      {"out/tg", "transparent(7)", "out/tg.gif", "tg.eps", "gif", "transparentgif", true},
  };
  platform::createFolders(root() + "/out");
  platform::createFolders(root() + "/banana.png files");
  for (const NameCase& c : cases) {
    app().state.strPublishTarget = "before";
    editor().calls.clear();
    platform().fileDialogs().answer(root() + "/" + c.chosen);
    publish(c.option);

    ASSERT_EQ(sent().size(), 1u) << c.chosen;
    EXPECT_EQ(sent()[0], std::make_pair(std::string(c.word), std::string("True"))) << c.chosen;
    EXPECT_EQ(dialog().strPrvSelFromat, c.key) << c.chosen;
    EXPECT_EQ(app().state.strPublishTarget, c.setsTarget ? root() + "/" + c.target : "before") << c.chosen;
    EXPECT_FALSE(dialog().loaded()) << "the dialog closes when the busy window has closed";
  }
  const auto& request = platform().fileDialogs().saved.at(0);
  EXPECT_EQ(request.title, "Save File As");
  EXPECT_EQ(request.filter,
            "Images (*.jpeg;*.gif;*.jpg;*.png;*.eps;*.tiff;*.pdf;*.bmp)|*.jpeg;*.gif;*.jpg;*.png;*.eps;*.tiff*;*.pdf;*.bmp");
}

TEST_F(PrinterPublishTest, NoFormatSelectedPublishesAsJpgThroughDoPublish) {
  platform().fileDialogs().answer(root() + "/n.png");
  dialog().show();
  dialog().EnableDisable();
  dialog().EnableDisableTransparent();
  app().state.strPublishTarget = "before";
  ui().whenShown("frmWait", [](platform::Form& wait) { wait.unload(); });
  dialog().imgSave_Click();
  EXPECT_EQ(sent().at(0).first, "doPublish");
  EXPECT_EQ(dialog().strPrvSelFromat, "jpg");
  EXPECT_EQ(app().state.strPublishTarget, "before");
}

TEST_F(PrinterPublishTest, PrintingStateWhileTheBusyWindowIsUp) {
  platform().fileDialogs().answer(root() + "/logo.png");
  dialog().show();
  bool timerOn = false, hidden = false;
  std::string defaultDuring;
  ui().whenShown("frmWait", [&](platform::Form& wait) {
    timerOn = dialog().timer("Timer1").enabled();
    hidden = !dialog().visible();
    defaultDuring = defaultPrinter();
    wait.unload();
  });
  dialog().imgSave_Click();
  EXPECT_TRUE(timerOn);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(defaultDuring, "Emblemora");
  const auto& settings = printers().printer("Emblemora").stored;
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->orientation, 1);
  EXPECT_EQ(settings->paperSize, 8);
  EXPECT_TRUE(busyShown());
}

TEST_F(PrinterPublishTest, CancelledFileQuestionStopsAndGivesTheDefaultPrinterBack) {
  platform().fileDialogs().answer("");
  dialog().show();
  dialog().keyPress(13);
  EXPECT_TRUE(dialog().visible()) << "Enter leaves the dialog open";
  EXPECT_TRUE(dialog().bSave);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(defaultPrinter(), "Office Laser");

  platform().fileDialogs().answer("");
  option("lblPublish").click();
  EXPECT_FALSE(dialog().loaded()) << "the Publish label closes it";
  EXPECT_FALSE(busyShown());
}

TEST_F(PrinterPublishTest, ExistingTargetIsReplacedOnlyWhenTheUserAgrees) {
  const std::string target = root() + "/logo.png";
  platform::writeAnsiFile(target, "old");
  platform().fileDialogs().answer(target);
  answerYN(false);
  dialog().show();
  option("optExtension(0)").click();
  dialog().imgSave_Click();
  EXPECT_EQ(boxMessages.at(0), caption("msgYNFileOverwrite"));
  EXPECT_TRUE(platform::fileExists(target));
  EXPECT_TRUE(sent().empty());

  bool goneWhenSent = false;
  platform().fileDialogs().answer(target);
  answerYN(true);
  ui().whenShown("frmWait", [&](platform::Form& wait) {
    goneWhenSent = !platform::fileExists(target) && sent().size() == 1;
    wait.unload();
  });
  dialog().imgSave_Click();
  EXPECT_TRUE(goneWhenSent);
}

TEST_F(PrinterPublishTest, StaleIntermediateFilesAreRemoved) {
  app().state.bolAdminRights = false;
  const std::string adminEps = inProgram("bin/KvEPS/logo.eps"), userEps = root() + "/tmpEPS/logo.eps";
  platform::writeAnsiFile(adminEps, "stale");
  platform::writeAnsiFile(userEps, "stale");
  platform().fileDialogs().answer(root() + "/logo.jpg");
  publish();
  EXPECT_FALSE(platform::fileExists(adminEps));
  EXPECT_FALSE(platform::fileExists(userEps));
}

// A stale print in the program folder that this user cannot delete still leaves the working
// folder's stale print to be removed, so that a failed print cannot publish an old logo.
TEST_F(PrinterPublishTest, UndeletableProgramFolderPrintStillClearsTheWorkingFolderPrint) {
  app().state.bolAdminRights = false;
  const std::string adminEps = inProgram("bin/KvEPS/logo.eps"), userEps = root() + "/tmpEPS/logo.eps";
  platform::writeAnsiFile(adminEps, "stale");
  platform::writeAnsiFile(userEps, "stale");
  // Folder rights hold for a plain user; the administrator is held only by an immutable file.
  const std::string folder = platform::quotePath(inProgram("bin/KvEPS"));
  const bool administrator = geteuid() == 0;
  const std::string hold = administrator ? "chattr +i " + platform::quotePath(adminEps) : "chmod 555 " + folder;
  const std::string release = administrator ? "chattr -i " + platform::quotePath(adminEps) : "chmod 755 " + folder;
  ASSERT_EQ(std::system(hold.c_str()), 0) << "the stale print could not be made undeletable";
  platform().fileDialogs().answer(root() + "/logo.jpg");
  publish();
  const bool adminLeft = platform::fileExists(adminEps);
  EXPECT_EQ(std::system(release.c_str()), 0);
  EXPECT_TRUE(adminLeft);
  EXPECT_FALSE(platform::fileExists(userEps));
  EXPECT_EQ(logEntries("frmSaveLogo\\imgSave_Click"), 1);
  EXPECT_EQ(sent().size(), 1u) << "the publish goes on";
}

TEST_F(PrinterPublishTest, WithoutRightsAFolderThatRefusesFilesStopsThePublish) {
  app().state.bolAdminRights = false;
  platform().fileDialogs().answer(root() + "/no such folder/logo.png");
  publish();
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "You do not have permission to save in this directory.");
  EXPECT_TRUE(sent().empty());

  platform().fileDialogs().answer(root() + "/logo.png");
  dialog().imgSave_Click();
  EXPECT_FALSE(platform::fileExists(root() + "/temp.txt")) << "the write probe is removed";
  EXPECT_EQ(sent().size(), 1u);
}

TEST_F(PrinterPublishTest, WriteProbeLeavesAFileOfTheUsersNamedLikeItAlone) {
  app().state.bolAdminRights = false;
  const std::string mine = root() + "/temp.txt";
  platform::writeAnsiFile(mine, "my notes");
  platform().fileDialogs().answer(root() + "/logo.png");
  publish();
  ASSERT_TRUE(platform::fileExists(mine));
  EXPECT_EQ(platform::readAnsiFile(mine), "my notes");
  EXPECT_FALSE(platform::fileExists(root() + "/temp1.txt")) << "the probe is removed";
  EXPECT_EQ(sent().size(), 1u) << "the folder takes files: the publish goes on";
}

TEST_F(PrinterPublishTest, NoDefaultPrinterIsLoggedAndThePublishGoesOn) {
  printers().setDefault("");
  platform().fileDialogs().answer(root() + "/logo.png");
  publish();
  EXPECT_EQ(logEntries("frmSaveLogo\\imgSave_Click"), 1);
  EXPECT_EQ(sent().size(), 1u);
}

// One printer publish at a time for a user, across copies of the program: while another copy's
// publish waits for its print, this copy's is refused with a message before it changes, asks or
// drops anything, so that neither takes the other's print; once the other has ended, it goes.
TEST_F(PrinterPublishTest, AnotherCopysRunningPublishIsNotMixedWith) {
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t otherCopy = ::fork();
  if (otherCopy == 0) {
    // The other copy waits for its print until told to end, or until the test has gone.
    ::close(ready[0]);
    ::close(go[1]);
    int code = 1;
    try {
      platform().fileDialogs().answer(root() + "/the-other-copys.png");
      ui().whenShown("frmWait", [&](platform::Form&) {
        char byte = 1;
        if (::write(ready[1], &byte, 1) == 1 && ::read(go[0], &byte, 1) == 1) code = 0;
        dialog().FailPublish();
      });
      publish();
    } catch (...) {
      code = 2;
    }
    ::_exit(code);
  }
  ::close(ready[1]);
  ::close(go[0]);
  // However the test ends, the other copy is told to end (its word's pipe closes), and is waited for.
  std::shared_ptr<void> endOtherCopy(nullptr, [&](void*) {
    ::close(go[1]);
    ::close(ready[0]);
    int status = 0;
    ::waitpid(otherCopy, &status, 0);
  });
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the other copy waits for its print";

  printers().printer("Emblemora").printedJobs.push_back("%!PS the other copy's logo");
  platform().fileDialogs().answer(root() + "/logo.png");
  publish();
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "Another publish is in progress. Please wait until it has ended, then publish again.");
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(printers().defaultChanges.empty());
  EXPECT_TRUE(platform().fileDialogs().saved.empty()) << "no question asked";
  EXPECT_EQ(printers().printer("Emblemora").printedJobs.size(), 1u) << "the other copy's print is left to it";

  ASSERT_EQ(::write(go[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(otherCopy, &status, 0), otherCopy);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  publish();
  EXPECT_EQ(sent().size(), 1u) << "the other copy has ended: this one prints";
}

// Where the editor's print would not reach the virtual printer (the environment names another
// printer, the user's settings may not be changed, the change is refused), the publish stops before
// the editor is asked to print: the user learns why, and their default printer stays theirs.
TEST_F(PrinterPublishTest, APrintThatWouldGoToAnotherPrinterIsNotMade) {
  struct Case {
    const char* what;
    std::string because;      // what the printers say stands in the way
    bool mayChangeDefault;
    const char* told;         // the message begins so
    bool defaultTouched;      // the change was tried (and given back)
  };
  const Case cases[] = {
      {"something stands in the way", "the environment variable PRINTER names the printer \"Plotter\".", true,
       "The logo was not published, so that nothing is printed on paper: the environment variable PRINTER", false},
      {"the change is refused", "", false,
       "The logo was not published, so that nothing is printed on paper: the printer Emblemora could not be made", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui().messageBoxes.clear();
    printers().defaultChanges.clear();
    printers().printsGoElsewhereBecause = c.because;
    printers().mayChangeDefault = c.mayChangeDefault;
    platform().fileDialogs().answer(root() + "/logo.png");
    publish();
    ASSERT_EQ(ui().messageBoxes.size(), 1u);
    EXPECT_EQ(ui().messageBoxes[0].text.rfind(c.told, 0), 0u) << ui().messageBoxes[0].text;
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(platform().fileDialogs().saved.empty()) << "no question asked";
    EXPECT_EQ(printers().defaultName(), "Office Laser");
    EXPECT_EQ(printers().defaultChanges.empty(), !c.defaultTouched);
  }
  printers().printsGoElsewhereBecause.clear();
  printers().mayChangeDefault = true;
  publish();
  EXPECT_EQ(sent().size(), 1u) << "with nothing in the way the publish goes on";
}

// A data folder that is not the user's own (others may write in it) keeps no record of a publish:
// the publish says so and prints nothing.
TEST_F(PrinterPublishTest, ADataFolderThatIsNotTheUsersOwnStopsThePublish) {
  platform::createFolders(dataHome() + "/Emblemora");
  ASSERT_EQ(::chmod((dataHome() + "/Emblemora").c_str(), 0777), 0);
  platform().fileDialogs().answer(root() + "/logo.png");
  publish();
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_NE(ui().messageBoxes[0].text.find(dataHome() + "/Emblemora is not the user's own folder"), std::string::npos)
      << ui().messageBoxes[0].text;
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(printers().defaultChanges.empty());
  EXPECT_EQ(logEntries("frmSaveLogo\\imgSave_Click"), 1);
}

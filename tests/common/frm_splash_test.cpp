/*
 * Start-up tests for the splash window. The fixture gives it its picture, a documents folder and
 * the English language file; each test shows the splash and advances the virtual clock to drive
 * its timer, then checks what start-up left: the temporary path, the main window, message boxes,
 * Error.log and recovered project files. The main window comes on the eleventh tick, so 550 ms is
 * where start-up finishes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "common/frm_splash.h"
#include "common/language_fixture.h"
#include "mainwindow/frm_main.h"
#include "platform/ansi_text.h"
#include "platform/files.h"
#include "support/cut_short_save.h"
#include "support/data_home.h"
#include "support/fixture.h"

using namespace emblemora;

namespace {

class SplashTest : public LanguageTest {
 protected:
  SplashTest() {
    platform::createFolders(inProgram("Images"));
    platform::writeAnsiFile(splashPicture(), "BM");
    platform::createFolders(documents());
    platform().system().specialFolders[5] = documents();
    platform().system().rightsAnswer = 0;
    // The main window that start-up shows loads the English language file.
    platform::createFolders(inProgram("Xml"));
    platform::copyFile(test::shippedLanguageFolder() + "/english.xml", inProgram("Xml/english.xml"));
  }
  std::string splashPicture() const { return inProgram("Images/Splash.bmp"); }
  std::string documents() const { return root() + "/Documents"; }
  bool mainShown() const {
    // ui() is not const, hence the cast; the check is whether "frmMain" appears anywhere in the
    // shown-form list.
    auto& shown = const_cast<SplashTest*>(this)->ui().shownForms;
    return std::find(shown.begin(), shown.end(), "frmMain") != shown.end();
  }
  frmSplash& splash() { return app().get<frmSplash>(); }
};

}  // namespace

TEST_F(SplashTest, LoadShowsThePicturePreparesTheWorkingFolderAndStartsOnTheEleventhTick) {
  splash().show();
  EXPECT_EQ(splash().caption(), "Emblemora");
  EXPECT_EQ(splash().picture(), splashPicture());
  EXPECT_EQ(app().state.strTmpPath, documents());
  EXPECT_TRUE(platform::folderExists(documents() + "/tmpEPS"));

  // 500 ms is ten ticks of 50 ms adding 10 each, so the bar reads 100 and start-up has not
  // happened yet.
  ui().advance(500);
  EXPECT_EQ(splash().intPrgBar, 100);
  EXPECT_FALSE(mainShown());
  EXPECT_TRUE(splash().loaded());

  // The eleventh tick, at 550 ms, shows the main window and unloads the splash.
  ui().advance(50);
  EXPECT_TRUE(mainShown());
  frmMain& main = app().get<frmMain>();
  EXPECT_TRUE(main.visible());
  EXPECT_FALSE(main.modal());
  EXPECT_TRUE(main.enabled());
  EXPECT_FALSE(splash().loaded());
  EXPECT_TRUE(ui().messageBoxes.empty());
  EXPECT_EQ(errorLog(), "");

  ui().advance(1000);  // the splash's timer went with it
  // Still 110 after another 1000 ms: no tick ran after the eleventh, and frmMain was shown only
  // once.
  EXPECT_EQ(splash().intPrgBar, 110);
  EXPECT_EQ(std::count(ui().shownForms.begin(), ui().shownForms.end(), "frmMain"), 1);
}

TEST_F(SplashTest, SecondCopyBringsTheFirstForwardAndEnds) {
  // A minimised window with the main window's class and caption acts as an already running copy;
  // the splash window added beside it is also present.
  platform::WindowHandle first = platform().desktop().addWindow("EmblemoraMain", "Emblemora  ");
  platform().desktop().window(first).iconic = true;
  platform().desktop().addWindow("EmblemoraSplash", "Emblemora");

  splash().show();
  // The start ends the process by throwing ProcessEnded out of the clock advance, after showing
  // its box.
  EXPECT_THROW(ui().advance(550), platform::ProcessEnded);

  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "An instance of the application is already open.");
  EXPECT_EQ(ui().messageBoxes[0].title, "Emblemora");
  EXPECT_EQ(ui().messageBoxes[0].style, platform::vbOKOnly);
  // The running copy is restored and brought to the foreground, and frmMain is never created.
  EXPECT_FALSE(platform().desktop().window(first).iconic);
  EXPECT_EQ(platform().desktop().foreground, first);
  EXPECT_TRUE(ui().ended());
  EXPECT_EQ(ui().exitCode(), 0);
  EXPECT_FALSE(mainShown());
  EXPECT_FALSE(app().has<frmMain>());
  EXPECT_EQ(errorLog(), "");
}

TEST_F(SplashTest, FirstCopyShowingOnlyItsSplashDoesNotStopTheSecond) {
  // Neither a first copy's splash nor a window with another class and caption stops this start.
  platform().desktop().addWindow("EmblemoraSplash", "Emblemora");
  platform().desktop().addWindow("EmblemoraOther", "Emblemora   ");
  splash().show();
  ui().advance(550);
  EXPECT_TRUE(mainShown());
  EXPECT_TRUE(ui().messageBoxes.empty());
}

TEST_F(SplashTest, MissingPictureIsLoggedAndSkipsTheRestOfTheLoadButStartUpGoesOn) {
  platform::deleteFile(splashPicture());
  splash().show();

  // Form_Load stops at the missing picture: the temporary path stays empty and tmpEPS is not
  // created, yet the timer still carries start-up through.
  EXPECT_NE(errorLog().find("Form : frmSplash\\Form_Load\r\nDescription :53 : File not found"), std::string::npos);
  EXPECT_EQ(splash().picture(), "");
  EXPECT_EQ(app().state.strTmpPath, "");
  EXPECT_FALSE(platform::folderExists(documents() + "/tmpEPS"));

  ui().advance(550);
  EXPECT_TRUE(mainShown());
  EXPECT_FALSE(splash().loaded());
}

TEST_F(SplashTest, MissingMenuLibraryIsToldAndStartUpGoesOn) {
  // Without the menu library the box tells the user, CheckSmartMenuDll answers false and nothing
  // is logged.
  platform().system().menuLibrary = false;
  splash().show();
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "<VBSmartXPMenu.dll> not found.");
  EXPECT_EQ(ui().messageBoxes[0].title, "Emblemora");
  EXPECT_FALSE(mdlForAll::CheckSmartMenuDll(app()));

  ui().advance(550);
  EXPECT_TRUE(mainShown());
  EXPECT_EQ(errorLog(), "");
}

// A project whose save was cut short while written in place gets its old bytes back as the program
// starts, before anything can open it, and Error.log says which.
TEST_F(SplashTest, StartPutsBackTheOldBytesOfASaveCutShortAndLogsIt) {
  test::PrivateDataHome dataHome;
  const std::string logo = root() + "/logo.kvp";
  const std::string old = "<logo>the old project, longer than what the save wrote</logo>";
  platform::writeAnsiFile(logo, old);
  // The file now holds bytes other than old, as the next assertion shows, so the later equality
  // proves a restore.
  ASSERT_TRUE(test::saveCutShort(logo));
  ASSERT_NE(platform::readAnsiFile(logo), old);

  splash().show();
  ui().advance(550);
  EXPECT_TRUE(mainShown());
  // The old bytes were restored by the time the main window appeared, and the saves folder is left
  // empty.
  EXPECT_EQ(platform::readAnsiFile(logo), old);
  EXPECT_NE(errorLog().find("Form : mdlForAll\\RecoverUnfinishedSaves\r\nDescription :75 : The save of " + logo +
                            " was cut short; its previous content was put back\r\n"),
            std::string::npos)
      << errorLog();
  EXPECT_TRUE(platform::listFiles(dataHome.saves()).empty());
}

// A project the user changed after a save of it was cut short is the user's: the start keeps it, tells
// the user in a box and in Error.log where the old bytes are kept instead, and does so once.
TEST_F(SplashTest, StartKeepsAProjectChangedSinceASaveCutShortAndTellsWhereItsOldBytesAre) {
  test::PrivateDataHome dataHome;
  const std::string logo = root() + "/logo.kvp";
  platform::writeAnsiFile(logo, "<logo>the old project, longer than what the save wrote</logo>");
  ASSERT_TRUE(test::saveCutShort(logo));
  // Overwriting the file after the cut-short save leaves it changed since that save, so the start
  // must keep it.
  std::ofstream(logo, std::ios::trunc) << "<logo>the user's backup</logo>";  // as `cp` writes it
  const std::string kept = dataHome.saves() + "/logo (before an unfinished save).kvp";

  splash().show();
  ui().advance(550);
  EXPECT_TRUE(mainShown());
  EXPECT_EQ(platform::readAnsiFile(logo), "<logo>the user's backup</logo>");
  // The old bytes go to the saves folder under a name built from the project's, and the listing
  // shows that file alone.
  EXPECT_EQ(platform::readAnsiFile(kept), "<logo>the old project, longer than what the save wrote</logo>");
  const std::string told = "The save of " + logo + " was cut short, and the file has changed since (or is gone): it is "
                           "left as it is. What it held before that save is kept in " + kept;
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, told);
  EXPECT_NE(errorLog().find("Description :75 : " + told + "\r\n"), std::string::npos) << errorLog();
  EXPECT_EQ(platform::listFiles(dataHome.saves()), std::vector<std::string>{"logo (before an unfinished save).kvp"});
}

/*
 * Tests for the busy and information windows on the headless platform: each shows a form and
 * checks its captions, the calls made to its movie control, the forms the UI recorded and
 * Error.log. A modal show returns only when a posted task or a whenShown callback closes the
 * window, so each test arranges that close before showing.
 */
#include <gtest/gtest.h>

#include "common/busy_windows.h"
#include "common/info_windows.h"
#include "common/language_fixture.h"
#include "mainwindow/frm_main.h"
#include "platform/errors.h"
#include "platform/headless/headless_flash.h"

using namespace emblemora;
using platform::headless::HeadlessFlash;

namespace {

// Each recorded call becomes its operation, followed by its first argument when there is one, such
// as "Movie <path>" then "Play". The reference cast throws std::bad_cast if the control is not a
// HeadlessFlash.
std::vector<std::string> movieCalls(platform::Form& form, const std::string& control) {
  std::vector<std::string> out;
  for (const auto& call : dynamic_cast<HeadlessFlash&>(form.movie(control)).calls) {
    out.push_back(call.operation + (call.first.empty() ? "" : " " + call.first));
  }
  return out;
}

int countOf(const std::string& text, const std::string& part) {
  int count = 0;
  // The search starts again one past the last match, so overlapping matches count: "aaa" holds
  // "aa" twice.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

using BusyWindowTest = LanguageTest;
using InfoWindowTest = LanguageTest;

}  // namespace

TEST_F(BusyWindowTest, BusyWindowSaysWhetherATemplateIsSavedOrALogoPublished) {
  // The flag goes false, true, false, so the caption is seen to follow it both ways and not stick
  // after the first change; each round unloads so the next show loads anew.
  for (bool templateSave : {false, true, false}) {
    app().get<frmMain>().CallFromSaveAsTemplate = templateSave;
    frmWait& wait = app().get<frmWait>();
    wait.show(false, nullptr);
    EXPECT_EQ(wait.control("lblFormat").caption(), templateSave ? "Saving Template..." : "Publishing Logo...");
    EXPECT_EQ(movieCalls(wait, "skwFlash"), (std::vector<std::string>{"Movie " + inProgram("wait.swf"), "Play"}));
    EXPECT_EQ(wait.caption(), "260*160");
    wait.unload();
  }
  EXPECT_EQ(errorLog(), "");
}

TEST_F(BusyWindowTest, BusyWindowStaysUntilThePublishClosesItAndItsCounterStopsAtTheLimit) {
  frmWait& wait = app().get<frmWait>();
  constexpr std::int64_t kTenHours = 10LL * 3600 * 1000;
  // Ten hours is 36,000,000 ms of the virtual clock; the modal show below returns only when this
  // posted unload runs.
  ui().post([&] { wait.unload(); }, kTenHours);  // the end of a long publish path
  wait.show(true, nullptr);

  // 35999 ticks ran before the close: the 32767th reached the limit, each later one failed.
  EXPECT_EQ(wait.intPrgBar, 32767);
  EXPECT_EQ(ui().tickCount(), kTenHours);
  const std::string log = errorLog();
  // 35999 − 32767 = 3232 failed ticks, each logging one overflow entry under the timer's tag; the
  // next check counts every "Form : " line to show no other entry was written.
  EXPECT_EQ(countOf(log, "Form : frmWait\\Timer1_Timer\r\nDescription :6 : Overflow\r\n"), 35999 - 32767);
  EXPECT_EQ(countOf(log, "Form : "), 35999 - 32767);

  // A new load starts counting again; the closed window no longer ticks.
  ui().advance(5000);
  EXPECT_EQ(wait.intPrgBar, 32767);
  // After the close, 5000 ms more change nothing. Reloading resets the counter to 0, and 3000 ms
  // then give 3, one tick per second, the rate that made 35999 ticks in ten hours.
  wait.show(false, nullptr);
  EXPECT_EQ(wait.intPrgBar, 0);
  ui().advance(3000);
  EXPECT_EQ(wait.intPrgBar, 3);
}

TEST_F(BusyWindowTest, SavingWindowShowsTheCurrentLanguagesText) {
  writeLanguage("english.xml", {{"lblSavingMessage", "Saving project..."}});
  writeLanguage("french.xml", {{"lblSavingMessage", "Enregistrement du projet..."}});
  frmSaving& saving = app().get<frmSaving>();
  saving.show(false, nullptr);
  EXPECT_EQ(saving.control("lblSavingMessage").caption(), "Saving project...");
  EXPECT_EQ(saving.caption(), "Emblemora  ");
  saving.unload();

  // Language 1 selects french.xml here, and the label is read again on this load.
  app().state.intLanguage = 1;
  saving.show(false, nullptr);
  EXPECT_EQ(saving.control("lblSavingMessage").caption(), "Enregistrement du projet...");
  saving.unload();

  // With french.xml rewritten without the saving key, the label comes out empty and nothing is
  // logged.
  writeLanguage("french.xml", {{"cmdOk", "OK"}});
  saving.show(false, nullptr);
  EXPECT_EQ(saving.control("lblSavingMessage").caption(), "");
  EXPECT_EQ(errorLog(), "");
}

TEST_F(BusyWindowTest, SavingWindowWithoutALanguageFileStillShows) {
  frmSaving& saving = app().get<frmSaving>();
  saving.show(false, nullptr);
  EXPECT_TRUE(saving.visible());
  EXPECT_EQ(saving.control("lblSavingMessage").caption(), "");
  EXPECT_EQ(ui().messageBoxes.size(), 1u);  // the missing file is reported by the language load
}

TEST_F(BusyWindowTest, GatheringWindowNamesWhatIsPublished) {
  frmGatherInformation& gather = app().get<frmGatherInformation>();
  for (bool forTemplate : {true, false}) {
    // The caption is chosen on load, so bolTemp is set before each show.
    gather.bolTemp = forTemplate;
    gather.show(false, nullptr);
    EXPECT_EQ(gather.control("lblFormat").caption(), forTemplate ? "Gathering Information To Publish Template"
                                                                : "Gathering Information To Publish Logo");
    gather.unload();
  }
}

TEST_F(InfoWindowTest, AboutWindowClosesByItsCloseImageAndReturnsToTheMainWindow) {
  platform::createFolders(inProgram("Images"));
  platform::writeFileAtomically(inProgram("Images/ABOUT_LOGO.bmp"), "BM");
  frmMain& main = app().get<frmMain>();
  frmAbout& about = app().get<frmAbout>();
  bool shownWithPicture = false;
  // The callback runs while the modal show is open; clicking imgClose must unload the window for
  // show to return.
  ui().whenShown("frmAbout", [&](platform::Form& form) {
    shownWithPicture = form.picture() == inProgram("Images/ABOUT_LOGO.bmp");
    form.control("imgClose").click();
  });
  about.show(true, &main);
  EXPECT_TRUE(shownWithPicture);
  EXPECT_FALSE(about.loaded());
  // One entry only: the form is recorded once, as modal and owned by frmMain.
  EXPECT_EQ(ui().shownForms, (std::vector<std::string>{"frmAbout (modal) owned by frmMain"}));
  EXPECT_EQ(about.caption(), "About Emblemora");
}

TEST_F(InfoWindowTest, InformationWindowWithoutItsPictureFailsTheShow) {
  frmMain& main = app().get<frmMain>();
  // Twice each: a failed load leaves nothing behind that a second attempt would show.
  for (platform::Form* window : std::vector<platform::Form*>{&app().get<frmAbout>(), &app().get<frmCopyright>(),
                                                              &app().get<frmAbout>(), &app().get<frmCopyright>()}) {
    try {
      // show must throw vbFileNotFound rather than show an empty window.
      window->show(true, &main);
      ADD_FAILURE() << window->name() << " showed without its picture";
    } catch (const platform::VbError& error) {
      EXPECT_EQ(error.number(), platform::vbFileNotFound);
    }
    // After the throw the window is neither visible nor loaded, which is what makes the second
    // round fail the same way.
    EXPECT_FALSE(window->visible()) << window->name();
    EXPECT_FALSE(window->loaded()) << window->name();
  }
  EXPECT_TRUE(ui().shownForms.empty());
  EXPECT_EQ(errorLog(), "");  // logged by the menu command that opened it
}

TEST_F(InfoWindowTest, CopyrightAndVariationWindowsCloseByTheUsersCloseCommand) {
  platform::createFolders(inProgram("Images"));
  platform::writeFileAtomically(inProgram("Images/COPYRIGHT_frm.bmp"), "BM");
  // requestClose closes the form the way the user's close command would.
  ui().whenShown("frmCopyright", [](platform::Form& form) { form.requestClose(); });
  frmCopyright& copyright = app().get<frmCopyright>();
  copyright.show(true, &app().get<frmMain>());
  EXPECT_EQ(copyright.picture(), inProgram("Images/COPYRIGHT_frm.bmp"));

  // The movie plays by the control's own setting: the window only names it, even when it is missing.
  ui().whenShown("frmSeeVariation", [&](platform::Form& form) {
    // Only the Movie call is expected, with no Play.
    EXPECT_EQ(movieCalls(form, "swf1"),
              (std::vector<std::string>{"Movie " + inProgram("SWF/logo_variation_animation.swf")}));
    form.requestClose();
  });
  app().get<frmSeeVariation>().show(true, nullptr);
  // frmSeeVariation was shown without an owner and is recorded without one.
  EXPECT_EQ(ui().shownForms, (std::vector<std::string>{"frmCopyright (modal) owned by frmMain", "frmSeeVariation (modal)"}));
}

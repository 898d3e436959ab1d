/*
 * Drives the template browser form through the main-window fixture. Each test fills the program's
 * templates folder with thumbnail and data files, shows the form, and checks four things: what its
 * nine thumbnail slots and results label show, what gets logged, and what is sent to the main
 * window. page() reads the visible slots by their tags, so paging is checked by file names rather
 * than by pixels. Tests that clear a folder between cases delete it first, because addTemplates
 * only adds files.
 */
#include "vector/frm_search_template.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mainwindow/main_window_fixture.h"
#include "platform/files.h"

namespace {

using emblemora::frmSearchTemplate;

// The thumbnail bytes written for .jpg and .jpeg names. A .jpg holding other bytes is shown
// without a picture, as the folder-without-pictures test checks.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "fixture thumbnail";
// Used for the .gif and .pic cases, where the file that opening sends depends only on the name.
const std::string kGif = "GIF89a fixture thumbnail";

// Helpers name the browser's controls as the form does; for example, thumbnail 3 is the control
// "imgTemplate(3)".
class TemplateBrowserTest : public MainWindowTest {
 protected:
  std::string templates() const { return inProgram("templates"); }
  // Creates the folder first, so the first file of a test can be written into a tree that has no
  // templates folder.
  void addFile(const std::string& name, const std::string& bytes) {
    platform::createFolders(templates());
    platform::writeFileAtomically(templates() + "/" + name, bytes);
  }
  // Templates t01 to tNN: a thumbnail and the data file beside it.
  void addTemplates(int count) {
    for (int i = 1; i <= count; ++i) {
      char name[16];
      // Two-digit padding makes name order agree with number order, so t09 comes before t10.
      std::snprintf(name, sizeof name, "t%02d", i);
      addFile(std::string(name) + ".jpg", kJpeg);
      // Each thumbnail gets a .lst file with the same stem; opening sends that file's path.
      addFile(std::string(name) + ".lst", "<logo/>");
    }
  }

  frmSearchTemplate& browser() { return app().get<frmSearchTemplate>(); }
  platform::Control& thumbnail(int index) { return browser().control("imgTemplate(" + std::to_string(index) + ")"); }
  std::string label() { return browser().control("lblResultsShowing").caption(); }
  void next() { browser().control("imgNext").click(); }
  void previous() { browser().control("imgPrev").click(); }
  // Opening is a double-click on the selection frame, not on a thumbnail.
  void openSelected() { browser().control("imgSelection").dblClick(); }

  // The file names the visible thumbnails show, in thumbnail order; hidden ones are left out.
  std::vector<std::string> page() {
    std::vector<std::string> shown;
    // The form has nine thumbnail slots, indexed 1 to 9.
    for (int i = 1; i <= 9; ++i) {
      platform::Control& picture = thumbnail(i);
      if (!picture.visible()) continue;
      // A visible slot's tag must name the picture it loaded, which is why the tag alone can stand
      // for the page.
      EXPECT_EQ(picture.picture(), picture.tag);
      // An empty tag is kept as an empty entry, so a slot shown without a picture still counts; a
      // folder without pictures gives {""}.
      shown.push_back(picture.tag.empty() ? "" : platform::fileName(picture.tag));
    }
    return shown;
  }
  // Builds the expected page contents; names(10, 18) gives the nine names t10.jpg to t18.jpg.
  static std::vector<std::string> names(int from, int to) {
    std::vector<std::string> out;
    char name[16];
    for (int i = from; i <= to; ++i) std::snprintf(name, sizeof name, "t%02d", i), out.push_back(std::string(name) + ".jpg");
    return out;
  }
};

TEST_F(TemplateBrowserTest, PagesThroughTwentyTemplatesNineAtATime) {
  addTemplates(20);
  browser().show(false);
  EXPECT_EQ(browser().caption(), "Emblemora   ");

  struct Step {
    std::string action;
    std::vector<std::string> page;
    std::string label;
  };
  // Twenty templates split into the pages 1–9, 10–18 and 19–20. The repeated next and previous
  // rows check that paging stops at each end.
  const std::vector<Step> steps = {
      {"load", names(1, 9), "Showing Templates from 1 to 9 of 20"},
      {"next", names(10, 18), "Showing Templates from 10 to 18 of 20"},
      {"next", names(19, 20), "Showing Templates from 19 to 20 of 20"},
      {"next", names(19, 20), "Showing Templates from 19 to 20 of 20"},
      {"previous", names(10, 18), "Showing Templates from 10 to 18 of 20"},
      {"previous", names(1, 9), "Showing Templates from 1 to 9 of 20"},
      {"previous", names(1, 9), "Showing Templates from 1 to 9 of 20"},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    // Overwriting the label before each click shows whether the click rewrote it: a label still
    // reading "stale" means the handler left it alone.
    if (step.action != "load") browser().control("lblResultsShowing").setCaption("stale");
    if (step.action == "next") next();
    if (step.action == "previous") previous();
    EXPECT_EQ(page(), step.page) << "step " << i;
    // A Next past the end changes nothing; a Previous on the first page sets its text again.
    const bool idleNext = i == 3;
    EXPECT_EQ(label(), idleNext ? "stale" : step.label) << "step " << i;
  }
  // No step may log an error, including the clicks at either end.
  EXPECT_EQ(errorLog(), "");
}

// Nine or fewer templates fit on one page, so Next leaves both the page and the label as they
// were.
TEST_F(TemplateBrowserTest, SmallFoldersShowOnePage) {
  struct Case {
    int templates;
    std::size_t shown;
    std::string label, labelAfterPrevious;
  };
  // For a single template the label after loading ends in a full stop, which a Previous click
  // drops; that is the only place where the two label fields differ.
  for (const Case& c : {Case{9, 9, "Showing Templates from 1 to 9 of 9", "Showing Templates from 1 to 9 of 9"},
                        Case{5, 5, "Showing Templates from 1 to 5 of 5", "Showing Templates from 1 to 5 of 5"},
                        Case{1, 1, "Showing Templates from 1 to 1 of 1.", "Showing Templates from 1 to 1 of 1"}}) {
    // Each case starts from an empty folder; otherwise files t06 to t09 from the 9-template case
    // would still be there for the 5-template case.
    if (platform::folderExists(templates())) platform::deleteFolder(templates());
    addTemplates(c.templates);
    browser().show(false);
    EXPECT_EQ(page().size(), c.shown) << c.templates;
    EXPECT_EQ(label(), c.label) << c.templates;
    next();
    EXPECT_EQ(page().size(), c.shown) << c.templates;
    EXPECT_EQ(label(), c.label) << c.templates;
    previous();
    EXPECT_EQ(label(), c.labelAfterPrevious) << c.templates;
    // Unloading lets the next show read the folder again.
    browser().unload();
  }
}

TEST_F(TemplateBrowserTest, AFolderWithoutPicturesOffersNothingToOpen) {
  // Only one entry comes out of these two files; it is shown as a visible slot without a picture,
  // under the one-item label.
  addFile("only.lst", "<logo/>");
  addFile("notes.jpg", "not a picture");
  start();
  browser().show(false);
  EXPECT_EQ(page(), (std::vector<std::string>{""}));
  EXPECT_EQ(thumbnail(1).picture(), "");
  EXPECT_EQ(label(), "Showing Templates from 1 to 1 of 1.");

  // Arranges an answer for the message box that opening with nothing selected raises.
  answerAlert();
  openSelected();
  EXPECT_EQ(boxMessages, (std::vector<std::string>{"Select a template."}));
  // The browser stays loaded and nothing is sent to the main window.
  EXPECT_TRUE(browser().loaded());
  EXPECT_TRUE(sent().empty());
}

TEST_F(TemplateBrowserTest, WithoutATemplatesFolderPagingIsLoggedAndNothingChanges) {
  start();
  browser().show(false);
  // With no templates folder, no slot is shown, yet the label keeps its fixed text through both
  // clicks. Each click writes one log entry under its handler's name.
  EXPECT_TRUE(page().empty());
  EXPECT_EQ(label(), "Showing Templates from 10 to 20 of 20");
  next();
  previous();
  EXPECT_EQ(logEntries("frmSearchTemplate\\imgNext_Click"), 1);
  EXPECT_EQ(logEntries("frmSearchTemplate\\imgPrev_Click"), 1);
  EXPECT_TRUE(page().empty());
  EXPECT_EQ(label(), "Showing Templates from 10 to 20 of 20");

  answerAlert();
  openSelected();
  EXPECT_EQ(boxMessages, (std::vector<std::string>{"Select a template."}));
}

// A closed browser keeps nothing: shown again after its folder went away, it has no list to page.
TEST_F(TemplateBrowserTest, AReopenedBrowserForgetsTheListOfItsLastShow) {
  addTemplates(20);
  start();
  browser().show(false);
  browser().unload();
  // The folder is deleted after unloading, so the second show finds no folder; an empty page
  // proves that the twenty names from the first show were not kept.
  platform::deleteFolder(templates());

  browser().show(false);
  EXPECT_TRUE(page().empty());
  previous();
  next();
  EXPECT_EQ(logEntries("frmSearchTemplate\\imgPrev_Click"), 1);
  EXPECT_EQ(logEntries("frmSearchTemplate\\imgNext_Click"), 1);
  EXPECT_TRUE(page().empty());
  EXPECT_EQ(label(), "Showing Templates from 10 to 20 of 20");
}

// The selection survives paging; opening hands the data file to the main window as a new project.
TEST_F(TemplateBrowserTest, OpensTheSelectedTemplateAsANewProject) {
  addTemplates(20);
  start();
  browser().show(false);
  next();
  // Page 2 holds t10 to t18, so its thumbnail 2 is t11. Going back to page 1 must not move the
  // selection.
  thumbnail(2).click();
  // Clicking a thumbnail moves the selection frame onto it.
  EXPECT_EQ(browser().control("imgSelection").left, thumbnail(2).left);
  EXPECT_EQ(browser().control("imgSelection").top, thumbnail(2).top);
  previous();
  openSelected();

  // The message carries the data file's path and the project name "New", joined by the fixture's
  // separator.
  EXPECT_EQ(sent(), (Sent{{"result open", templates() + "/t11.lst" + sep() + "New"}}));
  EXPECT_EQ(app().state.strCurrentProject, "New");  // the main window took the template as untitled
  // Opening closes the browser.
  EXPECT_FALSE(browser().loaded());
  EXPECT_EQ(errorLog(), "");
}

TEST_F(TemplateBrowserTest, TheDataFileIsNamedAfterTheThumbnail) {
  struct Case {
    std::string thumbnail, bytes, opened;
  };
  // Only the lower-case extensions .jpg, .jpeg, .gif and .bmp are swapped for .lst; for Logo.JPG
  // and Logo.pic the thumbnail path itself is sent.
  for (const Case& c : {Case{"Logo.jpg", kJpeg, "Logo.lst"}, Case{"Logo.jpeg", kJpeg, "Logo.lst"},
                        Case{"Logo.gif", kGif, "Logo.lst"}, Case{"Logo.bmp", "BM fixture bitmap", "Logo.lst"},
                        Case{"Logo.JPG", kJpeg, "Logo.JPG"}, Case{"Logo.pic", kGif, "Logo.pic"}}) {
    if (platform::folderExists(templates())) platform::deleteFolder(templates());
    addFile(c.thumbnail, c.bytes);
    addFile("Logo.lst", "<logo/>");
    start();
    browser().show(false);
    EXPECT_EQ(page(), (std::vector<std::string>{c.thumbnail}));
    openSelected();
    EXPECT_EQ(sent(), (Sent{{"result open", templates() + "/" + c.opened + sep() + "New"}})) << c.thumbnail;
  }
}

TEST_F(TemplateBrowserTest, StartNewLogoLeavesForTheMainWindow) {
  addTemplates(3);
  start();
  // Hiding and disabling the main window first shows that the click restores both.
  main().setEnabled(false);
  main().hide();
  browser().show(false);
  // Clicking the label closes the browser, sends nothing, and sets the current project to "New".
  browser().control("lblStartNewLogo").click();
  EXPECT_FALSE(browser().loaded());
  EXPECT_TRUE(main().visible());
  EXPECT_TRUE(main().enabled());
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(app().state.strCurrentProject, "New");
}

}  // namespace

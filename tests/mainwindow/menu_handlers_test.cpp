/*
 * Exercises the main window's menu handlers through the menu fixture. Each test opens the window
 * with its menus built, then clicks items, presses keys or fires editor events. It then checks the
 * menu marks, the editor commands, shell launches, shown forms and the error log. The alerts and
 * owners that answerAlert records accumulate for the whole test.
 */
#include <gtest/gtest.h>

#include "common/info_windows.h"
#include "common/message_box_forms.h"
#include "common/web_links.h"
#include "mainwindow/menu_fixture.h"

using namespace emblemora;
using Sent = std::vector<std::pair<std::string, std::string>>;

namespace {

// Order matters: zoomMarks reads these keys left to right, so "00100000" means only mnu200 is
// checked, and the last digit is mnuFitToScreen.
const char* const kZoomKeys[] = {"mnu100", "mnu150", "mnu200", "mnu250", "mnu300", "mnu350", "mnu400", "mnuFitToScreen"};

class MenuHandlersTest : public MenuTest {
 protected:
  // "1" for each checked zoom item, in menu order.
  std::string zoomMarks() {
    std::string out;
    for (const char* key : kZoomKeys) out += std::to_string(bar().checked(key));
    return out;
  }
  // Answers the next OK box and records its message and owner.
  void answerAlert() {
    // The handler must be registered before the click that shows the box; clicking OK lets the
    // modal call return so the test goes on.
    ui().whenShown("frmAlert", [this](platform::Form& form) {
      alerts.push_back(static_cast<MessageBoxForm&>(form).Message());
      alertOwners.push_back(form.owner() ? form.owner()->name() : "");
      form.control("cmdOk").click();
    });
  }
  std::vector<std::string> alerts, alertOwners;
};

}  // namespace

TEST_F(MenuHandlersTest, ZoomFromTheMenuMovesTheMarkAndTellsTheEditor) {
  openWithMenus();
  // Fit to screen is the mark the freshly built bar starts with.
  EXPECT_EQ(zoomMarks(), "00000001");
  bar().click("mnu200");
  EXPECT_EQ(zoomMarks(), "00100000");
  bar().click("mnuFitToScreen");
  EXPECT_EQ(zoomMarks(), "00000001");
  bar().click("mnuFitToScreen");  // choosing the marked item again keeps it marked
  EXPECT_EQ(zoomMarks(), "00000001");
  // Fit to screen reaches the editor as level 100, and every click sends a command even when the
  // mark does not move.
  EXPECT_EQ(sent(), (Sent{{"zoom", "200"}, {"zoom", "100"}, {"zoom", "100"}}));
}

TEST_F(MenuHandlersTest, ZoomFromTheEditorOnlyMovesTheMark) {
  openWithMenus();
  struct Case {
    const char* level;
    const char* marks;
    const char* levelAfter;
  } cases[] = {{"250", "00010000", "250"}, {"FitToScreen", "00000001", "100"}, {"75", "00000000", "75"}};
  for (const auto& c : cases) {
    std::string level = c.level;
    main().SetZoom(level, true);
    EXPECT_EQ(zoomMarks(), c.marks) << c.level;
    EXPECT_EQ(level, c.levelAfter);
  }
  editor().fire("markzoom", "350");
  EXPECT_EQ(zoomMarks(), "00000100");
  EXPECT_TRUE(sent().empty()) << "the editor's own zoom is never sent back";
  EXPECT_EQ(errorLog(), "");
}

TEST_F(MenuHandlersTest, BondingSendsTheMarkTheClickLeft) {
  openWithMenus();
  bar().click("mnuBondingObjects");
  // The bar starts with bonding checked, so the first click clears the mark and the editor is told
  // False, the state the click left.
  EXPECT_EQ(bar().checked("mnuBondingObjects"), 0);
  bar().click("mnuBondingObjects");
  EXPECT_EQ(bar().checked("mnuBondingObjects"), 1);
  EXPECT_EQ(sent(), (Sent{{"ShowSelection", "False"}, {"ShowSelection", "True"}}));
}

TEST_F(MenuHandlersTest, GridRulerAndFilterCommandsIgnoreTheirMarks) {
  openWithMenus();
  bar().click("mnuShowGrid");  // mark off
  bar().click("mnuShowGrid");  // mark on
  bar().click("mnuGrayScale");
  bar().click("mnuGrayScale");
  // The grid command sends True both times although its mark toggles, and a filter item sends the
  // same command on every click.
  EXPECT_EQ(sent(), (Sent{{"show grid", "True"}, {"show grid", "True"},
                          {"applyFilters", "grayscale"}, {"applyFilters", "grayscale"}}));
}

TEST_F(MenuHandlersTest, HelpOpensTheHelpFileOnlyWithTheEnglishFile) {
  openWithMenus();
  bar().pressShortcut(0, 112);  // F1
  // Exactly one shell launch: the help file in the program folder, with no parameters or folder
  // and show command 1.
  ASSERT_EQ(platform().shell().calls.size(), 1u);
  const auto& call = platform().shell().calls[0];
  EXPECT_EQ(call.operation, "open");
  EXPECT_EQ(call.file, inProgram("Emblemora.chm"));
  EXPECT_EQ(call.parameters, "");
  EXPECT_EQ(call.folder, "");
  EXPECT_EQ(call.showCommand, 1);

  for (const char* language : {"mnuFrench", "mnuSpanish"}) {
    // The built bar has no language items, so each is added before it is clicked to switch away
    // from English.
    addItem(language);
    bar().click(language);
    bar().click("mnuHelp");
  }
  EXPECT_EQ(platform().shell().calls.size(), 1u);
  EXPECT_TRUE(ui().shownForms.empty());
  EXPECT_EQ(errorLog(), "");
}

TEST_F(MenuHandlersTest, WebPagesOpenWhenOnline) {
  openWithMenus();
  bar().click("mnuKestrovaneWeb");
  bar().click("mnuResourceTagline");
  ASSERT_EQ(platform().shell().calls.size(), 2u);
  EXPECT_EQ(platform().shell().calls[0].file, mdlForAll::GetWebLink(app(), "homepage"));
  EXPECT_EQ(platform().shell().calls[1].file, mdlForAll::GetWebLink(app(), "LogoTaglinesSamples"));
  EXPECT_NE(platform().shell().calls[1].file.find("gotopg=logotaglinessamples"), std::string::npos);
  EXPECT_EQ(platform().shell().calls[1].operation, "open");
  EXPECT_EQ(platform().shell().calls[1].showCommand, 1);
  EXPECT_TRUE(ui().shownForms.empty());
}

TEST_F(MenuHandlersTest, WebPagesOfflineTellTheUserAndOpenNothing) {
  openWithMenus();
  // Both the loopback address and an empty address count as offline, and each of the four clicks
  // needs its own alert answer.
  for (const char* address : {"127.0.0.1", ""}) {
    platform().system().ipAddress = address;
    answerAlert();
    bar().click("mnuKestrovaneWeb");
    answerAlert();
    bar().click("mnuResourceTagline");
  }
  EXPECT_TRUE(platform().shell().calls.empty());
  EXPECT_EQ(alerts, std::vector<std::string>(4, "Internet connection not found."));
  EXPECT_EQ(alertOwners, std::vector<std::string>(4, "frmMain"));
}

TEST_F(MenuHandlersTest, AFailingWebLinkIsLoggedUnderTheCommandAndOpensNothing) {
  openWithMenus();
  // Writing this log before the clicks makes both link lookups fail; each failure is logged once
  // under its own command and nothing opens.
  platform::writeAnsiFile(root() + "/install.log", "source: c:\\dl\\setup.exe_");  // an invalid installer name
  bar().click("mnuKestrovaneWeb");
  bar().click("mnuResourceTagline");
  EXPECT_TRUE(platform().shell().calls.empty());
  EXPECT_TRUE(ui().shownForms.empty());
  EXPECT_EQ(logEntries("frmMain\\mnuKestrovaneWeb"), 1);
  EXPECT_EQ(logEntries("frmMain\\mnuResourceTagline"), 1);
}

TEST_F(MenuHandlersTest, InformationWindowsShowModallyWithTheirOwners) {
  platform::writeAnsiFile(inProgram("Images/ABOUT_LOGO.bmp"), "BM");
  platform::writeAnsiFile(inProgram("Images/COPYRIGHT_frm.bmp"), "BM");
  openWithMenus();
  // Each form is closed from inside its shown handler so the modal call returns: About through its
  // close image, the other two by a close request.
  ui().whenShown("frmAbout", [](platform::Form& form) { form.control("imgClose").click(); });
  bar().click("mnuAboutUS");
  for (const char* key : {"mnuCopyrightInfo", "mnuSeeLogoVariation"}) addItem(key);
  ui().whenShown("frmCopyright", [](platform::Form& form) { form.requestClose(); });
  bar().click("mnuCopyrightInfo");
  ui().whenShown("frmSeeVariation", [](platform::Form& form) { form.requestClose(); });
  bar().click("mnuSeeLogoVariation");
  EXPECT_EQ(ui().shownForms, (std::vector<std::string>{"frmAbout (modal) owned by frmMain",
                                                       "frmCopyright (modal) owned by frmMain",
                                                       "frmSeeVariation (modal)"}));
  EXPECT_EQ(errorLog(), "");
}

TEST_F(MenuHandlersTest, AMissingAboutPictureIsLoggedUnderTheCommandAndShowsNothing) {
  openWithMenus();
  bar().click("mnuAboutUS");
  EXPECT_TRUE(ui().shownForms.empty());
  // The log tag spells the handler mnuAboutUs, not the key mnuAboutUS, and the bar's click
  // dispatcher logs nothing of its own.
  EXPECT_EQ(logEntries("frmMain\\mnuAboutUs"), 1);
  EXPECT_EQ(logEntries("frmMain\\SmartMenu_Click"), 0);
}

TEST_F(MenuHandlersTest, TheEditorsFilterReportSetsTheFilterMarks) {
  openWithMenus();
  // The payload is a flag, the platform field separator, then one comma-separated mark per filter
  // item; only some of the marks are checked here.
  editor().fire("datatosave", "false" + std::string(platform::kFieldSeparator) + "1,0,0,0,0,0,1,0,1");
  EXPECT_EQ(bar().checked("mnuGrayScale"), 1);
  EXPECT_EQ(bar().checked("mnuPixelate"), 0);
  EXPECT_EQ(bar().checked("mnuMetallic"), 1);
  EXPECT_EQ(errorLog(), "");
}

/*
 * Checks what the items of the main window's menu bar do when clicked. Each ClickCase row names a
 * key and the one command and argument a click sends to the editor. Keys on the built bar are
 * clicked directly, while kUnbuiltItems keys are first added with addItem. Further tests cover
 * keyboard shortcuts, keys that do nothing, the quick-tips item locking the top menus, and the
 * New, Save and Open items.
 */
#include <gtest/gtest.h>

#include "mainwindow/menu_fixture.h"

using namespace emblemora;
using Sent = std::vector<std::pair<std::string, std::string>>;

namespace {

// The argument is compared exactly, so "true" and "True" are different expectations.
struct ClickCase {
  const char* key;
  const char* command;
  const char* argument;
};

// Items on the built bar, and what one click sends to the editor.
const ClickCase kBuiltItems[] = {
    {"mnuNewProject", "show new onrelease", "true"},
    {"mnuSaveAsTemplate", "saveastemplate", "True"},
    {"mnuPrintLogo", "printmovie", "True"},
    {"mnuPublishPrinting", "showpublishoptions", "True"},
    {"mnuScaleOutput", "showscaleoptions", "True"},
    {"mnuUndo", "show undo", "True"},
    {"mnuRedo", "show redo", "True"},
    {"mnuCopy", "show copy", "True"},
    {"mnuCut", "show cut", "True"},
    {"mnuPaste", "show paste", "True"},
    {"mnuDelete", "show delete", "True"},
    {"mnuSendToBack", "sendbackward_link", "True"},
    {"mnuGroupAll", "groupall", "True"},
    {"mnuGroup", "group", "True"},
    {"mnuUngroup", "ungroup", "True"},
    {"mnuHide", "hideunhide", "True"},
    {"mnuLock", "lockunlock", "True"},
    {"mnuMoveForwardbyonelayer", "bringforwardbyonelayer", "True"},
    {"mnuSendbackbyonelayer", "sendbackbyonelayer", "True"},
    {"mnuBringToFront", "bringforward_link", "True"},
    {"mnuCopyEffects", "copyeffects", "True"},
    {"mnuColorPicker", "colorpicker", "True"},
    {"mnuColorAdjustments", "coloradjustments", "True"},
    {"mnuAddText", "drawnewtext", "True"},
    {"mnuAddImage", "UploadImage", "True"},
    {"mnuAddLine", "drawnewline", "True"},
    {"mnuAddShape", "drawlastshape", "True"},
    {"mnuAddSymbol", "drawnewlogo", "True"},
    {"mnuShowGrid", "show grid", "True"},
    {"mnuShowRuler", "show ruler", "True"},
    {"mnuSnapToGrid", "snap grid", "True"},
    {"mnuGrayScale", "applyFilters", "grayscale"},
    {"mnuInvert", "applyFilters", "invert"},
    {"mnuSharpen", "applyFilters", "sharpen"},
    {"mnuWater", "applyFilters", "water"},
    {"mnuEmboss", "applyFilters", "emboss"},
    {"mnuMetallic", "applyFilters", "metallic"},
    {"mnuPixelate", "applyFilters", "pixelate"},
    {"mnuEdge", "applyFilters", "edge"},
    {"mnuBondingObjects", "ShowSelection", "False"},
    {"mnu150", "zoom", "150"},
    {"mnuFitToScreen", "zoom", "100"},
    {"HorizontalLeftAlign", "lh_align", "True"},
    {"HorizontalCenterAlign", "ch_align", "True"},
    {"HorizontalRightAlign", "rh_align", "True"},
    {"VerticalTopAlign", "lv_align", "True"},
    {"VerticalBottomAlign", "rv_align", "True"},
    {"VerticalCenterAlign", "cv_align", "True"},
};

// Keys the built bar does not carry; their rows act once an item carries them.
const ClickCase kUnbuiltItems[] = {
    {"mnuShowColor", "panel_Color", "True"},
    {"mnuShowLogos", "panel_Logo", "True"},
    {"mnuShowTools", "panel_Tools", "True"},
    {"mnuArrangeAll", "panel_ArrangeAll", "True"},
    {"mnuMirror", "applyFilters", "mirror"},
    {"mnuNormal", "normal", "true"},
    {"mnuSineWave", "sine wave", "true"},
    {"mnuWaveSmallBig", "wave small big", "true"},
    {"mnuVertical", "vertical", "true"},
    {"mnuRightSmall", "right small", "true"},
    {"mnuLeftSmall", "left small", "true"},
    {"mnuCenterSmall", "center small", "true"},
    {"mnuFlipRight", "flip right", "true"},
    {"mnuCircle", "circle", "true"},
    {"mnuInnerArc", "inner arc", "true"},
    {"mnuOuterArc", "outer arc", "true"},
    {"mnuFlipLeft", "flip left", "true"},
    {"mnuFlipMiddle", "flip middle", "true"},
    {"mnuCenterBig", "center big", "true"},
    {"mnuAShaped", "a shaped", "true"},
    {"mnuVShaped", "v shaped", "true"},
    {"mnuUpwardParabola", "upward parabola", "true"},
    {"mnuDownwardParabola", "downward parabola", "true"},
    {"mnuLeftHandedParabola", "left handed parabola", "true"},
    {"mnuRightHandedParabola", "right handed parabola", "true"},
    {"mnuCubicCurve", "cubic curve", "true"},
    {"mnuCubicCurveInverse", "cubic curve inverse", "true"},
    {"mnuMoveUp", "move up", "true"},
    {"mnuMoveDown", "move down", "true"},
    {"mnuMirrorImageDown", "mirror image down", "true"},
    {"mnuRotateLeft", "rotate left", "true"},
    {"mnuRotateRight", "rotate right", "true"},
    {"mnuMatrix", "matrix", "true"},
    {"mnuSnake", "snake", "true"},
    {"mnuMirrorImageHorizontal1", "mirror image horizontal 1", "true"},
    {"mnuMirrorImageHorizontal2", "mirror image horizontal 2", "true"},
};

// These are the seven top-level menus of the built bar. enabledTopMenus writes one digit for each
// of them in this order, so "0000000" means every top menu is locked.
const std::vector<const char*> kTopMenus = {"mnuProject", "mnuEdit",    "mnuObject", "mnuView",
                                            "mnuArrange", "mnuFilters", "mnuMHelp"};

class MenuDispatchTest : public MenuTest {
 protected:
  std::string enabledTopMenus() {
    std::string out;
    for (const char* menu : kTopMenus) out += bar().enabled(menu) ? '1' : '0';
    return out;
  }
  void enableTopMenus() {
    for (const char* menu : kTopMenus) bar().setEnabled(menu, true);
  }
};

}  // namespace

// sent() is read after each click, so each click must send exactly its own single pair. errorLog
// stays empty across all rows.
TEST_F(MenuDispatchTest, EachClickSendsItsCommandToTheEditor) {
  openWithMenus();
  for (const auto& row : kBuiltItems) {
    bar().click(row.key);
    EXPECT_EQ(sent(), (Sent{{row.command, row.argument}})) << row.key;
  }
  for (const auto& row : kUnbuiltItems) {
    addItem(row.key);
    bar().click(row.key);
    EXPECT_EQ(sent(), (Sent{{row.command, row.argument}})) << row.key;
  }
  EXPECT_EQ(errorLog(), "");
}

// Each shortcut matches an item's modifiers and key code in the built bar: Ctrl with 88 ('X') for
// Cut, 46 alone for Delete, Ctrl with 90 for Undo, and Ctrl with 78 for New. Save As has Ctrl but
// key code 0, so pressing Ctrl with 0 matches nothing and returns false.
TEST_F(MenuDispatchTest, ShortcutsReachTheSameCommands) {
  openWithMenus();
  bar().pressShortcut(platform::kModifierCtrl, 'X');
  bar().pressShortcut(0, 46);   // Delete
  bar().pressShortcut(platform::kModifierCtrl, 'Z');
  bar().pressShortcut(platform::kModifierCtrl, 'N');
  EXPECT_EQ(sent(), (Sent{{"show cut", "True"}, {"show delete", "True"}, {"show undo", "True"},
                          {"show new onrelease", "true"}}));
  EXPECT_FALSE(bar().pressShortcut(platform::kModifierCtrl, 0)) << "Save As names no key";
}

// Clicks on parent menus, the separator at index 4 and id 0 do nothing. Keys are matched exactly,
// so a key that differs from a table key only by letter case or a leading space does nothing too.
// Nothing is sent, logged or shown.
TEST_F(MenuDispatchTest, KeysOutsideTheTableDoNothingAndLogNothing) {
  openWithMenus();
  for (const char* key : {"mnuProject", "mnuEdit", "mnuObject", "mnuView", "mnuArrange", "mnuFilters", "mnuMHelp",
                          "mnuRecent", "mnuZoom", "mnuAlignment"}) {
    bar().click(key);
  }
  main().SmartMenu_Click(bar().items()[4].id);  // a separator
  main().SmartMenu_Click(0);                      // an id of no item
  for (const char* key : {"mnuaboutus", "MNUCUT", "mnuFile6", " mnuCut"}) {
    addItem(key);
    bar().click(key);
  }
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(errorLog(), "");
  EXPECT_TRUE(ui().shownForms.empty());
}

// In English the first click swaps the caption, sends "quick help true" and disables all seven top
// menus. Once the menus are enabled again, the next click restores the language caption, sends
// false and enables them.
TEST_F(MenuDispatchTest, EnglishQuickTipsLockTheMenusAndTheNextClickUnlocksThem) {
  openWithMenus();
  bar().click("mnuQuick");
  EXPECT_EQ(bar().caption("mnuQuick"), "&Hide Quick Tips");
  EXPECT_EQ(sent(), (Sent{{"quick help", "true"}}));
  EXPECT_EQ(enabledTopMenus(), "0000000");

  bar().click("mnuQuick");  // the Help menu is locked too: the user cannot reach the item
  EXPECT_TRUE(sent().empty());

  enableTopMenus();  // as the editor's reports do
  bar().click("mnuQuick");
  EXPECT_EQ(bar().caption("mnuQuick"), "E:mnuQuick");
  EXPECT_EQ(sent(), (Sent{{"quick help", "false"}}));
  EXPECT_EQ(enabledTopMenus(), "1111111");
  EXPECT_EQ(errorLog(), "");
}

// Clicking the language item changes the quick-tips caption, which is saved and then restored by
// the second click. The sent() call drops what the language click sent. In these two languages the
// top menus are never locked.
TEST_F(MenuDispatchTest, FrenchAndSpanishQuickTipsOnlySwapTheCaption) {
  const std::pair<const char*, const char*> languages[] = {{"mnuFrench", "Aide Rapide De Peau"},
                                                           {"mnuSpanish", "Ayuda R\xC3\xA1pida De la Piel"}};
  openWithMenus();
  for (const char* key : {"mnuFrench", "mnuSpanish"}) addItem(key);
  for (const auto& [languageKey, hideCaption] : languages) {
    bar().click(languageKey);
    std::string languageCaption = bar().caption("mnuQuick");
    sent();
    bar().click("mnuQuick");
    EXPECT_EQ(bar().caption("mnuQuick"), hideCaption);
    EXPECT_EQ(enabledTopMenus(), "1111111");
    bar().click("mnuQuick");
    EXPECT_EQ(bar().caption("mnuQuick"), languageCaption);
    EXPECT_EQ(sent(), (Sent{{"quick help", "true"}, {"quick help", "false"}})) << languageKey;
  }
}

// A caption other than the language's counts as the tips being shown, so the click hides them: it
// restores the caption, sends false and leaves the menus enabled.
TEST_F(MenuDispatchTest, AQuickTipsCaptionOtherThanTheLanguageOneCountsAsShowingTheTips) {
  openWithMenus();
  bar().setCaption("mnuQuick", "&Show Quick Tips");  // as the editor's "quick help" report sets it
  bar().click("mnuQuick");
  EXPECT_EQ(bar().caption("mnuQuick"), "E:mnuQuick");
  EXPECT_EQ(sent(), (Sent{{"quick help", "false"}}));
  EXPECT_EQ(enabledTopMenus(), "1111111");
}

// For language 3 the caption is not changed and nothing is sent.
TEST_F(MenuDispatchTest, QuickTipsDoNothingForALanguageNumberOutsideTheThree) {
  openWithMenus();
  app().state.intLanguage = 3;
  bar().click("mnuQuick");
  EXPECT_EQ(bar().caption("mnuQuick"), "E:mnuQuick");
  EXPECT_TRUE(sent().empty());
}

// An untitled project with unsaved changes still only sends the command; no save question form is
// shown.
TEST_F(MenuDispatchTest, NewProjectOnlyAsksTheEditor) {
  openWithMenus();
  app().state.strCurrentProject = "New";
  main().DataToSave = true;
  bar().click("mnuNewProject");
  EXPECT_EQ(sent(), (Sent{{"show new onrelease", "true"}}));
  EXPECT_TRUE(ui().shownForms.empty()) << "no save question yet";
}

// Two empty answers are queued, one for each dialog. Save on an untitled "New" project opens a
// save dialog, and cancelling both dialogs leaves the project untitled.
TEST_F(MenuDispatchTest, ProjectRowsReachTheProjectCommands) {
  openWithMenus();
  app().state.strCurrentProject = "New";
  platform().fileDialogs().answer("");  // the user cancels each dialog
  platform().fileDialogs().answer("");
  bar().click("mnuSave");
  EXPECT_EQ(platform().fileDialogs().saved.size(), 1u) << "an untitled project asks for a name";
  bar().click("mnuOpenProject");
  EXPECT_EQ(platform().fileDialogs().opened.size(), 1u);
  EXPECT_EQ(app().state.strCurrentProject, "New");
}

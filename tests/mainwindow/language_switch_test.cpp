/*
 * Tests of the language switch on the main window's menu bar. Clicking a language item checks that
 * item, sets intLanguage and intLanguageCode, re-captions a fixed set of built items from the
 * language file, and then sends "chlang" with the language number to the editor. In the fixture's
 * language files each caption is a letter, a colon and the key, so a caption shows which file it
 * came from. Items outside that set keep their caption until LoadMenus rebuilds the bar. When
 * filling the caption cache fails, the switch stops before the editor is told.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/language.h"
#include "mainwindow/menu_fixture.h"

using namespace emblemora;

namespace {

// The built items that the switch re-captions at once.
const std::set<std::string> kRecaptionedAtOnce = {
    "mnuProject", "mnuNewProject", "mnuNewTemplate", "mnuOpenProject", "mnuSave",      "mnuSaveAs",
    "mnuPublishLogo", "mnuRecent", "mnuExit",       "mnuEdit",        "mnuUndo",      "mnuCut",
    "mnuCopy",    "mnuPaste",      "mnuDelete",     "mnuSendToBack",  "mnuBringToFront", "mnuObject",
    "mnuAddText", "mnuAddSymbol",  "mnuAddShape",   "mnuAddImage",    "mnuAddLine",   "mnuBondingObjects",
    "mnuMHelp",   "mnuHelp",       "mnuQuick",      "mnuKestrovaneWeb", "mnuAboutUS"};

class LanguageSwitchTest : public MenuTest {
 protected:
  // The language items a richer bar would carry.
  void addLanguageItems() {
    // The built bar has no language items, so the test adds them as check items to watch their
    // marks.
    for (const char* key : {"mnuEnglish", "mnuFrench", "mnuSpanish"}) addItem(key, platform::kMenuCheck);
  }
  // Three digits for English, French and Spanish; for example, French checked gives "010".
  std::string marks() {
    return std::to_string(bar().checked("mnuEnglish")) + std::to_string(bar().checked("mnuFrench")) +
           std::to_string(bar().checked("mnuSpanish"));
  }
};

}  // namespace

TEST_F(LanguageSwitchTest, WindowLoadSwitchesToEnglishOnTheEmptyBar) {
  main().load();
  EXPECT_TRUE(bar().items().empty());
  // On the empty bar the captions are read in English, intLanguageCode becomes 1, and "chlang"
  // with "0" is the first command the editor receives.
  EXPECT_EQ(app().get<modXml>().GetMenuCaption("mnuSave"), "E:mnuSave");
  EXPECT_EQ(app().state.intLanguageCode, 1);
  auto commands = editor().commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), std::make_pair(std::string("chlang"), std::string("0")));
  EXPECT_EQ(errorLog(), "");
}

TEST_F(LanguageSwitchTest, FrenchRecaptionsExactlyTheTableRowsAndTellsTheEditor) {
  openWithMenus();
  addLanguageItems();
  bar().click("mnuFrench");

  EXPECT_EQ(marks(), "010");
  EXPECT_EQ(app().state.intLanguage, 1);
  // French is language number 1 with code 2, and "chlang" carries the number, not the code.
  EXPECT_EQ(app().state.intLanguageCode, 2);
  EXPECT_EQ(sent(), (std::vector<std::pair<std::string, std::string>>{{"chlang", "1"}}));
  std::size_t recaptioned = 0, kept = 0;
  for (const auto& item : bar().items()) {
    // rfind with position 0 tests whether the caption starts with the prefix.
    bool languageCaption = item.caption.rfind("E:", 0) == 0 || item.caption.rfind("F:", 0) == 0;
    if (!languageCaption) continue;  // separators, fixed captions and the added language items
    if (kRecaptionedAtOnce.count(item.key)) {
      EXPECT_EQ(item.caption, "F:" + item.key);
      ++recaptioned;
    } else {
      EXPECT_EQ(item.caption, "E:" + item.key) << "keeps its caption until the next build";
      ++kept;
    }
  }
  EXPECT_EQ(recaptioned, 29u);
  EXPECT_EQ(kept, 33u);
  // The fixed caption of mnu200 is left as it was.
  EXPECT_EQ(bar().caption("mnu200"), "200 %");
  EXPECT_EQ(errorLog(), "") << "keys without an item are no failure";

  // The next build reads every language caption in French.
  bar().clear();
  // A fresh build after the switch reads every language caption from the French file, even items
  // that kept their English caption before.
  main().LoadMenus();
  EXPECT_EQ(bar().caption("mnuView"), "F:mnuView");
  EXPECT_EQ(bar().caption("mnuMetallic"), "F:mnuMetallic");
}

TEST_F(LanguageSwitchTest, LanguageKeysCheckTheirItemFirstAndSendTheirNumber) {
  openWithMenus();
  addLanguageItems();
  bar().click("mnuSpanish");
  EXPECT_EQ(marks(), "001");
  EXPECT_EQ(bar().caption("mnuSave"), "S:mnuSave");
  bar().click("mnuEnglish");
  EXPECT_EQ(marks(), "100");
  EXPECT_EQ(bar().caption("mnuSave"), "E:mnuSave");
  EXPECT_EQ(app().state.intLanguage, 0);
  EXPECT_EQ(sent(), (std::vector<std::pair<std::string, std::string>>{{"chlang", "2"}, {"chlang", "0"}}));
}

TEST_F(LanguageSwitchTest, ANumberOutsideTheThreeTouchesNoMarkKeepsTheFileAndSendsTwo) {
  openWithMenus();
  addLanguageItems();
  bar().click("mnuFrench");
  sent();
  std::int16_t seven = 7;
  // Language 7 is none of the three. No mark changes, the code and the French captions stay, and
  // "chlang" is sent with "2".
  main().SetLanguage(seven);
  EXPECT_EQ(marks(), "010");
  EXPECT_EQ(app().state.intLanguageCode, 2);
  EXPECT_EQ(bar().caption("mnuSave"), "F:mnuSave");
  EXPECT_EQ(sent(), (std::vector<std::pair<std::string, std::string>>{{"chlang", "2"}}));
}

TEST_F(LanguageSwitchTest, QuickTipsItemGetsItsLanguageCaptionBackFromTheSwitch) {
  openWithMenus();
  addLanguageItems();
  // The first click turns the item's caption into the fixed Hide text.
  bar().click("mnuQuick");
  EXPECT_EQ(bar().caption("mnuQuick"), "&Hide Quick Tips");
  for (const char* menu : {"mnuProject", "mnuEdit", "mnuObject", "mnuMHelp", "mnuView", "mnuArrange", "mnuFilters"}) {
    bar().setEnabled(menu, true);  // as the editor's reports do
  }
  // The French switch gives mnuQuick its language caption again. The toggle's next click then
  // shows the fixed text "Aide Rapide De Peau".
  bar().click("mnuFrench");
  EXPECT_EQ(bar().caption("mnuQuick"), "F:mnuQuick");
  sent();
  bar().click("mnuQuick");
  EXPECT_EQ(bar().caption("mnuQuick"), "Aide Rapide De Peau") << "the toggle's first branch ran";
}

TEST_F(LanguageSwitchTest, AFailingCaptionCacheEndsTheSwitchBeforeTheEditorIsTold) {
  openWithMenus();
  addLanguageItems();
  // A menu caption without its VALUE makes filling the cache fail.
  std::string spanish = platform::readAnsiFile(inProgram("Xml/spanish.xml"));
  // Removing the VALUE attribute of the Spanish mnuSave caption makes filling the caption cache
  // fail.
  platform::writeAnsiFile(inProgram("Xml/spanish.xml"),
                          platform::replaceAll(spanish, "VALUE=\"S:mnuSave\"", ""));
  bar().click("mnuSpanish");
  EXPECT_EQ(logEntries("frmMain\\SetLanguage"), 1);
  EXPECT_TRUE(sent().empty()) << "no chlang after a failed step";
  EXPECT_EQ(bar().caption("mnuSave"), "E:mnuSave");
  // Even though the switch failed, intLanguage is 2 after the click.
  EXPECT_EQ(app().state.intLanguage, 2) << "the dispatcher sets the language once the switch has returned";
}

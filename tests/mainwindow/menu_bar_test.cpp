/*
 * Checks the menu bar that frmMain::LoadMenus builds. describe turns each built item into one
 * pipe-joined row, and expectedBar turns each row of kExpectedBar into the same form, with every
 * "@" caption replaced by "E:" and the key, the caption the test language gives that key.
 * Comparing the two vectors checks order, captions, icons, shortcuts and check marks at once. The
 * other tests cover the stored style, a missing or broken icon, a rebuild after clear(), how
 * SetFilterChecks reads its list, and a build before any language is loaded.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "mainwindow/menu_fixture.h"
#include "platform/errors.h"

using namespace emblemora;

namespace {

// One built item as "parent|key|kind|caption|icon|modifiers|key code|check"; "@" stands for the
// English language caption of the item's key, "-" for no icon.
const char* const kExpectedBar[] = {
    "|mnuProject|0|@|-|0|0|0",
    "mnuProject|mnuNewProject|1|@|new|2|78|0",
    "mnuProject|mnuNewTemplate|0|@|newtemplate|0|0|0",
    "mnuProject|mnuOpenProject|1|@|open|2|79|0",
    "mnuProject||3||-|0|0|0",
    "mnuProject|mnuSave|1|@|save|2|83|0",
    "mnuProject|mnuSaveAs|0|@|saveas|2|0|0",
    "mnuProject|mnuSaveAsTemplate|0|@|saveastemplate|0|0|0",
    "mnuProject|mnuSendAsEmail|0|@|email|0|0|0",
    "mnuProject||3||-|0|0|0",
    "mnuProject|mnuPublishLogo|0|@|publish|2|76|0",
    "mnuProject|mnuPrintLogo|0|@|print|2|80|0",
    "mnuProject|mnuPublishPrinting|0|@|publishprint|0|0|0",
    "mnuProject|mnuScaleOutput|0|@|scale|0|0|0",
    "mnuProject||3||-|0|0|0",
    "mnuProject|mnuRecent|0|@|recent|0|0|0",
    "mnuProject||3||-|0|0|0",
    "mnuProject|mnuExit|0|@|-|0|0|0",
    "|mnuEdit|0|@|-|0|0|0",
    "mnuEdit|mnuUndo|0|@|undo|2|90|0",
    "mnuEdit|mnuRedo|0|@|redo|0|0|0",
    "mnuEdit||3||-|0|0|0",
    "mnuEdit|mnuCut|1|@|cut|2|88|0",
    "mnuEdit|mnuCopy|1|@|copy|2|67|0",
    "mnuEdit|mnuPaste|1|@|paste|2|86|0",
    "mnuEdit|mnuDelete|1|@|delete|0|46|0",
    "mnuEdit||3||-|0|0|0",
    "mnuEdit|mnuCopyEffects|0|@|copyeffects|0|0|0",
    "mnuEdit|mnuColorPicker|0|@|colorpic|0|0|0",
    "mnuEdit|mnuColorAdjustments|0|@|coloradst|0|0|0",
    "|mnuObject|0|@|-|0|0|0",
    "mnuObject|mnuAddText|0|@|addtext|0|0|0",
    "mnuObject|mnuAddSymbol|0|@|addsymbol|0|0|0",
    "mnuObject|mnuAddShape|0|@|addshape|0|0|0",
    "mnuObject|mnuAddImage|0|@|addimage|0|0|0",
    "mnuObject|mnuAddLine|0|@|addline|0|0|0",
    "mnuObject||3||-|0|0|0",
    "mnuObject|mnuBondingObjects|2|@|-|0|0|1",
    "|mnuView|0|@|-|0|0|0",
    "mnuView|mnuShowGrid|2|@|-|0|0|1",
    "mnuView|mnuShowRuler|2|@|-|0|0|1",
    "mnuView|mnuSnapToGrid|2|@|-|0|0|0",
    "mnuView|mnuZoom|0|@|-|0|0|0",
    "|mnuArrange|0|@|-|0|0|0",
    "mnuArrange|mnuGroupAll|0|@|groupall|0|0|0",
    "mnuArrange|mnuGroup|0|@|group|0|0|0",
    "mnuArrange|mnuUngroup|0|@|ungroup|0|0|0",
    "mnuArrange|mnuLock|0|@|lock|0|0|0",
    "mnuArrange|mnuHide|0|@|hide|0|0|0",
    "mnuArrange|mnuAlignment|0|@|alignment|0|0|0",
    "mnuArrange|mnuSendbackbyonelayer|0|@|sendbackone|0|0|0",
    "mnuArrange|mnuMoveForwardbyonelayer|0|@|moveforwardone|0|0|0",
    "mnuArrange|mnuSendToBack|0|@|sendback|0|0|0",
    "mnuArrange|mnuBringToFront|0|@|moveforward|0|0|0",
    "|mnuFilters|0|@|-|0|0|0",
    "|mnuMHelp|0|@|-|0|0|0",
    "mnuMHelp|mnuHelp|0|@|help|0|112|0",
    "mnuMHelp|mnuQuick|0|@|quick|0|0|0",
    "mnuMHelp|mnuKestrovaneWeb|0|@|website|0|0|0",
    "mnuMHelp|mnuResourceTagline|0|@|tagline|0|0|0",
    "mnuMHelp|mnuAboutUS|0|@|aboutus|0|0|0",
    "mnuPublishLogo|mnuPublishPNG100%|0|PNG (100%)|-|0|0|0",
    "mnuPublishLogo|mnuPublishPNG25%|0|PNG (25%)|-|0|0|0",
    "mnuPublishLogo|mnuPublishPNGThumbnail|0|PNG Thumbnail|-|0|0|0",
    "mnuPublishLogo|mnuPublishtransparentPNG|0|24 bit/Transparent PNG|-|0|0|0",
    "mnuPublishLogo|mnuPublishtransparentGIF|0|Transparent GIF|-|0|0|0",
    "mnuPublishLogo|mnuPublishJPG100%|0|JPG (100%)|-|0|0|0",
    "mnuPublishLogo|mnuPublishJPG25%|0|JPG (25%)|-|0|0|0",
    "mnuPublishLogo|mnuPublishJPGThumbnail|0|JPG Thumbnail|-|0|0|0",
    "mnuPublishLogo|mnuPublishTIFF100%|0|TIFF (100%)|-|0|0|0",
    "mnuPublishLogo|mnuPublishTIFF25%|0|TIFF (25%)|-|0|0|0",
    "mnuPublishLogo|mnuPublishTIFFThumbnail|0|TIFF Thumbnail|-|0|0|0",
    "mnuPublishLogo|mnuPublishEPS|0|PDF|-|0|0|0",
    "mnuPublishLogo|mnuPublishGIF100%|0|GIF (100%)|-|0|0|0",
    "mnuPublishLogo|mnuPublishGIF25%|0|GIF (25%)|-|0|0|0",
    "mnuPublishLogo|mnuPublishGIFThumbnail|0|GIF Thumbnail|-|0|0|0",
    "mnuPublishLogo|mnuPublishVEPS|0|Vector EPS|-|0|0|0",
    "mnuZoom|mnu100|2|100 %|-|0|0|0",
    "mnuZoom|mnu150|2|150 %|-|0|0|0",
    "mnuZoom|mnu200|2|200 %|-|0|0|0",
    "mnuZoom|mnu250|2|250 %|-|0|0|0",
    "mnuZoom|mnu300|2|300 %|-|0|0|0",
    "mnuZoom|mnu350|2|350 %|-|0|0|0",
    "mnuZoom|mnu400|2|400 %|-|0|0|0",
    "mnuZoom|mnuFitToScreen|2|Fit to Screen|-|0|0|1",
    "mnuAlignment|HorizontalLeftAlign|0|Horizontal Left Align|alignleft|0|0|0",
    "mnuAlignment|HorizontalCenterAlign|0|Horizontal Center Align|alignhcenter|0|0|0",
    "mnuAlignment|HorizontalRightAlign|0|Horizontal Right Align|alignright|0|0|0",
    "mnuAlignment|VerticalTopAlign|0|Vertical Top Align|aligntop|0|0|0",
    "mnuAlignment|VerticalCenterAlign|0|Vertical Center Align|alignvcenter|0|0|0",
    "mnuAlignment|VerticalBottomAlign|0|Vertical Bottom Align|alignbottom|0|0|0",
    "mnuFilters|mnuGrayScale|2|@|-|0|0|0",
    "mnuFilters|mnuInvert|2|@|-|0|0|0",
    "mnuFilters|mnuSharpen|2|@|-|0|0|0",
    "mnuFilters|mnuEdge|2|@|-|0|0|0",
    "mnuFilters|mnuWater|2|@|-|0|0|0",
    "mnuFilters|mnuEmboss|2|@|-|0|0|0",
    "mnuFilters|mnuPixelate|2|@|-|0|0|0",
    "mnuFilters|mnuMetallic|2|@|-|0|0|0",
};

// A missing icon becomes "-". An icon under imagesFolder loses that prefix and its last four
// characters, so a path under imagesFolder ending in "save.bmp" becomes "save". rfind(prefix, 0)
// == 0 tests whether the path starts with the prefix.
std::string describe(const platform::MenuItem& item, const std::string& imagesFolder) {
  std::string icon = item.iconPath.empty() ? "-" : item.iconPath;
  if (icon.rfind(imagesFolder, 0) == 0) icon = icon.substr(imagesFolder.size(), icon.size() - imagesFolder.size() - 4);
  std::ostringstream out;
  out << item.parentKey << '|' << item.key << '|' << item.kind << '|' << item.caption << '|' << icon << '|'
      << item.modifiers << '|' << item.virtualKey << '|' << item.checked;
  return out.str();
}

// The key is the text between the first and second '|'. Top-level rows begin with '|', so keyStart
// is 1 for them. For example, "mnuProject|mnuSave|1|@|save|2|83|0" becomes
// "mnuProject|mnuSave|1|E:mnuSave|save|2|83|0". Separator rows have an empty key and no "@", so
// they pass unchanged.
std::vector<std::string> expectedBar() {
  std::vector<std::string> rows;
  for (std::string row : kExpectedBar) {
    // The language caption of the key in the second field.
    auto keyStart = row.find('|') + 1;
    std::string key = row.substr(keyStart, row.find('|', keyStart) - keyStart);
    auto at = row.find("|@|");
    if (at != std::string::npos) row.replace(at, 3, "|E:" + key + "|");
    rows.push_back(row);
  }
  return rows;
}

// Rows follow the bar's own item order, so comparing them with expectedBar also checks the order.
std::vector<std::string> builtBar(platform::MenuControl& bar, const std::string& imagesFolder) {
  std::vector<std::string> rows;
  for (const auto& item : bar.items()) rows.push_back(describe(item, imagesFolder));
  return rows;
}

}  // namespace

// Seven items have the empty parent key, and all 99 items are enabled and visible.
TEST_F(MenuTest, BuildAddsTheNinetyNineItemsInOrderWithCaptionsIconsShortcutsAndMarks) {
  openWithMenus();
  EXPECT_EQ(builtBar(bar(), inProgram("Images/")), expectedBar());
  ASSERT_EQ(bar().items().size(), 99u);
  EXPECT_EQ(bar().childrenOf("").size(), 7u);
  for (const auto& item : bar().items()) EXPECT_TRUE(item.enabled && item.visible) << item.key;
  // Colours 0, 2 and 3 match selForeColor, checkBackColor and fontForeColor of the stored style in
  // the next test.
  EXPECT_EQ(bar().color(0), 0xAF7400u);
  EXPECT_EQ(bar().color(1), 0x814D14u);
  EXPECT_EQ(bar().color(2), 0xC58506u);
  EXPECT_EQ(bar().color(3), 0xFFE2BFu);
  EXPECT_EQ(bar().color(4), 0xA78136u);
  EXPECT_EQ(errorLog(), "");
  EXPECT_TRUE(sent().empty()) << "building the bar tells the editor nothing";
}

// openWithMenus is not called: the style already holds these values before any build.
TEST_F(MenuTest, StoredLookIsSetWhenTheWindowIsMade) {
  const platform::MenuStyle& look = bar().style;
  EXPECT_EQ(look.fontForeColor, 0xFFE2BFu);
  EXPECT_EQ(look.checkBackColor, 0xC58506u);
  EXPECT_EQ(look.selForeColor, 0xAF7400u);
  EXPECT_EQ(look.disabledColor, 0xFFFFFFu);
  EXPECT_EQ(look.fontName, "Tahoma");
  EXPECT_DOUBLE_EQ(look.fontSize, 8.25);
  EXPECT_EQ(look.offsetTop, 2);
  EXPECT_FALSE(look.shadow);
  EXPECT_FALSE(look.smoothPictureArea);
}

// The 47 log entries are one for each row of kExpectedBar that names an icon. LoadMenus logs
// nothing itself, so the build goes on without icons and still gives the language captions.
TEST_F(MenuTest, WithoutTheImagesFolderTheBarIsCompleteWithoutIconsAndEachIconIsLogged) {
  platform::deleteFolder(inProgram("Images"));
  openWithMenus();
  ASSERT_EQ(bar().items().size(), 99u);
  for (const auto& item : bar().items()) EXPECT_EQ(item.iconPath, "") << item.key;
  EXPECT_EQ(logEntries("frmMain\\pGetPicture"), 47);
  EXPECT_EQ(logEntries("frmMain\\LoadMenus"), 0);
  EXPECT_EQ(bar().caption("mnuExit"), "E:mnuExit");
}

// Only save.bmp is broken, so mnuSave loses its icon, mnuSaveAs keeps its own, and only one
// failure is logged.
TEST_F(MenuTest, AnIconFileThatHoldsNoPictureGivesNoIconAndIsLogged) {
  platform::writeAnsiFile(inProgram("Images/save.bmp"), "not a bitmap");
  openWithMenus();
  ASSERT_EQ(bar().items().size(), 99u);
  for (const auto& item : bar().items()) {
    if (item.key == "mnuSave") {
      EXPECT_EQ(item.iconPath, "");
    } else if (item.key == "mnuSaveAs") {
      EXPECT_NE(item.iconPath, "");
    }
  }
  EXPECT_EQ(logEntries("frmMain\\pGetPicture"), 1);
}

// Each change below differs from the built state: grid and snap toggled, zoom at 200, mnuEdit
// disabled and the quick-tips caption swapped. The sent() call throws away what these clicks sent,
// so the last check sees only what the rebuild sends.
TEST_F(MenuTest, RebuildAfterAClearRestoresEveryBuildStateAndSendsNothing) {
  openWithMenus();
  bar().click("mnuShowGrid");
  bar().click("mnuSnapToGrid");
  std::string level = "200";
  main().SetZoom(level, false);
  bar().setEnabled("mnuEdit", false);
  bar().setCaption("mnuQuick", "&Hide Quick Tips");
  sent();

  bar().clear();
  main().LoadMenus();
  EXPECT_EQ(builtBar(bar(), inProgram("Images/")), expectedBar());
  EXPECT_TRUE(bar().enabled("mnuEdit"));
  EXPECT_TRUE(sent().empty());
}

// The list has nine positions, but the bar has no item for the seventh (mirror). So marks()
// follows the order of the filters vector, not the list. Index 7 sets mnuPixelate and index 8 sets
// mnuMetallic.
TEST_F(MenuTest, FilterListSetsTheNineMarksAndFailsAtTheFirstMissingOrBadValue) {
  openWithMenus();
  const std::vector<std::string> filters = {"mnuGrayScale", "mnuInvert", "mnuSharpen", "mnuEdge",
                                            "mnuWater",     "mnuEmboss", "mnuPixelate", "mnuMetallic"};
  auto marks = [&] {
    std::string out;
    for (const auto& key : filters) out += std::to_string(bar().checked(key));
    return out;
  };

  std::string list = "1,0,0,0,0,0,1,0,1";  // the seventh value is the mirror filter, which has no item
  main().SetFilterChecks(list);
  // 1,0,0,0,0,0,1,0,1 gives GrayScale 1 and Metallic 1. The 1 at index 6 goes to the mirror, which
  // has no item.
  EXPECT_EQ(marks(), "10000001");

  list = "0,1,1,1,1,1,1,1,0,1,1";  // values past the ninth are ignored
  main().SetFilterChecks(list);
  EXPECT_EQ(marks(), "01111110");

  // The ninth value is missing, so Metallic keeps the 1 set just before the call, while positions
  // 0 to 7 are applied.
  list = "1,0,0,0,0,0,0,0";  // eight values: the first eight positions are set, then it fails
  bar().setChecked("mnuMetallic", 1);
  EXPECT_THROW(main().SetFilterChecks(list), platform::VbError);
  EXPECT_EQ(marks(), "10000001");

  list = "";  // fails at position 0 and changes nothing
  EXPECT_THROW(main().SetFilterChecks(list), platform::VbError);
  EXPECT_EQ(marks(), "10000001");

  // Positions 0 and 1 are applied first, clearing GrayScale, so only the Metallic mark from before
  // remains.
  list = "0,0,x,0,0,0,0,0,0";  // a part that is not a number ends it at that position
  EXPECT_THROW(main().SetFilterChecks(list), platform::VbError);
  EXPECT_EQ(marks(), "00000001");

  list = " 1,0,0,0,0,0,0,0,0";  // blanks around a number are read as the number
  main().SetFilterChecks(list);
  EXPECT_EQ(marks(), "10000000");
}

// With no language chosen, LoadMenus logs one error and adds no items.
TEST_F(MenuTest, ABuildBeforeAnyCaptionCacheIsLoggedAndAddsNothing) {
  main().LoadMenus();  // the window never loaded, so no language was chosen
  EXPECT_TRUE(bar().items().empty());
  EXPECT_EQ(logEntries("frmMain\\LoadMenus"), 1);
}

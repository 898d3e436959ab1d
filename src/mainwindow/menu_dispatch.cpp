// Menu clicks: the clicked item's key picks one action from a fixed table. The quick-tips toggle and
// the language keys act here; everything else is a handler of the main window or a direct command.
#include <array>
#include <cstdint>
#include <string>

#include "common/error_log.h"
#include "common/language.h"
#include "mainwindow/frm_main.h"

namespace emblemora {

namespace {

// What an action gets of the click: the window, the application, the item's id and its key.
struct Click {
  // The window whose menu was clicked; every action reaches its handlers and commands through this
  // reference.
  frmMain& form;
  // LANGUAGE writes app.state.intLanguage, and the mnuSave row reads the current project path from
  // app.state.
  App& app;
  // The clicked item's id; only the mnuQuick row uses it, so that ToggleQuickTips retitles that
  // same item.
  std::int32_t id;
  // Refers to the local key in SmartMenu_Click and is valid only during the dispatch; PUBLISH
  // passes it on, because mnuPublishLogoSub takes a non-const std::string&.
  std::string& key;
};
using Action = void (*)(Click& click);

// One row pairs a key with an action. The macros build lambdas without captures, and those convert
// to the plain function pointer Action, so the table can be fixed data.
struct DispatchRow {
  // Compared with == against a std::string, so the match is exact and case counts: "mnuaboutus"
  // would find no row.
  const char* key;
  Action action;
};

// The English caption of the item while the tips show; ToggleQuickTips uses it only when the
// language is 0.
constexpr const char* kHideQuickTips = "&Hide Quick Tips";

// The menus the English quick-tips toggle disables and enables, in order; two are on no built item.
constexpr std::array<const char*, 9> kQuickTipsMenus = {"mnuProject", "mnuEdit",    "mnuObject",
                                                         "mnuPanels",  "mnuMHelp",   "mnuFromTemplate",
                                                         "mnuView",    "mnuArrange", "mnuFilters"};

// Sends one command word and its argument to the editor; the effect rows pass "true", the
// alignment rows "True".
#define SEND(word, argument) [](Click& c) { c.form.toFlash(word, argument); }
// Covers handlers that take no arguments; rows that need the click's data use their own lambda.
#define CALL(handler) [](Click& c) { c.form.handler(); }
// All publish rows share this action; the key alone tells mnuPublishLogoSub which format and size
// to use.
#define PUBLISH [](Click& c) { c.form.mnuPublishLogoSub(c.key); }
// SetZoom takes a non-const reference and rewrites "FitToScreen" to "100" in place, so the literal
// is copied into a local first; false makes SetZoom send the zoom to the editor.
#define ZOOM(level)              \
  [](Click& c) {                 \
    std::string text = level;    \
    c.form.SetZoom(text, false); \
  }
// SendMenuCommand takes std::string&, hence the local copy; a failure of the command is dropped
// without a log entry.
#define COMMAND(word)             \
  [](Click& c) {                  \
    std::string text = word;      \
    c.form.SendMenuCommand(text); \
  }
// The dispatcher sets the current language once the switch has returned.
#define LANGUAGE(number)              \
  [](Click& c) {                      \
    std::int16_t language = number;   \
    c.form.SetLanguage(language);     \
    c.app.state.intLanguage = number; \
  }

// Compared in this order; the first equal key wins.
const DispatchRow kDispatchTable[] = {
    {"mnuNewProject", SEND("show new onrelease", "true")},
    {"mnuNewTemplate", CALL(mnuNewTemplate)},
    {"mnuOpenProject", CALL(mnuOpenProject)},
    {"mnuSave", [](Click& c) { c.form.mnuSave(c.app.state.strCurrentProject); }},
    {"mnuSaveAs", CALL(mnuSaveAs)},
    {"mnuSaveAsTemplate", CALL(mnuSaveAsTemplate)},
    {"mnuSendAsEmail", CALL(mnuSendAsEmail)},
    {"mnuPublishLogo", CALL(mnuPublishLogo)},
    {"mnuPrintLogo", CALL(mnuPrintLogo)},
    {"mnuPublishPrinting", CALL(mnuPublishPrinting)},
    {"mnuScaleOutput", CALL(mnuScaleOutput)},
    {"mnuFile1", [](Click& c) { c.form.mnuFile(1); }},
    {"mnuFile2", [](Click& c) { c.form.mnuFile(2); }},
    {"mnuFile3", [](Click& c) { c.form.mnuFile(3); }},
    {"mnuFile4", [](Click& c) { c.form.mnuFile(4); }},
    {"mnuFile5", [](Click& c) { c.form.mnuFile(5); }},
    {"mnuExit", CALL(mnuExit)},
    {"mnuShowColor", CALL(mnuShowColor)},
    {"mnuShowLogos", CALL(mnuShowLogos)},
    {"mnuShowTools", CALL(mnuShowTools)},
    {"mnuArrangeAll", CALL(mnuArrangeAll)},
    {"mnuUndo", CALL(mnuUndo)},
    {"mnuRedo", CALL(mnuRedo)},
    {"mnuCopy", CALL(mnuCopy)},
    {"mnuCut", CALL(mnuCut)},
    {"mnuPaste", CALL(mnuPaste)},
    {"mnuDelete", CALL(mnuDelete)},
    {"mnuSendToBack", CALL(mnuSendToBack)},
    {"mnuGroupAll", CALL(mnuGroupAll)},
    {"mnuGroup", COMMAND("group")},
    {"mnuUngroup", COMMAND("ungroup")},
    {"mnuHide", CALL(mnuHide)},
    {"mnuLock", CALL(mnuLock)},
    {"mnuMoveForwardbyonelayer", CALL(mnuMoveForwardbyonelayer)},
    {"mnuSendbackbyonelayer", CALL(mnuSendbackbyonelayer)},
    {"mnuBringToFront", CALL(mnuBringToFront)},
    {"mnuCopyEffects", CALL(mnuCopyEffects)},
    {"mnuColorPicker", CALL(mnuColorPicker)},
    {"mnuColorAdjustments", CALL(coloradjustments)},
    {"mnuAlignment", [](Click&) {}},
    {"mnuAddText", CALL(mnuAddText)},
    {"mnuAddImage", CALL(mnuAddImage)},
    {"mnuAddLine", CALL(mnuAddLine)},
    {"mnuAddShape", CALL(mnuAddShape)},
    {"mnuAddSymbol", CALL(mnuAddSymbol)},
    // Text effects.
    {"mnuNormal", SEND("normal", "true")},
    {"mnuSineWave", SEND("sine wave", "true")},
    {"mnuWaveSmallBig", SEND("wave small big", "true")},
    {"mnuVertical", SEND("vertical", "true")},
    {"mnuRightSmall", SEND("right small", "true")},
    {"mnuLeftSmall", SEND("left small", "true")},
    {"mnuCenterSmall", SEND("center small", "true")},
    {"mnuFlipRight", SEND("flip right", "true")},
    {"mnuCircle", SEND("circle", "true")},
    {"mnuInnerArc", SEND("inner arc", "true")},
    {"mnuOuterArc", SEND("outer arc", "true")},
    {"mnuFlipLeft", SEND("flip left", "true")},
    {"mnuFlipMiddle", SEND("flip middle", "true")},
    {"mnuCenterBig", SEND("center big", "true")},
    {"mnuAShaped", SEND("a shaped", "true")},
    {"mnuVShaped", SEND("v shaped", "true")},
    {"mnuUpwardParabola", SEND("upward parabola", "true")},
    {"mnuDownwardParabola", SEND("downward parabola", "true")},
    {"mnuLeftHandedParabola", SEND("left handed parabola", "true")},
    {"mnuRightHandedParabola", SEND("right handed parabola", "true")},
    {"mnuCubicCurve", SEND("cubic curve", "true")},
    {"mnuCubicCurveInverse", SEND("cubic curve inverse", "true")},
    {"mnuMoveUp", SEND("move up", "true")},
    {"mnuMoveDown", SEND("move down", "true")},
    {"mnuMirrorImageDown", SEND("mirror image down", "true")},
    {"mnuRotateLeft", SEND("rotate left", "true")},
    {"mnuRotateRight", SEND("rotate right", "true")},
    {"mnuMatrix", SEND("matrix", "true")},
    {"mnuSnake", SEND("snake", "true")},
    {"mnuMirrorImageHorizontal1", SEND("mirror image horizontal 1", "true")},
    {"mnuMirrorImageHorizontal2", SEND("mirror image horizontal 2", "true")},
    // Help, view and filters.
    {"mnuHelp", CALL(mnuHelp)},
    {"mnuAboutUS", CALL(mnuAboutUs)},
    {"mnuKestrovaneWeb", CALL(mnuKestrovaneWeb)},
    {"mnuShowGrid", CALL(mnuShowGrid)},
    {"mnuShowRuler", CALL(mnuShowRuler)},
    {"mnuResourceTagline", CALL(mnuResourceTagline)},
    {"mnuSnapToGrid", CALL(mnuSnapToGrid)},
    {"mnuGrayScale", CALL(mnuGrayScale)},
    {"mnuInvert", CALL(mnuInvert)},
    {"mnuSharpen", CALL(mnuSharpen)},
    {"mnuWater", CALL(mnuWater)},
    {"mnuEmboss", CALL(mnuEmboss)},
    {"mnuMirror", CALL(mnuMirror)},
    {"mnuMetallic", CALL(mnuMetallic)},
    {"mnuPixelate", CALL(mnuPixelate)},
    {"mnuEdge", CALL(mnuEdge)},
    {"mnuSeeLogoVariation", CALL(mnuSeeLogoVariation)},
    {"mnuCopyrightInfo", CALL(mnuCopyrightInfo)},
    {"mnuQuick", [](Click& c) { c.form.ToggleQuickTips(c.id); }},
    {"mnuBondingObjects", CALL(mnuBondingObjects)},
    // One-click publish, zoom and alignment.
    {"mnuPublishPNG100%", PUBLISH},
    {"mnuPublishPNG25%", PUBLISH},
    {"mnuPublishPNGThumbnail", PUBLISH},
    {"mnuPublishtransparentPNG", PUBLISH},
    {"mnuPublishtransparentGIF", PUBLISH},
    {"mnuPublishJPG100%", PUBLISH},
    {"mnuPublishJPG25%", PUBLISH},
    {"mnuPublishJPGThumbnail", PUBLISH},
    {"mnuPublishTIFF100%", PUBLISH},
    {"mnuPublishTIFF25%", PUBLISH},
    {"mnuPublishTIFFThumbnail", PUBLISH},
    {"mnuPublishEPS", PUBLISH},
    {"mnu100", ZOOM("100")},
    {"mnu150", ZOOM("150")},
    {"mnu200", ZOOM("200")},
    {"mnu250", ZOOM("250")},
    {"mnu300", ZOOM("300")},
    {"mnu350", ZOOM("350")},
    {"mnu400", ZOOM("400")},
    {"mnuFitToScreen", ZOOM("FitToScreen")},
    {"HorizontalLeftAlign", SEND("lh_align", "True")},
    {"HorizontalCenterAlign", SEND("ch_align", "True")},
    {"HorizontalRightAlign", SEND("rh_align", "True")},
    {"VerticalTopAlign", SEND("lv_align", "True")},
    {"VerticalBottomAlign", SEND("rv_align", "True")},
    {"VerticalCenterAlign", SEND("cv_align", "True")},
    {"mnuPublishGIF100%", PUBLISH},
    {"mnuPublishGIF25%", PUBLISH},
    {"mnuPublishGIFThumbnail", PUBLISH},
    {"mnuPublishVEPS", PUBLISH},
    // Languages.
    {"mnuEnglish", LANGUAGE(0)},
    {"mnuFrench", LANGUAGE(1)},
    {"mnuSpanish", LANGUAGE(2)},
    {"mnuFromTemplate", CALL(mnuNewTemplate)},
};

#undef SEND
#undef CALL
#undef PUBLISH
#undef ZOOM
#undef COMMAND
#undef LANGUAGE

// Fixes the row count: adding or removing a row stops the build until this number is changed to
// match.
static_assert(sizeof(kDispatchTable) / sizeof(kDispatchTable[0]) == 130);

}  // namespace

// Turns the item id into its key and runs the first row with an equal key; a key with no row does
// nothing.
void frmMain::SmartMenu_Click(std::int32_t ID) {
  // Any exception raised by a row's action, including handlers that have no trap of their own, is
  // logged under this tag.
  logAndLeave(app_, "frmMain\\SmartMenu_Click", [&] {
    // Looked up once per click; each row is compared against this same string.
    std::string key = SmartMenu.keyOf(ID);
    // A linear scan in table order, at most 130 string comparisons per click, so a row added later
    // loses to an earlier row with the same key.
    for (const DispatchRow& row : kDispatchTable) {
      if (key == row.key) {
        // The click is built only on a match, so it refers to a key and form that live for the
        // whole call.
        Click click{*this, app_, ID, key};
        row.action(click);
        // Leaves the lambda after the first matching row, so no key runs two actions.
        return;
      }
    }
  });
}

// Flips the quick tips on or off; the item's caption is the only state kept between clicks.
void frmMain::ToggleQuickTips(std::int32_t id) {
  // The item's own caption is the toggle's state: the language caption means the tips are off.
  const std::int16_t language = app_.state.intLanguage;
  // A language outside 0 to 2 leaves the caption, the editor and the menus untouched.
  if (language < 0 || language > 2) return;
  // Equal to the XML caption for mnuQuick means the tips are off now, so this click turns them on.
  const bool tipsOff = SmartMenu.caption(id) == app_.get<modXml>().GetMenuCaption("mnuQuick");
  if (tipsOff) {
    // Language 0 takes kHideQuickTips and 1 the French caption; any other value that got past the
    // range check is 2 and takes the Spanish one.
    const char* hideCaption = language == 0 ? kHideQuickTips : language == 1 ? "Aide Rapide De Peau"
                                                                             : "Ayuda R\xC3\xA1pida De la Piel";
    // The caption now differs from the XML one, so the next click takes the else branch.
    SmartMenu.setCaption(id, hideCaption);
    // Turns the tips on in the editor.
    toFlash("quick help", "true");
  } else {
    // Putting the XML caption back makes the next click's comparison equal again, so the clicks
    // alternate.
    SmartMenu.setCaption(id, app_.get<modXml>().GetMenuCaption("mnuQuick"));
    // Turns the tips off in the editor.
    toFlash("quick help", "false");
  }
  // Only English locks the other menus while the tips show.
  if (language == 0) {
    // Enabled is !tipsOff: turning the tips on disables all nine listed menus, turning them off
    // enables them again.
    for (const char* menu : kQuickTipsMenus) SmartMenu.setEnabled(SmartMenu.idOfKey(menu), !tipsOff);
  }
}

}  // namespace emblemora

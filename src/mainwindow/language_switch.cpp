// The language switch of the main window: language check marks, language file, menu captions and
// the editor movie's language.
#include <cstdint>
#include <string>
#include <utility>

#include "common/error_log.h"
#include "common/language.h"
#include "mainwindow/frm_main.h"

namespace emblemora {

namespace {

// Rows of the caption refresh: the item re-captioned and the key whose caption it gets. Some name
// items the bar does not carry; the menu control ignores those.
constexpr std::pair<const char*, const char*> kCaptionRows[] = {
    {"mnuProject", "mnuProject"},
    {"mnuNewProject", "mnuNewProject"},
    {"mnuNewTemplate", "mnuNewTemplate"},
    {"mnuOpenProject", "mnuOpenProject"},
    {"mnuSave", "mnuSave"},
    {"mnuSaveAs", "mnuSaveAs"},
    {"mnuPublishLogo", "mnuPublishLogo"},
    {"mnuRecent", "mnuRecent"},
    {"mnuExit", "mnuExit"},
    {"mnuEdit", "mnuEdit"},
    {"mnuUndo", "mnuUndo"},
    {"mnuCut", "mnuCut"},
    {"mnuCopy", "mnuCopy"},
    {"mnuPaste", "mnuPaste"},
    {"mnuDelete", "mnuDelete"},
    {"mnuSendToBack", "mnuSendToBack"},
    {"mnuBringToFront", "mnuBringToFront"},
    {"mnuObject", "mnuObject"},
    {"mnuAddText", "mnuAddText"},
    {"mnuAddSymbol", "mnuAddSymbol"},
    {"mnuAddShape", "mnuAddShape"},
    {"mnuAddImage", "mnuAddImage"},
    {"mnuAddLine", "mnuAddLine"},
    {"mnuBondingObjects", "mnuBondingObjects"},
    {"mnuPanels", "mnuPanels"},
    {"mnuShowColor", "mnuShowColor"},
    {"mnuShowTools", "mnuShowTools"},
    {"mnuArrangeAll", "mnuArrangeAll"},
    {"mnuMHelp", "mnuMHelp"},
    {"mnuHelp", "mnuHelp"},
    {"mnuQuick", "mnuQuick"},
    {"mnuKestrovaneWeb", "mnuKestrovaneWeb"},
    {"mnuAboutUS", "mnuAboutUS"},
    {"mnuCopyrightInfo", "mnuCopyrightInfo"},
    {"mnuFromTemplate", "mnuNewTemplate"},
};

}  // namespace

void frmMain::SetLanguage(std::int16_t& language) {
  logAndLeave(app_, "frmMain\\SetLanguage", [&] {
    // The chosen language's item first, then the other two.
    const char* order[3] = {nullptr, nullptr, nullptr};
    if (language == 0) order[0] = "mnuEnglish", order[1] = "mnuFrench", order[2] = "mnuSpanish";
    if (language == 1) order[0] = "mnuFrench", order[1] = "mnuEnglish", order[2] = "mnuSpanish";
    if (language == 2) order[0] = "mnuSpanish", order[1] = "mnuEnglish", order[2] = "mnuFrench";
    for (int i = 0; i < 3 && order[i]; ++i) SmartMenu.setChecked(SmartMenu.idOfKey(order[i]), i == 0 ? 1 : 0);

    app_.get<modXml>().LoadLanguage(language);
    app_.get<modXml>().LoadMenuCaptions();
    changeMenuCaptions();
    toFlash("chlang", language == 0 ? "0" : language == 1 ? "1" : "2");
  });
}

void frmMain::changeMenuCaptions() {
  logAndLeave(app_, "frmMain\\changeMenuCaptions", [&] {
    for (const auto& [target, captionKey] : kCaptionRows) {
      std::int32_t id = SmartMenu.idOfKey(target);
      SmartMenu.setCaption(id, app_.get<modXml>().GetMenuCaption(captionKey));
    }
  });
}

}  // namespace emblemora

// The publish submenu's one-click items: the publish dialog, loaded but never shown, with the
// format and size of the item selected from code, runs its printer publish.
#include <array>
#include <string_view>

#include "common/error_log.h"
#include "mainwindow/frm_main.h"
#include "publishing/frm_save_logo.h"

namespace emblemora {

namespace {

struct OneClickItem {
  std::string_view key;
  const char* format;  // the dialog's format option
  const char* size;    // its size option; nullptr: the format's own handler chooses Full
};

// Compared in this order, case counting. "mnuPublishEPS" publishes PDF; BMP has no item.
constexpr std::array<OneClickItem, 16> kOneClickItems{{
    {"mnuPublishPNG100%", "optExtension(0)", "optFullSize"},
    {"mnuPublishPNG25%", "optExtension(0)", "optQuarter"},
    {"mnuPublishPNGThumbnail", "optExtension(0)", "optThumbnail"},
    {"mnuPublishEPS", "optExtension(1)", "optFullSize"},
    {"mnuPublishJPG100%", "optExtension(2)", "optFullSize"},
    {"mnuPublishJPG25%", "optExtension(2)", "optQuarter"},
    {"mnuPublishJPGThumbnail", "optExtension(2)", "optThumbnail"},
    {"mnuPublishGIF100%", "optExtension(3)", "optFullSize"},
    {"mnuPublishGIF25%", "optExtension(3)", "optQuarter"},
    {"mnuPublishGIFThumbnail", "optExtension(3)", "optThumbnail"},
    {"mnuPublishTIFF100%", "optExtension(4)", "optFullSize"},
    {"mnuPublishTIFF25%", "optExtension(4)", "optQuarter"},
    {"mnuPublishTIFFThumbnail", "optExtension(4)", "optThumbnail"},
    {"mnuPublishVEPS", "optExtension(5)", nullptr},
    {"mnuPublishtransparentPNG", "transparent(6)", nullptr},
    {"mnuPublishtransparentGIF", "transparent(7)", nullptr},
}};

}  // namespace

void frmMain::mnuPublishLogoSub(std::string& key) {
  logAndLeave(app_, "frmMain\\mnuPublishLogoSub", [&] {
    frmSaveLogo& dialog = app_.get<frmSaveLogo>();
    // Loaded (its load preselects the last publish's format) but not shown.
    dialog.load();
    dialog.hide();
    for (const OneClickItem& item : kOneClickItems) {
      if (key != item.key) continue;
      // Selecting runs the option's own handler, which switches the other group and the sizes.
      dialog.control(item.format).setValue(1);
      if (item.size != nullptr) dialog.control(item.size).setValue(1);
      break;
    }
    // Boxes the hidden dialog raises belong to the main window.
    app_.state.bolAlertOnMain = true;
    dialog.imgSave_Click();
  });
}

}  // namespace emblemora

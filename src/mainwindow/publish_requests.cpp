// The main window's side of the publish dialog: the menu command that opens it and the editor's
// requests that show it, hand it the printed logo's size and end a vector EPS publish.
#include "common/error_log.h"
#include "mainwindow/frm_main.h"
#include "publishing/frm_save_logo.h"

namespace emblemora {

void frmMain::mnuPublishLogo() {
  logAndLeave(app_, "frmMain\\mnuPublishLogo", [this] { app_.get<frmSaveLogo>().show(false, nullptr); });
}

void frmMain::showPublishDialog() { app_.get<frmSaveLogo>().show(false, nullptr); }

// Only a printer publish waiting for its print is ended by the editor's reports; they write no file
// otherwise. A template save waiting for its thumbnail gets no picture from them, so it ends as failed
// instead of leaving its busy window up.
void frmMain::onConvertData(const std::string& arguments) {
  frmSaveLogo& dialog = app_.get<frmSaveLogo>();
  dialog.strWidthHeight = arguments;
  if (dialog.PublishRunning()) return dialog.CreateImage();
  if (CallFromSaveAsTemplate) dialog.FailPublish();
}

void frmMain::onVectorEps() {
  frmSaveLogo& dialog = app_.get<frmSaveLogo>();
  if (dialog.PublishRunning()) return dialog.endVectorPublish();
  if (CallFromSaveAsTemplate) dialog.FailPublish();
}

}  // namespace emblemora

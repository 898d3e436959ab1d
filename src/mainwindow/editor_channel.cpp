// Host to editor: every command reaches the editor movie through toFlash.
#include "common/error_log.h"
#include "mainwindow/frm_main.h"

namespace emblemora {

bool frmMain::toFlash(const std::string& command, const std::string& arguments) {
  return logAndLeave(app_, "frmMain\\toFlash", [&] {
    platform::FlashControl& editor = movie("skwFlash");
    editor.SetVariable("commandVB", command);
    editor.SetVariable("argsVB", arguments);
    // Playing the clip makes the movie act on the two variables just set.
    editor.TGotoFrame("/Interaction", 2);
    editor.TPlay("/Interaction");
  });
}

}  // namespace emblemora

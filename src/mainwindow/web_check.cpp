// The main window's network check before a web page is opened, and its whole-file reader.
#include "mainwindow/frm_main.h"

#include "common/message_boxes.h"
#include "platform/ansi_text.h"
#include "platform/errors.h"
#include "platform/system_info.h"

namespace emblemora {

bool frmMain::chkOnNet() {
  std::string address = app_.platform().system().localIpAddress();
  return address != "127.0.0.1" && address != "";
}

std::string frmMain::FileText(const std::string& path) {
  try {
    return platform::readAnsiFile(path);
  } catch (...) {
    (void)platform::currentVbError();  // lets the test backend's own signals through
    mdlForAll::Alert(app_, "WebSite path Not Found.", this);
    return "";
  }
}

}  // namespace emblemora

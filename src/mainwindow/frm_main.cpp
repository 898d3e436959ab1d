#include "mainwindow/frm_main.h"

namespace emblemora {

frmMain::frmMain(App& app) : Form(app.ui(), "frmMain", "Emblemora  "), app_(app) {
  menuBar = &SmartMenu;
  DesignSmartMenu();  // the menu bar's stored look and its click event
}

void frmMain::Design() {
  backColor = 0x0074AF;  // RGB(175,116,0) as 0xBBGGRR
  sizable = true;  // the only window the user resizes and maximizes
  platform::FlashControl& editor = addMovie("skwFlash");
  editor.onFSCommand(
      [this](const std::string& command, const std::string& arguments) { skwFlash_FSCommand(command, arguments); });
  editor.onOversizeFSCommand([this](const std::string& command) { onOversizeRequest(command); });
  addMovie("ShockwaveFlash1").onFSCommand([this](const std::string& command, const std::string& arguments) {
    ShockwaveFlash1_FSCommand(command, arguments);
  });
  addTimer("Timer1", 35, false).onTick = [this] { Timer1_Timer(); };  // the screen colour picker
  addTimer("Timer2", 0, false).onTick = [this] { Timer2_Timer(); };  // the image-generator poll
}

}  // namespace emblemora

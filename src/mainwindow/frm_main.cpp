#include "mainwindow/frm_main.h"

namespace emblemora {

frmMain::frmMain(App& app) : Form(app.ui(), "frmMain", "Emblemora  "), app_(app) {
  menuBar = &SmartMenu;
  DesignSmartMenu();  // the menu bar's stored look and its click event
}

void frmMain::Design() {
  backColor = 0x0074AF;  // RGB(175,116,0) as 0xBBGGRR
  addMovie("skwFlash");
  addMovie("ShockwaveFlash1");
}

}  // namespace emblemora

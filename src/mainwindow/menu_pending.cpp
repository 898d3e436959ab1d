// Menu commands whose work belongs to the template, publishing and e-mail code that is not here yet.
// They are reached from the menu already and do nothing until that code arrives.
#include <string>

#include "mainwindow/frm_main.h"

namespace emblemora {

// Will run the hidden publish dialog with the format and size the key names.
void frmMain::mnuPublishLogoSub(std::string& key) { (void)key; }

}  // namespace emblemora

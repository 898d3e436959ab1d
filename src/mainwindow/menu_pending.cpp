// Menu commands whose work belongs to the template, publishing and e-mail code that is not here yet.
// They are reached from the menu already and do nothing until that code arrives.
#include <string>

#include "mainwindow/frm_main.h"

namespace emblemora {

// Will enter template mode, or ask to save the project first.
void frmMain::mnuNewTemplate() {}

// Will run the hidden publish dialog with the format and size the key names.
void frmMain::mnuPublishLogoSub(std::string& key) { (void)key; }

// Will prepare an unsent mail with the logo attached as a JPEG picture.
void frmMain::mnuSendAsEmail() {}

}  // namespace emblemora

// Editor requests whose handlers belong to work not built yet. Each does nothing visible, so no
// request pretends to succeed; the editor gets no reply, as for a cancelled request.
#include "mainwindow/frm_main.h"

namespace emblemora {

// Will write the template list and its data file, then have the editor publish the thumbnail.
void frmMain::SaveTemplateFiles(const std::string&) {}

// Will clear the unsaved state, leave template mode and send "drawtemplate".
void frmMain::CallFromTemplate() {}

// Will ask for the target, start the image generator and poll for its picture.
void frmMain::RequestImageGen(const std::string&) {}

}  // namespace emblemora

// Printer publish steps still being written; each does nothing yet.
#include "publishing/frm_save_logo.h"

namespace emblemora {

void frmSaveLogo::imgSave_Click() {}
void frmSaveLogo::CloseOutPutInputBox() {}
void frmSaveLogo::Timer1_Timer() {}
std::optional<std::int32_t> frmSaveLogo::InstallPrinter(std::string&) { return std::nullopt; }

}  // namespace emblemora

// Temporary stand-ins for the menu bar's members, removed when its branch is merged.
#include "mainwindow/frm_main.h"

namespace emblemora {

void frmMain::LoadMenus() {
  SmartMenu.add("", "mnuProject", 0, "Project", "", 0, 0, 0, true, true);
  SmartMenu.add("mnuProject", "mnuRecent", 0, "Recent", "", 0, 0, 0, true, true);
}
void frmMain::SetFilterChecks(std::string& list) { (void)list; }
void frmMain::SetZoom(std::string& level, bool fromMovie) { (void)level, (void)fromMovie; }
void frmMain::SetLanguage(std::int16_t& language) { toFlash("chlang", std::to_string(language)); }

}  // namespace emblemora

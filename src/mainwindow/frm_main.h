// The main window: hosts the editor movie, the bitmap movie and the menu bar, and owns most of the
// application's state. One class; its members live in several files by concern.
#pragma once

#include <cstdint>
#include <string>

#include "common/app.h"
#include "platform/form.h"
#include "platform/menu_control.h"

namespace emblemora {

class frmMain : public platform::Form {
 public:
  explicit frmMain(App& app);

  platform::MenuControl SmartMenu;
  bool CallFromSaveAsTemplate = false;  // a template save is running; the busy window says so

  // ---- editor channel, editor requests and the window's life cycle ----

  // ---- end of editor channel, editor requests and life cycle ----

  // ---- projects and recent files ----

  // ---- end of projects and recent files ----

  // ---- menu bar, language switch and menu commands ----

  // ---- end of menu bar, language switch and menu commands ----

  // ---- network check and text files ----
  bool chkOnNet();
  std::string FileText(const std::string& path);

  // ---- end of network check and text files ----

 protected:
  void Design() override;

 private:
  App& app_;
};

}  // namespace emblemora

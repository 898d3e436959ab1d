// The main window: hosts the editor movie, the bitmap movie and the menu bar.
#pragma once

#include "common/app.h"
#include "platform/form.h"
#include "platform/menu_control.h"

namespace emblemora {

class frmMain : public platform::Form {
 public:
  explicit frmMain(App& app);

  platform::MenuControl SmartMenu;

  bool chkOnNet();
  std::string FileText(const std::string& path);

 protected:
  void Design() override;

 private:
  App& app_;
};

}  // namespace emblemora

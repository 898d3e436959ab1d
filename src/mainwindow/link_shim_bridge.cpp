// Temporary stand-ins, removed when the branches that build them are merged.
#include "mainwindow/link_shim_bridge.h"

#include "mainwindow/frm_main.h"
#include "platform/files.h"

namespace emblemora {
namespace {

// A box with buttons that close it and leave their answer.
class ShimBox : public platform::Form {
 public:
  ShimBox(App& app, const char* name) : Form(app.ui(), name, "Emblemora  ") {}
  int answer = 0;

 protected:
  void Design() override {
    addButton("cmdOk", 1);
    addButton("cmdYes", 1);
    addButton("cmdNo", 0);
    addButton("cmdCancel", 2);
  }

 private:
  void addButton(const char* name, int value) {
    addControl(name, platform::ControlKind::Label).onClick = [this, value] {
      answer = value;
      unload();
    };
  }
};

struct ShimAlert : ShimBox {
  explicit ShimAlert(App& app) : ShimBox(app, "frmAlert") {}
};
struct ShimYN : ShimBox {
  explicit ShimYN(App& app) : ShimBox(app, "frmMessageBoxYN") {}
};
struct ShimYNC : ShimBox {
  explicit ShimYNC(App& app) : ShimBox(app, "frmMessageBoxYNC") {}
};

template <class Box>
int ask(App& app, const std::string& text, platform::Form* owner) {
  Box& box = app.get<Box>();
  box.load();
  box.setCaption("Emblemora  ");
  (void)text;
  box.show(true, owner);
  return box.answer;
}

}  // namespace

namespace mdlForAll {
void Alert(App& app, const std::string& text, platform::Form* owner) { ask<ShimAlert>(app, text, owner); }
std::uint8_t AlertOk(App& app, const std::string& text, platform::Form* owner) {
  ask<ShimAlert>(app, text, owner);
  return 1;
}
bool MessageBoxYN(App& app, const std::string& text, platform::Form* owner) {
  return ask<ShimYN>(app, text, owner) != 0;
}
std::uint8_t MessageBoxYNCancel(App& app, const std::string& text, platform::Form* owner) {
  return static_cast<std::uint8_t>(ask<ShimYNC>(app, text, owner));
}
void DeleteTempFolder(App& app) {
  if (app.state.bolAdminRights) return;
  std::string folder = app.state.strTmpPath + "/tmpEPS";
  if (platform::folderExists(folder)) platform::deleteFolder(folder);
}
}  // namespace mdlForAll

namespace modXml {
std::string GetControlCaptions(App&, const std::string& key) { return key; }
}  // namespace modXml

void frmMain::LoadMenus() {
  SmartMenu.add("", "mnuProject", 0, "Project", "", 0, 0, 0, true, true);
  SmartMenu.add("mnuProject", "mnuRecent", 0, "Recent", "", 0, 0, 0, true, true);
}
void frmMain::SetFilterChecks(std::string& list) { (void)list; }
void frmMain::SetZoom(std::string& level, bool fromMovie) { (void)level, (void)fromMovie; }
void frmMain::SetLanguage(std::int16_t& language) { toFlash("chlang", std::to_string(language)); }

}  // namespace emblemora

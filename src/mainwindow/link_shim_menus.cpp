// TEMPORARY: stand-ins for pieces other branches are building, so this branch links on its own.
// Removed as soon as the real ones are merged.
#include "mainwindow/link_shim_menus.h"

#include <vector>

#include "common/error_log.h"
#include "mainwindow/frm_main.h"
#include "platform/xml.h"

namespace emblemora {

namespace {
// Three steps share this one record through the App: LoadLanguage fills the document,
// LoadMenuCaptions turns it into name and value pairs, and GetMenuCaption searches those pairs. A
// caption therefore reflects a new language only after both loads have run, in that order.
struct ShimLanguage {
  explicit ShimLanguage(App&) {}
  platform::XmlDocument document;
  std::vector<std::pair<std::string, std::string>> menuCaptions;
};
}  // namespace

namespace modXml {
// Only indexes 0, 1 and 2 load a file, the english, french or spanish one under Xml. Any other
// value returns with both the stored code and the document unchanged. The stored code is one more
// than the index, so French (1) stores 2.
void LoadLanguage(App& app, std::int16_t& language) {
  static const char* files[] = {"english", "french", "spanish"};
  if (language < 0 || language > 2) return;
  app.state.intLanguageCode = static_cast<std::int16_t>(language + 1);
  app.get<ShimLanguage>().document.load(app.state.AppPath + "/Xml/" + files[language] + ".xml");
}
// The pairs are cleared first, so loading again after a language change replaces the old captions
// instead of adding to them. A missing NAME or VALUE attribute becomes an empty string.
void LoadMenuCaptions(App& app) {
  auto& shim = app.get<ShimLanguage>();
  shim.menuCaptions.clear();
  for (auto& node : shim.document.selectNodes("//Root/LANGUAGEOPTIONS/CONVERTERITEM")) {
    shim.menuCaptions.emplace_back(node.attribute("NAME").value_or(""), node.attribute("VALUE").value_or(""));
  }
}
// The search returns the first pair whose name matches. A key with no pair gives an empty caption,
// not an error.
std::string GetMenuCaption(App& app, const std::string& key) {
  for (auto& [k, v] : app.get<ShimLanguage>().menuCaptions) {
    if (k == key) return v;
  }
  return "";
}
}  // namespace modXml

namespace mdlForAll {
void Alert(App& app, const std::string& text, platform::Form*) {
  app.ui().msgBox(text, platform::vbOKOnly, "Alert stand-in");
}
std::string GetWebLink(App&, const std::string& page) { return "https://example.invalid/appdirect.asp?gotopg=" + page; }
}  // namespace mdlForAll

// Both windows keep the App so that their Form_Load can build the picture path from the
// application folder.
frmAbout::frmAbout(App& app) : Form(app.ui(), "frmAbout", "About Emblemora"), app_(app) {}
void frmAbout::Form_Load() { setPicture(app_.state.AppPath + "/Images/ABOUT_LOGO.bmp"); }
frmCopyright::frmCopyright(App& app) : Form(app.ui(), "frmCopyright", "Emblemora  "), app_(app) {}
void frmCopyright::Form_Load() { setPicture(app_.state.AppPath + "/Images/COPYRIGHT_frm.bmp"); }
frmSeeVariation::frmSeeVariation(App& app) : Form(app.ui(), "frmSeeVariation", "Emblemora  ") {}

// Members of the main window that other branches own.
bool frmMain::toFlash(std::string& command, std::string& arguments) {
  // Both movie variables are set before the Interaction clip is sent to frame 2 and played, so the
  // frame that runs sees this call's command and arguments.
  return logAndLeave(app_, "frmMain\\toFlash", [&] {
    platform::FlashControl& flash = movie("skwFlash");
    flash.SetVariable("commandVB", command);
    flash.SetVariable("argsVB", arguments);
    flash.TGotoFrame("/Interaction", 2);
    flash.TPlay("/Interaction");
  });
}
// The machine counts as online only when the reported local address is neither empty nor the
// loopback 127.0.0.1.
bool frmMain::chkOnNet() {
  std::string address = app_.platform().system().localIpAddress();
  return address != "127.0.0.1" && !address.empty();
}
void frmMain::mnuOpenProject() {}
void frmMain::mnuSave(std::string&) {}
void frmMain::mnuSaveAs() {}
void frmMain::mnuFile(std::int16_t) {}
void frmMain::mnuExit() {}

}  // namespace emblemora

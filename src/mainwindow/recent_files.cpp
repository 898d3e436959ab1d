// The recent-files list: FilePath slots under LogoHistory in App.Config, shown under "mnuRecent".
#include <vector>

#include "common/error_log.h"
#include "mainwindow/frm_main.h"
#include "platform/errors.h"
#include "platform/file_name_text.h"
#include "platform/xml.h"

namespace emblemora {

namespace {

std::string baseName(const platform::XmlNode& node) {
  std::string name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

// The first child of the root named LogoHistory; a null node when there is none.
platform::XmlNode logoHistory(const platform::XmlNode& root) {
  if (root.isNull()) throw platform::VbError(platform::vbObjectVariableNotSet);
  for (const platform::XmlNode& child : root.children()) {
    if (baseName(child) == "LogoHistory") return child;
  }
  return platform::XmlNode();
}

std::string configPath(App& app) { return app.state.AppPath + "/App.Config"; }

// A slot's text. Slots hold paths as text (fileNameAsText), which mnuFile turns back into the path;
// one that an earlier version wrote as the path's bytes, not UTF-8, is read as that path.
std::string slotText(const platform::XmlNode& slot) {
  const std::string text = slot.text();
  return platform::isUtf8(text) ? text : platform::fileNameAsText(text);
}

std::vector<platform::XmlNode> filePathSlots(const platform::XmlNode& history) {
  std::vector<platform::XmlNode> found;
  for (const platform::XmlNode& child : history.children()) {
    if (baseName(child) == "FilePath") found.push_back(child);
  }
  return found;
}

}  // namespace

void frmMain::ReteriveFileHistory() {
  logAndLeave(app_, "frmMain\\ReteriveFileHistory", [&] {
    platform::XmlDocument config;
    config.load(configPath(app_));
    const platform::XmlNode history = logoHistory(config.documentElement());
    if (history.isNull()) return;
    int listed = 0;
    for (const platform::XmlNode& slot : filePathSlots(history)) {
      const std::string text = slotText(slot);
      if (text == "Nothing") continue;
      ++listed;
      SmartMenu.add("mnuRecent", "mnuFile" + std::to_string(listed), platform::kMenuCommand, text, "", 0, 0, 0, true,
                    true);
    }
  });
}

void frmMain::UpdateHistory(const std::string& path) {
  logAndLeave(app_, "frmMain\\UpdateHistory", [&] {
    const std::string front = platform::fileNameAsText(path);
    platform::XmlDocument config(platform::XmlKeep::Everything);
    config.load(configPath(app_));
    const platform::XmlNode root = config.documentElement();
    // The bar goes back to its build state before the list is touched.
    SmartMenu.clear();
    LoadMenus();
    const platform::XmlNode history = logoHistory(root);
    if (!history.isNull()) {
      const std::vector<platform::XmlNode> slots = filePathSlots(history);
      for (platform::XmlNode slot : slots) {
        if (!platform::isUtf8(slot.text())) slot.setText(slotText(slot));
      }
      // Move to front: every slot takes its predecessor's text down to the path's old slot.
      std::string carry = front;
      for (platform::XmlNode slot : slots) {
        const std::string old = slot.text();
        slot.setText(carry);
        carry = old;
        if (old == front) break;
      }
    }
    config.save(configPath(app_));
    ReteriveFileHistory();
  });
}

}  // namespace emblemora

// A started main window on the headless platform: language files, App.Config with five slots,
// the editor movie reported loaded, and helpers to answer the boxes and read what was sent.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/busy_windows.h"
#include "common/language.h"
#include "common/language_fixture.h"
#include "common/message_box_forms.h"
#include "mainwindow/frm_main.h"
#include "platform/headless/headless_flash.h"
#include "platform/text.h"
#include "support/fixture.h"

using Sent = std::vector<std::pair<std::string, std::string>>;

class MainWindowTest : public LanguageTest {
 protected:
  MainWindowTest() {
    installShippedLanguages();
    installShippedMenuIcons();
    writeConfig({"Nothing", "Nothing", "Nothing", "Nothing", "Nothing"});
    app().state.strTmpPath = root();
  }

  // The menu icons of the source tree, as the build installs them beside the program.
  void installShippedMenuIcons() {
    std::string shipped = test::shippedLanguageFolder() + "/../Images";
    platform::createFolders(inProgram("Images"));
    for (const auto& name : platform::listFiles(shipped)) {
      platform::copyFile(shipped + "/" + name, inProgram("Images/" + name));
    }
  }

  emblemora::frmMain& main() { return app().get<emblemora::frmMain>(); }
  platform::headless::HeadlessFlash& editor() {
    return dynamic_cast<platform::headless::HeadlessFlash&>(main().movie("skwFlash"));
  }
  platform::headless::HeadlessFlash& bitmapMovie() {
    return dynamic_cast<platform::headless::HeadlessFlash&>(main().movie("ShockwaveFlash1"));
  }

  // Shows the window and lets the editor report that it is loaded; forgets what was sent so far.
  void start() {
    main().show(false);
    std::int16_t english = 0;
    app().get<emblemora::modXml>().LoadLanguage(english);
    fire("fmloaded");
    fire("isloaded");
    editor().calls.clear();
  }
  void fire(const std::string& command, const std::string& args = "") { editor().fire(command, args); }
  Sent sent() { return editor().commands(); }

  // A project with unsaved changes at `path` ("New" for untitled).
  void dirtyProject(const std::string& path) {
    app().state.strCurrentProject = path;
    fire("datatosave", "true" + sep() + "0,0,0,0,0,0,0,0,0");
  }

  static std::string sep() { return std::string(platform::kFieldSeparator); }
  std::string project(const std::string& name) { return root() + "/" + name; }

  // --- the boxes: each answer is one-shot, in order; the message is recorded ---
  void answer(const std::string& box, const std::string& button) {
    ui().whenShown(box, [this, button](platform::Form& form) {
      boxMessages.push_back(static_cast<emblemora::MessageBoxForm&>(form).Message());
      form.control(button).click();
    });
  }
  void answerYN(bool yes) { answer("frmMessageBoxYN", yes ? "cmdYes" : "cmdNo"); }
  void answerYNC(const std::string& button) { answer("frmMessageBoxYNC", button); }
  void answerAlert() { answer("frmAlert", "cmdOk"); }
  std::string caption(const std::string& key) { return app().get<emblemora::modXml>().GetControlCaptions(key); }
  std::vector<std::string> boxMessages;

  // --- App.Config ---
  void writeConfig(const std::vector<std::string>& slots) {
    std::string xml = "<?xml version=\"1.0\"?>\n<configuration><appSettings/><LogoHistory>";
    for (const auto& slot : slots) xml += "<FilePath>" + slot + "</FilePath>";
    writeConfigText(xml + "</LogoHistory></configuration>\n");
  }
  void writeConfigText(const std::string& text) { platform::writeFileAtomically(inProgram("App.Config"), text); }
  std::vector<std::string> configSlots() {
    platform::XmlDocument config;
    config.load(inProgram("App.Config"));
    std::vector<std::string> slots;
    for (const auto& node : config.selectNodes("//LogoHistory/FilePath")) slots.push_back(node.text());
    return slots;
  }
  // The recent-file items of the menu bar: (key, caption).
  Sent recentItems() {
    Sent items;
    for (const auto* item : main().SmartMenu.childrenOf("mnuRecent")) items.emplace_back(item->key, item->caption);
    return items;
  }

  int logEntries(const std::string& tag) {
    std::string log = errorLog(), needle = "Form : " + tag + "\r\n";
    int count = 0;
    for (auto at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++count;
    return count;
  }

  bool savingShown() { return app().has<emblemora::frmSaving>() && app().get<emblemora::frmSaving>().visible(); }
  bool ended(const std::function<void()>& action) {
    try {
      action();
    } catch (const platform::ProcessEnded&) {
      return true;
    }
    return false;
  }
};

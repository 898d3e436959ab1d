// A main window in a program tree with menu icons and small English, French and Spanish language
// files whose captions name their key ("E:mnuSave", "F:mnuSave", "S:mnuSave").
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/frm_main.h"
#include "platform/ansi_text.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/headless/headless_flash.h"
#include "support/fixture.h"

class MenuTest : public AppTest {
 protected:
  // The 68 distinct keys of the language files' menu captions.
  static std::vector<std::string> menuKeys() {
    return {"mnuProject", "mnuNewProject", "mnuArrange", "mnuNewTemplate", "mnuOpenProject", "mnuSave",
            "mnuSaveAs", "mnuSaveAsTemplate", "mnuSendAsEmail", "mnuPublishLogo", "mnuPrintLogo",
            "mnuPublishPrinting", "mnuRecent", "mnuExit", "mnuEdit", "mnuUndo", "mnuRedo", "mnuCut", "mnuCopy",
            "mnuPaste", "mnuDelete", "mnuSendToBack", "mnuBringToFront", "mnuGroupAll", "mnuCopyEffects",
            "mnuColorPicker", "mnuColorAdjustments", "mnuObject", "mnuAddText", "mnuAddSymbol", "mnuAddShape",
            "mnuAddImage", "mnuAddLine", "mnuBondingObjects", "mnuView", "mnuShowGrid", "mnuShowRuler",
            "mnuSnapToGrid", "mnuPanels", "mnuShowColor", "mnuShowTools", "mnuArrangeAll", "mnuFilters",
            "mnuGrayScale", "mnuInvert", "mnuSharpen", "mnuEdge", "mnuWater", "mnuMHelp", "mnuHelp", "mnuQuick",
            "mnuKestrovaneWeb", "mnuResourceTagline", "mnuAboutUS", "mnuCopyrightInfo", "mnuZoom", "mnuGroup",
            "mnuUngroup", "mnuLock", "mnuHide", "mnuAlignment", "mnuSendbackbyonelayer",
            "mnuMoveForwardbyonelayer", "mnuScaleOutput", "mnuEmboss", "mnuPixelate", "mnuMirror", "mnuMetallic"};
  }

  static std::vector<std::string> iconNames() {
    return {"new", "newtemplate", "open", "save", "saveas", "saveastemplate", "email", "publish", "print",
            "publishprint", "scale", "recent", "undo", "redo", "cut", "copy", "paste", "delete", "copyeffects",
            "colorpic", "coloradst", "addtext", "addsymbol", "addshape", "addimage", "addline", "groupall",
            "group", "ungroup", "lock", "hide", "alignment", "sendbackone", "moveforwardone", "sendback",
            "moveforward", "help", "quick", "website", "tagline", "aboutus", "alignleft", "alignhcenter",
            "alignright", "aligntop", "alignvcenter", "alignbottom"};
  }

  MenuTest() {
    platform::createFolders(inProgram("Images"));
    for (const auto& icon : iconNames()) platform::writeAnsiFile(inProgram("Images/" + icon + ".bmp"), "BM");
    writeLanguageFile("english", "E:");
    writeLanguageFile("french", "F:");
    writeLanguageFile("spanish", "S:");
  }

  // A language file with a caption for every menu key, made of `prefix` and the key.
  void writeLanguageFile(const std::string& name, const std::string& prefix) {
    std::string xml = "<?xml version=\"1.0\"?>\n<Root><LANGUAGEOPTIONS>\n";
    for (const auto& key : menuKeys()) {
      xml += "<CONVERTERITEM NAME=\"" + key + "\" VALUE=\"" + prefix + key + "\"/>\n";
    }
    xml += "<CONVERTERITEM NAME=\"cmdOk\" VALUE=\"OK\"/>\n</LANGUAGEOPTIONS></Root>\n";
    platform::createFolders(inProgram("Xml"));
    platform::writeAnsiFile(inProgram("Xml/" + name + ".xml"), xml);
  }

  emblemora::frmMain& main() { return app().get<emblemora::frmMain>(); }
  platform::MenuControl& bar() { return main().SmartMenu; }
  platform::headless::HeadlessFlash& editor() {
    return static_cast<platform::headless::HeadlessFlash&>(main().movie("skwFlash"));
  }

  // The window loaded in English with its menu bar built, as after the editor's "fmloaded".
  void openWithMenus() {
    main().load();
    std::int16_t english = 0;
    main().SetLanguage(english);
    main().LoadMenus();
    editor().calls.clear();
  }

  // The commands the editor received since the last call.
  std::vector<std::pair<std::string, std::string>> sent() {
    auto commands = editor().commands();
    editor().calls.clear();
    return commands;
  }

  // Adds an item the built bar does not carry, as a richer bar would.
  void addItem(const std::string& key, int kind = platform::kMenuCommand) {
    bar().add("", key, kind, key, "", 0, 0, 0, true, true);
  }

  int logEntries(const std::string& tag) {
    std::string log = errorLog(), needle = "Form : " + tag + "\r\n";
    int count = 0;
    for (auto at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++count;
    return count;
  }
};

// Editor requests that change the project state and the menu bar.
#include "mainwindow/frm_main.h"
#include "platform/text.h"

namespace emblemora {

// Applies the same enabled state to each key in list order; an empty list changes nothing.
void frmMain::setMenusEnabled(std::initializer_list<const char*> keys, bool enabled) {
  for (const char* key : keys) SmartMenu.setEnabled(std::string(key), enabled);
}

void frmMain::onDataToSave(const std::string& arguments) {
  std::vector<std::string> fields = platform::splitFields(arguments);
  // The filter marks come first: a report without its list changes nothing else.
  SetFilterChecks(fields.at(1));
  // Here fields[0] is in range because at(1) already succeeded. A first field other than exactly
  // "true" or "false" leaves DataToSave as it was.
  if (fields[0] == "false") {
    DataToSave = false;
  } else if (fields[0] == "true") {
    DataToSave = true;
  }
}

// Re-enables six top menus and marks the project "New". With "publish", mnuSave receives "New", so
// it asks for a name first. bolPublishAfterSave makes the completed save go on to publish.
void frmMain::onWizardFinish(const std::string& arguments) {
  setMenusEnabled({"mnuProject", "mnuEdit", "mnuObject", "mnuTextStyle", "mnuMHelp", "mnuFromTemplate"}, true);
  app_.state.strCurrentProject = "New";
  if (arguments == "publish") {
    bolPublishAfterSave = true;
    mnuSave(app_.state.strCurrentProject);
  }
}

void frmMain::onTextEdit(const std::string& arguments) {
  // Any argument other than exactly "true" or "false" is ignored. "true" (text editing) disables
  // the eight menus and "false" enables them.
  if (arguments != "true" && arguments != "false") return;
  setMenusEnabled({"mnuProject", "mnuEdit", "mnuObject", "mnuTextStyle", "mnuMHelp", "mnuFromTemplate", "mnuView",
                   "mnuArrange"},
                  arguments == "false");
}

// Only "false" takes the disabling branch; any other text, including an empty one, enables the
// menus and shows the "Show" caption.
void frmMain::onQuickHelp(const std::string& arguments) {
  if (arguments == "false") {
    setMenusEnabled({"mnuProject", "mnuEdit", "mnuFilters", "mnuObject", "mnuPanels", "mnuMHelp", "mnuFromTemplate"},
                    false);
    SmartMenu.setCaption(std::string("mnuQuick"), "&Hide Quick Tips");
    setMenusEnabled({"mnuView", "mnuArrange"}, false);
  } else {
    setMenusEnabled({"mnuProject", "mnuEdit", "mnuObject", "mnuPanels", "mnuFilters", "mnuMHelp", "mnuFromTemplate"},
                    true);
    SmartMenu.setCaption(std::string("mnuQuick"), "&Show Quick Tips");
    setMenusEnabled({"mnuView", "mnuArrange"}, true);
  }
}

void frmMain::onTopMenuSwitch(const std::string& arguments) {
  // Same rule as onQuickHelp: only "false" disables. Here mnuFilters is switched together with
  // mnuView and mnuArrange.
  const bool enable = arguments != "false";
  setMenusEnabled({"mnuProject", "mnuEdit", "mnuObject", "mnuPanels", "mnuMHelp", "mnuFromTemplate"}, enable);
  SmartMenu.setCaption(std::string("mnuQuick"), enable ? "&Show Quick Tips" : "&Hide Quick Tips");
  setMenusEnabled({"mnuView", "mnuArrange", "mnuFilters"}, enable);
}

// The history items are added under "mnuRecent", so the bar is built before the history is read.
void frmMain::onMenusLoaded() {
  LoadMenus();
  ReteriveFileHistory();
}

}  // namespace emblemora

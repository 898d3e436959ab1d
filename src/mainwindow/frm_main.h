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

  // ---- editor channel, editor requests and the window's life cycle ----

  // ---- end of editor channel, editor requests and life cycle ----

  // ---- projects and recent files ----

  // ---- end of projects and recent files ----

  // ---- menu bar, language switch and menu commands ----

  // The menu bar's stored look and its click event; run once, when the window object is made.
  void DesignSmartMenu();
  // Builds the whole bar onto the (empty) menu control; a failing step ends the build, logged.
  void LoadMenus();
  // The menu icon "Images/<name>.bmp" as a loaded picture (its path), or "" when it cannot be loaded.
  std::string pGetPicture(std::string& name);
  // Sets the filter check marks from nine comma-separated numbers; no trap of its own.
  void SetFilterChecks(std::string& list);

  // Switches the interface language (0 English, 1 French, 2 Spanish); logs and leaves on failure.
  void SetLanguage(std::int16_t& language);
  void changeMenuCaptions();

  // The menu control's item-click event: runs the action of the clicked item's key.
  void SmartMenu_Click(std::int32_t ID);
  // The quick-tips item: swaps its caption, tells the editor and, in English, locks the other menus.
  void ToggleQuickTips(std::int32_t id);

  // Menu command handlers: most send one command word to the editor movie.
  void mnuShowRuler();
  void mnuShowGrid();
  void mnuSnapToGrid();
  void mnuAddSymbol();
  void mnuAddLine();
  void mnuAddShape();
  void mnuAddText();
  void mnuShowColor();
  void mnuShowLogos();
  void mnuShowTools();
  void mnuArrangeAll();
  void mnuAddImage();
  void mnuGroupAll();
  void SendMenuCommand(std::string& command);
  void mnuLock();
  void mnuHide();
  void mnuSendbackbyonelayer();
  void mnuMoveForwardbyonelayer();
  void mnuCopyEffects();
  void mnuColorPicker();
  void coloradjustments();
  void mnuBringToFront();
  void mnuCopy();
  void mnuCut();
  void mnuDelete();
  void mnuPaste();
  void mnuPrintLogo();
  void mnuPublishPrinting();
  void mnuScaleOutput();
  void mnuSaveAsTemplate();
  void mnuSendToBack();
  void mnuUndo();
  void mnuRedo();

  void ApplyFilter(std::string& filterName);
  void mnuGrayScale();
  void mnuInvert();
  void mnuSharpen();
  void mnuWater();
  void mnuEmboss();
  void mnuPixelate();
  void mnuMirror();
  void mnuMetallic();
  void mnuEdge();

  // Moves the zoom check mark to "mnu" & level; tells the editor the level unless it came from it.
  // "FitToScreen" becomes "100" in the caller's text too.
  void SetZoom(std::string& level, bool fromMovie);
  void mnuBondingObjects();
  void mnuHelp();
  void mnuResourceTagline();
  void mnuKestrovaneWeb();
  void mnuSeeLogoVariation();
  void mnuAboutUs();
  void mnuCopyrightInfo();

  // Sends one command word with its argument to the editor movie (through toFlash, which logs a failure).
  void sendToEditor(std::string command, std::string arguments);
  // Opens a page of the product's web site in the browser, or tells the user that the computer is offline.
  void openWebPage(const std::string& page);

  // Commands whose work lives with the template, publishing and e-mail code still to come.
  void mnuNewTemplate();
  void mnuPublishLogo();
  void mnuPublishLogoSub(std::string& key);
  void mnuSendAsEmail();

  // TEMPORARY until the editor channel, projects and network check are merged.
  bool toFlash(std::string& command, std::string& arguments);
  bool chkOnNet();
  void mnuOpenProject();
  void mnuSave(std::string& path);
  void mnuSaveAs();
  void mnuFile(std::int16_t index);
  void mnuExit();

  // ---- end of menu bar, language switch and menu commands ----

  // ---- network check and text files ----

  // ---- end of network check and text files ----

 protected:
  void Design() override;

 private:
  App& app_;
};

}  // namespace emblemora

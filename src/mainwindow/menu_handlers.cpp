// The menu commands of the main window: most forward one command word to the editor movie; help, web
// pages, information windows, zoom marks and the bonding mark do a little host work first.
#include <cstdint>
#include <string>

#include "common/error_log.h"
#include "common/info_windows.h"
#include "common/message_boxes.h"
#include "common/web_links.h"
#include "mainwindow/frm_main.h"

namespace emblemora {

namespace {
// The show mode handed to the shell's execute; it opens the target's window in its normal size.
constexpr int kShowNormal = 1;
// Every zoom key in the dispatch table; SetZoom clears all of them, so a key missing here could
// stay checked next to the new mark.
constexpr const char* kZoomItems[] = {"mnu100", "mnu150", "mnu200", "mnu250",
                                      "mnu300", "mnu350", "mnu400", "mnuFitToScreen"};
}  // namespace

// Commands whose failure passes to the caller's trap.
void frmMain::mnuShowRuler() { toFlash("show ruler", "True"); }
// Called from the dispatch table, so an error here is logged under frmMain\SmartMenu_Click.
void frmMain::mnuShowGrid() { toFlash("show grid", "True"); }
void frmMain::mnuSnapToGrid() { toFlash("snap grid", "True"); }
void frmMain::mnuSaveAsTemplate() { toFlash("saveastemplate", "True"); }

// Commands that log a failure under their own name.
void frmMain::mnuAddSymbol() {
  // Wrapped in a trap of its own, so an error is logged under this handler's name and not under
  // the dispatcher's.
  logAndLeave(app_, "frmMain\\mnuAddSymbol", [&] { toFlash("drawnewlogo", "True"); });
}
void frmMain::mnuAddLine() {
  logAndLeave(app_, "frmMain\\mnuAddLine", [&] { toFlash("drawnewline", "True"); });
}
void frmMain::mnuAddShape() {
  logAndLeave(app_, "frmMain\\mnuAddShape", [&] { toFlash("drawlastshape", "True"); });
}
void frmMain::mnuAddText() {
  logAndLeave(app_, "frmMain\\mnuAddText", [&] { toFlash("drawnewtext", "True"); });
}
void frmMain::mnuShowColor() {
  logAndLeave(app_, "frmMain\\mnuShowColor", [&] { toFlash("panel_Color", "True"); });
}
void frmMain::mnuShowLogos() {
  logAndLeave(app_, "frmMain\\mnuShowLogos", [&] { toFlash("panel_Logo", "True"); });
}
void frmMain::mnuShowTools() {
  logAndLeave(app_, "frmMain\\mnuShowTools", [&] { toFlash("panel_Tools", "True"); });
}
void frmMain::mnuArrangeAll() {
  logAndLeave(app_, "frmMain\\mnuArrangeAll", [&] { toFlash("panel_ArrangeAll", "True"); });
}
void frmMain::mnuAddImage() {
  logAndLeave(app_, "frmMain\\mnuAddImage", [&] { toFlash("UploadImage", "True"); });
}
void frmMain::mnuCopyEffects() {
  logAndLeave(app_, "frmMain\\mnuCopyEffects", [&] { toFlash("copyeffects", "True"); });
}
void frmMain::mnuColorPicker() {
  logAndLeave(app_, "frmMain\\mnuColorPicker", [&] { toFlash("colorpicker", "True"); });
}
// Reached from the key mnuColorAdjustments.
void frmMain::coloradjustments() {
  logAndLeave(app_, "frmMain\\coloradjustments", [&] { toFlash("coloradjustments", "True"); });
}
void frmMain::mnuBringToFront() {
  // Moves the object to the front; it sends "bringforward_link", not the one-layer word that
  // mnuMoveForwardbyonelayer sends.
  logAndLeave(app_, "frmMain\\mnuBringToFront", [&] { toFlash("bringforward_link", "True"); });
}
void frmMain::mnuCopy() {
  logAndLeave(app_, "frmMain\\mnuCopy", [&] { toFlash("show copy", "True"); });
}
void frmMain::mnuCut() {
  logAndLeave(app_, "frmMain\\mnuCut", [&] { toFlash("show cut", "True"); });
}
void frmMain::mnuDelete() {
  logAndLeave(app_, "frmMain\\mnuDelete", [&] { toFlash("show delete", "True"); });
}
void frmMain::mnuPaste() {
  logAndLeave(app_, "frmMain\\mnuPaste", [&] { toFlash("show paste", "True"); });
}
void frmMain::mnuPrintLogo() {
  logAndLeave(app_, "frmMain\\mnuPrintLogo", [&] { toFlash("printmovie", "True"); });
}
void frmMain::mnuPublishPrinting() {
  logAndLeave(app_, "frmMain\\mnuPublishPrinting", [&] { toFlash("showpublishoptions", "True"); });
}
void frmMain::mnuScaleOutput() {
  logAndLeave(app_, "frmMain\\mnuScaleOutput", [&] { toFlash("showscaleoptions", "True"); });
}
void frmMain::mnuSendToBack() {
  // Moves the object to the back with "sendbackward_link"; mnuSendbackbyonelayer moves it only one
  // layer.
  logAndLeave(app_, "frmMain\\mnuSendToBack", [&] { toFlash("sendbackward_link", "True"); });
}
void frmMain::mnuUndo() {
  logAndLeave(app_, "frmMain\\mnuUndo", [&] { toFlash("show undo", "True"); });
}
void frmMain::mnuRedo() {
  logAndLeave(app_, "frmMain\\mnuRedo", [&] { toFlash("show redo", "True"); });
}

// Commands that leave silently on a failure.
void frmMain::mnuGroupAll() {
  // leaveSilently drops a failure without a log entry or a message.
  leaveSilently([&] { toFlash("groupall", "True"); });
}
// Serves the dispatcher's COMMAND rows ("group", "ungroup"); the argument is always "True".
void frmMain::SendMenuCommand(std::string& command) {
  leaveSilently([&] { toFlash(command, "True"); });
}
void frmMain::mnuLock() {
  leaveSilently([&] { toFlash("lockunlock", "True"); });
}
void frmMain::mnuHide() {
  leaveSilently([&] { toFlash("hideunhide", "True"); });
}
void frmMain::mnuSendbackbyonelayer() {
  leaveSilently([&] { toFlash("sendbackbyonelayer", "True"); });
}
void frmMain::mnuMoveForwardbyonelayer() {
  leaveSilently([&] { toFlash("bringforwardbyonelayer", "True"); });
}

// Filters: the editor keeps the filter marks itself, so the handlers neither read nor set them.
void frmMain::ApplyFilter(std::string& filterName) { toFlash("applyFilters", filterName); }
// Each filter builds a local name because ApplyFilter takes a non-const reference; an error goes
// to the dispatcher's trap.
void frmMain::mnuGrayScale() {
  std::string name = "grayscale";
  ApplyFilter(name);
}
void frmMain::mnuInvert() {
  std::string name = "invert";
  ApplyFilter(name);
}
void frmMain::mnuSharpen() {
  std::string name = "sharpen";
  ApplyFilter(name);
}
void frmMain::mnuWater() {
  std::string name = "water";
  ApplyFilter(name);
}
void frmMain::mnuEmboss() {
  std::string name = "emboss";
  ApplyFilter(name);
}
void frmMain::mnuPixelate() {
  std::string name = "pixelate";
  ApplyFilter(name);
}
void frmMain::mnuMirror() {
  std::string name = "mirror";
  ApplyFilter(name);
}
void frmMain::mnuMetallic() {
  std::string name = "metallic";
  ApplyFilter(name);
}
void frmMain::mnuEdge() {
  std::string name = "edge";
  ApplyFilter(name);
}

// fromMovie true means the editor reported the zoom itself, so only the marks change. The caller's
// string can come back rewritten.
void frmMain::SetZoom(std::string& level, bool fromMovie) {
  // Clears every zoom mark first, so only one stays checked.
  for (const char* item : kZoomItems) SmartMenu.setChecked(SmartMenu.idOfKey(item), 0);
  // Built before the rewrite below: "FitToScreen" checks mnuFitToScreen and not mnu100, and "150"
  // checks mnu150.
  SmartMenu.setChecked(SmartMenu.idOfKey("mnu" + level), 1);
  // The editor knows fitting the screen as 100 %.
  if (level == "FitToScreen") level = "100";
  // For "FitToScreen" this sends zoom "100".
  if (!fromMovie) toFlash("zoom", level);
}

void frmMain::mnuBondingObjects() {
  logAndLeave(app_, "frmMain\\mnuBondingObjects", [&] {
    // The control has already toggled the mark for this click.
    bool bonded = SmartMenu.checked(SmartMenu.idOfKey("mnuBondingObjects")) == 1;
    // A checked item (1) sends "True"; any other state sends "False".
    toFlash("ShowSelection", bonded ? "True" : "False");
  });
}

void frmMain::mnuHelp() {
  logAndLeave(app_, "frmMain\\mnuHelp", [&] {
    // The help file is written in English only.
    if (app_.state.intLanguageCode != 1) return;
    // Opens the help file next to the program through the shell; any intLanguageCode other than 1
    // leaves without opening it.
    app_.platform().shell().execute("open", app_.state.AppPath + "/Emblemora.chm", "", "", kShowNormal);
  });
}

// Turns a page name into a link and opens it in the browser when a connection is found.
void frmMain::openWebPage(const std::string& page) {
  // The link is built before the connection check, so it is built even when the page is not
  // opened.
  std::string link = mdlForAll::GetWebLink(app_, page);
  if (chkOnNet()) {
    app_.platform().shell().execute("open", link, "", "", kShowNormal);
  } else {
    // Offline, the message box is owned by the main window and the page is not opened.
    mdlForAll::Alert(app_, "Internet connection not found.", this);
  }
}

void frmMain::mnuResourceTagline() {
  logAndLeave(app_, "frmMain\\mnuResourceTagline", [&] { openWebPage("LogoTaglinesSamples"); });
}

void frmMain::mnuKestrovaneWeb() {
  logAndLeave(app_, "frmMain\\mnuKestrovaneWeb", [&] { openWebPage("homepage"); });
}

void frmMain::mnuSeeLogoVariation() {
  logAndLeave(app_, "frmMain\\mnuSeeLogoVariation", [&] { app_.get<frmSeeVariation>().show(true, nullptr); });
}

void frmMain::mnuAboutUs() {
  logAndLeave(app_, "frmMain\\mnuAboutUs", [&] { app_.get<frmAbout>().show(true, this); });
}

void frmMain::mnuCopyrightInfo() {
  logAndLeave(app_, "frmMain\\mnuCopyrightInfo", [&] { app_.get<frmCopyright>().show(true, this); });
}

}  // namespace emblemora

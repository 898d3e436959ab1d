// The main window's load, resize and close, and the editor's "isloaded" report.
#include "common/error_log.h"
#include "common/unfinished_saves.h"
#include "common/working_folder.h"
#include "mainwindow/frm_main.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace emblemora {

namespace {
constexpr int kMinimumWidth = 15400;
constexpr int kMinimumHeight = 11130;
// Title bar, borders and the menu band above the editor control.
constexpr int kFrameAboveEditor = 876;

// A lone quote has no last character left to cut: error 5, as the text function gives.
std::string withoutFirstAndLastCharacter(std::string text) {
  if (text.size() < 2) throw platform::VbError(platform::vbInvalidProcedureCall);
  text.erase(0, 1);
  // The last character may take several bytes.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace

void frmMain::Form_Load() {
  logAndLeave(app_, "frmMain\\Form_Load", [&] {
    bolPickerArmed = false;
    DataToSave = false;
    EnableWindowControls(false);
    std::int16_t english = 0;
    SetLanguage(english);
    toFlash("chlang", "0");
    const std::string& appPath = app_.state.AppPath;
    strBasePath = appPath.substr(0, appPath.rfind('/') + 1);
    movie("skwFlash").setMovie(strBasePath + "flash/LogoMain.swf");
    movie("ShockwaveFlash1").setMovie(strBasePath + "flash/DrawBitmap.swf");
    setEnabled(false);
    bolPublishAfterSave = false;
    strOpenedProject = "";
  });
}

void frmMain::Form_Resize() {
  logAndLeave(app_, "frmMain\\Form_Resize", [&] {
    if (windowState() == platform::kWindowMinimized) return;
    if (windowState() != platform::kWindowMaximized) {
      setTop(0);
      setLeft(0);
    }
    // Each write raises a nested resize that finishes on the new size first.
    if (width() < kMinimumWidth) setWidth(kMinimumWidth);
    if (height() < kMinimumHeight) setHeight(kMinimumHeight);
    platform::FlashControl& editor = movie("skwFlash");
    editor.setWidth(width());
    editor.setHeight(height() - kFrameAboveEditor);
    platform::FlashControl& bitmap = movie("ShockwaveFlash1");
    bitmap.setWidth(editor.width());
    bitmap.setHeight(editor.height());
    sngMovieWidth = editor.width();
    sngMovieHeight = editor.height();
  });
}

void frmMain::Form_Unload(int& cancel) {
  // Closing never unloads the main window; the process ends through the save question.
  cancel = 1;
  // A failure here must not escape into the event loop and end the process with unsaved changes.
  logAndLeave(app_, "frmMain\\Form_Unload", [&] { AskSaveChanges(); });
}

void frmMain::OnMovieLoaded() {
  setEnabled(true);
  app_.state.strCurrentProject = "New";
  OpenCommandLineProject();
}

void frmMain::OpenCommandLineProject() {
  std::string path = app_.platform().system().commandLine();
  if (path.empty()) return;
  // The whole command line is one path; a leading quote takes the last character with it.
  if (path.front() == '"') path = withoutFirstAndLastCharacter(path);
  strOpenfileName = path;
  mdlForAll::RecoverUnfinishedSave(app_, path);
  toFlash("result open", path + std::string(platform::kFieldSeparator) + "null");
  app_.state.strCurrentProject = path;
  strOpenedProject = path;
  EnableWindowControls(true);
}

}  // namespace emblemora

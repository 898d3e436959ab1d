// Editor to host: the editor movie's requests, dispatched by command word.
#include <array>
#include <string_view>

#include "common/error_log.h"
#include "common/message_boxes.h"
#include "mainwindow/frm_main.h"
#include "platform/text.h"
#include "publishing/movie_invoke.h"

namespace emblemora {

namespace {

// One dispatcher row: the lowercase command word and a captureless lambda stored as a plain
// function pointer. Arguments arrive as the dispatcher's own mutable copy, so a handler such as
// SetZoom may rewrite them.
struct EditorRequest {
  std::string_view word;
  void (*run)(frmMain& window, std::string& arguments);
};

}  // namespace

// Only the word is lowercased, never the arguments. The first row whose word matches runs, and
// nothing after it. The empty rows ("show startup", "publish selection", "enabledisable_menuitem")
// behave like an unknown word.
void frmMain::skwFlash_FSCommand(const std::string& command, const std::string& arguments) {
  // The table's order is the order of the comparisons; a word in no row does nothing.
  static const std::array<EditorRequest, 33> kRequests{{
      {"getcolor", [](frmMain& w, std::string&) { w.armColorPicker(); }},
      {"show open", [](frmMain& w, std::string&) { w.mnuOpenProject(); }},
      {"msgboxalert", [](frmMain& w, std::string& a) { w.showMovieMessage(a); }},
      {"createfromtemplate", [](frmMain& w, std::string&) { w.mnuNewTemplate(); }},
      {"show save", [](frmMain& w, std::string& a) { w.SaveIt(a); }},
      {"savetemplate", [](frmMain& w, std::string& a) { w.SaveTemplateFiles(a); }},
      {"show new", [](frmMain& w, std::string&) { w.mnuNewProject(); }},
      {"markzoom", [](frmMain& w, std::string& a) {
         // True because the level came from the editor, so SetZoom moves the check mark without
         // sending the level back.
         bool fromMovie = true;
         w.SetZoom(a, fromMovie);
       }},
      {"show publish", [](frmMain& w, std::string&) { w.showPublishDialog(); }},
      {"add keyword", [](frmMain& w, std::string& a) { w.AddClipArtKeyword(a); }},
      {"datatosave", [](frmMain& w, std::string& a) { w.onDataToSave(a); }},
      {"wizard finish", [](frmMain& w, std::string& a) { w.onWizardFinish(a); }},
      {"isloaded", [](frmMain& w, std::string&) { w.OnMovieLoaded(); }},
      {"importfonts", [](frmMain& w, std::string& a) { w.importSelectedFont(a); }},
      {"istextedit", [](frmMain& w, std::string& a) { w.onTextEdit(a); }},
      {"show startup", [](frmMain&, std::string&) {}},
      {"show alerto", [](frmMain& w, std::string& a) { w.showMovieAlert(a); }},
      {"publish selection", [](frmMain&, std::string&) {}},
      {"quick help", [](frmMain& w, std::string& a) { w.onQuickHelp(a); }},
      {"fnbrowseimage", [](frmMain& w, std::string&) { w.BrowseImage(); }},
      {"fnsendxmlurl", [](frmMain& w, std::string& a) { w.RequestImageGen(a); }},
      {"getimagenameforfill", [](frmMain& w, std::string&) { w.BrowseObjectFillImage(); }},
      {"getimagenameforbackground", [](frmMain& w, std::string&) { w.BrowseBackgroundImage(); }},
      {"convertdata", [](frmMain& w, std::string& a) { w.onConvertData(a); }},
      {"publishtransparentimage", [](frmMain& w, std::string& a) { w.relayTransparentImage(a); }},
      {"fmloaded", [](frmMain& w, std::string&) { w.onMenusLoaded(); }},
      {"fmactivemenu", [](frmMain& w, std::string&) { w.mnuActivate(); }},
      {"enabledisable_menuitem", [](frmMain&, std::string&) {}},
      {"templatecall", [](frmMain& w, std::string&) { w.CallFromTemplate(); }},
      {"cropimage", [](frmMain& w, std::string& a) { w.onCropImage(a); }},
      {"vectoreps", [](frmMain& w, std::string&) { w.onVectorEps(); }},
      {"topmenuendisable", [](frmMain& w, std::string& a) { w.onTopMenuSwitch(a); }},
      {"exit", [](frmMain& w, std::string&) { w.EndProgram("frmMain\\skwFlash"); }},
  }};

  // Own copies: a request nested inside a modal box of this one must not disturb it.
  std::string word = command;
  std::string args = arguments;
  // Cleared on every request, even an unknown word, so the next e-mail exports a fresh picture
  // instead of reusing the old one.
  bolMovieAnswered = false;
  // A handler that throws is logged under this tag and the request simply ends; nothing reaches
  // the player.
  logAndLeave(app_, "frmMain\\skwFlash", [&] {
    word = platform::lcase(word);
    for (const EditorRequest& request : kRequests) {
      if (word == request.word) {
        request.run(*this, args);
        // Leaves only the lambda, once the first matching row has run.
        return;
      }
    }
  });
}

void frmMain::armColorPicker() {
  // Cleared so that the first tick seeing the left button down only arms the picker. The colour is
  // sent on a later tick, not for a press still held from the request.
  bolPickerArmed = false;
  timer("Timer1").setEnabled(true);
}

void frmMain::showMovieMessage(const std::string& text) { app_.ui().msgBox(text, platform::vbOKOnly, "Emblemora"); }

void frmMain::showMovieAlert(const std::string& text) { mdlForAll::Alert(app_, text, this); }

void frmMain::relayTransparentImage(const std::string& arguments) {
  // The argument text is passed unchanged to the bitmap movie's receiveBgName function.
  movie("ShockwaveFlash1").CallFunction(InvokeRequest("receiveBgName", arguments));
}

void frmMain::onCropImage(std::string& arguments) {
  const std::string& appPath = app_.state.AppPath;
  // Keeps AppPath up to and including its last '/'. For example, "/opt/em/bin" gives "/opt/em/",
  // then "/opt/em/LogoImages/". Without any '/', rfind gives npos and npos + 1 wraps to 0, so the
  // base is just "LogoImages/".
  strBasePath = appPath.substr(0, appPath.rfind('/') + 1);
  strBasePath += "LogoImages/";
  strImageFolder = strBasePath;
  // Both folders are set before the crop because SaveCropedImage works from them.
  SaveCropedImage(arguments);
}

}  // namespace emblemora

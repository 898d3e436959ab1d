// The main window: hosts the editor movie, the bitmap movie and the menu bar, and owns most of the
// application's state. One class; its members live in several files by concern.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "common/app.h"
#include "platform/form.h"
#include "platform/menu_control.h"
#include "platform/process.h"
#include "platform/screen.h"

namespace emblemora {

class frmMain : public platform::Form {
 public:
  explicit frmMain(App& app);

  platform::MenuControl SmartMenu;
  bool CallFromSaveAsTemplate = false;  // a template save is running; the busy window says so

  // ---- editor channel, editor requests and the window's life cycle ----

  // Sends one command word with its argument text to the editor movie. False when the control
  // refused a call (logged); no caller needs to look at it.
  bool toFlash(const std::string& command, const std::string& arguments);
  // The editor movie's requests: one command word (any capitals) and its argument text.
  void skwFlash_FSCommand(const std::string& command, const std::string& arguments);

  // Takes the system menu and the minimize and maximize buttons away, or gives them back.
  void EnableWindowControls(bool show);
  // Leaves template mode: top menus enabled, window buttons back.
  void mnuActivate();

  bool DataToSave = false;        // the logo has changes that are not saved
  bool bolMovieAnswered = false;  // no editor request since the last mail picture was made
  bool bolPickerArmed = false;
  bool bolPublishAfterSave = false;  // the running save ends with "is selection"
  std::string strBasePath;     // the program folder's parent, with a trailing slash
  std::string strImageFolder;  // the folder of imported pictures
  std::string strOpenedProject;
  double sngMovieWidth = 0, sngMovieHeight = 0;  // the editor control's size after the last resize

 protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload(int& cancel) override;

 private:
  void OnMovieLoaded();
  void OpenCommandLineProject();
  // Branches of the editor-request dispatcher that act inline.
  void armColorPicker();
  void showMovieMessage(const std::string& text);
  void showMovieAlert(const std::string& text);
  void onDataToSave(const std::string& arguments);
  void onWizardFinish(const std::string& arguments);
  void onTextEdit(const std::string& arguments);
  void onQuickHelp(const std::string& arguments);
  void onTopMenuSwitch(const std::string& arguments);
  void relayTransparentImage(const std::string& arguments);
  void onMenusLoaded();
  void onCropImage(std::string& arguments);
  void setMenusEnabled(std::initializer_list<const char*> keys, bool enabled);

  std::string strHiddenCaption_;  // the caption stored when the window buttons were taken away

 public:
  // ---- end of editor channel, editor requests and life cycle ----

  // ---- projects and recent files ----

  // Saves the project under `path`, asking for a name when it is "New". The editor answers
  // with its "show save" request, which SaveIt completes.
  void mnuSave(std::string& path);
  void mnuSaveAs();
  // The editor's answer to a save: path, separator, project XML. True when the file was written;
  // otherwise the user is told the save failed.
  bool SaveIt(const std::string& reply);
  // An editor request too long for the player's line (its arguments lost): a save's answer fails.
  void onOversizeRequest(const std::string& command);
  // Tells the editor to open (`kind` not "New") or start (`kind` "New") a project.
  void OpenLogoProject(const std::string& command, const std::string& path, const std::string& kind);
  void mnuOpenProject();
  void mnuNewProject();
  void ShowNew();
  void ShowNew1();
  void ShowOpenPrj(const std::string& path);
  void mnuFile(std::int16_t index);  // recent file 1 to 5
  void mnuExit();
  void AskSaveChanges();
  // Ends the process, removing first what the program put into the working folder.
  void EndProgram(const std::string& tag);
  // Opens the template whose path the caller put into strCurrentProject as an untitled project.
  void LoadFromTemplate();

  // The recent-files list in App.Config and its items under "mnuRecent".
  void ReteriveFileHistory();
  void UpdateHistory(const std::string& path);

  bool openWithSave = false;    // a project is opened when the running save completes
  // Whether anything waits for the next completed save (publish, new project or open).
  bool waitingForSave() const { return bolPublishAfterSave || bolNewAfterSave || openWithSave; }
  std::string strOpenfileName;  // the project that open waits for

 private:
  std::string askProjectFile(const std::string& title);
  bool askSaveFirst();
  bool confirmOverwrite(const std::string& path);
  void sendSave(const std::string& path);
  void closeSavingWindow();
  void dropWaitingActions();
  void runWaitingActions();
  void tellSaveFailed(const platform::VbError& error);

  bool bolNewAfterSave = false;       // a new project starts when the running save completes
  bool bolContinueAfterSave = false;  // the new-project handling may go on after its save request
  bool bolSaveDone = false;           // the last save got as far as sending "show save"

 public:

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

  // Opens a page of the product's web site in the browser, or tells the user that the computer is offline.
  void openWebPage(const std::string& page);

  // ---- end of menu bar, language switch and menu commands ----

  // ---- network check and text files ----
  bool chkOnNet();
  std::string FileText(const std::string& path);

  // ---- end of network check and text files ----

  // ---- template mode and template saving ----

  // Enters template mode (the editor's template chooser), or asks to save the project first.
  void mnuNewTemplate();
  // The save question before template mode.
  void SaveTemplate();
  // The editor took a template: it becomes a new untitled logo.
  void CallFromTemplate();
  // Sets the window's caption buttons as `show` says; taking them away stores the caption.
  void SetWindowControls(bool show);
  // The editor's "savetemplate": list-file text, separator, template-list XML, separator, name.
  // Writes both files, then has the editor publish the thumbnail. No trap of its own.
  void SaveTemplateFiles(const std::string& arguments);

  // ---- end of template mode and template saving ----

  // ---- bitmap publish and image conversions ----

  // The bitmap movie's requests: one command word (any capitals) and its argument text.
  void ShockwaveFlash1_FSCommand(const std::string& command, const std::string& arguments);
  // Writes the bytes to `path`, first deleting the file unless `append`. False when nothing was written.
  bool FileWriteBinary(const std::string& data, std::string& path, bool& append);
  // Hands the last image-generator request to the bitmap movie.
  void SendXMLURL();
  // Asks the editor to publish the logo in the format its word names ("png", "transparentgif", ...,
  // also words that ask for no picture); the bitmap movie's picture is taken only in that format.
  void requestPicture(const std::string& formatWord);
  // The format of the picture a publish now waits for, asked for by other means.
  void awaitPicture(const std::string& formatWord);

  std::string DecodeBase64(const std::string& text);  // invalid text: error 5
  std::string EncodeBase64(const std::string& bytes);

  // The convert family: (target, source). Each runs convert only when the source exists and answers
  // true whatever convert did.
  bool ConvertImageWithSize(std::string& target, std::string& source);
  bool ConvertToTransparentGif(std::string& target, std::string& source);
  bool ConvertToTiff(std::string& target, std::string& source);
  bool ConvertToBmp(std::string& target, std::string& source);
  bool ConvertToPdf(std::string& target, std::string& source);
  bool ConvertToEps(std::string& target, std::string& source);
  bool ConvertToJpg(std::string& target, std::string& source);
  bool ConvertDpiToPdf(std::string& target, std::string& source);
  bool ConvertToGif(std::string& target, std::string& source);

 private:
  using Converter = bool (frmMain::*)(std::string& target, std::string& source);
  // One picture command: decode, write the work file (`workFile` "": the target itself), convert, end.
  void publishPicture(const std::string& base64, std::string& target, const std::string& workFile,
                      Converter first = nullptr, Converter second = nullptr, bool secondFromTarget = false);
  // A bitmap or generator publish's picture: `make` writes it at the path it is given, in a work
  // folder of its own; it is then put at `target`, where the file the user agreed to replace was set
  // aside, and the publish ends. A failure in `make` is logged under `tag`.
  void publishMadePicture(const std::string& target, const char* tag, const std::function<void(std::string&)>& make);
  // The end of a bitmap or generator publish: the publish dialog's common end when the target was
  // written, its failed end (with `failure` for its message) otherwise; then no busy window.
  void finishPublish(bool targetWritten, const std::string& failure = "Failed to publish logo.");
  // Whether a publish waits for the bitmap movie's picture: every publish shows the busy window until
  // it ends.
  bool pictureAwaited();
  // Takes the picture command `word` as the waiting publish's answer; one that answers no waiting
  // request (a late one to an earlier request, a second one to the same) is refused with error 5.
  void takePicture(const std::string& word);

  std::string awaitedPicture_;  // the format word of the picture the waiting publish asked for
  bool runConvert(const std::string& arguments, const std::string& source);
  bool convertPlain(const std::string& target, const std::string& source);

 public:
  // ---- end of bitmap publish and image conversions ----

  // ---- image generator publish ----

  // The editor's "fnsendxmlurl": asks for the target, starts the image generator beside the
  // program and polls for its picture. Failures reach the dispatcher's trap.
  void RequestImageGen(const std::string& arguments);
  // The poll: converts the generator's picture into the target once it exists.
  void Timer2_Timer();
  // Stops the poll and the generator of a request that no longer waits: its picture is no one's.
  void StopImageGen();

  std::string strPublishRequest;  // the whole argument of the last image-generator request
  std::string strPublishFormat;   // its format word
  std::string strJpegQuality;     // its JPEG quality, from the last size-mode "jpg" request

 private:
  std::optional<platform::ChildProcess> generator_;  // the generator of the last request

 public:

  // ---- end of image generator publish ----

  // ---- one-click publish ----

  // Runs the hidden publish dialog with the format and size the menu key names.
  void mnuPublishLogoSub(std::string& key);

  // ---- end of one-click publish ----

  // ---- e-mail ----

  // Prepares an unsent mail with the logo attached as a JPEG picture, exporting it first if needed.
  void mnuSendAsEmail();
  // Hands the picture of the running publish (strPublishTarget) to the mail program.
  void SendMail_Click();
  // Looks for the mail program among the running processes; sets bolOutlookRunning.
  void CheckOutlook();

  bool CallfromEmailButton = false;  // an e-mail waits for the picture of the running export
  bool bolOutlookRunning = false;    // what the last process walk found

  // ---- end of e-mail ----

  // ---- publish dialog and printer publish ----
  // ---- picture import, clip-art keywords, colour picker and font import ----
 public:
  // Finds the font file of the face name, builds its font library and import movie with swfmill in
  // the "flash" folder, then stores the editor's user-font list ("face æ list"). No trap of its own.
  void importSelectedFont(std::string& arguments);
  // Writes the user-font list "datasrc/Font_user.xml" (ANSI) and tells the editor to reload it.
  void WriteUserFontXML(const std::string& xml);
  // Builds the font table from the installed TrueType files; done once per run.
  void SaveFontSwf();
  // The face name inside the font file at `fontPath` ("" when unreadable); `fontFile` is its name.
  std::string GetFontName(const std::string& fontPath, const std::string& fontFile);

  std::string strImageName;                // the last imported or cropped picture, no folder
  std::vector<std::string> arrFontFiles;   // installed TrueType files, relative to the fonts folder
  std::vector<std::string> arrFontNames;   // their face names, same index ("&" written "And")
  std::vector<int> arrFontRegular;         // how plainly each is its family's regular style, same index
  std::string strFontList;                 // every face name followed by ","
  platform::ScreenPoint ptCursor;          // the cursor position at the picker's last tick

 private:
  // The editor's picture requests: a chosen picture is copied into "LogoImages" and its stored
  // name sent back; a cancelled or failed request gets no reply.
  void BrowseImage();
  void BrowseObjectFillImage();
  void BrowseBackgroundImage();
  void browsePicture(const std::string& replyWord, const std::string& tag);
  std::string storedPictureName(const std::string& prefix, const std::string& name, bool convertsToJpeg);
  // Runs convert in the source picture's folder and checks that it wrote the target.
  void convertPicture(const std::string& commandLine, const std::string& target, const std::string& sourceFolder);
  // Crops and scales a stored picture with convert and answers "cropedimage".
  void SaveCropedImage(std::string& arguments);
  bool FileExists(const std::string& path);

  // Adds the keyword to every list of the category that holds the item; no trap of its own.
  void AddClipArtKeyword(std::string& arguments);

  // The colour picker: every 35 ms while a pick is pending.
  void Timer1_Timer();
  std::string GetScreenPixelColor(std::int32_t x, std::int32_t y, bool swap);
  std::string ConvertBGRToRGB(std::int32_t value);

  void runSwfmill(const std::string& input, const std::string& output);
  std::string fontFileOf(const std::string& fontName);
  bool bolFontTableBuilt_ = false;
  // ---- end of picture import, clip-art keywords, colour picker and font import ----

  // ---- publish dialog and printer publish ----
 public:
  // Shows the publish dialog, modeless and without owner.
  void mnuPublishLogo();

 private:
  // The editor's publish requests: show the dialog, crop the printed page, end a vector EPS publish.
  void showPublishDialog();
  void onConvertData(const std::string& arguments);
  void onVectorEps();

 public:
  // ---- end of publish dialog and printer publish ----

 protected:
  void Design() override;

 private:
  App& app_;
};

}  // namespace emblemora

/*
 * Builds the four message boxes on one base. DesignBox lays out the title, an optional logo, the
 * message and a right-aligned row of buttons. Setting the message loads the box, sets the text and
 * refits the layout to it. Each button stores its answer and unloads the box through Answer, which
 * raises answered_ around the unload. Form_Unload therefore calls AnswerClosed only when the box
 * is closed another way, such as with Escape. Handlers run in a logging trap tagged with the box's
 * name and the procedure.
 */
#include "common/message_box_forms.h"

#include <algorithm>

#include "common/error_log.h"
#include "common/language.h"

namespace emblemora {
namespace {

constexpr int kEnterKey = 13;
constexpr int kBoxWidth = 5400, kBoxHeight = 2600, kMargin = 150;
// The text lies beside the picture, or takes its place when there is none.
constexpr int kTextBesidePicture = 1200, kTextRight = 5100;
// The message's room at design time holds about five lines; a longer message makes the box taller,
// up to about forty.
constexpr int kMessageTop = 540, kMessageHeight = 1200, kTallestMessage = 9000;
constexpr int kButtonWidth = 1100, kButtonHeight = 360, kButtonGap = 150, kButtonsBelowMessage = 210;
// This keeps the design's space under the buttons when the box is refitted: 2600 - (540 + 1200 +
// 210) = 650 twips.
constexpr int kBelowButtons = kBoxHeight - (kMessageTop + kMessageHeight + kButtonsBelowMessage);

}  // namespace

MessageBoxForm::MessageBoxForm(App& app, const std::string& name) : Form(app.ui(), name, "Emblemora  "), app_(app) {
  escapeCloses = true;
}

std::string MessageBoxForm::Message() {
  std::string text;
  logAndLeave(app_, name() + "\\Get Message", [&] {
    // The box is loaded first, so reading the message before the box is shown still finds
    // lblMessage.
    load();
    text = control("lblMessage").caption();
  });
  return text;
}

void MessageBoxForm::Message(const std::string& text) {
  logAndLeave(app_, name() + "\\Let Message", [&] {
    load();
    control("lblMessage").setCaption(text);
    // The layout is refitted after every text change, because the box height follows the caption's
    // height.
    FitMessage();
  });
}

void MessageBoxForm::FitMessage() {
  // The text starts beside the picture only when there is an Image1 that holds a picture. The OK
  // box, designed without Image1, always places its text at the margin.
  const bool picture = controls().count("Image1") != 0 && !control("Image1").picture().empty();
  const int left = picture ? kTextBesidePicture : kMargin;
  for (const char* text : {"Label1", "lblMessage"}) {
    control(text).left = left;
    control(text).width = kTextRight - left;
  }
  platform::Control& message = control("lblMessage");
  // For example, a caption that measures 3000 twips keeps 3000, one of 500 grows to 1200, and one
  // of 12000 is cut to 9000.
  message.height = std::clamp(ui().captionHeight(message), kMessageHeight, kTallestMessage);
  // At the design height of 1200, the buttons land at 540 + 1200 + 210 = 1950 and the box is 1950
  // + 650 = 2600 tall, its design size.
  const int buttonsTop = message.top + message.height + kButtonsBelowMessage;
  for (const std::string& button : buttons_) control(button).top = buttonsTop;
  setHeight(buttonsTop + kBelowButtons);
}

void MessageBoxForm::DesignBox(bool withLogo, std::initializer_list<std::pair<const char*, const char*>> buttons) {
  setDesignSize(kBoxWidth, kBoxHeight);
  platform::Control& title = addControl("Label1", platform::ControlKind::Label, "Emblemora");
  title.setFontName("Verdana");
  title.left = kTextBesidePicture, title.top = 120, title.width = kTextRight - kTextBesidePicture, title.height = 300;
  if (withLogo) {
    platform::Control& logo = addControl("Image1", platform::ControlKind::Image);
    logo.left = kMargin, logo.top = 120, logo.width = 900, logo.height = 900;
  }
  platform::Control& message = addControl("lblMessage", platform::ControlKind::Label, "Message");
  message.setFontName("Verdana");
  message.left = title.left, message.top = kMessageTop, message.width = title.width, message.height = kMessageHeight;
  // Buttons sit in a row, right-aligned at the bottom.
  buttons_.clear();
  // The row starts back from the right edge. With two buttons, 5400 - 150 - 2 × 1250 = 2750, so
  // the buttons sit at 2750 and 4000 and the last one ends at 5100, in line with the text.
  int left = kBoxWidth - kMargin - static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap);
  for (const auto& [name, caption] : buttons) {
    platform::Control& button = addControl(name, platform::ControlKind::Label, caption);
    button.setFontName("Verdana");
    button.left = left, button.top = kMessageTop + kMessageHeight + kButtonsBelowMessage;
    button.width = kButtonWidth, button.height = kButtonHeight;
    button.tabStop = true;
    left += kButtonWidth + kButtonGap;
    // The names are kept so that FitMessage can move the whole row down when the message grows.
    buttons_.emplace_back(name);
  }
}

void MessageBoxForm::CaptionButtons(std::initializer_list<const char*> buttons) {
  modXml& language = app_.get<modXml>();
  // Each button's caption is looked up under its own control name, so a key missing from the
  // language file leaves that button with empty text.
  for (const char* button : buttons) control(button).setCaption(language.GetControlCaptions(button));
}

void MessageBoxForm::Trapped(const char* procedure, const std::function<void()>& body) {
  logAndLeave(app_, name() + "\\" + procedure, body);
}

void MessageBoxForm::Answer(const char* procedure, const std::function<void()>& setAnswer) {
  Trapped(procedure, [&] {
    // If setAnswer throws, the trap skips the unload and the box stays open with answered_
    // unchanged.
    setAnswer();
    answered_ = true;
    unload();
    // answered_ is cleared after the unload, so the next show of the same box starts unanswered.
    answered_ = false;
  });
}

void MessageBoxForm::Form_Unload(int&) {
  if (!answered_) AnswerClosed();
}

// --- OK box ---

frmAlert::frmAlert(App& app) : MessageBoxForm(app, "frmAlert") {}

void frmAlert::Design() {
  DesignBox(false, {{"cmdOk", "OK"}});
  control("cmdOk").onClick = [this] { imgOK_Click(); };
}

// The OK box shows the language that is loaded already; it does not load a file itself.
void frmAlert::Form_Load() {
  Trapped("Form_Load", [this] { CaptionButtons({"cmdOk"}); });
}

void frmAlert::Form_KeyPress(int keyAscii) {
  // Enter answers as the first button of the box, the same as clicking it.
  if (keyAscii == kEnterKey) imgOK_Click();
}

void frmAlert::imgOK_Click() {
  Trapped("imgOK_Click", [this] { unload(); });
}

// --- Yes/No box ---

frmMessageBoxYN::frmMessageBoxYN(App& app) : MessageBoxForm(app, "frmMessageBoxYN") {}

void frmMessageBoxYN::Design() {
  DesignBox(true, {{"cmdYes", "Yes"}, {"cmdNo", "No"}});
  control("cmdYes").onClick = [this] { imgOK_Click(); };
  control("cmdNo").onClick = [this] { imgCancel_Click(); };
}

void frmMessageBoxYN::Form_Load() {
  Trapped("Form_Load", [this] {
    // Unlike the OK box, this box reloads the language file on every load, so its button captions
    // follow the current intLanguage.
    app_.get<modXml>().LoadLanguage(app_.state.intLanguage);
    CaptionButtons({"cmdYes", "cmdNo"});
  });
}

void frmMessageBoxYN::Form_KeyPress(int keyAscii) {
  if (keyAscii == kEnterKey) imgOK_Click();
}

void frmMessageBoxYN::imgOK_Click() {
  // Yes stores 255 here, while the Yes/No/Cancel box stores 1 for Yes, 0 for No and 2 for Cancel.
  Answer("imgOK_Click", [this] { answer_ = 255; });
}

void frmMessageBoxYN::imgCancel_Click() {
  Answer("imgCancel_Click", [this] { answer_ = 0; });
}

// --- Yes/No/Cancel box ---

frmMessageBoxYNC::frmMessageBoxYNC(App& app) : MessageBoxForm(app, "frmMessageBoxYNC") {}

void frmMessageBoxYNC::Design() {
  DesignBox(true, {{"cmdYes", "Yes"}, {"cmdNo", "No"}, {"cmdCancel", "Cancel"}});
  control("cmdYes").onClick = [this] { imgOK_Click(); };
  control("cmdNo").onClick = [this] { imgNo_Click(); };
  control("cmdCancel").onClick = [this] { imgCancel_Click(); };
}

void frmMessageBoxYNC::Form_Load() {
  Trapped("Form_Load", [this] {
    app_.get<modXml>().LoadLanguage(app_.state.intLanguage);
    CaptionButtons({"cmdYes", "cmdNo", "cmdCancel"});
  });
}

void frmMessageBoxYNC::Form_KeyPress(int keyAscii) {
  if (keyAscii == kEnterKey) imgOK_Click();
}

void frmMessageBoxYNC::imgOK_Click() {
  Answer("imgOK_Click", [this] { answer_ = 1; });
}

void frmMessageBoxYNC::imgNo_Click() {
  Answer("imgNo_Click", [this] { answer_ = 0; });
}

void frmMessageBoxYNC::imgCancel_Click() {
  Answer("imgCancel_Click", [this] { answer_ = 2; });
}

// --- OK/Cancel box ---

frmMessageBox::frmMessageBox(App& app) : MessageBoxForm(app, "frmMessageBox") {}

void frmMessageBox::Design() {
  DesignBox(true, {{"cmdOk", "OK"}, {"cmdCancel", "Cancel"}});
  control("cmdOk").onClick = [this] { imgOK_Click(); };
  control("cmdCancel").onClick = [this] { imgCancel_Click(); };
}

void frmMessageBox::Form_Load() {
  Trapped("Form_Load", [this] {
    app_.get<modXml>().LoadLanguage(app_.state.intLanguage);
    CaptionButtons({"cmdOk", "cmdCancel"});
  });
}

void frmMessageBox::Form_KeyPress(int keyAscii) {
  if (keyAscii == kEnterKey) imgOK_Click();
}

void frmMessageBox::imgOK_Click() {
  // In this box the answer is a bool: OK stores true and Cancel stores false.
  Answer("imgOK_Click", [this] { answer_ = true; });
}

void frmMessageBox::imgCancel_Click() {
  Answer("imgCancel_Click", [this] { answer_ = false; });
}

}  // namespace emblemora

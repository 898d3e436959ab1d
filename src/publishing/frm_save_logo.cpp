// The publish dialog's window: its controls, captions from the language file and the option handlers
// that keep the nine format choices exclusive and show the size choices where they apply.
#include "publishing/frm_save_logo.h"

#include <array>

#include "common/error_log.h"
#include "common/language.h"
#include "common/stored_pictures.h"

namespace emblemora {
namespace {

// ASCII carriage return, the key code Form_KeyPress treats as Enter.
constexpr int kEnter = 13;
constexpr const char* kFont = "Verdana";

// Sets all four coordinates and returns the same control, so a call can be chained into
// setFontName or a container assignment.
platform::Control& place(platform::Control& control, int left, int top, int width, int height) {
  control.left = left, control.top = top, control.width = width, control.height = height;
  return control;
}

// The index is part of the control's name, so optExtension(6) and transparent(6) are separate
// controls, each looked up by its string.
std::string formatOption(int index) { return "optExtension(" + std::to_string(index) + ")"; }
std::string transparentOption(int index) { return "transparent(" + std::to_string(index) + ")"; }

}  // namespace

frmSaveLogo::frmSaveLogo(App& app) : Form(app.ui(), "frmSaveLogo", "Emblemora  "), app_(app) {
  escapeCloses = true;
}

void frmSaveLogo::Design() {
  setDesignSize(6750, 4740);
  backColor = 0xE1EEF6;  // RGB(246,238,225) as 0xBBGGRR
  setPicture(storedPicture(app_, "publish_background.gif"));
  platform::Control& title = place(addControl("lblSaveFileFormat", platform::ControlKind::Label, "Publish Logo"),
                                   240, 120, 4000, 360);
  title.setFontName(kFont);
  title.foreColor = 0xBFE2FF;  // RGB(255,226,191) as 0xBBGGRR
  designFormats();
  designSizes();
  platform::Control& publish =
      place(addControl("lblPublish", platform::ControlKind::Label, "Publish"), 2040, 4200, 1200, 360);
  publish.mouseIcon = handPointer(app_);
  publish.onClick = [this] { lblPublish_Click(); };
  publish.tabStop = true;
  platform::Control& cancel =
      place(addControl("lblCancel", platform::ControlKind::Label, "Cancel"), 3480, 4200, 1200, 360);
  cancel.mouseIcon = handPointer(app_);
  cancel.onClick = [this] { imgCancel_Click(); };
  cancel.tabStop = true;
  addTimer("Timer1", 10, false).onTick = [this] { Timer1_Timer(); };
}

// The format group (three columns: PNG JPG TIFF / PDF GIF BMP / Vector EPS) and the transparent group.
void frmSaveLogo::designFormats() {
  place(addControl("lblSelectFormat", platform::ControlKind::Label, "Select File Format"), 240, 720, 3600, 300)
      .setFontName(kFont);
  place(addControl("frmFormat", platform::ControlKind::Frame), 240, 1020, 3600, 1560);
  place(addControl("imgformat", platform::ControlKind::Image), 240, 1020, 3600, 1560).container = "frmFormat";
  // Each cell is {row, column}: x uses the column and y the row. For example, index 5 is {2, 0},
  // giving left 360 and top 1140 + 2 × 450 = 2040; index 4 is {0, 2}, giving left 360 + 2 × 1140 =
  // 2640 and top 1140.
  constexpr std::array<std::array<int, 2>, 7> kCells{{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {2, 0}, {1, 2}}};
  for (int index = 0; index < 7; ++index) {
    // The first seven format rows are optExtension(0) to (6), in index order.
    platform::Control& option = place(addControl(formatOption(index), platform::ControlKind::OptionButton,
                                                 std::string(kPublishFormats[index].caption)),
                                      360 + kCells[index][1] * 1140, 1140 + kCells[index][0] * 450, 1100, 300);
    option.container = "frmFormat";
    option.setFontName(kFont);
    option.mouseIcon = handPointer(app_);
    if (index == 2) option.setValue(1);  // the stored state: JPG, selected before any handler exists
    // The index is captured by value, so each button reports its own index to the shared handler.
    option.onClick = [this, index] { optExtension_Click(index); };
  }

  place(addControl("Label1", platform::ControlKind::Label, "Transparent Logo"), 240, 2760, 3600, 300)
      .setFontName(kFont);
  place(addControl("Frame1", platform::ControlKind::Frame), 240, 3060, 6240, 600);
  place(addControl("transimage", platform::ControlKind::Image), 240, 3060, 6240, 600).container = "Frame1";
  const std::array<const char*, 2> captions{"Transparent PNG", "Transparent GIF"};
  // captions[index - 6] and the 3120 offset put transparent(6) at left 360 and transparent(7) at
  // left 3480.
  for (int index : {6, 7}) {
    platform::Control& option = place(addControl(transparentOption(index), platform::ControlKind::OptionButton,
                                                 captions[index - 6]),
                                      360 + (index - 6) * 3120, 3180, 2900, 300);
    option.container = "Frame1";
    option.setFontName(kFont);
    option.onClick = [this, index] { transparent_Click(index); };
  }
}

// The size group: each row a bare option button followed by the label that names it.
void frmSaveLogo::designSizes() {
  place(addControl("lblSelectSize", platform::ControlKind::Label, "Select Size"), 4080, 720, 2400, 300)
      .setFontName(kFont);
  place(addControl("frmSize", platform::ControlKind::Frame), 4080, 1020, 2400, 1560);
  place(addControl("imgSize", platform::ControlKind::Image), 4080, 1020, 2400, 1560).container = "frmSize";
  struct Row {
    const char* option;
    const char* optionCaption;
    const char* label;
    const char* labelCaption;
  };
  constexpr std::array<Row, 3> kRows{{{"optFullSize", "FullSize", "lblFullSize", "Full Size"},
                                      {"optThumbnail", "Thumbnail", "lblThumbnail", "Thumbnail"},
                                      {"optQuarter", "Quarter", "lblQuarter", "Quarter"}}};
  for (int row = 0; row < 3; ++row) {
    const Row& r = kRows[row];
    // The label's handler captures this std::string copy by value.
    std::string option = r.option;
    platform::Control& button =
        place(addControl(option, platform::ControlKind::OptionButton, r.optionCaption), 4200, 1140 + row * 450, 240, 300);
    button.container = "frmSize";
    button.setFontName(kFont);
    platform::Control& label =
        place(addControl(r.label, platform::ControlKind::Label, r.labelCaption), 4500, 1140 + row * 450, 1800, 300);
    label.container = "frmSize";
    label.setFontName(kFont);
    label.onClick = [this, option] { selectOption(option); };  // lblFullSize_Click and its two twins
  }
  // Full Size starts selected, so SelectedSize has an answer before the user picks one.
  control("optFullSize").setValue(1);
  // The two separator lines are image controls only 15 high.
  place(addControl("Line9", platform::ControlKind::Image), 240, 2640, 6240, 15);
  place(addControl("Line10", platform::ControlKind::Image), 240, 4080, 6240, 15);
}

void frmSaveLogo::Form_Load() {
  logAndLeave(app_, "frmSaveLogo\\Form_Load", [this] {
    modXml& language = app_.get<modXml>();
    language.LoadLanguage(app_.state.intLanguage);
    const std::array<std::pair<const char*, const char*>, 11> kCaptions{{
        {"lblSaveFileFormat", "lblSaveFileFormat"},
        {"lblPublish", "cmdPublish"},
        {"lblCancel", "cmdCancel"},
        {"lblSelectFormat", "lblSelectFormat"},
        {"lblSelectSize", "lblSelectSize"},
        {"lblFullSize", "lblFullSize"},
        {"lblThumbnail", "lblThumbnail"},
        {"lblQuarter", "lblQuarter"},
        {"transparent(6)", "lblTransparentPNG"},
        {"transparent(7)", "lblTransparentGIF"},
        {"Label1", "lblTransparentlogo"},
    }};
    // Each pair is a control name, then a language key. The caption read for the key replaces the
    // design-time text. The seven format options are not in the table, so they keep their
    // kPublishFormats captions.
    for (const auto& [name, key] : kCaptions) control(name).setCaption(language.GetControlCaptions(key));
    // Every load starts with bSave false and strFormat "JPG", the format at index 2.
    bSave = false;
    strFormat = "JPG";

    // The format published last comes back; a transparent one as its plain format.
    int index = 2;
    // The keys are in optExtension index order. For example, "tiff" gives index 4, and a stored
    // key that matches none of them leaves index 2.
    const std::array<const char*, 7> keys{"png", "pdf", "jpg", "gif", "tiff", "veps", "bmp"};
    for (int i = 0; i < 7; ++i) {
      if (strPrvSelFromat == keys[i]) index = i;
    }
    control(formatOption(index)).setValue(1);
  });
}

void frmSaveLogo::Form_KeyPress(int keyAscii) {
  // Enter publishes but, unlike lblPublish_Click, does not unload the dialog afterwards.
  if (keyAscii == kEnter) imgSave_Click();
}

void frmSaveLogo::lblPublish_Click() {
  ContinueTrap trap(app_, "frmSaveLogo\\lblPublish_Click");
  trap([this] { imgSave_Click(); });
  // The unload follows imgSave_Click, which returns once the publish has ended or stopped.
  trap([this] { unload(); });
}

void frmSaveLogo::imgCancel_Click() {
  logAndLeave(app_, "frmSaveLogo\\imgCancel_Click", [this] {
    // bSave is false here because this run never reached the file question.
    bSave = false;
    unload();
  });
}

void frmSaveLogo::optExtension_Click(int index) {
  logAndLeave(app_, "frmSaveLogo\\optExtension_Click", [this, index] {
    // strFormat takes the option's caption, which Form_Load does not relabel.
    strFormat = control(formatOption(index)).caption();
    // Choosing a plain format clears both transparent options, keeping a single choice across all
    // nine.
    EnableDisableTransparent();
    // The first format option set decides whether its format has sizes; none of them means BMP.
    for (int i = 0; i < 6; ++i) {
      if (control(formatOption(i)).value() != 0) return ShowSize(kPublishFormats[i].showsSizes);
    }
    ShowSize(true);
  });
}

void frmSaveLogo::transparent_Click(int) {
  // Choosing a transparent option clears every plain format option, the mirror of
  // optExtension_Click.
  EnableDisable();
  // The index is ignored; both options are read, so either transparent choice hides the sizes.
  if (control("transparent(6)").value() != 0 || control("transparent(7)").value() != 0) ShowSize(false);
}

// Labels are not option buttons, so clicking one sets its row's option instead.
void frmSaveLogo::selectOption(const std::string& name) { control(name).setValue(1); }

void frmSaveLogo::ShowSize(bool show) {
  for (const char* name : {"optQuarter", "optThumbnail", "lblQuarter", "lblThumbnail"}) control(name).setVisible(show);
  // Without this, a hidden Quarter or Thumbnail could stay selected, and SelectedSize would still
  // return it, because it tests those two before Full.
  if (!show) control("optFullSize").setValue(1);
}

void frmSaveLogo::EnableDisable() {
  for (int index = 0; index < 7; ++index) control(formatOption(index)).setValue(0);
}

void frmSaveLogo::EnableDisableTransparent() {
  control("transparent(6)").setValue(0);
  control("transparent(7)").setValue(0);
}

PublishFormat frmSaveLogo::FormatForName() {
  load();  // reading an option loads the dialog, hidden
  auto set = [this](const char* name) { return control(name).value() != 0; };
  // The first set option in this order wins. Each transparent option maps to its plain format, so
  // transparent(6) names a .png target just as optExtension(0) does.
  if (set("optExtension(0)") || set("transparent(6)")) return PublishFormat::Png;
  if (set("optExtension(1)")) return PublishFormat::Pdf;
  if (set("optExtension(2)")) return PublishFormat::Jpg;
  if (set("optExtension(3)") || set("transparent(7)")) return PublishFormat::Gif;
  if (set("optExtension(4)")) return PublishFormat::Tiff;
  if (set("optExtension(5)")) return PublishFormat::VectorEps;
  if (set("optExtension(6)")) return PublishFormat::Bmp;
  return PublishFormat::None;
}

PublishFormat frmSaveLogo::FormatForCommand() {
  load();  // reading an option loads the dialog, hidden
  // Unlike FormatForName, the transparent options give their own formats here, and they are
  // checked before plain PNG and GIF. Each format's option name comes from publishFormatRow.
  constexpr std::array<PublishFormat, 9> kOrder{
      PublishFormat::VectorEps, PublishFormat::TransparentPng, PublishFormat::TransparentGif,
      PublishFormat::Png,       PublishFormat::Tiff,           PublishFormat::Jpg,
      PublishFormat::Gif,       PublishFormat::Pdf,            PublishFormat::Bmp};
  for (PublishFormat format : kOrder) {
    if (control(std::string(publishFormatRow(format).option)).value() != 0) return format;
  }
  // This is reached only when none of the nine options is set.
  return PublishFormat::None;
}

PublishSize frmSaveLogo::SelectedSize() {
  load();  // reading an option loads the dialog, hidden
  if (control("optQuarter").value() != 0) return PublishSize::Quarter;
  if (control("optThumbnail").value() != 0) return PublishSize::Thumbnail;
  // With neither Quarter nor Thumbnail set, including when both are hidden, the size is Full.
  return PublishSize::Full;
}

}  // namespace emblemora

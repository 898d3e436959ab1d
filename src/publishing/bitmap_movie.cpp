// The bitmap movie's side of a publish: it renders the logo and hands it over as Base64 text; the
// host writes it to a work file, converts it into the publish's target and ends the publish.
#include <array>
#include <optional>
#include <string_view>

#include "common/busy_windows.h"
#include "common/error_log.h"
#include "common/message_boxes.h"
#include "mainwindow/frm_main.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "publishing/frm_save_logo.h"
#include "publishing/movie_invoke.h"
#include "publishing/publish_checks.h"
#include "publishing/staged_picture.h"

namespace emblemora {

namespace {

constexpr const char* kTag = "frmMain\\ShockwaveFlash1_FSCommand";

enum class BitmapAction { Picture, SendRequest, Nothing, Alert, MessageBox, TakeScreenShot };

// The format a picture command hands over: its word without "publish" or "dpipublish" ("publishpng"
// and "dpipublishpng" give "png"), the word the format is asked for with.
std::string_view pictureFormatOf(std::string_view word) {
  for (std::string_view prefix : {"dpipublish", "publish"}) {
    if (word.substr(0, prefix.size()) == prefix) return word.substr(prefix.size());
  }
  return word;
}

}  // namespace

void frmMain::ShockwaveFlash1_FSCommand(const std::string& command, const std::string& arguments) {
  // A picture row names its work file ("": the decoded picture is the target itself) and up to two
  // conversions; the second converts the target into itself, or the work file again.
  struct Row {
    std::string_view word;
    BitmapAction action;
    const char* workFile = "";
    Converter first = nullptr;
    Converter second = nullptr;
    bool secondFromTarget = false;
  };
  using A = BitmapAction;
  using F = frmMain;
  // The table's order is the order of the comparisons; a word in no row does nothing.
  static const std::array<Row, 19> kCommands{{
      {"dpipublishjpg", A::Picture, "sample.png", &F::ConvertToJpg},
      {"onloadcomplete", A::SendRequest},
      {"exitcournse", A::Nothing},
      {"dpipublishpdf", A::Picture, "sample.png", &F::ConvertDpiToPdf},
      {"dpipublishpng", A::Picture, "sample.png", &F::ConvertImageWithSize},
      {"dpipublishbmp", A::Picture, "sample.png", &F::ConvertToBmp},
      {"dpipublishtiff", A::Picture, "sample.png", &F::ConvertToTiff},
      {"publishpng", A::Picture, "sample.png", &F::ConvertImageWithSize},
      {"publishjpg", A::Picture, "sample.jpg", &F::ConvertImageWithSize},
      {"publishtiff", A::Picture, "sample.png", &F::ConvertToTiff, &F::ConvertImageWithSize, true},
      {"publishbmp", A::Picture, "sample.png", &F::ConvertToBmp, &F::ConvertImageWithSize, true},
      {"publishpdf", A::Picture, "sample.png", &F::ConvertToPdf},
      {"show alerto", A::Alert},
      {"msgboxalert", A::MessageBox},
      {"publisheps", A::Picture, "sample.png", &F::ConvertToEps, &F::ConvertImageWithSize, true},
      {"takescreenshot", A::TakeScreenShot},
      {"publishtransparentpng", A::Picture, ""},
      {"publishtransparentgif", A::Picture, "sample.png", &F::ConvertToTransparentGif},
      {"publishgif", A::Picture, "sample.png", &F::ConvertToGif, &F::ConvertImageWithSize, false},
  }};

  // Own copies: the events that run inside a conversion may start another publish.
  std::string target = app_.state.strPublishTarget;
  const std::string word = platform::lcase(command);
  const std::string argument = arguments;
  // A failure must not escape into the event loop; it is logged like any event procedure's.
  logAndLeave(app_, kTag, [&] {
    for (const Row& row : kCommands) {
      if (word != row.word) continue;
      switch (row.action) {
        case A::Picture:
          takePicture(word);
          publishPicture(argument, target, row.workFile, row.first, row.second, row.secondFromTarget);
          break;
        case A::SendRequest: SendXMLURL(); break;
        case A::Nothing: break;
        case A::Alert: mdlForAll::Alert(app_, argument, this); break;
        case A::MessageBox: app_.ui().msgBox(argument, platform::vbOKOnly, ""); break;
        case A::TakeScreenShot:
          movie("ShockwaveFlash1").CallFunction(InvokeRequest("fnTakeScreenShot", argument));
          break;
      }
      return;
    }
  });
}

void frmMain::publishPicture(const std::string& base64, std::string& target, const std::string& workFile,
                             Converter first, Converter second, bool secondFromTarget) {
  // Text that is not Base64 makes no picture; it is logged, and the publish ends as a failure.
  publishMadePicture(target, kTag, [&](std::string& picture) {
    std::string path = workFile.empty() ? picture : app_.state.AppPath + "/bin/" + workFile;
    const std::string bytes = DecodeBase64(base64);
    bool append = false;
    if (!FileWriteBinary(bytes, path, append) || first == nullptr) return;
    std::string source = path;
    if (!(this->*first)(picture, source) || second == nullptr) return;
    std::string secondSource = secondFromTarget ? picture : path;
    (this->*second)(picture, secondSource);
  });
}

void frmMain::publishMadePicture(const std::string& target, const char* tag,
                                 const std::function<void(std::string&)>& make) {
  std::optional<SetAsideTarget> previous;
  std::optional<StagedPicture> picture;
  const bool made = logAndLeave(app_, tag, [&] {
    previous.emplace(target);
    picture.emplace(app_.state.AppPath + "/bin", target);  // beside the work files
    std::string path = picture->path();
    make(path);
  });
  StagedPicture::Placed placed = StagedPicture::Placed::kNothingMade;
  if (made) leaveSilently([&] { placed = picture->place(); });  // as a target that cannot be written
  const std::string setAside = previous ? previous->asidePath() : "";
  if (previous) previous->settle(placed == StagedPicture::Placed::kDone);
  if (placed == StagedPicture::Placed::kNameTaken) return finishPublish(false, nameTakenMessage(target, setAside));
  finishPublish(placed == StagedPicture::Placed::kDone);
}

bool frmMain::pictureAwaited() { return app_.has<frmWait>() && app_.get<frmWait>().visible(); }

void frmMain::takePicture(const std::string& word) {
  // A picture nobody waits for would land on whatever the last publish aimed at, even a file the
  // user has since refused to replace; a late answer to an earlier request would be written as this
  // publish's file. Neither writes nor ends anything.
  if (!pictureAwaited() || pictureFormatOf(word) != awaitedPicture_) {
    const std::string awaited =
        pictureAwaited() ? "a \"" + awaitedPicture_ + "\" picture is awaited" : "none is awaited";
    throw platform::VbError(platform::vbInvalidProcedureCall, "The bitmap movie's \"" + word + "\" is dropped: " + awaited);
  }
  // Taken once: a second answer that arrives while this one converts is no one's.
  awaitedPicture_.clear();
}

void frmMain::requestPicture(const std::string& formatWord) {
  awaitPicture(formatWord);
  toFlash(formatWord, "True");
}

// The answers' words are compared in lower case.
void frmMain::awaitPicture(const std::string& formatWord) { awaitedPicture_ = platform::lcase(formatWord); }

void frmMain::finishPublish(bool targetWritten, const std::string& failure) {
  awaitedPicture_.clear();
  frmSaveLogo& dialog = app_.get<frmSaveLogo>();
  if (targetWritten) {
    dialog.RestorePrinter();
  } else {
    dialog.FailPublish(failure);
  }
  if (app_.has<frmWait>()) app_.get<frmWait>().unload();
}

void frmMain::SendXMLURL() { movie("ShockwaveFlash1").CallFunction(InvokeRequest("fnSetXMLURL", strPublishRequest)); }

std::string frmMain::DecodeBase64(const std::string& text) {
  platform::XmlDocument document;
  platform::XmlNode element = document.createRoot("b64");
  element.setText(text);
  return element.base64Value();
}

std::string frmMain::EncodeBase64(const std::string& bytes) {
  platform::XmlDocument document;
  platform::XmlNode element = document.createRoot("b64");
  element.setBase64Value(bytes);
  return element.text();
}

bool frmMain::FileWriteBinary(const std::string& data, std::string& path, bool& append) {
  try {
    if (!append && !path.empty() && platform::fileExists(path)) platform::deleteFile(path);
    // Appending is never asked for; the bytes always make the whole file.
    platform::writeFileAtomically(path, data);
    return true;
  } catch (...) {
    (void)platform::currentVbError();
    return false;
  }
}

}  // namespace emblemora

// The convert family: each member turns a picture into the target with ImageMagick's convert,
// run from the program's "bin" folder. Used by the bitmap publish and the image-generator poll.
#include "common/process_runner.h"
#include "mainwindow/frm_main.h"
#include "platform/files.h"
#include "platform/image_magick.h"
#include "platform/process.h"
#include "publishing/frm_save_logo.h"

namespace emblemora {

namespace {

// The TIFF conversion goes through a bitmap among the other work files of the "bin" folder. Not in
// the current directory: that is wherever the program was started from, and may hold the user's files.
constexpr const char* kTiffIntermediate = "/bin/temp.bmp";

// convert takes the target's name literally only with every "%" doubled.
std::string pair(const std::string& source, const std::string& target) {
  return platform::quotePath(source) + " " + platform::quotePath(platform::magickOutputName(target));
}

// A missing source converts nothing and is no failure.
bool sourceMissing(const std::string& source) { return !platform::fileExists(source); }

}  // namespace

// Runs convert with the given argument text, waiting for it with the events running; the exit code is
// not looked at. It runs in the source's folder: there convert finds a source named with "[...]" by
// its literal name.
bool frmMain::runConvert(const std::string& arguments, const std::string& source) {
  const std::string commandLine = platform::quotePath(app_.state.AppPath + "/bin/convert") + " " + arguments;
  mdlPublishImage::RunWithEvents(app_, commandLine, platform::parentFolder(source));
  return true;
}

bool frmMain::ConvertImageWithSize(std::string& target, std::string& source) {
  if (sourceMissing(source)) return true;
  std::string option;
  switch (app_.get<frmSaveLogo>().SelectedSize()) {
    case PublishSize::Quarter: option = " -scale 25% "; break;
    case PublishSize::Thumbnail: option = " -resize 100X100 "; break;
    case PublishSize::Full: break;
  }
  // A template thumbnail has one fixed size, whatever the dialog says.
  if (CallFromSaveAsTemplate) option = " -resize 200x129! ";
  return runConvert(option + pair(source, target), source);
}

bool frmMain::ConvertToJpg(std::string& target, std::string& source) {
  if (sourceMissing(source)) return true;
  // The quality comes from the editor: quoted, it stays one argument whatever it holds.
  return runConvert(" -quality " + platform::quotePath(strJpegQuality) + " " + pair(source, target), source);
}

bool frmMain::ConvertToTiff(std::string& target, std::string& source) {
  if (sourceMissing(source)) return true;
  const std::string intermediate = app_.state.AppPath + kTiffIntermediate;
  runConvert(pair(source, intermediate), source);
  return runConvert(pair(intermediate, target), intermediate);
}

// convert takes the output format from the target's extension.
bool frmMain::convertPlain(const std::string& target, const std::string& source) {
  return sourceMissing(source) || runConvert(pair(source, target), source);
}
bool frmMain::ConvertToTransparentGif(std::string& target, std::string& source) { return convertPlain(target, source); }
bool frmMain::ConvertToBmp(std::string& target, std::string& source) { return convertPlain(target, source); }
bool frmMain::ConvertToPdf(std::string& target, std::string& source) { return convertPlain(target, source); }
bool frmMain::ConvertToEps(std::string& target, std::string& source) { return convertPlain(target, source); }
bool frmMain::ConvertDpiToPdf(std::string& target, std::string& source) { return convertPlain(target, source); }
bool frmMain::ConvertToGif(std::string& target, std::string& source) { return convertPlain(target, source); }

}  // namespace emblemora

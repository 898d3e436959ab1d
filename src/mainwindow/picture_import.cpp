// The editor's picture requests: pictures chosen by the user are copied into "LogoImages" (BMP and
// TIFF converted to JPEG), and stored pictures are cropped and scaled, both with convert.
#include <charconv>
#include <chrono>
#include <ctime>

#include "common/error_log.h"
#include "common/process_runner.h"
#include "mainwindow/frm_main.h"
#include "platform/files.h"
#include "platform/image_magick.h"
#include "platform/process.h"
#include "platform/text.h"

namespace emblemora {

namespace {

constexpr std::int32_t kRunHidden = 0;
constexpr std::int32_t kHighPriorityClass = 128;
constexpr const char* kPictureFilter =
    "Pictures (*.tiff;*.bmp;*.jpeg;*.gif;*.jpg;*.png)|*.bmp;*.jpeg;*.gif;*.jpg;*.png;*.tiff";

std::tm localNow(App& app) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(app.ui().now());
  return *std::localtime(&seconds);
}

std::string n(int value) { return std::to_string(value); }

// Day, month, four-digit year, hour, minute, second: no leading zeros, no separators.
std::string dateTimeDigits(const std::tm& t) {
  return n(t.tm_mday) + n(t.tm_mon + 1) + n(t.tm_year + 1900) + n(t.tm_hour) + n(t.tm_min) + n(t.tm_sec);
}

std::string timeDigits(const std::tm& t) { return n(t.tm_hour) + n(t.tm_min) + n(t.tm_sec); }

std::string programParent(const std::string& appPath) { return appPath.substr(0, appPath.rfind('/') + 1); }

// The text after the last "."; the whole name when it has none.
std::string extensionOf(const std::string& name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

// The JPEG twin of a BMP or TIFF picture: the name cut before its first ".".
std::string jpegNameOf(const std::string& name) { return name.substr(0, name.find('.')) + ".jpg"; }

bool isAcceptedPicture(const std::string& extension) {
  for (const char* accepted : {"jpeg", "gif", "jpg", "png", "bmp", "tiff"}) {
    if (extension == accepted) return true;
  }
  return false;
}

// A number read from a crop field, written back in the system's number format ("12.5", "34").
std::string numberField(const std::string& field) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, platform::val(field));
  return std::string(buffer, result.ptr);
}

// The picture convert writes, named so that it takes the name literally.
std::string magickTarget(const std::string& target) { return platform::quotePath(platform::magickOutputName(target)); }

struct CropRequest {
  std::string x = "34", y = "6", height = "397", width = "507", name;
  // No scale comes with the defaults: the picture keeps its size.
  std::string scale = "100";
};

CropRequest cropRequestOf(const std::string& arguments) {
  std::vector<std::string> fields = platform::splitFields(arguments);
  CropRequest request;
  if (fields.size() < 6) return request;
  request.x = numberField(fields[0]);
  request.y = numberField(fields[1]);
  request.height = numberField(fields[2]);
  request.width = numberField(fields[3]);
  request.name = platform::trim(fields[4]);
  request.scale = numberField(fields[5]);
  return request;
}

}  // namespace

void frmMain::BrowseObjectFillImage() { browsePicture("fillimageforobject", "frmMain\\BrowseObjectFillImage"); }

void frmMain::BrowseBackgroundImage() { browsePicture("fillimageforbackground", "frmMain\\BrowseBackgroundImage"); }

void frmMain::BrowseImage() { browsePicture("resultimage", "frmMain\\BrowseImage"); }

void frmMain::browsePicture(const std::string& replyWord, const std::string& tag) {
  // The open project keeps its path: an imported picture is part of it.
  leaveSilently([&] {
    platform::FileDialogRequest request;
    request.title = "Select Image";
    request.filter = kPictureFilter;
    std::string chosen = app_.platform().fileDialogs().showOpen(request);
    if (chosen.size() < 2) return;

    const std::string prefix = dateTimeDigits(localNow(app_));
    const std::string title = platform::fileName(chosen);
    strBasePath = programParent(app_.state.AppPath) + "LogoImages/";
    if (!FileExists(chosen)) app_.ui().msgBox("File does not exists.", platform::vbOKOnly, "Emblemora");
    const std::string extension = platform::lcase(extensionOf(prefix + title));
    if (!isAcceptedPicture(extension)) {
      app_.ui().msgBox("Only GIF, JPG OR PNG files can be uploaded.", platform::vbOKOnly, "Emblemora");
      return;
    }
    const bool toJpeg = extension == "bmp" || extension == "tiff";
    strImageFolder = strBasePath;
    strImageName = storedPictureName(prefix, title, toJpeg);
    platform::copyFile(chosen, strImageFolder + strImageName, true);

    if (toJpeg) {
      const std::string jpegName = jpegNameOf(strImageName);
      const std::string source = strImageFolder + strImageName, target = strImageFolder + jpegName;
      // A refused path or a failed conversion is worth an entry; the editor gets no name then.
      bool converted = logAndLeave(app_, tag, [&] {
        convertPicture(platform::quotePath(app_.state.AppPath + "/bin/convert") + " -quality 100 " +
                           platform::quotePath(source) + " " + magickTarget(target),
                       target, strImageFolder);
      });
      if (!converted) return;
      strImageName = jpegName;
    }
    toFlash(replyWord, strImageName);
  });
}

// `prefix` & `name`, made unique in the picture folder: an earlier picture (or, for a BMP or TIFF,
// its JPEG twin) of the same name gets a counter after the prefix instead of being replaced.
std::string frmMain::storedPictureName(const std::string& prefix, const std::string& name, bool convertsToJpeg) {
  auto taken = [&](const std::string& candidate) {
    return platform::fileExists(strImageFolder + candidate) ||
           (convertsToJpeg && platform::fileExists(strImageFolder + jpegNameOf(candidate)));
  };
  std::string candidate = prefix + name;
  for (int counter = 2; taken(candidate); ++counter) candidate = prefix + "_" + n(counter) + name;
  return candidate;
}

// Runs convert and checks that it wrote the target: the editor is only told about a picture that exists.
// convert looks for a source's bare name in its own current folder before it takes "[...]" in the name
// for a frame selection: run in the source's folder, it finds the file there and reads it as named.
void frmMain::convertPicture(const std::string& commandLine, const std::string& target,
                             const std::string& sourceFolder) {
  bool flag = false;
  std::optional<std::int32_t> exitCode =
      mdlPublishImage::RunAndWait(app_, commandLine, sourceFolder, flag, kRunHidden, kHighPriorityClass);
  if (!exitCode || *exitCode != 0 || !platform::fileExists(target)) {
    throw platform::VbError(platform::vbPathFileAccessError, "convert did not write " + platform::fileName(target));
  }
}

void frmMain::SaveCropedImage(std::string& arguments) {
  logAndLeave(app_, "frmMain\\SaveCropedImage", [&] {
    if (!platform::trim(strImageFolder).empty() && !arguments.empty()) {
      const CropRequest crop = cropRequestOf(arguments);
      const std::string convert = platform::quotePath(app_.state.AppPath + "/bin/convert");
      // convert keeps a crop's offset in the picture's page; without +repage a crop of a cropped
      // picture would cut the region asked for relative to the old page, smaller and shifted.
      const std::string geometry = crop.width + "x" + crop.height + "+" + crop.x + "+" + crop.y + " +repage";
      if (!crop.name.empty()) {
        strBasePath = programParent(app_.state.AppPath);
        const std::string cropped = storedPictureName(timeDigits(localNow(app_)), crop.name, false);
        const std::string target = strBasePath + "LogoImages/" + cropped;
        convertPicture(convert + " -quality 100 -scale " + crop.scale + "% -crop " + geometry + " " +
                           platform::quotePath(strImageFolder + crop.name) + " " + magickTarget(target),
                       target, strImageFolder);
        strImageName = cropped;
      } else {
        const std::string target = strImageFolder + "CI" + strImageName;
        convertPicture(convert + " -quality 100 -scale " + crop.scale + "%  -crop " + geometry + " " +
                           platform::quotePath(strImageFolder + strImageName) + " " + magickTarget(target),
                       target, strImageFolder);
        strImageName = "CI" + strImageName;
      }
    }
    toFlash("cropedimage", strImageName);
  });
}

bool frmMain::FileExists(const std::string& path) {
  bool exists = false;
  leaveSilently([&] { exists = platform::fileExists(path); });
  return exists;
}

}  // namespace emblemora

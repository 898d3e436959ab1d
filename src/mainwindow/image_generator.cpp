// The image-generator publish: the editor sends the logo's XML description; the generator beside the
// program renders it to a PNG in the "bin" folder, which a timer polls for and converts into the target.
#include <optional>
#include <vector>

#include "common/busy_windows.h"
#include "common/error_log.h"
#include "mainwindow/frm_main.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "publishing/frm_save_logo.h"
#include "publishing/publish_checks.h"

namespace emblemora {

namespace {

constexpr int kFirstPollMs = 25000;
constexpr int kNextPollMs = 3000;
constexpr std::int32_t kCancelSelected = 32755;

}  // namespace

// Failures end the request and reach the editor-request dispatcher's trap.
void frmMain::RequestImageGen(const std::string& arguments) {
  const std::vector<std::string> fields = platform::splitFields(arguments);
  const std::size_t last = fields.size() - 1;

  platform::FileDialogRequest request;
  request.title = "Save File As";
  request.fileName = "";
  if (fields.at(last - 1) == "size") {
    if (fields.at(2) == "jpg") strJpegQuality = fields[last];
    request.filter = "Pictures (*.bmp;*.png;*.pdf;*.jpg;*.tiff)|*.bmp;*.png;*.pdf;*.jpg;*.tiff";
  } else {
    request.filter = "Pictures (*.bmp;*.png;*.pdf)|*.bmp;*.png;*.pdf";
  }
  const std::string chosen = app_.platform().fileDialogs().showSave(request);
  // A cancelled dialog ends the request before anything changes; the target of a publish still
  // waiting for its picture is kept. Otherwise that publish ends: this request owns the target now.
  if (chosen.empty()) throw platform::VbError(kCancelSelected, "Cancel was selected.");
  app_.get<frmSaveLogo>().EndWaitingPublish();

  // The typed extension always gives way to the format's.
  app_.state.strPublishTarget = chosen;
  // Only the file name's own extension is replaced: a dot in a folder name alone would send the
  // picture into another folder, so such a name fails as a name without any dot does.
  const std::size_t dot = platform::instrRev(chosen, ".");
  if (dot == 0 || dot < platform::instrRev(chosen, "/")) throw platform::VbError(platform::vbInvalidProcedureCall);
  app_.state.strPublishTarget = platform::left(chosen, dot) + fields.at(2);
  strPublishFormat = fields[2];
  awaitPicture(strPublishFormat);
  strPublishRequest = arguments;

  const std::string& appPath = app_.state.AppPath;
  const std::string input = appPath + "/bin/test.xml";
  const std::string inputTwin = appPath + "/bin/test.txt";
  if (platform::fileExists(input)) platform::deleteFile(input);
  // A picture an earlier request left behind would be taken for this logo's.
  const std::string output = appPath + "/bin/test.png";
  if (platform::fileExists(output)) platform::deleteFile(output);
  // The logo's XML in the encoding it declares, as the generator reads it.
  platform::writeXmlText(inputTwin, fields[0]);
  platform::copyFile(inputTwin, input, true);

  // One argument: input, output, mode and numbers joined by commas, quoted so that nothing the editor
  // sends can add arguments of its own.
  const std::string width = platform::decimalText(sngMovieWidth);
  const std::string height = platform::decimalText(sngMovieHeight);
  const std::string files = input + "," + output + ",";
  std::string generatorArgument;
  if (last == 3) generatorArgument = files + "dpi," + fields[1] + "," + fields[1] + "," + width + "," + height;
  if (last == 6) generatorArgument = files + "size," + fields[3] + "," + fields[4] + "," + width + "," + height;

  frmWait& busy = app_.get<frmWait>();
  busy.show(false, this);
  try {
    if (generatorArgument.empty()) throw platform::VbError(platform::vbInvalidProcedureCall);
    const std::string commandLine =
        platform::quotePath(appPath + "/ImageGen") + " " + platform::quotePath(generatorArgument);
    platform::ProcessOptions hidden;
    generator_ = platform::startProcess(commandLine, hidden);
    if (!generator_) throw platform::VbError(platform::vbFileNotFound);
  } catch (...) {
    // Nothing will make the picture: the busy window would otherwise wait for ever.
    busy.unload();
    throw;
  }
  timer("Timer2").setEnabled(true);
  timer("Timer2").setInterval(kFirstPollMs);
}

void frmMain::StopImageGen() {
  if (loaded()) timer("Timer2").setEnabled(false);
  if (generator_) generator_->terminate();
  generator_.reset();
}

void frmMain::Timer2_Timer() {
  constexpr const char* kTag = "frmMain\\Timer2_Timer";
  const std::string target = app_.state.strPublishTarget;
  std::string picture = app_.state.AppPath + "/bin/test.png";
  bool found = false;
  logAndLeave(app_, kTag, [&] {
    platform::Timer& poll = timer("Timer2");
    if (!platform::fileExists(picture)) {
      poll.setInterval(kNextPollMs);  // no time limit: the generator may take as long as it needs
      return;
    }
    found = true;
    poll.setEnabled(false);
    generator_.reset();  // reaped once it has ended
  });
  // Once the picture is found, any failure ends the publish: nothing else would close the busy window.
  if (!found) return;
  publishMadePicture(target, kTag, [&](std::string& made) {
    bool done = false;
    if (strPublishFormat == "bmp") {
      done = ConvertToBmp(made, picture);
    } else if (strPublishFormat == "png") {
      done = ConvertImageWithSize(made, picture);
    } else if (strPublishFormat == "pdf") {
      done = ConvertDpiToPdf(made, picture);
    } else if (strPublishFormat == "jpg") {
      done = ConvertToJpg(made, picture);
    } else if (strPublishFormat == "tiff") {
      done = ConvertToTiff(made, picture);
    }
    if (!done) {
      throw platform::VbError(platform::vbInvalidProcedureCall, "No conversion for the format " + strPublishFormat);
    }
    // The picture is used up either way; one left behind is not this publish's failure.
    logAndLeave(app_, kTag, [&] { platform::deleteFile(picture); });
  });
}

}  // namespace emblemora

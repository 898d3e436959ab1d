#include "vector/svg_to_image.h"

#include <functional>
#include <optional>

#include "common/busy_windows.h"
#include "common/error_log.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/image_magick.h"
#include "platform/process.h"
#include "vector/rendered_picture.h"
#include "vector/svg_tool_commands.h"

namespace emblemora {
namespace {

// How long one tick of the busy window waits for the tool before the loop gets control back.
constexpr int kToolPollMs = 100;
// A renderer's output that is missing or locked once the renderer has ended is tried again a few
// times; it will not appear later, so the operation then gives up and logs.
constexpr int kBatikRetries = 3;
constexpr int kBatikRetryPauseMs = 500;

platform::ChildProcess startTool(const std::string& commandLine) {
  platform::ProcessOptions hidden;
  std::optional<platform::ChildProcess> tool = platform::startProcess(commandLine, hidden);
  if (!tool) throw platform::VbError(platform::vbFileNotFound);
  return *tool;
}

// Shows the busy window modally until the tool has ended: each of its one-second ticks looks at the
// tool, and the tick after the tool's end closes the window.
void waitInBusyWindow(App& app, platform::ChildProcess& tool, std::int16_t seconds) {
  frmWait& busy = app.get<frmWait>();
  busy.inttime = seconds;
  busy.load();
  platform::Timer& tick = busy.timer("Timer1");
  const std::function<void()> counting = tick.onTick;
  tick.onTick = [&busy, &tool, counting] {
    if (counting) counting();
    if (tool.waitFor(kToolPollMs)) busy.unload();
  };
  // The timer is looked up again afterwards: a reload of the window meanwhile replaces its timers.
  struct RestoreTick {
    frmWait& busy;
    std::function<void()> handler;
    ~RestoreTick() {
      if (busy.loaded()) busy.timer("Timer1").onTick = handler;
    }
  } restore{busy, counting};
  busy.show(true, nullptr);
}

// ImageMagick's object interface converting one picture file into another, as its convert program
// does: the output's type follows its name. The result is not examined.
void imageMagickConvert(App& app, const std::string& input, const std::string& output) {
  platform::ProcessOptions options;
  options.workingFolder = platform::parentFolder(input);  // where convert finds the input by its literal name
  std::optional<platform::ChildProcess> convert = platform::startProcess(
      platform::quotePath(app.state.AppPath + "/bin/convert") + " " + platform::quotePath(input) + " " +
          platform::quotePath(platform::magickOutputName(output)),
      options);
  if (!convert) throw platform::VbError(platform::vbCantCreateObject);
  convert->wait();
}

// Runs one step of the Batik road; a step failing for a file that is missing or in use runs again
// after a pause, and the busy window starts counting anew.
void retryWhileFileBusy(App& app, const std::function<void()>& body) {
  for (int retry = 0;; ++retry) {
    try {
      body();
      return;
    } catch (const platform::VbError& error) {
      const bool fileBusy = error.number() == platform::vbFileNotFound || error.number() == platform::vbPermissionDenied;
      if (!fileBusy || retry == kBatikRetries) throw;
      frmWait& busy = app.get<frmWait>();
      busy.intPrgBar = 0;
      busy.inttime = 2;
      app.ui().sleep(kBatikRetryPauseMs);
    }
  }
}

// A TIFF lies in the working folder under both of its extensions (the shim beside the program links
// the one Batik writes to the other); once the picture is delivered, neither stays behind.
void removeTiffTwin(App& app, const std::string& name) {
  for (const char* extension : {".tif", ".tiff"}) {
    const std::string twin = app.state.AppPath + "/working/" + name + extension;
    if (platform::fileExists(twin)) platform::deleteFile(twin);
  }
}

}  // namespace

clsSVGToImage::clsSVGToImage(App& app) : app_(app) {}

void clsSVGToImage::UseBatik(const std::string& destination, const std::string& format, const std::string& third,
                             const std::string& width, const std::string& height, const std::string& name) {
  (void)third;
  logAndLeave(app_, "clsSVGToImage\\useBatik", [&] {
    auto step = [this](const std::function<void()>& body) { retryWhileFileBusy(app_, body); };

    const svg_tools::BatikOutput output = svg_tools::batikOutput(format);
    const std::string commandLine = svg_tools::BatikCommandLine(app_, output.type, width, height, name);
    std::optional<platform::ChildProcess> tool;
    step([&] { tool = startTool(commandLine); });
    app_.get<frmGatherInformation>().unload();
    waitInBusyWindow(app_, *tool, 13);

    const std::string working = app_.state.AppPath + "/working/" + name + "." + output.extension;
    const std::string finished = destination + "/" + name;
    // Batik may end well and leave nothing, an empty file or no picture: that render failed.
    step([&] { requireRenderedPicture(working); });
    if (format != "gif") {
      step([&] { platform::copyFile(working, finished); });
      step([&] { platform::deleteFile(working); });
      if (output.type == "tiff") removeTiffTwin(app_, name);
    } else {
      // The name carries no extension, so the GIF type is named for ImageMagick.
      step([&] { imageMagickConvert(app_, working, "gif:" + finished); });
    }
    step([&] { platform::deleteFile(app_.state.AppPath + "/" + name + ".svg"); });
    app_.get<frmWait>().unload();
  });
}

void clsSVGToImage::UseInkSpace(const std::string& destination, const std::string& format, const std::string& third,
                                const std::string& width, const std::string& height, const std::string& name) {
  (void)third;
  logAndLeave(app_, "clsSVGToImage\\UseInkSpace", [&] {
    platform::ChildProcess tool = startTool(svg_tools::InkscapeCommandLine(app_, format, width, height, name));
    app_.get<frmGatherInformation>().unload();
    waitInBusyWindow(app_, tool, 6);

    const std::string working = app_.state.AppPath + "/working/" + name + "." + format;
    platform::copyFile(working, destination + "/" + name);
    platform::deleteFile(app_.state.AppPath + "/" + name + ".svg");
    platform::deleteFile(working);
  });
}

}  // namespace emblemora

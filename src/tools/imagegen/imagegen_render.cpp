#include "tools/imagegen/imagegen_render.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "platform/process.h"
#include "platform/xml.h"
#include "vector/rendered_picture.h"
#include "vector/svg_tool_commands.h"
#include "vector/xml_to_svg.h"

namespace imagegen {
namespace {

namespace fs = std::filesystem;

// The intermediate files of one run, removed whatever happens: several runs may share the folder.
struct WorkFiles {
  std::string svg;
  std::string rendered;
  ~WorkFiles() {
    std::error_code ignored;
    fs::remove(svg, ignored);
    fs::remove(rendered, ignored);
  }
};

// The logo's XML, read in the encoding it declares, as the host writes it.
std::string readLogo(const std::string& path) {
  platform::XmlDocument logo;
  if (!logo.load(path)) throw std::runtime_error("cannot read the logo " + path + ": missing or not well-formed XML");
  return logo.xml();
}

// The host polls for the output and converts it as soon as it exists, so it must appear whole:
// written beside it under another name, then renamed.
void putInPlace(const std::string& picture, const std::string& output) {
  const std::string partial = output + ".part";
  std::error_code error;
  fs::copy_file(picture, partial, fs::copy_options::overwrite_existing, error);
  if (!error) fs::rename(partial, output, error);
  if (error) {
    fs::remove(partial, error);
    throw std::runtime_error("cannot write " + output + ": " + error.message());
  }
}

}  // namespace

void renderLogo(emblemora::App& app, const Request& request) {
  const std::string& appPath = app.state.AppPath;
  const std::string name = "imagegen-" + std::to_string(::getpid());
  WorkFiles files{appPath + "/" + name + ".svg", appPath + "/working/" + name + ".png"};

  emblemora::clsXMLToSVG converter(app);
  converter.SetStage(readLogo(request.input), appPath + "/", "", name);
  if (!converter.CreateSVG()) {
    throw std::runtime_error("nothing in the logo could be drawn (the reasons are in " + appPath + "/Error.log)");
  }

  std::error_code ignored;
  fs::create_directories(appPath + "/working", ignored);
  const std::string commandLine = emblemora::svg_tools::BatikCommandLine(
      app, "png", std::to_string(request.width), std::to_string(request.height), name);
  std::optional<platform::ChildProcess> batik = platform::startProcess(commandLine);
  if (!batik) throw std::runtime_error("cannot start Batik: " + commandLine);
  const int exitCode = batik->wait();
  if (!emblemora::isRenderedPicture(files.rendered)) {
    throw std::runtime_error("Batik ended with code " + std::to_string(exitCode) + " and left no picture");
  }
  putInPlace(files.rendered, request.output);
}

}  // namespace imagegen

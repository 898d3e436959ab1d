/*
 * Builds the Batik and Inkscape command lines from AppPath, a file name and the caller's type,
 * width and height. Paths go through quotePath, and values placed bare on the line go through
 * singleArgument.
 */
#include "vector/svg_tool_commands.h"

#include "platform/errors.h"
#include "platform/process.h"

namespace emblemora::svg_tools {
namespace {

// A value the tool takes as one argument must not become several.
const std::string& singleArgument(const std::string& value) {
  // A blank, tab or double quote is refused, so a width such as "300 -x" cannot add an option; any
  // other value is returned unchanged.
  if (value.find_first_of(" \t\"") != std::string::npos) {
    throw platform::VbError(platform::vbInvalidProcedureCall, "Not a single command-line argument: " + value);
  }
  return value;
}

}  // namespace

BatikOutput batikOutput(const std::string& format) {
  if (format == "gif") return {"jpg", "jpg"};
  if (format == "tif") return {"tiff", "tif"};
  // Any other format serves as both type and extension; for example, "png" gives image/png and a
  // .png file.
  return {format, format};
}

std::string BatikCommandLine(App& app, const std::string& type, const std::string& width, const std::string& height,
                             const std::string& name) {
  const std::string& appPath = app.state.AppPath;
  std::string line = platform::quotePath(appPath + "/batik/bin/java") + " -jar " +
                     platform::quotePath(appPath + "/batik/batik-rasterizer.jar") + " " + " -d " +
                     platform::quotePath(appPath + "/working") + "  -m image/" + singleArgument(type) + " " +
                     platform::quotePath(appPath + "/" + name + ".svg") + " -w " + singleArgument(width) + " -h " +
                     singleArgument(height);
  // TIFF has no transparency to fall back on: an opaque white background.
  if (type == "tiff") line += std::string(" -bg ") + "255.255.255.255";
  // For type png, width 400 and height 300, the line ends with -m image/png, the quoted SVG path,
  // then -w 400 -h 300 -q .99 -dpi 300.
  return line + " -q .99 -dpi 300";
}

std::string InkscapeCommandLine(App& app, const std::string& format, const std::string& width,
                                const std::string& height, const std::string& name) {
  const std::string& appPath = app.state.AppPath;
  // Width and height are glued to their options, as in -w400 -h300. format is not checked here and
  // ends up inside the quoted output path.
  return platform::quotePath(appPath + "/inkscape/inkscape") + " " + platform::quotePath(appPath + "/" + name + ".svg") +
         " --export-text-to-path=t --export-eps=" + platform::quotePath(appPath + "/working/" + name + "." + format) +
         " -w" + singleArgument(width) + " -h" + singleArgument(height);
}

}  // namespace emblemora::svg_tools

// The command lines that start the outside renderers beside the program, exactly as they are run.
#pragma once

#include <string>

#include "common/app.h"

namespace emblemora::svg_tools {

// What Batik is asked for and what it writes, by the requested format ("gif" renders a JPEG that
// ImageMagick turns into the GIF; "tif" is the TIFF type under its short extension).
struct BatikOutput {
  std::string type;       // after "image/" on the command line
  std::string extension;  // of the file Batik writes into AppPath/working
};
BatikOutput batikOutput(const std::string& format);

// The rasterizer renders AppPath/`name`.svg into AppPath/working. A width, height or type that would
// split into arguments of its own (a blank, a tab or a double quote) is refused with error 5, a path
// holding a double quote with error 52.
std::string BatikCommandLine(App& app, const std::string& type, const std::string& width, const std::string& height,
                             const std::string& name);
// Inkscape exports AppPath/`name`.svg as AppPath/working/`name`.`format`, text turned into paths.
std::string InkscapeCommandLine(App& app, const std::string& format, const std::string& width,
                                const std::string& height, const std::string& name);

}  // namespace emblemora::svg_tools

// The logo drawn as the image generator's PNG: the logo XML through the XML-to-SVG conversion, the
// SVG through Batik, the picture put in place only once it is whole.
#pragma once

#include "common/app.h"
#include "tools/imagegen/imagegen_request.h"

namespace imagegen {

// Writes request.output, or nothing at all. Throws std::runtime_error saying why nothing was made.
// Shapes and clip-art are read from the program folder's "Shapes/Graphics/" and "cliparts/".
void renderLogo(emblemora::App& app, const Request& request);

}  // namespace imagegen

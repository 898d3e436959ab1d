// Renders the SVG file the converter wrote (AppPath/name.svg) with the outside tools beside the program:
// a picture through the Batik rasterizer, or EPS with its text as paths through Inkscape. Each call
// starts the tool, waits in the modal busy window until the tool has ended, then moves the result
// to the destination folder as `name` (no extension of its own) and removes the intermediate files.
#pragma once

#include <string>

#include "common/app.h"

namespace emblemora {

class clsSVGToImage {
 public:
  explicit clsSVGToImage(App& app);

  // `format` picks the picture type ("gif" is made from a JPEG by ImageMagick); `third` is not used;
  // `width` and `height` go to the tool unchanged.
  void UseBatik(const std::string& destination, const std::string& format, const std::string& third,
                const std::string& width, const std::string& height, const std::string& name);
  // `format` is the extension of the EPS file the tool writes.
  void UseInkSpace(const std::string& destination, const std::string& format, const std::string& third,
                   const std::string& width, const std::string& height, const std::string& name);

 private:
  App& app_;
};

}  // namespace emblemora

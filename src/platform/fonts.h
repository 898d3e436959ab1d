// Installed scalable fonts: where they live and the face name inside a font file (FreeType).
#pragma once

#include <string>

#include "platform/system_info.h"

namespace platform {

// The folder of installed TrueType fonts, standing in for the Windows fonts folder: the folder named
// by the environment variable EMBLEMORA_FONTS when it is set, otherwise /usr/share/fonts/truetype.
// Debian keeps its fonts in subfolders of it, one per package.
std::string systemFontsFolder(SystemInfo& system);

// The style of a font file's face: its subfamily name as Windows reads it ("Regular", "Bold",
// "Oblique", ...) and FreeType's reading of its weight and slant.
struct FontStyle {
  std::string name;
  bool bold = false;
  bool italic = false;
};

// Reads face names from font files. One FreeType library for the object's life.
class FontFaceReader {
 public:
  FontFaceReader();
  ~FontFaceReader();
  FontFaceReader(const FontFaceReader&) = delete;
  FontFaceReader& operator=(const FontFaceReader&) = delete;

  // The family (face) name of the first face in the font file; "" when the file is no readable font.
  std::string faceName(const std::string& path) const;
  // The style of the first face in the font file; an empty name when the file is no readable font.
  FontStyle style(const std::string& path) const;

 private:
  void* library_ = nullptr;  // FT_Library, kept out of this header
};

}  // namespace platform

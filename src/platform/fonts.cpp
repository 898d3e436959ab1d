/*
 * Reads family and style names from font files through FreeType and locates the installed fonts
 * folder. faceName and style each open the file's first face with the shared library, look for a
 * Microsoft-platform Unicode name record, and fall back to FreeType's own family or style string
 * when none exists. Name records are stored as big-endian UTF-16, so they pass through
 * utf16beToUtf8 and appendUtf8 before being returned. An empty answer stands for a file that could
 * not be read.
 */
#include "platform/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

namespace platform {
namespace {

// Name ID 1 is the family name and 2 the subfamily name; 0x409 is the US English language ID.
constexpr FT_UShort kFamilyNameId = 1;
constexpr FT_UShort kSubfamilyNameId = 2;
constexpr FT_UShort kEnglishUnitedStates = 0x409;

// Encodes one code point as UTF-8 in one to four bytes. For example, 0xE9 becomes 0xC3 0xA9:
// 0xC0|(0xE9>>6) and 0x80|(0xE9&0x3F).
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string utf16beToUtf8(const FT_Byte* bytes, FT_UInt length) {
  std::string out;
  // Stepping by two while i + 1 < length drops an odd trailing byte.
  for (FT_UInt i = 0; i + 1 < length; i += 2) {
    char32_t unit = static_cast<char32_t>(bytes[i] << 8 | bytes[i + 1]);
    // A high surrogate is merged with the next unit only when two more bytes follow. For example,
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
      char32_t low = static_cast<char32_t>(bytes[i + 2] << 8 | bytes[i + 3]);
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    appendUtf8(out, unit);
  }
  return out;
}

// A name as Windows reads it: the Unicode record of the name table, US English first.
std::string windowsName(FT_Face face, FT_UShort nameId) {
  std::string anyLanguage;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
    if (name.platform_id != TT_PLATFORM_MICROSOFT || name.name_id != nameId) continue;
    // Both accepted encoding IDs are decoded as UTF-16 units.
    if (name.encoding_id != TT_MS_ID_UNICODE_CS && name.encoding_id != TT_MS_ID_UCS_4) continue;
    std::string text = utf16beToUtf8(name.string, name.string_len);
    if (name.language_id == kEnglishUnitedStates) return text;
    // Only the first non-US-English match is kept, so the table's order decides which one wins.
    if (anyLanguage.empty()) anyLanguage = text;
  }
  return anyLanguage;
}

}  // namespace

std::string systemFontsFolder(SystemInfo& system) {
  std::string configured = system.environment("EMBLEMORA_FONTS");
  return configured.empty() ? std::string("/usr/share/fonts/truetype") : configured;
}

FontFaceReader::FontFaceReader() {
  FT_Library library = nullptr;
  // Without a library every name reads as "": the caller treats that as an unreadable font.
  if (FT_Init_FreeType(&library) == 0) library_ = library;
}

FontFaceReader::~FontFaceReader() {
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::string FontFaceReader::faceName(const std::string& path) const {
  if (!library_) return "";
  FT_Face face = nullptr;
  // Face index 0: only the first face of a collection is read. An open failure yields "".
  if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &face) != 0) return "";
  std::string name = windowsName(face, kFamilyNameId);
  // Fonts without a Windows name record: FreeType's own reading of the family.
  if (name.empty() && face->family_name) name = face->family_name;
  FT_Done_Face(face);
  return name;
}

FontStyle FontFaceReader::style(const std::string& path) const {
  FontStyle style;
  if (!library_) return style;
  FT_Face face = nullptr;
  if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &face) != 0) return style;
  style.name = windowsName(face, kSubfamilyNameId);
  if (style.name.empty() && face->style_name) style.name = face->style_name;
  // Bold and italic come from FreeType's style flags, not from the subfamily text.
  style.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  style.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  FT_Done_Face(face);
  return style;
}

}  // namespace platform

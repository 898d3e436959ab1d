/*
 * Converts between the program's UTF-8 strings and Windows-1252 bytes on disk, and reads, writes
 * and appends whole files through those conversions. Bytes below 0x80 and from 0xA0 to 0xFF stand
 * for the same code point; kHighControls alone maps 0x80..0x9F, in both directions. Text is
 * encoded before any file is opened, so a character the page lacks throws with the file untouched.
 */
#include "platform/ansi_text.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/errors.h"
#include "platform/files.h"

namespace platform {
namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; the rest of the page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t decodeUtf8(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  // The lead byte gives the count of continuation bytes: 0xC3 gives 1, 0xE2 gives 2, while a stray
  // continuation byte or one from 0xF8 up gives -1 and throws.
  int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
    if (extra != 0) throw VbError(vbInvalidProcedureCall, "Text is not valid UTF-8");
  }
  // Only the lead's payload bits are kept: for 0xC3 0xA9, 0xC3 & 0x1F is 0x03, and the loop makes
  // (0x03 << 6) | 0x29 = 0xE9.
  char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) throw VbError(vbInvalidProcedureCall, "Text is not valid UTF-8");
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // The caller's index moves past the whole sequence, so its loop resumes at the next character.
  i += extra + 1;
  return code;
}

void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void appendBytes(const std::string& path, const std::string& bytes) {
  requireValidPath(path);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  // A missing parent folder is told apart from one that exists but refuses the file.
  if (!out) throw VbError(folderExists(parentFolder(path)) ? vbPermissionDenied : vbPathNotFound);
  out << bytes;
  if (!out.flush()) throw VbError(vbPathFileAccessError);
}

}  // namespace

std::string toAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t code = decodeUtf8(utf8, i);
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      out += static_cast<char>(code);
      continue;
    }
    bool found = false;
    for (std::size_t k = 0; k < kHighControls.size(); ++k) {
      if (kHighControls[k] == code) {
        // The table index is the byte's offset from 0x80: U+20AC sits at index 0 and becomes byte
        // 0x80.
        out += static_cast<char>(0x80 + k);
        found = true;
        break;
      }
    }
    if (!found) throw VbError(vbInvalidProcedureCall, "Character outside the ANSI code page");
  }
  return out;
}

std::string fromAnsi(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) {
    auto byte = static_cast<unsigned char>(c);
    appendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t(byte));
  }
  return out;
}

std::string readAnsiFile(const std::string& path) {
  requireValidPath(path);
  std::ifstream in(path, std::ios::binary);
  // An open failure on an existing file counts as refused access, otherwise as a missing file.
  if (!in) throw VbError(fileExists(path) ? vbPermissionDenied : vbFileNotFound);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return fromAnsi(bytes);
}

void writeAnsiFile(const std::string& path, std::string_view utf8) {
  writeFileAtomically(path, toAnsi(utf8));
}

void appendAnsiFile(const std::string& path, std::string_view utf8) {
  appendBytes(path, toAnsi(utf8));
}

std::string_view nextLine(std::string_view& text) {
  std::size_t end = text.find_first_of("\r\n");
  std::string_view line = text.substr(0, end);
  if (end == std::string_view::npos) {
    text = {};
  } else {
    // CR LF counts as one break, a lone CR or LF as one each: for "a\r\nb" the line is "a" and "b"
    // is left.
    std::size_t skip = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    text.remove_prefix(end + skip);
  }
  return line;
}

}  // namespace platform

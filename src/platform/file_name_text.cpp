#include "platform/file_name_text.h"

#include <langinfo.h>

#include <algorithm>
#include <optional>

#include "platform/charset_converter.h"
#include "platform/text.h"

namespace platform {
namespace {

// A byte kept as it is stands as U+EF00 plus the byte: a private-use character no keyboard types.
constexpr char32_t kByteBase = 0xEF00;
constexpr std::size_t kLongestCharacter = 4;

bool isByteStandIn(char32_t code) { return code >= kByteBase && code <= kByteBase + 0xFF; }

// The characters of XML 1.0.
bool xmlHolds(char32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

struct Character {
  char32_t code = 0;
  std::size_t length = 0;  // 0: no well-formed character starts there
};

// The well-formed UTF-8 character at the start of `text`: not cut short, not written longer than
// needed, no surrogate, nothing above U+10FFFF.
Character firstCharacter(std::string_view text) {
  if (text.empty()) return {};
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || text.size() < length) return {};
  char32_t code = lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return {};
    code = (code << 6) | (byte(k) & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

void appendByteStandIn(std::string& text, char byte) {
  const char32_t code = kByteBase + static_cast<unsigned char>(byte);
  text += static_cast<char>(0xE0 | (code >> 12));
  text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  text += static_cast<char>(0x80 | (code & 0x3F));
}

bool isUtf8Charset(const std::string& charset) {
  const std::string name = lcase(charset);
  return name == "utf-8" || name == "utf8";
}

// The character set of file names: the locale's, but UTF-8 where the locale knows ASCII alone.
std::string fileNameCharset() {
  const char* codeset = ::nl_langinfo(CODESET);
  const std::string name = codeset ? codeset : "";
  if (name.empty() || name == "ANSI_X3.4-1968" || lcase(name) == "ascii") return "UTF-8";
  return CharsetConverter("UTF-8", name).valid() ? name : "UTF-8";
}

// Appends the first character of `name` as text, or its bytes as stand-ins where XML cannot hold
// it; answers how many bytes it took (0: no character of the character set starts there).
std::size_t appendFirstCharacter(CharsetConverter& decoder, std::string_view name, std::string& text) {
  for (std::size_t n = 1; n <= std::min(kLongestCharacter, name.size()); ++n) {
    std::string converted;
    decoder.reset();
    if (decoder.convert(name.substr(0, n), converted) != CharsetConverter::kAllConverted) continue;
    const Character character = firstCharacter(converted);
    if (character.length == converted.size() && xmlHolds(character.code) && !isByteStandIn(character.code)) {
      text += converted;
    } else {
      for (char byte : name.substr(0, n)) appendByteStandIn(text, byte);
    }
    return n;
  }
  return 0;
}

// The name in `charset`; nothing when a character of the text has no place in it.
std::optional<std::string> nameIn(const std::string& charset, std::string_view text) {
  CharsetConverter encoder(charset, "UTF-8");
  const bool asItStands = isUtf8Charset(charset);
  std::string name, run;
  auto flush = [&] {
    bool converted = true;
    if (asItStands) {
      name += run;
    } else {
      converted = encoder.convert(run, name) == CharsetConverter::kAllConverted;
    }
    run.clear();
    return converted;
  };
  for (std::size_t at = 0; at < text.size();) {
    const Character character = firstCharacter(text.substr(at));
    if (character.length > 0 && isByteStandIn(character.code)) {
      if (!flush()) return std::nullopt;
      name += static_cast<char>(character.code - kByteBase);
    } else {
      run += text.substr(at, std::max<std::size_t>(character.length, 1));
    }
    at += std::max<std::size_t>(character.length, 1);
  }
  if (!flush()) return std::nullopt;
  return name;
}

}  // namespace

std::string fileNameAsText(std::string_view name) {
  CharsetConverter decoder("UTF-8", fileNameCharset());
  std::string text;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t taken = appendFirstCharacter(decoder, name.substr(at), text);
    if (taken == 0) appendByteStandIn(text, name[at]);
    at += std::max<std::size_t>(taken, 1);
  }
  return text;
}

std::string fileNameOfText(std::string_view text) {
  if (std::optional<std::string> name = nameIn(fileNameCharset(), text)) return *name;
  return *nameIn("UTF-8", text);
}

bool isUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Character character = firstCharacter(text.substr(at));
    if (character.length == 0) return false;
    at += character.length;
  }
  return true;
}

}  // namespace platform

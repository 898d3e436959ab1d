/*
 * Converts between the program's UTF-8 and the encoding an XML declaration names, without a
 * parser. On load, decodeDeclaredEncoding decodes only ASCII-compatible named encodings and leaves
 * byte-order marks and wide encodings to the parser. On save, encodeDeclaredEncoding has
 * DocumentStretches cut the serialised text into consecutive stretches and converts each one. A
 * character the encoding lacks becomes a numeric reference only in a stretch of text or attribute
 * value, and anywhere else it throws error 5.
 */
#include "platform/xml_encoding.h"

#include <vector>

#include "platform/charset_converter.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr std::size_t kAllConverted = CharsetConverter::kAllConverted;

// The name is compared without case, and an empty name, meaning no declaration, counts as UTF-8.
bool namesUtf8(const std::string& encoding) {
  const std::string name = lcase(encoding);
  return name.empty() || name == "utf-8" || name == "utf8";
}

// Encodings whose bytes are not ASCII-compatible: the parser finds them by their first bytes.
bool isWide(const std::string& encoding) {
  const std::string name = lcase(encoding);
  return startsWith(name, "utf-16") || startsWith(name, "utf-32") || startsWith(name, "ucs-") ||
         startsWith(name, "utf16") || startsWith(name, "utf32");
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A stretch of the serialised document, and whether a character reference may stand in it.
struct Stretch {
  // A view into the document given to DocumentStretches, so that text must outlive the stretches.
  std::string_view text;
  bool referencesAllowed;
};

class DocumentStretches {
 public:
  explicit DocumentStretches(std::string_view document) : doc_(document) {}

  // Scans once from left to right, and each branch returns the position just past its construct.
  // The stretches therefore join back into the document exactly, with empty ones skipped, and an
  // unterminated construct runs to the end.
  std::vector<Stretch> split() {
    std::size_t at = 0;
    while (at < doc_.size()) {
      if (doc_[at] != '<') {
        const std::size_t end = std::min(doc_.find('<', at), doc_.size());
        add(at, end, true);
        at = end;
      } else if (startsAt(at, "<!--")) {
        at = addMarkup(at, endOf(at + 4, "-->"));
      } else if (startsAt(at, "<![CDATA[")) {
        at = addMarkup(at, endOf(at + 9, "]]>"));
      } else if (startsAt(at, "<?")) {
        at = addMarkup(at, endOf(at + 2, "?>"));
      } else if (startsAt(at, "<!")) {
        at = addMarkup(at, doctypeEnd(at));
      } else {
        at = addTag(at);
      }
    }
    return stretches_;
  }

 private:
  bool startsAt(std::size_t at, std::string_view marker) const { return doc_.substr(at, marker.size()) == marker; }

  std::size_t endOf(std::size_t from, std::string_view marker) const {
    const std::size_t found = doc_.find(marker, from);
    return found == std::string_view::npos ? doc_.size() : found + marker.size();
  }

  void add(std::size_t from, std::size_t to, bool referencesAllowed) {
    if (to > from) stretches_.push_back({doc_.substr(from, to - from), referencesAllowed});
  }

  std::size_t addMarkup(std::size_t from, std::size_t to) {
    add(from, to, false);
    return to;
  }

  // The DOCTYPE ends at the first ">" outside its internal subset, quotes and comments.
  std::size_t doctypeEnd(std::size_t from) const {
    int depth = 0;
    for (std::size_t at = from + 2; at < doc_.size(); ++at) {
      const char c = doc_[at];
      if (startsAt(at, "<!--")) {
        // One less than the position after "-->", because the loop's ++at moves past it.
        at = endOf(at + 4, "-->") - 1;
      } else if (c == '"' || c == '\'') {
        // An unclosed quote jumps to the last character, so the loop ends and the DOCTYPE runs to
        // the end.
        at = std::min(doc_.find(c, at + 1), doc_.size() - 1);
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        --depth;
      } else if (c == '>' && depth <= 0) {
        return at + 1;
      }
    }
    return doc_.size();
  }

  // A start or end tag: its names are markup, its attribute values text.
  std::size_t addTag(std::size_t from) {
    std::size_t markupStart = from;
    for (std::size_t at = from + 1; at < doc_.size(); ++at) {
      const char c = doc_[at];
      if (c == '"' || c == '\'') {
        add(markupStart, at + 1, false);
        const std::size_t close = std::min(doc_.find(c, at + 1), doc_.size());
        add(at + 1, close, true);
        markupStart = close;
        at = close;
      } else if (c == '>') {
        return addMarkup(markupStart, at + 1);
      }
    }
    return addMarkup(markupStart, doc_.size());
  }

  std::string_view doc_;
  std::vector<Stretch> stretches_;
};

// The code point of the UTF-8 sequence at the start of `text`, and its length; error 5 when invalid.
char32_t leadingCharacter(std::string_view text, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[0]);
  // The lead byte's high bits give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
  // 11110xxx is 4. Any other lead byte gives 0.
  length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || length > text.size()) throw VbError(vbInvalidProcedureCall, "The document is not valid UTF-8");
  // 0x7F >> length keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07. For "é", C3 A9
  // gives 0x03, and then (0x03 << 6) | 0x29 = 233.
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) throw VbError(vbInvalidProcedureCall, "The document is not valid UTF-8");
    code = (code << 6) | (next & 0x3F);
  }
  return code;
}

}  // namespace

std::string declaredEncoding(std::string_view document) {
  // A UTF-8 byte-order mark is skipped before the declaration is looked for.
  if (startsWith(document, "\xEF\xBB\xBF")) document.remove_prefix(3);
  // A blank must follow "<?xml", so a processing instruction such as "<?xml-stylesheet" is not
  // taken for a declaration.
  if (!startsWith(document, "<?xml") || document.size() < 6 || !isBlank(document[5])) return "";
  const std::string_view declaration = document.substr(0, document.find("?>"));
  std::size_t at = declaration.find("encoding");
  while (at != std::string_view::npos && !isBlank(declaration[at - 1])) at = declaration.find("encoding", at + 1);
  if (at == std::string_view::npos) return "";
  at += 8;
  while (at < declaration.size() && isBlank(declaration[at])) ++at;
  if (at >= declaration.size() || declaration[at] != '=') return "";
  ++at;
  while (at < declaration.size() && isBlank(declaration[at])) ++at;
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return "";
  const std::size_t close = declaration.find(declaration[at], at + 1);
  if (close == std::string_view::npos) return "";
  // The name is answered as written, with its case kept. `encoding='ISO-8859-1'` gives ISO-8859-1.
  return std::string(declaration.substr(at + 1, close - at - 1));
}

std::optional<std::string> decodeDeclaredEncoding(const std::string& bytes) {
  // A NUL in the first two bytes indicates a wide encoding without a byte-order mark, which is
  // left to the parser.
  if (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0')) return std::nullopt;
  if (startsWith(bytes, "\xFE\xFF") || startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xEF\xBB\xBF")) {
    return std::nullopt;
  }
  const std::string encoding = declaredEncoding(bytes);
  if (namesUtf8(encoding) || isWide(encoding)) return std::nullopt;
  CharsetConverter decoder("UTF-8", encoding);
  if (!decoder.valid()) return std::nullopt;
  std::string text;
  // If any byte fails to convert, the whole decode is given up and the parser gets the raw bytes.
  if (decoder.convert(bytes, text) != kAllConverted) return std::nullopt;
  decoder.finish(text);
  return text;
}

bool declaredEncodingIsUtf8(std::string_view document) { return namesUtf8(declaredEncoding(document)); }

// The declaration is read from the UTF-8 text itself, and a document that declares UTF-8 or
// nothing is returned unchanged.
std::string encodeDeclaredEncoding(std::string_view utf8Document) {
  const std::string encoding = declaredEncoding(utf8Document);
  if (namesUtf8(encoding)) return std::string(utf8Document);
  CharsetConverter encoder(encoding, "UTF-8");
  if (!encoder.valid()) throw VbError(vbInvalidProcedureCall, "The declared encoding \"" + encoding + "\" is unknown");
  std::string bytes;
  for (const Stretch& stretch : DocumentStretches(utf8Document).split()) {
    std::string_view rest = stretch.text;
    // convert answers the offset of the first character it could not convert, or kAllConverted.
    // The loop then resumes just after that character. In a text stretch, "é" written as US-ASCII
    // comes out as "&#233;".
    for (std::size_t bad; (bad = encoder.convert(rest, bytes)) != kAllConverted;) {
      std::size_t length = 0;
      const char32_t code = leadingCharacter(rest.substr(bad), length);
      if (!stretch.referencesAllowed) {
        throw VbError(vbInvalidProcedureCall, "A character outside the encoding \"" + encoding +
                                                  "\" stands where XML allows no character reference");
      }
      // The reference is plain ASCII, so only an encoding that lacks those characters fails here.
      if (encoder.convert("&#" + std::to_string(code) + ";", bytes) != kAllConverted) {
        throw VbError(vbInvalidProcedureCall, "The encoding \"" + encoding + "\" cannot hold a character reference");
      }
      rest.remove_prefix(bad + length);
    }
  }
  encoder.finish(bytes);
  return bytes;
}

}  // namespace platform

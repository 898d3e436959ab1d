// Project texts written as the editor wrote them, after a check that needs no document tree: a
// project of hundreds of megabytes costs little more than its own text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/xml.h"
#include "platform/xml_encoding.h"

namespace platform {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' ||
         c == ':' || c == '-' || c == '.';
}

bool isNameStart(char c) {
  return isNameCharacter(c) && c != '-' && c != '.' && !(c >= '0' && c <= '9');
}

// Reads the text from left to right once; every step moves on or answers false.
class WellFormedness {
 public:
  explicit WellFormedness(std::string_view text) : text_(text) {}

  bool check() {
    if (text_.find('\0') != std::string_view::npos) return false;
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
    if (!miscellany(true)) return false;
    if (!startsWith("<") || !element()) return false;
    return miscellany(false) && at_ == text_.size();
  }

 private:
  bool startsWith(std::string_view marker) const { return text_.substr(at_, marker.size()) == marker; }

  bool skipPast(std::string_view marker) {
    const std::size_t end = text_.find(marker, at_);
    if (end == std::string_view::npos) return false;
    at_ = end + marker.size();
    return true;
  }

  void skipBlanks() {
    while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
  }

  // Blanks, comments and processing instructions; before the root also the declaration and DOCTYPE.
  bool miscellany(bool prolog) {
    while (true) {
      skipBlanks();
      if (startsWith("<!--")) {
        if (!skipPast("-->")) return false;
      } else if (startsWith("<?")) {
        if (!skipPast("?>")) return false;
      } else if (prolog && startsWith("<!DOCTYPE")) {
        if (!doctype()) return false;
      } else {
        return true;
      }
    }
  }

  // The DOCTYPE ends at the first ">" outside its internal subset, quotes and comments.
  bool doctype() {
    int depth = 0;
    for (at_ += 9; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (startsWith("<!--")) {
        if (!skipPast("-->")) return false;
        --at_;
      } else if (c == '"' || c == '\'') {
        const std::size_t close = text_.find(c, at_ + 1);
        if (close == std::string_view::npos) return false;
        at_ = close;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        --depth;
      } else if (c == '>' && depth <= 0) {
        ++at_;
        return true;
      }
    }
    return false;
  }

  std::string_view name() {
    const std::size_t start = at_;
    if (at_ >= text_.size() || !isNameStart(text_[at_])) return {};
    while (at_ < text_.size() && isNameCharacter(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  // A start tag at "<": its attributes, then whether it closed itself. False when malformed.
  bool startTag(std::string_view& tagName, bool& empty) {
    ++at_;
    tagName = name();
    if (tagName.empty()) return false;
    while (true) {
      const std::size_t before = at_;
      skipBlanks();
      if (startsWith("/>")) {
        at_ += 2;
        empty = true;
        return true;
      }
      if (startsWith(">")) {
        ++at_;
        empty = false;
        return true;
      }
      if (at_ == before || name().empty()) return false;
      skipBlanks();
      if (!startsWith("=")) return false;
      ++at_;
      skipBlanks();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return false;
      const std::size_t close = text_.find(text_[at_], at_ + 1);
      if (close == std::string_view::npos || text_.substr(at_, close - at_).find('<') != std::string_view::npos) {
        return false;
      }
      at_ = close + 1;
    }
  }

  // The root element and everything in it, with the open elements on a list instead of the stack.
  bool element() {
    std::vector<std::string_view> open;
    do {
      if (startsWith("</")) {
        at_ += 2;
        if (open.empty() || name() != open.back()) return false;
        skipBlanks();
        if (!startsWith(">")) return false;
        ++at_;
        open.pop_back();
      } else if (startsWith("<!--")) {
        if (!skipPast("-->")) return false;
      } else if (startsWith("<![CDATA[")) {
        if (!skipPast("]]>")) return false;
      } else if (startsWith("<?")) {
        if (!skipPast("?>")) return false;
      } else if (startsWith("<")) {
        std::string_view tagName;
        bool empty = false;
        if (!startTag(tagName, empty)) return false;
        if (!empty) open.push_back(tagName);
      } else {
        const std::size_t next = text_.find('<', at_);
        if (next == std::string_view::npos) return false;
        at_ = next;
      }
    } while (!open.empty());
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

bool isWellFormedXml(std::string_view text) { return WellFormedness(text).check(); }

void writeXmlText(const std::string& path, std::string_view utf8Text) {
  if (!isWellFormedXml(utf8Text)) throw VbError(vbInvalidProcedureCall, "The document is not well-formed");
  if (declaredEncodingIsUtf8(utf8Text)) return writeFileAtomically(path, utf8Text);
  writeFileAtomically(path, encodeDeclaredEncoding(utf8Text));
}

}  // namespace platform

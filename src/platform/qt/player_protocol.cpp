/*
 * Joins fields into one line for the player and splits such a line back: backslash, tab, CR and LF
 * inside a field are escaped, so the only bare tabs are field separators.
 */
#include "platform/qt/player_protocol.h"

namespace platform::qt {

std::string encodePlayerLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    for (char c : fields[i]) {
      switch (c) {
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += c;
      }
    }
  }
  return line;
}

std::vector<std::string> decodePlayerLine(const std::string& line) {
  // Starts with one empty field, so an empty line gives one empty field and "a\tb" gives two.
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      char e = line[++i];
      // An escaped backslash, like any unknown escape, yields the character itself.
      fields.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace platform::qt

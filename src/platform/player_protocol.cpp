/*
 * Encodes and decodes one player message line, and splits a byte stream into lines. Encoding
 * escapes backslash, tab, CR and LF, so raw tabs only separate fields and no raw line end remains;
 * decoding reverses it. PlayerLineReader::feed keeps an unfinished line in partial_ across calls
 * and sets skipping_ once that line would outgrow longestLine_.
 */
#include "platform/player_protocol.h"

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
  // Starting with one field makes an empty line one empty field, and "a\t" two fields.
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      char e = line[++i];
      fields.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace platform::qt

namespace platform::qt {

std::vector<std::string> PlayerLineReader::feed(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!skipping_) {
      // Checked before appending, so partial_ never exceeds the limit: with a limit of 10, 6 bytes
      // held and 5 arriving drop the line.
      if (partial_.size() + piece.size() > longestLine_) {
        std::string start = partial_.substr(0, kDroppedStart);
        // start is at most kDroppedStart long and substr clamps its count, so the kept start holds
        // at most kDroppedStart bytes taken from both parts.
        start.append(piece.substr(0, kDroppedStart - start.size()));
        droppedStarts_.push_back(std::move(start));
        partial_.clear();
        partial_.shrink_to_fit();
        skipping_ = true;
        ++dropped_;
      } else {
        partial_.append(piece);
      }
    }
    if (end == std::string_view::npos) break;
    if (!skipping_) {
      if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
      lines.push_back(std::move(partial_));
      partial_.clear();
    }
    // A dropped line ends at its line end, so skipping stops there and the next line is read
    // normally.
    skipping_ = false;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace platform::qt

/*
 * Edits the printer options text line by line: withoutDefault passes each line through demoted,
 * which turns a leading "Default" keyword into "Dest", and keeps the line breaks where they stood.
 * withDefault and withOptions then add one line through withLine, which first ends an unfinished
 * last line.
 */
#include "platform/cups/lpoptions_text.h"

#include <strings.h>

namespace platform::qt::lpoptions {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A line whose first word is "Default" (any case) becomes a "Dest" line; every other line stays.
std::string demoted(const std::string& line) {
  std::size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  const std::string keyword = "Default";
  const std::size_t end = start + keyword.size();
  // The keyword counts only when a blank, a carriage return or the end of the line follows it, so
  // "Defaults x" stays; "  default a x=1" has start 2 and end 9 and becomes "  Dest a x=1".
  if (line.size() < end || ::strncasecmp(line.c_str() + start, keyword.c_str(), keyword.size()) != 0 ||
      (end < line.size() && !isBlank(line[end]) && line[end] != '\r')) {
    return line;
  }
  return line.substr(0, start) + "Dest" + line.substr(end);
}

// The text with a line added after its last one.
std::string withLine(std::string text, const std::string& line) {
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text + line + '\n';
}

}  // namespace

std::string withoutDefault(const std::string& text) {
  std::string result;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    result += demoted(text.substr(at, end - at));
    // A newline goes back only where one was found, so a last line without one stays without one,
    // and empty text stays empty.
    if (end < text.size()) result += '\n';
    at = end + 1;
  }
  return result;
}

std::string withDefault(const std::string& text, const std::string& destination) {
  return withLine(withoutDefault(text), "Default " + destination);
}

std::string withOptions(const std::string& text, const std::string& destination, const Options& options) {
  std::string line = "Dest " + destination;
  for (const auto& [name, value] : options) line += " " + name + "=" + value;
  return withLine(text, line);
}

}  // namespace platform::qt::lpoptions

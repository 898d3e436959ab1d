// Lines exchanged with the outside movie player: TAB-separated fields, one message per line, with
// backslash escapes so that a field may hold tabs, line breaks and backslashes.
#pragma once

#include <string>
#include <vector>

namespace platform::qt {

// One message as a line without its line end.
std::string encodePlayerLine(const std::vector<std::string>& fields);
// The fields of one line (its line end already removed); unknown escapes keep the escaped character.
std::vector<std::string> decodePlayerLine(const std::string& line);

}  // namespace platform::qt

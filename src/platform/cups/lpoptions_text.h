// The user's printer options file as the print system reads it: lines "Dest name[/instance] options"
// and "Default name[/instance] options" (keywords in any case, options adding up line by line, the
// last "Default" line naming the default), comments and every other line kept as they stand. The
// program changes the file by editing its text, so that it knows the exact bytes before it writes them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform::qt::lpoptions {

using Options = std::vector<std::pair<std::string, std::string>>;

// `destination` made the default: every "Default" line becomes a "Dest" line with the same options,
// and a line "Default <destination>" ends the text.
std::string withDefault(const std::string& text, const std::string& destination);
// No default of the user's own: every "Default" line becomes a "Dest" line with the same options.
std::string withoutDefault(const std::string& text);
// The destination's options set to these values: a line "Dest <destination> name=value ..." ends the
// text (a later line's value wins).
std::string withOptions(const std::string& text, const std::string& destination, const Options& options);

}  // namespace platform::qt::lpoptions

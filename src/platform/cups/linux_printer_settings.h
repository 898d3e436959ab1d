// Page settings between the print system's words and a DEVMODE's numbers: the IPP "media" names
// (PWG and the older CUPS names) and "orientation-requested" values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::cups {

inline constexpr std::int16_t kPaperUser = 256;  // a size of its own, not in the table

// The paper number of a media name (case does not count; a ",source" part is ignored);
// kPaperUser for a size the table does not know.
std::int16_t paperSizeOfMedia(const std::string& media);
// The PWG media name of a paper number; nothing for a number the table does not know.
std::optional<std::string> mediaOfPaperSize(std::int16_t paperSize);

// 1 portrait or 2 landscape for an "orientation-requested" value; nothing for none of the four.
std::optional<std::int16_t> orientationOfRequested(const std::string& requested);
// The "orientation-requested" value of 1 or 2; nothing for another number.
std::optional<std::string> requestedOfOrientation(std::int16_t orientation);

}  // namespace platform::cups

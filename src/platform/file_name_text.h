// File names as the text of an XML file, and back. A name is bytes in the character set of the
// user's locale; a file's text is UTF-8 that XML can hold.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The name as text: converted from the locale's character set (UTF-8 under the C locale, as the
// desktop's programs take it). A byte that does not convert, and each byte of a character XML cannot
// hold, becomes the private-use character U+EF00 plus the byte; so do the bytes of a character of
// that range itself. fileNameOfText gives the same bytes back.
std::string fileNameAsText(std::string_view name);
// The name a text of fileNameAsText stands for. A text the locale's character set cannot hold is
// taken as the UTF-8 name it is (a name made under a UTF-8 locale).
std::string fileNameOfText(std::string_view text);

// Whether the text is well-formed UTF-8 throughout.
bool isUtf8(std::string_view text);

}  // namespace platform

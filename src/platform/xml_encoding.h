// XML documents on disk in the encoding their own declaration names; UTF-8 inside the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The encoding named by the XML declaration at the start of `document`; "" when it names none.
std::string declaredEncoding(std::string_view document);

// A file's bytes as UTF-8, decoded from the encoding its declaration names. Nothing when the bytes are
// already UTF-8 or are best left to the parser's own detection (a byte-order mark, an encoding
// the system does not know, bytes the encoding does not hold).
std::optional<std::string> decodeDeclaredEncoding(const std::string& bytes);

// A serialised UTF-8 document as the bytes of the encoding its declaration names (UTF-8 without
// one). A character that encoding cannot hold is written as a character reference where XML allows
// one (text and attribute values); anywhere else (names, comments, CDATA, processing instructions,
// DOCTYPE) it makes the document unwritable: error 5. An encoding the system does not know: error 5.
std::string encodeDeclaredEncoding(std::string_view utf8Document);
// Whether the document is stored as it is: its declaration names UTF-8, or it has none.
bool declaredEncodingIsUtf8(std::string_view document);

}  // namespace platform

// Which files load as pictures: the formats a window's picture control reads (bitmaps, GIF, JPEG,
// icons and cursors, Windows and enhanced metafiles), recognised by their content, not their name.
#pragma once

#include <string>

namespace platform {

// Throws error 53 when the file is missing and error 481 when its content is no picture of those formats.
void checkPictureFile(const std::string& path);

}  // namespace platform

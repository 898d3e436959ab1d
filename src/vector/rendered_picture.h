// What a renderer left behind: a picture, or nothing usable. A renderer can end with success and
// still leave no file, an empty one, or one that holds no picture at all.
#pragma once

#include <string>

namespace emblemora {

// The file begins like one of the picture types the renderers write (PNG, JPEG, TIFF, GIF, BMP, PDF).
bool isRenderedPicture(const std::string& path);

// Throws error 53 when the file is missing, error 481 when it is empty or holds no picture.
void requireRenderedPicture(const std::string& path);

}  // namespace emblemora

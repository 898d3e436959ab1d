// The image generator's one argument, as the host builds it: the logo XML file, the PNG to write,
// then "dpi,R,R,W,H" (a resolution over the editor's size in twips) or "size,w,h,W,H" (pixels).
#pragma once

#include <string>

namespace imagegen {

struct Request {
  std::string input;   // the logo XML
  std::string output;  // the PNG the host polls for
  int width = 0;       // of the picture, in pixels
  int height = 0;
};

// Reads the argument; throws std::invalid_argument saying what is wrong with it.
Request parseRequest(const std::string& argument);

}  // namespace imagegen

// ImageMagick's object interface: a convert run inside the process, on a list of arguments.
#pragma once

#include <string>
#include <vector>

namespace platform {

class ImageMagickObject {
 public:
  // Readies the library (once per process).
  ImageMagickObject();
  // As the convert program with these arguments: input file, one operation with its geometry, output
  // file. Operations: "-resize", "-thumbnail". A file that cannot be read or written, or another
  // operation: VbError (5 for an argument list it does not understand).
  void Convert(const std::vector<std::string>& arguments);
};

}  // namespace platform

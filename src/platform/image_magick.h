// ImageMagick's object interface: a convert run inside the process, on a list of arguments.
#pragma once

#include <string>
#include <vector>

namespace platform {

// An output file name as ImageMagick's convert takes it literally: it reads "%d", "%x" and the like in
// an output name as the frame number and other properties, so every "%" is doubled. An input is read by
// its literal name when convert runs in the input's folder (it looks for the bare name there before it
// takes "[...]" for a frame selection); the program's names are absolute paths, so a leading "-" or a
// "png:" never starts one.
std::string magickOutputName(const std::string& path);

class ImageMagickObject {
 public:
  // Readies the library (once per process).
  ImageMagickObject();
  // As the convert program with these arguments: input file, one operation with its geometry, output
  // file (both names taken literally). Operations: "-resize", "-thumbnail". A file that cannot be read or written, or another
  // operation: VbError (5 for an argument list it does not understand).
  void Convert(const std::vector<std::string>& arguments);
};

}  // namespace platform

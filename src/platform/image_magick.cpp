#include "platform/image_magick.h"

#include <Magick++.h>

#include <mutex>

#include "platform/errors.h"

namespace platform {

ImageMagickObject::ImageMagickObject() {
  static std::once_flag initialised;
  std::call_once(initialised, [] { Magick::InitializeMagick(nullptr); });
}

void ImageMagickObject::Convert(const std::vector<std::string>& arguments) {
  if (arguments.size() != 4) throw VbError(vbInvalidProcedureCall, "Convert takes four arguments");
  const std::string& operation = arguments[1];
  if (operation != "-resize" && operation != "-thumbnail") {
    throw VbError(vbInvalidProcedureCall, "Unsupported operation " + operation);
  }
  try {
    Magick::Image image;
    image.quiet(true);  // warnings do not stop convert either
    image.read(arguments[0]);
    Magick::Geometry geometry(arguments[2]);
    if (operation == "-resize") {
      image.resize(geometry);
    } else {
      image.thumbnail(geometry);
    }
    image.write(arguments[3]);
  } catch (const Magick::Exception& error) {
    throw VbError(vbPathFileAccessError, error.what());
  }
}

}  // namespace platform

#include "platform/image_magick.h"

#include <Magick++.h>

#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace platform {

std::string magickOutputName(const std::string& path) {
  std::string literal;
  literal.reserve(path.size());
  for (char c : path) {
    if (c == '%') literal += '%';
    literal += c;
  }
  return literal;
}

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
  // The files are read and written here and handed over as bytes: ImageMagick never sees their names,
  // so nothing in a name ("%d", "[0]", "png:") is taken for an instruction.
  std::ifstream input(arguments[0], std::ios::binary);
  if (!input) throw VbError(vbFileNotFound, "Cannot read " + arguments[0]);
  const std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  Magick::Blob result;
  try {
    Magick::Image image;
    image.quiet(true);  // warnings do not stop convert either
    image.read(Magick::Blob(bytes.data(), bytes.size()));
    Magick::Geometry geometry(arguments[2]);
    if (operation == "-resize") {
      image.resize(geometry);
    } else {
      image.thumbnail(geometry);
    }
    const std::string& output = arguments[3];
    const std::size_t dot = output.rfind('.');
    if (dot != std::string::npos && output.find('/', dot) == std::string::npos) image.magick(ucase(output.substr(dot + 1)));
    image.write(&result);
  } catch (const Magick::Exception& error) {
    throw VbError(vbPathFileAccessError, error.what());
  }
  writeFileAtomically(arguments[3], std::string_view(static_cast<const char*>(result.data()), result.length()));
}

}  // namespace platform

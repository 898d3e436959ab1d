#include "platform/image_magick.h"

#include <Magick++.h>
#include <locale.h>

#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace platform {
namespace {

// ImageMagick finds a format by its name with the C library's case-insensitive comparison, which
// follows the locale: under a Turkish or Azerbaijani one "GIF" and "TIFF" (a capital I) name no format
// it knows, and a picture is written as nothing at all. Its calls run in the C locale, on this thread.
class CLocaleHere {
 public:
  CLocaleHere() : c_(::newlocale(LC_ALL_MASK, "C", nullptr)), previous_(c_ ? ::uselocale(c_) : nullptr) {}
  ~CLocaleHere() {
    if (!c_) return;
    ::uselocale(previous_);
    ::freelocale(c_);
  }
  CLocaleHere(const CLocaleHere&) = delete;
  CLocaleHere& operator=(const CLocaleHere&) = delete;

 private:
  locale_t c_;
  locale_t previous_;
};

}  // namespace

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
  std::call_once(initialised, [] {
    const CLocaleHere c;
    Magick::InitializeMagick(nullptr);
  });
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
    const CLocaleHere c;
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

/*
 * Tells a real picture from what a renderer may leave instead, by whether the file exists and how
 * its first bytes begin. requireRenderedPicture turns the two failures into distinct errors.
 */
#include "vector/rendered_picture.h"

#include <array>
#include <fstream>
#include <string_view>

#include "platform/errors.h"
#include "platform/files.h"

namespace emblemora {
namespace {

using namespace std::string_view_literals;

constexpr std::array kSignatures{
    "\x89PNG\r\n\x1A\n"sv, "\xFF\xD8\xFF"sv, "II*\0"sv, "MM\0*"sv, "GIF87a"sv, "GIF89a"sv, "BM"sv, "%PDF-"sv,
};

// Returns only the bytes actually read, so a short, empty or unopenable file gives fewer bytes or
// none, and a head shorter than a signature never matches it.
std::string firstBytes(const std::string& path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string head(count, '\0');
  in.read(head.data(), static_cast<std::streamsize>(count));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

}  // namespace

bool isRenderedPicture(const std::string& path) {
  if (!platform::fileExists(path)) return false;
  const std::string head = firstBytes(path, 8);
  for (std::string_view signature : kSignatures) {
    if (std::string_view(head).starts_with(signature)) return true;
  }
  return false;
}

void requireRenderedPicture(const std::string& path) {
  // A missing file is checked first, so only an existing file can fail as no picture. The Batik
  // steps retry the missing-file error but not the no-picture one.
  if (!platform::fileExists(path)) throw platform::VbError(platform::vbFileNotFound, "No picture rendered: " + path);
  if (!isRenderedPicture(path)) {
    throw platform::VbError(platform::vbInvalidPicture, "The renderer left no picture: " + path);
  }
}

}  // namespace emblemora

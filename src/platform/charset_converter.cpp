/*
 * Wraps an iconv descriptor that converts between two named charsets; a failed open leaves it
 * invalid, and only a valid one is closed.
 */
#include "platform/charset_converter.h"

#include <cerrno>

namespace platform {

CharsetConverter::CharsetConverter(const std::string& to, const std::string& from)
    : cd_(::iconv_open(to.c_str(), from.c_str())) {}

CharsetConverter::~CharsetConverter() {
  if (valid()) ::iconv_close(cd_);
}

bool CharsetConverter::valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

std::size_t CharsetConverter::convert(std::string_view in, std::string& out) {
  char* next = const_cast<char*>(in.data());
  std::size_t left = in.size();
  while (left > 0) {
    char buffer[4096];
    char* written = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t result = ::iconv(cd_, &next, &left, &written, &room);
    out.append(buffer, static_cast<std::size_t>(written - buffer));
    // E2BIG only means the 4096-byte buffer filled, so the loop goes on; any other error returns
    // the input bytes consumed, their output already appended.
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) return in.size() - left;
  }
  return kAllConverted;
}

void CharsetConverter::finish(std::string& out) {
  char buffer[64];
  char* written = buffer;
  std::size_t room = sizeof buffer;
  ::iconv(cd_, nullptr, nullptr, &written, &room);
  out.append(buffer, static_cast<std::size_t>(written - buffer));
}

void CharsetConverter::reset() { ::iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

}  // namespace platform

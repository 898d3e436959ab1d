// Text from one character set into another, through the C library's iconv.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace platform {

class CharsetConverter {
 public:
  // The answer of convert when every byte was converted.
  static constexpr std::size_t kAllConverted = std::string_view::npos;

  CharsetConverter(const std::string& to, const std::string& from);
  ~CharsetConverter();
  CharsetConverter(const CharsetConverter&) = delete;
  CharsetConverter& operator=(const CharsetConverter&) = delete;

  // False when the C library knows one of the two character sets not.
  bool valid() const;
  // Appends the conversion of `in` to `out`; answers the offset of the first sequence that could not
  // be converted (also one cut short at the end), or kAllConverted.
  std::size_t convert(std::string_view in, std::string& out);
  // Ends the output in the character set's initial state (for those that shift between states).
  void finish(std::string& out);
  // Forgets a sequence a failed conversion left half read.
  void reset();

 private:
  iconv_t cd_;
};

}  // namespace platform

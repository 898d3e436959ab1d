// A locale that writes numbers with a decimal comma (de_DE.UTF-8), as many users' desktops do.
#pragma once

#include <clocale>
#include <string>

#include "support/built_locale.h"

namespace test {

class CommaLocale : public BuiltLocale {
 public:
  CommaLocale() : BuiltLocale("de_DE", kName) {}

  // True while the C library writes numbers with a comma.
  bool active() const { return std::string(std::localeconv()->decimal_point) == ","; }

  static constexpr const char* kName = "de_DE.UTF-8";
};

}  // namespace test

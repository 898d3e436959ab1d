// A desktop whose locale keeps text and file names in ISO-8859-1 (en_US.ISO-8859-1): "ü" is one byte.
#pragma once

#include <langinfo.h>

#include <string>

#include "support/built_locale.h"

namespace test {

class Latin1Locale : public BuiltLocale {
 public:
  Latin1Locale() : BuiltLocale("en_US", kName, "ISO-8859-1") {}

  // True while the C library takes text as ISO-8859-1.
  bool active() const { return BuiltLocale::active() && std::string(::nl_langinfo(CODESET)) == "ISO-8859-1"; }

  static constexpr const char* kName = "en_US.ISO-8859-1";
};

}  // namespace test

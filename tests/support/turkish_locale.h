// A Turkish desktop's locale (tr_TR.UTF-8), whose capital I has no lower case in one byte: a word
// lower-cased by the locale keeps its "I".
#pragma once

#include <cctype>

#include "support/built_locale.h"

namespace test {

class TurkishLocale : public BuiltLocale {
 public:
  TurkishLocale() : BuiltLocale("tr_TR", kName) {}

  // True while the C library maps letters as Turkish does.
  bool active() const { return BuiltLocale::active() && std::tolower('I') != 'i'; }

  static constexpr const char* kName = "tr_TR.UTF-8";
};

}  // namespace test

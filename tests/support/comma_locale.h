// A locale that writes numbers with a decimal comma (de_DE.UTF-8), as many users' desktops do: built
// with localedef into a test folder when the system lacks it, and found there through LOCPATH.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace test {

class CommaLocale {
 public:
  CommaLocale() {
    if (!std::setlocale(LC_ALL, kName)) {
      const std::string built = folder_.path(kName);
      const std::string command = "localedef -i de_DE -f UTF-8 '" + built + "' >/dev/null 2>&1";
      if (std::system(command.c_str()) <= 1) {  // 1: built, with warnings
        ::setenv("LOCPATH", folder_.root().c_str(), 1);
        std::setlocale(LC_ALL, kName);
      }
    }
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // True while the C library writes numbers with a comma.
  bool active() const { return std::string(std::localeconv()->decimal_point) == ","; }

  static constexpr const char* kName = "de_DE.UTF-8";

 private:
  TempFolder folder_;
};

}  // namespace test

// A locale of the user's desktop made the process's own for one test: taken from the system, or built
// with localedef into a test folder when the system lacks it and found there through LOCPATH.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace test {

class BuiltLocale {
 public:
  // `source` is the locale's definition ("de_DE"), `name` the locale made of it in `charset`.
  BuiltLocale(const std::string& source, const std::string& name, const std::string& charset = "UTF-8")
      : name_(name) {
    if (std::setlocale(LC_ALL, name.c_str())) return;
    const std::string command =
        "localedef -i " + source + " -f " + charset + " '" + folder_.path(name) + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) <= 1) {  // 1: built, with warnings
      ::setenv("LOCPATH", folder_.root().c_str(), 1);
      std::setlocale(LC_ALL, name.c_str());
    }
  }
  ~BuiltLocale() {
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
  }
  BuiltLocale(const BuiltLocale&) = delete;
  BuiltLocale& operator=(const BuiltLocale&) = delete;

  // True while the C library works in this locale.
  bool active() const {
    const char* current = std::setlocale(LC_ALL, nullptr);
    return current && name_ == current;
  }

 private:
  std::string name_;
  TempFolder folder_;
};

}  // namespace test

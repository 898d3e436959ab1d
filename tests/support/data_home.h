// A data folder of the test's own ($XDG_DATA_HOME) for what the program keeps there, owned by the
// test's user or by the plain user of asPlainUser, whose own alone it must be to be used.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

#include "support/plain_user.h"
#include "support/temp_folder.h"

namespace test {

class PrivateDataHome {
 public:
  explicit PrivateDataHome(bool forPlainUser = false) {
    if (const char* before = std::getenv("XDG_DATA_HOME")) before_ = before;
    if (forPlainUser && ::geteuid() == 0) {
      // The plain user's own and theirs alone, or they would not use it.
      [[maybe_unused]] int ignored = ::chown(folder_.root().c_str(), kNobody, kNobody);
      ignored = ::chmod(folder_.root().c_str(), 0700);
    }
    ::setenv("XDG_DATA_HOME", folder_.root().c_str(), 1);
  }
  ~PrivateDataHome() {
    if (before_) {
      ::setenv("XDG_DATA_HOME", before_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }
  PrivateDataHome(const PrivateDataHome&) = delete;
  PrivateDataHome& operator=(const PrivateDataHome&) = delete;

  // Where saves keep old bytes and stage new ones.
  std::string saves() const { return folder_.path("Emblemora/saves"); }

 private:
  TempFolder folder_;
  std::optional<std::string> before_;
};

}  // namespace test

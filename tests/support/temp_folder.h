// A fresh temporary folder for one test, removed afterwards.
#pragma once

#include <filesystem>

#include <stdlib.h>
#include <string>

namespace test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "emblemora-test-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& root() const { return root_; }
  // A path below the folder ("" gives the folder itself).
  std::string path(const std::string& relative) const { return relative.empty() ? root_ : root_ + "/" + relative; }

 private:
  std::string root_;
};

}  // namespace test

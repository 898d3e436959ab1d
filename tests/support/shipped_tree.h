// The program tree as the build installs it: everything under data/ of the source tree.
#pragma once

#include <filesystem>
#include <string>

namespace test {

inline std::string shippedDataFolder() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data").string();
}

// Copies data/ into `root`, so `root`/Emblemora is a complete program folder.
inline void installShippedTree(const std::string& root) {
  std::filesystem::copy(shippedDataFolder(), root,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace test

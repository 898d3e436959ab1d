// The program tree as the build installs it: everything under data/ of the source tree.
#pragma once

#include "support/source_dir.h"

#include <filesystem>
#include <string>

namespace test {

inline std::string shippedDataFolder() {
  return std::string(EMBLEMORA_SOURCE_DIR) + "/data";
}

// Copies data/ into `root`, so `root`/Emblemora is a complete program folder.
inline void installShippedTree(const std::string& root) {
  std::filesystem::copy(shippedDataFolder(), root,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace test

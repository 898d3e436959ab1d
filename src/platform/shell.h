// Handing documents and web addresses to the desktop (ShellExecute).
#pragma once

#include <string>

namespace platform {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens the file or address with its associated program; above 32 on success, as ShellExecute.
  virtual long execute(const std::string& operation, const std::string& file, const std::string& parameters,
                       const std::string& folder, int showCommand) = 0;
};

}  // namespace platform

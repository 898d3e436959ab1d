// The open and save file dialogs.
#pragma once

#include <string>

namespace platform {

struct FileDialogRequest {
  std::string title;
  // Filter as the system writes it: "Description|*.ext|Description|*.ext".
  std::string filter;
  std::string fileName;  // preset name
  std::string initialFolder;
  int flags = 0;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Modal; the chosen full path, or "" when the user cancelled.
  virtual std::string showOpen(const FileDialogRequest& request) = 0;
  virtual std::string showSave(const FileDialogRequest& request) = 0;
};

}  // namespace platform

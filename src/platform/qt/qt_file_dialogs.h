// The open and save dialogs as real file dialogs.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/file_dialog.h"

namespace platform::qt {

class QtFileDialogs : public FileDialogs {
 public:
  std::string showOpen(const FileDialogRequest& request) override;
  std::string showSave(const FileDialogRequest& request) override;
};

// "Description|*.a;*.b|..." as the dialog's name filters ("Description (*.a *.b)").
QStringList nameFilters(const std::string& filter);

}  // namespace platform::qt

/*
 * Runs Qt's own file dialog for open and save requests: showOpen and showSave both call runDialog,
 * which maps the request's title, folder, flags, filter and file name onto a QFileDialog and
 * returns the first chosen path. nameFilters turns the request's pipe-separated filter text into
 * Qt's name filters.
 */
#include "platform/qt/qt_file_dialogs.h"

#include <QApplication>
#include <QFileDialog>

namespace platform::qt {
namespace {

// Flags of the common dialog that change what the dialog accepts.
constexpr int kOverwritePrompt = 0x2;
constexpr int kFileMustExist = 0x1000;

std::string runDialog(const FileDialogRequest& request, bool save) {
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title),
                     QString::fromStdString(request.initialFolder));
  dialog.setObjectName(QStringLiteral("fileDialog"));
  // Qt's own dialog: the same on every desktop, and it runs under the offscreen platform too.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save) {
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's confirmation is switched off unless the request sets the overwrite-prompt flag.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.flags & kOverwritePrompt) == 0);
  } else {
    // Without the must-exist flag, an open dialog also accepts a typed name of a file that does
    // not exist.
    dialog.setFileMode((request.flags & kFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  const QStringList filters = nameFilters(request.filter);
  // An empty list leaves the dialog's own filters in place.
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  // An empty string means both a cancelled dialog and an accepted one with nothing selected.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace

QStringList nameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList out;
  // Parts are read in description/pattern pairs, and a trailing description without patterns is
  // dropped: "Text|*.txt;*.md|B" gives only "Text (*.txt *.md)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + patterns.trimmed() + QStringLiteral(")");
  }
  return out;
}

std::string QtFileDialogs::showOpen(const FileDialogRequest& request) { return runDialog(request, false); }

std::string QtFileDialogs::showSave(const FileDialogRequest& request) { return runDialog(request, true); }

}  // namespace platform::qt

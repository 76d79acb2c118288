/*
 * Runs a modal save dialog set up from the request and returns the chosen path in the file
 * system's encoding, or nothing when the user backs out or no name comes back.
 */
#include "platform/qt/QtSaveDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/qt/QtHeldText.h"
#include "platform/qt/QtPlatform.h"

namespace platform {

std::optional<std::string> QtSaveDialog::AskSavePath(const SaveRequest& request) {
  QFileDialog dialog(parent_ ? parent_ : QApplication::activeWindow(), ToQt(request.title));
  MarkFileNameBox(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!request.filter.empty()) dialog.setNameFilter(ToQt(request.filter));
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  if (!request.initialPath.empty()) {
    // Paths cross this interface as file-system bytes, so decodeName here and encodeName on return
    // must stay a pair, or names outside ASCII could change on the way.
    const QFileInfo initial(QFile::decodeName(request.initialPath.c_str()));
    dialog.setDirectory(initial.absolutePath());
    dialog.selectFile(initial.fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return QFile::encodeName(chosen.front()).toStdString();
}

}  // namespace platform

#pragma once
// The file-save dialog on the desktop (QFileDialog).

#include <QWidget>

#include "platform/SaveDialog.h"

namespace platform {

class QtSaveDialog : public SaveDialog {
 public:
  explicit QtSaveDialog(QWidget* parent = nullptr) : parent_(parent) {}
  std::optional<std::string> AskSavePath(const SaveRequest& request) override;

 private:
  QWidget* parent_;
};

}  // namespace platform

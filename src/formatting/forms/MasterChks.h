#pragma once
// The form `MasterChks`: the master-client checks of the open format in a grid, with
// the layout and whole-format reverts and the full and reduced lists.

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include "formatting/MasterChecks.h"

namespace formatting {

class MasterChks : public QDialog {
 public:
  MasterChks(MasterChecks& checks, listwin::ListContext& ctx, MasterChecksView& view, std::function<void(int)> help,
             QWidget* parent = nullptr);
  // Puts the rows and the buttons' states on screen again.
  void Refill();

  QTableWidget* Grid;
  QPushButton* Cmm4;  // Layout
  QPushButton* Cmm5;  // Format
  QPushButton* Cmm1;  // Full list
  QPushButton* Cmm2;  // Reduced list
  QPushButton* Cmm3;  // Exit
  QPushButton* CmmHlp;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  MasterChecks& checks_;
  std::function<void(int)> help_;
};

// Shows the checks modally; the whole-format revert closes the Format Options window.
class QtMasterChecksView : public MasterChecksView {
 public:
  QtMasterChecksView(listwin::ListContext& ctx, std::function<void(int)> help, QWidget* parent = nullptr)
      : ctx_(ctx), help_(std::move(help)), parent_(parent) {}
  void ShowModal(MasterChecks& checks) override;
  void CloseChecks() override;
  void CloseFormatOptions(listwin::ListContext& ctx) override;

 private:
  listwin::ListContext& ctx_;
  std::function<void(int)> help_;
  QWidget* parent_;
  MasterChks* form_ = nullptr;
};

}  // namespace formatting

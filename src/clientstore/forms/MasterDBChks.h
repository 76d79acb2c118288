#pragma once
// The form `MasterDBChks`: the client's Database beside its master's in a grid, with
// the row copies and the choice of rows shown.

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include "clientstore/MasterDatabaseChecks.h"

namespace clientstore {

class MasterDBChksForm : public QDialog {
 public:
  MasterDBChksForm(MasterDBChks& checks, std::function<void(int)> help, QWidget* parent = nullptr);
  void Refill();
  void Act(void (MasterDBChks::*what)());

  QTableWidget* Grid;
  QPushButton* CopyRow;
  QPushButton* CopyAdditional;
  QPushButton* ShowAll;
  QPushButton* DifferentOnly;
  QPushButton* Help;
  QPushButton* Exit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  MasterDBChks& checks_;
  std::function<void(int)> help_;
};

class QtMasterDbView : public MasterDbView {
 public:
  explicit QtMasterDbView(std::function<void(int)> help, QWidget* parent = nullptr)
      : help_(std::move(help)), parent_(parent) {}
  void ShowModal(MasterDBChks& checks) override;

 private:
  std::function<void(int)> help_;
  QWidget* parent_;
};

}  // namespace clientstore

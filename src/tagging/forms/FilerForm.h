#pragma once
// The Companies House filer window `FCHFiler`: the six-row grid with the text box and
// the list laid over its Entry cells, the File, F2-Edit and Close buttons and the
// dark-red hint. Keys, edits, choices and clicks go to the FCHFiler model, which tells
// the window what to show.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "tagging/Filer.h"

namespace tagging {

class FilerForm : public QDialog, public FilerDisplay {
 public:
  explicit FilerForm(QWidget* parent = nullptr);
  // The model the window's events go to; set before it is loaded.
  void SetModel(FCHFiler* model) { model_ = model; }

  // FilerDisplay.
  void SetEntry(int row, const std::string& text) override;
  void SetHint(const std::string& text) override;
  void ShowTextBox(int row, const std::string& text, bool masked) override;
  void ShowList(int row, const std::vector<std::string>& items, int selected) override;
  void EndEdit() override;

  // The controls, by their names, for tests.
  QTableWidget* Grid;
  QLineEdit* Text1;
  QLineEdit* TextPath;  // the text box of the location row, which takes a path
  QComboBox* Combo1;
  QPushButton* ButtonFile;
  QPushButton* ButtonF2;
  QPushButton* ButtonCancel;
  QLabel* LabelH;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  int CurrentRow() const { return Grid->currentRow() + 1; }
  QRect CellRect(int row) const;

  FCHFiler* model_ = nullptr;
  bool closing_ = false;
};

// Opens the window modal over `parent` for the model's inputs and runs it until it is
// closed.
void RunFiler(const FilerInputs& inputs, std::string& filingAuthorisationCode, FilerServices& services,
              FilerPlatform platform, QWidget* parent);

}  // namespace tagging

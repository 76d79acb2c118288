#pragma once
// The two cell editors of a list window on the desktop, the entry line `Text1` and the
// multi-line editor `Text2`, with the prompt label `LabelH` and the edit buttons
// `Cmd`(0..2). They show what the editing model keeps for their window and forward
// every event to it: the focus, keys, typed characters, pastes and drops, and the text
// after a change. Line breaks are CR LF for the model and a plain line feed inside the
// multi-line box; carets are converted between the two.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>

#include "listwin/CellEditing.h"

namespace listwin {

class ListWindowForm;

class EntryLineEdit : public QLineEdit {
 public:
  EntryLineEdit(ListWindowForm& form, QWidget* parent);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ListWindowForm& form_;
};

class MultiLineEdit : public QPlainTextEdit {
 public:
  MultiLineEdit(ListWindowForm& form, QWidget* parent);
  // The model's text, caret and selection start from the box.
  std::string ModelText() const;
  int ModelCaret() const;
  int ModelSelectionStart() const;
  // Shows the model's text (when it differs) with its caret.
  void ShowModel(const EditBoxState& state);
  bool syncing = false;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  void TakeCaret();
  ListWindowForm& form_;
};

// The editors of one list window.
class CellEditorWidgets {
 public:
  CellEditorWidgets(ListWindowForm& form, QWidget* parent);
  // Shows the window's Text1 and the slot's editing state.
  void Apply(const ListWindow& window, const CellEditState& state);
  // What a widget that takes the focus is to the model.
  EditFocus Classify(const QWidget* widget) const;

  EntryLineEdit* Text1;
  MultiLineEdit* Text2;
  QLabel* LabelH;
  std::array<QPushButton*, 3> Cmd{};

 private:
  ListWindowForm& form_;
  bool applying_ = false;
};

// The editors of every list window as the model moves the focus among them.
class QtCellEditors : public CellEditorDisplay {
 public:
  void SetFocus(ListContext& ctx, int slot, EditFocus target) override;
  void Sync(ListContext& ctx, int slot) override;
};

}  // namespace listwin

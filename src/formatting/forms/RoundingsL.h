#pragma once
// The form `RoundingsL`: the layout's own rounding unit and decimal places, chosen from
// two drop-down lists. OK answers the choice; Cancel and the close box answer nothing.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "formatting/LayoutRoundings.h"

namespace formatting {

class RoundingsL : public QDialog {
 public:
  explicit RoundingsL(const RoundingsChoice& current, QWidget* parent = nullptr);

  // The choice made with OK; empty after Cancel or the close box.
  const std::optional<RoundingsChoice>& Result() const { return result_; }

  // The controls, by their names, for tests.
  QLabel* Label1;
  QComboBox* Combo1;
  QLabel* Label2;
  QComboBox* Combo2;
  QLabel* Label8;
  QPushButton* CmmOK;
  QPushButton* CmmCancel;

 private:
  std::optional<RoundingsChoice> result_;
};

// Shows RoundingsL modally over a parent window.
class QtRoundingsDialog : public RoundingsDialog {
 public:
  explicit QtRoundingsDialog(QWidget* parent = nullptr) : parent_(parent) {}
  std::optional<RoundingsChoice> Show(const RoundingsChoice& current) override;

 private:
  QWidget* parent_;
};

}  // namespace formatting

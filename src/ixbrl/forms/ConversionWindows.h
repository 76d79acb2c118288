#pragma once
// The conversion's windows on Qt, and the ConversionUi that shows them modally.
// FrmPrevious asks for the previous period's dates, frmConfirmMissing for a missing
// trading status or legal form, FrmDuplicates lists the warnings of the checks.

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include "ixbrl/ConversionUi.h"
#include "ixbrl/dialogs/Layouts.h"
#include "platform/Printer.h"

namespace ixbrl::forms {

// Enter Dates: Save accepts two real dates, the start before the end and the end before
// the period of the accounts; otherwise it says why and stays open.
class FrmPrevious : public QDialog {
 public:
  // The preset end is the day before the period of the accounts starts.
  FrmPrevious(const PeriodDates& preset, std::function<void(const std::string&)> refuse,
              QWidget* parent = nullptr);
  // The dates saved, "DD/MM/YYYY"; nothing when the window was closed without them.
  std::optional<PeriodDates> Saved() const { return saved_; }
  void Save();

  QLabel* Label1;
  QDateEdit* DTPicker1;
  QDateEdit* DTPicker2;
  QPushButton* Command1;

 private:
  std::string periodStart_;
  std::function<void(const std::string&)> refuse_;
  std::optional<PeriodDates> saved_;
};

class FrmConfirmMissing : public QDialog {
 public:
  explicit FrmConfirmMissing(const dialogs::ConfirmLayout& layout, QWidget* parent = nullptr);
  ConfirmAnswer Answer() const;

  QLabel* lbl_Warn;
  QLabel* lbl_Trade;
  QComboBox* cbo_Trade;
  QLabel* lbl_LegalForm;
  QComboBox* cbo_Legalform;
  QPushButton* cmd_Confirm;

 private:
  bool trading_, legalForm_;
};

class FrmDuplicates : public QDialog {
 public:
  FrmDuplicates(const std::vector<std::string>& warnings, platform::Printer* printer,
                QWidget* parent = nullptr);
  void Print();

  QTableWidget* TDBTagged;
  QPushButton* cmdPrint;
  QPushButton* CmdClose;

 private:
  std::vector<std::string> warnings_;
  platform::Printer* printer_;
};

// The windows shown modally; messages through the system message box.
class QtConversionUi : public ConversionUi {
 public:
  explicit QtConversionUi(platform::Printer* printer = nullptr) : printer_(printer) {}
  int MessageBox(const std::string& prompt, int buttons, const std::string& title) override;
  std::optional<PeriodDates> EnterDates(const PeriodDates& preset) override;
  ConfirmAnswer Confirm(const ConfirmQuestion& question) override;
  void ShowWarnings(const std::vector<std::string>& warnings) override;
  void PumpEvents() override;

 private:
  platform::Printer* printer_;
};

}  // namespace ixbrl::forms

#pragma once
// The transfer window "Transfer from Excel": the target fields, their mapping, the
// cells of one source row, the code mapping and the four mode buttons. TransferWindow
// decides what every click and key does; this window shows what it is told.

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "listwin/Keystrokes.h"
#include "schedules/TransferWindow.h"

namespace schedules {

class ExcelImport : public QDialog, public TransferView {
 public:
  // `help` shows a help topic (F1 and the "Help" button); `keys` takes the keys the
  // window sends itself.
  ExcelImport(std::function<void(int topic)> help, listwin::KeySender& keys, QWidget* parent = nullptr);

  // Hands the controls' events to `window` from now on.
  void Bind(TransferWindow& window);

  void SetCaption(const std::string& caption) override;
  void SetHelpText(const std::string& text) override;
  void SetSourceList(const std::string& heading, const std::vector<std::string>& rows) override;
  void SetMappingRows(const std::array<std::string, kTransferFieldCount>& rows) override;
  void SetControls(bool codeMappingShown, int widthTwips, bool codeMappingEnabled, bool transferEnabled) override;
  void SetBoldButton(int index) override;
  void SetPairs(const std::vector<std::string>& transferCodes, const std::vector<std::string>& accountCodes) override;
  void SetPrompt(const std::string& text) override;
  void Close() override;
  bool Closed() const { return closing_; }

  std::array<QPushButton*, 4> CmmMain{};
  QPushButton* CmmHelp;
  QLabel *Label1, *Label2, *Lbl1, *Lbl2, *Lbl3, *Lbl4, *Lbl5;
  std::array<QLabel*, 2> LabelArrows{};
  QListWidget *List1, *List2, *List3, *List4, *List5;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  std::optional<int> SelectedPair() const;
  void List45Height();
  int ListRowHeight(const QListWidget* list) const;

  std::function<void(int)> help_;
  listwin::KeySender& keys_;
  TransferWindow* window_ = nullptr;
  bool closing_ = false;
  QWidget* page_ = nullptr;  // the controls' page, scrolled where the screen is small
};

// Shows the transfer window modally over the program's main window.
class QtTransferDisplay : public TransferDisplay {
 public:
  QtTransferDisplay(std::function<void(int topic)> help, listwin::KeySender& keys, std::function<QWidget*()> parent)
      : help_(std::move(help)), keys_(keys), parent_(std::move(parent)) {}
  TransferView& Open() override;
  void Run(TransferWindow& window) override;

 private:
  std::function<void(int)> help_;
  listwin::KeySender& keys_;
  std::function<QWidget*()> parent_;
  std::unique_ptr<ExcelImport> form_;
};

}  // namespace schedules

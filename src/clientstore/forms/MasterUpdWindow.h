#pragma once
// The Master Clients window `MasterUpd`: the selection view (the master-client lists
// and buttons), the progress label and the report grid with its five menus. What each
// control does is decided by MasterUpd; this window only shows and forwards.

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>

#include "clientstore/MasterUpdates.h"
#include "listwin/Dialogs.h"

namespace clientstore {

class MasterUpdWindow : public QDialog, public MasterUpdView {
 public:
  explicit MasterUpdWindow(listwin::HelpRequest help, QWidget* parent = nullptr);
  void Attach(MasterUpd& logic) { logic_ = &logic; }

  // MasterUpdView
  void SetCaption(const std::string& caption) override;
  void ShowSelectionView(const MasterSelectionView& view) override;
  void ShowProgressView(const std::string& text) override;
  void ShowReportView(const std::vector<MasterUpdateRow>& rows, const std::vector<bool>& shown,
                      const int (&widths)[kMasterColumns]) override;
  bool IsShown() const override { return isVisible(); }
  void ShowModal() override { exec(); }
  void CloseWindow() override { close(); }
  int CursorRow() const override;
  void SetCursorRow(int row) override;
  MasterWindowPlace Place() const override;
  void SetPlace(const MasterWindowPlace& place) override;
  void ColumnWidths(int (&widths)[kMasterColumns]) const override;
  void ProcessEvents() override;

  QLabel* Instruction;
  QPushButton* CmdInstall;
  QLabel* CheckLabel;
  QListWidget* List1;
  QPushButton* CmdCheck;
  QListWidget* List2;
  QPushButton* CmdClose;
  QLabel* Progress;
  QTableWidget* Grid;
  QMenuBar* Menus;
  QMenu* MenuClient;
  QMenu* MenuDisplay;
  QMenu* MenuUpdate;
  QMenu* MenuStatus;
  QMenu* MenuReplace;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override { close(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  // "Check now and report" for the entry selected in List2.
  void CheckNow();
  void LayoutMasterWindow();
  void ShowSelectionControls(bool install, bool check);
  void SetReportControlsVisible(bool visible);

  listwin::HelpRequest help_;
  MasterUpd* logic_ = nullptr;
  std::vector<bool> shown_;
  bool filling_ = false;
  QMenu* formatOverwrite_ = nullptr;
  QMenu* statusAtCursor_ = nullptr;
};

// Opens the window with `mcType` (1 updates from the picker, 2 automatic check,
// 3 first installation) and runs `MCstart`; returns when the window has closed.
void StartMasterUpdates(MasterContext& ctx, core::ProgramState& program, int mcType, listwin::HelpRequest help,
                        QWidget* parent);

}  // namespace clientstore

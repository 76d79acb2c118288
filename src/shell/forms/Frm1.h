#pragma once
// The start window: the start picture with the version label, and the start list in
// its frame at the top left.

#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include <functional>

#include "clientstore/BackupRestore.h"
#include "listwin/Dialogs.h"
#include "platform/Process.h"
#include "platform/ProgramKeys.h"
#include "shell/Launcher.h"
#include "shell/Startup.h"

namespace shell {

class Frm1 : public QWidget, public StartWindowView {
 public:
  // help is asked for with the help topic when F1 is pressed anywhere in the window.
  Frm1(ProgramState& state, listwin::Dialogs& dialogs, std::function<void(int)> help);

  // What running an entry uses. Until set, the modules of this program say they are not
  // available and siblings are started by this window's own process runner, with no
  // keys typed into them.
  void SetLaunchServices(LauncherHost& host, platform::ProcessRunner& processes,
                         platform::OtherProgramKeys& siblingKeys);
  // The program's own key queue, which TypeKeys types into.
  void SetOwnKeys(listwin::KeySender& keys) { ownKeys_ = &keys; }
  int LastClickedEntry() const { return lastClickedEntry_; }

  void SetVersionLabel(const std::string& text) override;
  void SetStartList(const std::vector<StartEntry>& entries) override;
  void SelectEntry(int index) override;
  void ShowAndFocus() override;
  void ProcessEvents() override;
  void PressEnter() override;
  void TypeKeys(const std::string& keys) override;

  // The sub-list "Backup" / "Restore", placed right of the start list at the height of
  // the selected entry, its first item selected and focused.
  void ShowBackupList();
  // The progress panel of a file-by-file copy: the item's text, then a green bar
  // growing to the fraction done.
  void ShowCopyProgress(const std::string& text);
  void UpdateCopyProgress(double fraction);
  void EndCopyProgress();

  QListWidget* List2;  // "Backup", "Restore"
  QLabel* Pnl1;        // the progress panel
  QLabel* Pnl2;        // its bar

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing the window from its close box ends the program.
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOutFrame();
  void HandleKey(int key);
  void RunBackupItem();

  ProgramState& state_;
  listwin::Dialogs& dialogs_;
  std::function<void(int)> help_;
  std::vector<StartEntry> entries_;
  class FallbackHost : public LauncherHost {
   public:
    FallbackHost(Frm1& form) : form_(form) {}
    // The start window alone has no page to size, repaints itself and stays open.
    void ComputePageSize() override {}
    void RepaintStartWindow() override {}
    void UnloadStartWindow() override {}
    // What the program would open is not there: the window says so.
    void OpenClient() override;
    void OpenConfiguration() override;
    void ShowBackupRestore(int moduleChoice) override;
    // No sub-list is shown here, so no backup is ever asked for.
    void RunBackupRestore(bool) override {}
    // The master-client check belongs to the program; alone there is none to run.
    void StartMasterUpdate(int) override {}

   private:
    void NotAvailable();
    Frm1& form_;
  };
  class NoKeys : public listwin::KeySender {
   public:
    void Send(const std::vector<listwin::KeyStroke>&, bool) override {}
  };
  FallbackHost fallbackHost_{*this};
  platform::PosixProcessRunner fallbackProcesses_;
  NoKeys fallbackKeys_;
  platform::NoOtherProgramKeys fallbackSiblingKeys_{"the start window alone types into no other program"};
  LauncherHost* host_ = &fallbackHost_;
  platform::ProcessRunner* processes_ = &fallbackProcesses_;
  platform::OtherProgramKeys* siblingKeys_ = &fallbackSiblingKeys_;
  listwin::KeySender* ownKeys_ = &fallbackKeys_;
  clientstore::BackupListClicks backupClicks_;
  bool backupRanOnClick_ = false;  // the first click of a double-click already started it
  int lastClickedEntry_ = 0;  // list index + 1 of the entry selected last; 0 after a load
  int pressRow_ = -1;         // the selected entry when the mouse went down
  QWidget* Panel3D1;   // the frame around the start list
  QLabel* Panel3D3;    // its heading strip
  QListWidget* List1;  // the start list
  QLabel* Label4;      // the version label
};

}  // namespace shell

#pragma once
// The Master Clients window's logic (`MasterUpd`): the selection of master clients, the
// pass over them (download, installation, the update report) and the report's menus.
// It drives a MasterUpdView, so that it runs without a display; the window in forms/
// is one such view.

#include <map>
#include <string>
#include <vector>

#include "clientstore/MasterClientFiles.h"
#include "core/HeldFolders.h"
#include "core/ProgramState.h"

namespace clientstore {

inline constexpr int kMasterHelpTopic = 6565;
// The "Display" menu's choices; All shows every row.
enum class MasterDisplay { Ready, Check, Hold, All };

struct MasterSelectionView {
  std::string Caption;
  std::string Instruction;
  bool InstallVisible = false;
  bool CheckVisible = false;  // "Check on opening:", "Check now and report" and List2
  std::vector<std::string> List1;  // the master clients
  std::vector<bool> List1Ticks;
  std::vector<std::string> List2;  // "All master clients", "All Ticked master clients", then each
  bool ListVisible = true;         // List1; hidden when no server is set
};

struct MasterWindowPlace {
  int Left = 0, Top = 0, Height = 0;  // twips
};

class MasterUpdView {
 public:
  virtual ~MasterUpdView() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void ShowSelectionView(const MasterSelectionView& view) = 0;
  virtual void ShowProgressView(const std::string& text) = 0;
  // The grid with its rows (row heights: a row not shown has height 0).
  virtual void ShowReportView(const std::vector<MasterUpdateRow>& rows, const std::vector<bool>& shown,
                              const int (&widths)[kMasterColumns]) = 0;
  virtual bool IsShown() const = 0;
  // Shows the window modally; returns when it has closed.
  virtual void ShowModal() = 0;
  // Asks the window to close (as the program, not the system).
  virtual void CloseWindow() = 0;
  virtual int CursorRow() const = 0;  // 0-based report row; -1 for none
  virtual void SetCursorRow(int row) = 0;
  virtual MasterWindowPlace Place() const = 0;
  virtual void SetPlace(const MasterWindowPlace& place) = 0;
  virtual void ColumnWidths(int (&widths)[kMasterColumns]) const = 0;
  virtual void ProcessEvents() {}
};

class MasterUpd {
 public:
  MasterUpd(MasterContext& ctx, core::ProgramState& program, MasterUpdView& view);

  int MCtype = 1;
  std::string MCdo;

  // Entry point: the caller sets MCtype first. With no server set, the automatic
  // check and the first installation do nothing at all, and from the picker the
  // window only says that no server is set and where to set it.
  void MCstart();
  void MCinstall();
  void MCload();

  // Selection view.
  void SetTicks(const std::vector<bool>& ticks);  // List1's ticks in list order
  void Install();
  void CheckNow(int list2Index);

  // Report view menus.
  void ClientNext() { MCload(); }
  void SetDisplay(MasterDisplay display);
  // Which of "Convert to Ready/Check/Hold" are enabled for the cursor row.
  std::vector<bool> StatusItemsEnabled() const;
  void SetCursorStatus(MasterUpdateStatus status);
  void ConvertAll(MasterUpdateStatus from, MasterUpdateStatus to);
  void DoUpdateAtCursor();
  void DoUpdateAllReady();
  std::vector<std::string> FormatOverwriteItems() const;
  void FormatOverwrite(const std::string& formatFile);
  void ClientOverwrite();

  // Closing: false refuses (a download runs, or the report view moves on instead).
  bool QueryClose(bool bySystem);
  // When the window has closed.
  void Closed();

  void SaveMasterUserState();

  // For views and tests.
  const std::vector<MasterUpdateRow>& Rows() const { return rows_; }
  bool ReportShowing() const { return reportShowing_; }
  const std::string& CurrentMasterClient() const { return ctx_.CurrentMasterClient; }
  bool NewUpdateRows() const { return newUpdateRows_; }

 private:
  enum class Step { Next, Report, Wait, Failed };
  void ShowSelection();
  void ShowNoServer();
  void ShowReport(const MasterClientUpdateList& list);
  void DeriveStatuses();
  void RefreshReport();
  void EndPass();
  Step Turn();
  Step FetchPackage();
  // True (and told under `title`) while the installed master client is open.
  bool Locked(const std::string& title);
  // Holds the installed master client's folder as an opening judges a client folder
  // (another user's link in its place refused, its maker named); false with the reason
  // in `error` when refused, not there or not to be opened. Every copy into it is made
  // under such a hold, taken before the copy is judged and kept to its last file.
  bool HoldInstalled(core::FolderHold& held, std::string& error) const;
  bool CopyOne(const MasterUpdateRow& row, std::string& error);
  // The file operations of the installation and of the copies into the installed
  // master client.
  FolderOps& Ops();
  std::string InstalledFolder() const;
  std::string DownloadedFolder() const;
  std::string ProgramFile(const std::string& name) const;
  void Message(const std::string& text, const std::string& title);

  MasterContext& ctx_;
  core::ProgramState& program_;
  MasterUpdView& view_;
  RealFolderOps realOps_;
  int reportRequested_ = 0;
  std::vector<std::string> workList_;
  size_t position_ = 0;  // the next entry to take
  bool packageFetched_ = false;
  bool masterInstalled_ = false;
  bool newUpdateRows_ = false;
  bool reportShowing_ = false;
  bool inPass_ = false;
  std::vector<MasterUpdateRow> rows_;
  int widths_[kMasterColumns] = {960, 1000, 5000, 0, 1900, 1900, 1900, 1800};
  MasterDisplay display_ = MasterDisplay::All;
};

}  // namespace clientstore

#pragma once
// Opening, saving and closing a client year. OpenClient turns a request into an open
// client: the client picker (or the reference it was given), the hold on the client
// folder, the read lock on the control file while it is read, the client's lock
// file, the code list, the main year file, the recompute, the comparative trial
// balances, the Database and the client settings, and then the main window. Every
// refusal goes back to the picker, whose first step releases the lock this instance
// created and the folder's hold and drops whatever was loaded, so a failed opening
// leaves no lock file, no hold and nothing half-loaded.
//
// From the opening until the client is given up, every file of the client folder
// (the saves, the year-end, the work files, outputs written there) is reached through
// the folder as the opening judged and held it (core/HeldFolders.h), so a folder that
// another user renames and replaces meanwhile is never written through.
//
// The windows (picker, start window, main window, client list, error report) and the
// trial-balance recompute belong to other subsystems and are reached through the two
// interfaces below.

#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/Dialogs.h"
#include "clientstore/FolderOps.h"
#include "core/Error.h"
#include "core/FileOps.h"
#include "core/ProgramState.h"

namespace clientstore {

// How the client picker is shown.
struct PickerRequest {
  std::string Caption;  // "Accounts: Client selection" or "Editor Client"
  std::string Label;
  bool ShowClientList = false;
  bool ShowNewClient = false;
  int HelpId = 6560;
  std::string ClientRef;  // preselected when it is one of the listed clients
  // Only folders holding a control file are offered and taken: opening one without it
  // could only fail. Backup and restore also take such a folder, to save what it holds.
  bool ClientsOnly = false;
};

// What the picker answered.
struct PickerAnswer {
  std::string ScreenText;  // the reference, "?" for the client list, the typed text for a new client
  int LastKey = 0;         // 0 or 13 chosen, 27 cancelled, -1 new client
  // After "Client list": the references the picker listed, and the filter typed.
  std::vector<std::string> ClientRefList;
  std::string ClientListFilter;
};

// What opening, saving and closing need of the windows around them.
class ClientHost {
 public:
  virtual ~ClientHost() = default;
  // The picker, shown modally.
  virtual PickerAnswer ShowClientPicker(const PickerRequest& request) = 0;
  virtual void FocusStartWindow() = 0;
  // The main menu titles hidden, the start window unloaded and the client list
  // opened over these references; Enter there opens a client with OpenRequest 5.
  virtual void OpenClientList(const std::vector<std::string>& clientRefList, const std::string& filter) = 0;
  // The new-client wizard for ClientRef (empty when no valid reference was typed).
  virtual void RunNewClientWizard() = 0;
  // Editor mode: the list of saved accounts instead of the year's data.
  virtual void OpenEditorFileList() = 0;
  // The start window unloaded, the main window shown with its menus, the List of
  // Data Schedules opened.
  virtual void ShowMainWindow() = 0;
  virtual void SetMainCaption() = 0;
  virtual void BusyOn() = 0;
  virtual void BusyOff() = 0;
  // Error 53 shows "File not found"; any other goes to the program's error report.
  virtual void ReportFileError(const core::AppError& error) = 0;
  virtual void ReportError(const core::AppError& error, int errorLine) = 0;

  // Saving and closing.
  // 1 when the schedule open in the schedule editor may not be left (after its message).
  virtual int CheckControlTotals() = 0;
  virtual void EndManagementSession() = 0;
  virtual void SaveLayoutIfChanged() = 0;
  virtual void WriteSessionFile() = 0;
  // Tables other subsystems hold while the client is open come back into the year's
  // tables before they are written.
  virtual void CollectYearTables() = 0;
  // Closing the main window with unsaved changes opens File > Quit instead.
  virtual void OpenQuitMenu() = 0;
  // The main window and its Edit menu title are visible.
  virtual bool MainWindowShown() const = 0;
};

// The trial-balance recompute and the calculation lines, provided by the schedules.
class TrialBalanceService {
 public:
  virtual ~TrialBalanceService() = default;
  // Column 1 rebuilt for client.CurrentPeriod, ending with the calculation lines.
  virtual void RecomputeTrialBalance(ClientState& client) = 0;
  virtual void RecalcCurrentCalculations(ClientState& client) = 0;
};

// Opens a client as client.OpenRequest asks (1 with the picker, 2 reopen ClientRef,
// 5 open ClientRef chosen in the client list) for client.ModuleChoice (1 Accounts,
// above 1 Editor). Ends with the main window (or the Editor's list) shown, or with
// the start window when the picker is cancelled, or with the client list. A reopening
// goes on past this instance's own lock only: a lock file of another instance, or one
// left behind, is judged as on every opening. A lock left behind on this machine is
// offered for removal; a free lock of another workstation (or of no recorded holder)
// is reported as in use there, and removed only when the user answers Yes to a
// question of its own that the workstation has stopped. A client folder that its hold
// finds no longer there (renamed away since the picker saw it) is refused as a missing
// client, "Directory not found": nothing of it is read, locked or written by its name.
void OpenClient(ClientState& client, const core::ProgramState& program, ClientHost& host,
                TrialBalanceService& trialBalance, ClientDialogs& dialogs);
// The same, the client folder held through `fs` (FolderOps::TakeHold).
void OpenClient(ClientState& client, const core::ProgramState& program, ClientHost& host,
                TrialBalanceService& trialBalance, ClientDialogs& dialogs, FolderOps& fs);

// Fills the comparative columns 2 .. TBColumns from the summary files of the earlier
// held years (yymm + "TBAS"), and before the first held year from its comparative
// summaries (yymm of the first year + "TB" + "C", "P", "4", "5" + "S"). A missing
// file leaves its column at 0 without a message.
void LoadTrialBalances(ClientState& client, const core::ProgramState& program, ClientDialogs& dialogs);

// Writes the open year: the main year file, the year's trial-balance summary and,
// when it changed, the Database, replaced together (a crash leaves all old or all new
// files). A file its owner has made read-only stops the save before any file is
// replaced; another user's file does not, since whoever may write the client folder
// may replace its files. The change mark is cleared only when every file was written;
// after an error (reported with line 499) it stays, so File and Quit does not quit.
// Refused while a period is selected or the open schedule is out of balance.
void SaveClientData(ClientState& client, const core::ProgramState& program, ClientHost& host,
                    ClientDialogs& dialogs);
// The same through the given file operations.
void SaveClientData(ClientState& client, const core::ProgramState& program, ClientHost& host,
                    ClientDialogs& dialogs, core::FileOps& ops);

// File > "Lose changes and Quit": no change mark, and the settings whose editing is a
// change (the e-mail address and salutation) back as opened or last saved, so that
// the settings file written at the quit does not keep them. The year's changes go with
// the memory they are held in.
void LoseClientChanges(ClientState& client);

// Gives the client up for other instances: deletes the lock file when this instance
// created it, then ends the hold on the client folder. Never fails.
void ReleaseClientLock(ClientState& client);

// Deletes the client's work files "nlf.tmp" and "nls.tmp" through the hold on its folder;
// nothing without one.
void DeleteClientTempFiles(const ClientState& client, const core::ProgramState& program);

// Closing the main window: refused while there are unsaved changes (File > Quit
// opens instead); otherwise saves a changed layout, writes the session file, ends a
// management session, writes the client settings file, deletes the work files and
// gives the client up last (the lock, then the folder's hold). Returns false when
// refused.
bool CloseClient(ClientState& client, const core::ProgramState& program, ClientHost& host);

}  // namespace clientstore

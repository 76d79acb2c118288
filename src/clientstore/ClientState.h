#pragma once
// The open client: who it is, which year is open, the code list, the trial balance
// with its comparative columns, the year's tables, the Database and the client
// settings. Loaded whole on opening, changed in memory, written whole on saving. One
// ClientState is owned by the App object and handed by reference.

#include <string>
#include <vector>

#include "clientstore/ClientFiles.h"
#include "clientstore/ClientLock.h"
#include "clientstore/ClientSettingsFile.h"
#include "clientstore/DatabaseFile.h"
#include "clientstore/MainYearFile.h"
#include "core/HeldFolders.h"
#include "core/Types.h"
#include "core/ProgramState.h"

namespace clientstore {

struct ClientState {
  // Client and years.
  std::string ClientRef;
  std::string ClientName;
  int YearCount = 1;
  int CurrentYearIndex = 1;
  std::vector<std::string> YearCodes;  // 1 .. MaxYears
  std::vector<int> YearFlags;          // 1 .. MaxYears
  std::string YearCode;                // empty in Editor mode
  std::string YearPrefix;              // "yymm"
  std::string DatabaseFileName;        // "yymmdd" + "D"
  std::string TBSummaryName;           // YearPrefix + "TBAS"

  // Opening, locking and change tracking.
  int OpenRequest = 1;  // 1 picker, 2 reopen ClientRef, 5 open ClientRef from the client list
  int ModuleChoice = 1;
  int MultiUser = 1;
  // The client folder as the opening judged it, held until the client is given up:
  // other users may write the data path and put something else under the folder's
  // name meanwhile, and every file of the folder is reached through this hold, the
  // lock file too. Declared before the lock, so that the lock goes first.
  core::FolderHold Hold;
  ClientLock Lock;  // its LockCreated() is 1 while this instance holds the lock file
  std::string ChangeMark = " ";
  int DatabaseChanged = 0;
  int CurrentPeriod = 0;

  // Code list and trial balance.
  core::CodeList CodeList;
  core::TbFigures TbFigures;
  int TBColumns = 12;
  int TbColumn = 1;
  std::vector<std::string> TBColumnFiles;  // 0 .. TBColumns
  std::vector<int> TBYearOrder;            // 0 .. TBColumns
  int ComparativeMode = 1;
  int NlRebuild = 1;  // the nominal ledger is rebuilt when set

  // The year's tables (calculation lines, formats, entries, directory, ledger).
  MainYearTables Tables;
  int CurrentFormat = 0;

  // The Database (row n = entry n) and the client's settings.
  ClientDatabase Database;
  int DatabaseRowLimit = 200;
  std::string OtherClientRef;
  ClientSettings Settings;
  // Those of the settings that count as changes, as the client was opened or last
  // saved with them.
  MarkedSettings SavedSettings;

  int LockCreated() const { return Lock.LockCreated(); }
};

// The capacities of the main-file tables, from the program state.
MainYearCapacities CapacitiesOf(const core::ProgramState& program);

// Resets the per-client state at the start of every opening: no change mark, every
// table sized afresh and empty to the program's capacities, the format work record
// set to its start values, no format open. The lock and the folder's hold are left
// alone (the picker gives them up).
void ResetClientState(ClientState& state, const core::ProgramState& program);

// The start values of the format work record (Formats element 0).
FormatRecord FormatWorkRecord();

// Gives the open client up: its lock file is released, then the hold on its folder.
void GiveUpClientFolder(ClientState& state);

// What showing the client picker does to the state: the previous client is given up
// (its lock, then its folder) and no year is open.
void ResetForPicker(ClientState& state);

// Takes the client's name and years from its control file and names the open year's
// files. In Editor mode (moduleChoice above 1) no year is open (YearCode empty).
void SetOpenYear(ClientState& state, const ClientControl& control, int moduleChoice);

// Trial-balance options kept in the session file: a value 0 becomes 2 (off).
void DefaultTrialBalanceOptions(core::SessionValues& session);

}  // namespace clientstore

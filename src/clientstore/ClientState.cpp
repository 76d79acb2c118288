/*
 * Puts the open client's in-memory state into a known condition when a client is opened, given up
 * or replaced by the picker. ResetClientState sizes and blanks the tables from the program's
 * capacities and leaves the year arrays at least MaxYears + 1 long. SetOpenYear then fills those
 * arrays from the control file, without shortening them, and derives the year's file names.
 * GiveUpClientFolder ends the lock and the folder hold, and ResetForPicker builds on it.
 */
#include "clientstore/ClientState.h"

#include "clientstore/TBSummaryFile.h"

namespace clientstore {

MainYearCapacities CapacitiesOf(const core::ProgramState& program) {
  MainYearCapacities caps;
  caps.CalcLineCapacity = program.CalcLineCapacity;
  caps.MaxFormats = program.MaxFormats;
  caps.EntryCapacity = program.EntryCapacity;
  caps.ScheduleCapacity = program.ScheduleCapacity;
  caps.LedgerCapacity = program.LedgerCapacity;
  caps.HighestCode = program.settings.HighestAccountCode();
  return caps;
}

FormatRecord FormatWorkRecord() {
  FormatRecord f;
  f.NoteLetterCase = "l";
  f.Reserved55 = "l";
  f.Reserved67 = "F";
  return f;
}

void ResetClientState(ClientState& s, const core::ProgramState& program) {
  const int highest = program.settings.HighestAccountCode();
  s.ChangeMark = " ";
  s.NlRebuild = 1;
  s.MultiUser = 1;
  s.TBColumns = program.TBColumns;
  // One element more than the highest code, so that an account code is its own index.
  s.CodeList.assign(static_cast<size_t>(highest) + 1, core::CodeRecord{});
  s.TbFigures.Resize(highest, s.TBColumns);
  s.TbColumn = 1;
  s.TBColumnFiles.assign(static_cast<size_t>(s.TBColumns) + 1, std::string());
  s.TBYearOrder.assign(static_cast<size_t>(s.TBColumns) + 1, 0);
  for (int c = 0; c <= s.TBColumns; ++c) s.TBYearOrder[c] = c;
  s.ComparativeMode = 1;
  s.Tables.SizeTo(CapacitiesOf(program));
  s.Tables.Formats[0] = FormatWorkRecord();
  s.CurrentFormat = 0;
  s.DatabaseRowLimit = program.DatabaseRowLimit;
  s.Database = ClientDatabase{};
  s.DatabaseChanged = 0;
  s.Settings = ClientSettings{};
  s.SavedSettings = MarkedSettings{};
  // The arrays grow here but do not shrink, and codes already in them stay until SetOpenYear
  // replaces them.
  if (s.YearCodes.size() < static_cast<size_t>(program.MaxYears) + 1) {
    s.YearCodes.resize(static_cast<size_t>(program.MaxYears) + 1);
    s.YearFlags.resize(static_cast<size_t>(program.MaxYears) + 1, 0);
  }
}

void GiveUpClientFolder(ClientState& s) {
  // The lock file is removed through the hold, from the folder it was made in.
  s.Lock.Release();
  s.Hold.Release();
}

void ResetForPicker(ClientState& s) {
  GiveUpClientFolder(s);
  s.YearCode.clear();
  s.YearCount = 1;
  s.CurrentYearIndex = 1;
  if (s.YearCodes.size() < 2) s.YearCodes.resize(2);
  if (s.YearFlags.size() < 2) s.YearFlags.resize(2, 0);
  s.YearCodes[1].clear();
}

void SetOpenYear(ClientState& s, const ClientControl& control, int moduleChoice) {
  s.ClientName = control.ClientName;
  s.YearCount = control.YearCount;
  s.CurrentYearIndex = control.CurrentYearIndex;
  // Old years are blanked while the longer length is kept: a control list of 3 elements over a
  // state of 11 leaves elements 3 to 10 empty.
  s.YearCodes.assign(std::max(control.YearCodes.size(), s.YearCodes.size()), std::string());
  s.YearFlags.assign(std::max(control.YearFlags.size(), s.YearFlags.size()), 0);
  for (size_t y = 1; y < control.YearCodes.size(); ++y) s.YearCodes[y] = control.YearCodes[y];
  for (size_t y = 1; y < control.YearFlags.size(); ++y) s.YearFlags[y] = control.YearFlags[y];
  // at() throws std::out_of_range when the year index lies outside the control file's list, so no
  // file name is built from a missing code.
  const std::string& code = control.YearCodes.at(control.CurrentYearIndex);
  s.YearPrefix = YearPrefixOf(code);
  s.DatabaseFileName = DatabaseFileNameOf(code);
  s.TBSummaryName = TBSummaryNameOf(s.YearPrefix);
  // The file names above are set in Editor mode too; just the year code is withheld.
  s.YearCode = moduleChoice > 1 ? std::string() : code;
}

void DefaultTrialBalanceOptions(core::SessionValues& session) {
  if (session.TbIncludeNonAccounting == 0) session.TbIncludeNonAccounting = 2;
  if (session.TbIncludeCfLock == 0) session.TbIncludeCfLock = 2;
}

}  // namespace clientstore

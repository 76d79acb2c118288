#include "clientstore/Opening.h"

#include <algorithm>

#include "clientstore/BackupRestore.h"
#include "clientstore/ClientFiles.h"
#include "clientstore/ClientLock.h"
#include "clientstore/TBSummaryFile.h"
#include "clientstore/YearEndChange.h"
#include "core/Ascii.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/SaveJournal.h"
#include "core/TextFile.h"
#include "platform/Ui.h"

namespace clientstore {
namespace {

constexpr int kPickerHelp = 6560;
constexpr int kInUseHelp = 7070;
constexpr int kMissingFileHelp = 7090;
constexpr int kLockErrorHelp = 7080;

std::string Upper(std::string s) {
  for (char& ch : s) ch = core::AsciiUpper(ch);
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string ClientTitle(const ClientState& c) { return "Client " + c.ClientRef; }

// Where in the opening an error arose, for the " Line" part of its message.
constexpr int kControlFileLine = 7;
constexpr int kLockFileLine = 8;

// The "File not found" box of a file that cannot be opened: the path alone when it is
// missing, otherwise the system's wording (and, when known, where it arose) before it.
void ShowUnopenable(const std::string& path, int errNumber, const std::string& errorText,
                    ClientDialogs& dialogs, int errLine = 0) {
  std::string where = errLine > 0 ? " Line" + core::NumberText(static_cast<long long>(errLine)) : std::string();
  dialogs.ShowMessage(errNumber == core::kErrFileNotFound ? path : errorText + where + " " + path, 0,
                      "File not found", 0);
}

// A lock that cannot be taken or looked at: the error text and where it arose, under
// the title naming the file.
void ShowLockError(const ClientFileError& e, int errLine, ClientDialogs& dialogs) {
  dialogs.ShowMessage(e.text() + " Line" + core::NumberText(static_cast<long long>(errLine)), 0, e.title(),
                      e.helpTopic());
}

// "Already in use", naming the workstation and since when when the lock is another's.
std::string InUseText(const LockFinding& found) {
  if (!found.OtherHost) return "Already in use";
  return "Already in use on " + found.Holder->Host + " since " + LockSinceText(found.Holder->Since);
}

// The question that alone removes a lock whose holder cannot be checked from here.
std::string StoppedHolderQuestion(const LockFinding& found) {
  const std::string warning =
      " answer Yes only if no one is working on this client there, since two workstations changing one client "
      "overwrite each other's work.";
  if (found.OtherHost)
    return "Has " + found.Holder->Host +
           " stopped (switched off or failed) with this client open? Yes removes its lock and opens the client "
           "here:" + warning;
  return "The lock does not say which workstation has this client open. Has it stopped (switched off or failed)? "
         "Yes removes the lock and opens the client here:" + warning;
}

// The open step shared by the code list, the main year file and the Database.
bool OpenForReading(const std::string& path, ClientHost& host, ClientDialogs& dialogs) {
  core::ProbeResult probe = core::ProbeFile(path);
  if (probe.found) return true;
  host.BusyOff();
  ShowUnopenable(path, probe.errNumber, probe.errorText, dialogs);
  return false;
}

enum class PickerStep { Chosen, Again, Restart, Ended };

PickerRequest PickerFor(const ClientState& c, const core::ProgramState& program) {
  PickerRequest r;
  r.HelpId = kPickerHelp;
  r.ClientsOnly = true;
  // Before any client of this run, the session file's client (the last run's) is the
  // one proposed.
  r.ClientRef = c.ClientRef.empty() ? program.session.ClientRef : c.ClientRef;
  r.Label = "Path: " + program.settings.ClientDataPath +
            "\n(To alter - Cancel and change Configuration Path. For help press F1)\nEnter Client Reference";
  if (c.ModuleChoice == 1) {
    r.Caption = "Accounts: Client selection";
    r.ShowClientList = true;
    r.ShowNewClient = program.UserRights.size() >= 5 && program.UserRights[4] == 'Y';
  } else {
    r.Caption = "Editor Client";
  }
  return r;
}

// The picker loop's one pass: the previous client is given up, then the user
// chooses.
PickerStep Pick(ClientState& c, const core::ProgramState& program, ClientHost& host, ClientDialogs& dialogs) {
  ResetForPicker(c);
  ResetClientState(c, program);
  PickerAnswer answer = host.ShowClientPicker(PickerFor(c, program));
  std::string text = answer.LastKey == 27 ? std::string() : Upper(Trim(answer.ScreenText));
  if (answer.LastKey == -1) {
    // The reference becomes a folder name: only a valid one is handed on.
    c.ClientRef = core::IsValidClientRef(text) ? text : std::string();
    host.RunNewClientWizard();
    return PickerStep::Restart;
  }
  if (text.empty()) {
    host.FocusStartWindow();
    return PickerStep::Ended;
  }
  if (text == "?") {
    c.ClientRef.clear();
    host.OpenClientList(answer.ClientRefList, answer.ClientListFilter);
    return PickerStep::Ended;
  }
  const std::string folder = program.settings.ClientDataPath + text;
  if (!core::IsValidClientRef(text) || !core::FolderExists(folder)) {
    dialogs.ShowMessage("Directory not found", 0, folder, kPickerHelp);
    return PickerStep::Again;
  }
  c.ClientRef = text;
  return PickerStep::Chosen;
}

enum class Attempt { Opened, Refused };

// Steps from the lock to the main window for c.ClientRef.
Attempt OpenChosen(ClientState& c, const core::ProgramState& program, ClientHost& host,
                   TrialBalanceService& trialBalance, ClientDialogs& dialogs, FolderOps& fs) {
  const std::string& dataPath = program.settings.ClientDataPath;
  auto pathOf = [&](std::string_view name) { return core::ClientFilePath(dataPath, c.ClientRef, name); };
  c.CurrentPeriod = 0;

  // The client folder is judged once and held from here until the client is given up:
  // the lock, the recovery of a save cut short, every read and every save reach the
  // folder judged, whatever another user puts under its name meanwhile. A folder that
  // another user has replaced by a link is not opened. A reopening of the client this
  // instance has kept locked (after a year-end or a new client) goes on in the folder
  // it holds; the lock of another client is given up first. A hold that finds nothing
  // under the folder's name holds nothing: the client is missing, as the picker tells a
  // folder that is not there, and nothing more is looked for by the name, where another
  // user may put anything at any moment.
  const std::string folder = dataPath + c.ClientRef + "/";
  const bool sameLock = c.Lock.LockCreated() == 1 && c.Lock.LockPath() == core::JoinPath(folder, kClientLockFile);
  if (!sameLock) GiveUpClientFolder(c);
  if (!sameLock || !c.Hold.IsHeld()) {
    try {
      c.Hold = fs.TakeHold(folder);
    } catch (const core::AppError& e) {
      dialogs.ShowMessage(e.text(), 0, ClientTitle(c), 0);
      return Attempt::Refused;
    }
    if (!c.Hold.IsHeld()) {
      dialogs.ShowMessage("Directory not found", 0, dataPath + c.ClientRef, kPickerHelp);
      return Attempt::Refused;
    }
  }

  // The control file stays read-locked until it has been read, so that a second
  // instance opening the same client now is told it is in use.
  const std::string controlPath = pathOf(kClientControlFile);
  ControlFileGuard guard(c.Lock.System());
  try {
    if (!guard.Lock(controlPath)) {
      dialogs.ShowMessage("Already in use", 0, ClientTitle(c), kInUseHelp);
      return Attempt::Refused;
    }
  } catch (const ClientFileError& e) {
    ShowLockError(e, kControlFileLine, dialogs);
    return Attempt::Refused;
  } catch (const core::AppError& e) {
    ShowUnopenable(controlPath, e.number(), core::ErrorText(e.number()), dialogs, kControlFileLine);
    return Attempt::Refused;
  }

  try {
    // A reopening (OpenRequest 2, after a year-end or a new client) finds the lock this
    // instance kept through it (AlreadyOurs) and goes on; any other lock file is judged
    // as on every opening, so a client another instance holds is never opened twice.
    LockResult lock = c.Lock.Acquire(folder);
    if (lock == LockResult::LeftBehind) {
      const int answer = dialogs.ShowMessage("Remove the lock left behind and open?", platform::kButtonsYesNo,
                                             ClientTitle(c), kInUseHelp);
      if (answer != platform::kYes) return Attempt::Refused;
      lock = c.Lock.RemoveFound(folder) ? c.Lock.Acquire(folder) : LockResult::InUse;
    } else if (lock == LockResult::InUse && !c.Lock.Found().Confirmed) {
      // Another workstation's lock, or one that does not say whose: whether its holder
      // still runs cannot be told from here, so only the user can say it has stopped.
      dialogs.ShowMessage(InUseText(c.Lock.Found()), 0, ClientTitle(c), kInUseHelp);
      const int answer = dialogs.ShowMessage(StoppedHolderQuestion(c.Lock.Found()),
                                             platform::kButtonsYesNo | platform::kDefaultSecond, ClientTitle(c),
                                             kInUseHelp);
      if (answer != platform::kYes) return Attempt::Refused;
      lock = c.Lock.RemoveFound(folder) ? c.Lock.Acquire(folder) : LockResult::InUse;
    }
    if (lock == LockResult::InUse || lock == LockResult::LeftBehind) {
      guard.Unlock();
      dialogs.ShowMessage(InUseText(c.Lock.Found()), 0, ClientTitle(c), kInUseHelp);
      return Attempt::Refused;
    }
    // A disk too full for the lock's record does not keep the client shut; the user is
    // told once, since others see a lock that does not say whose it is.
    if (const int failure = c.Lock.TakeRecordFailure()) {
      const std::string problem = core::ErrorText(core::ErrorNumberFromErrno(failure));
      dialogs.ShowMessage(problem + ": the lock of this client cannot record which workstation has it open. Free "
                                    "some space on the disk.",
                          0, ClientTitle(c), kLockErrorHelp);
    }
  } catch (const ClientFileError& e) {
    ShowLockError(e, kLockFileLine, dialogs);
    return Attempt::Refused;
  }

  // A save or year-end cut short is finished or undone before anything of the year is
  // read; only the holder of the lock may, since another instance may be saving right
  // now.
  if (c.LockCreated() == 1) {
    try {
      std::vector<std::string> interrupted;
      core::SaveRecovery recovery = core::FinishInterruptedSave(folder, &interrupted);
      // The new lock file of an opening killed before it linked it in is removed with
      // the rest, but no save was cut short by it.
      std::erase(interrupted, std::string(kClientLockFile));
      if (recovery == core::SaveRecovery::Kept && interrupted.empty()) recovery = core::SaveRecovery::Nothing;
      // Of the commits through the journal only the year-end's and the change of
      // year-end date's replace the control file. The year-end writes that file first,
      // so any of its left-overs name it; the change of date writes its mark first.
      const auto named = [&](std::string_view name) {
        return std::find(interrupted.begin(), interrupted.end(), std::string(name)) != interrupted.end();
      };
      const bool controlFile = named(kClientControlFile);
      const bool dateChange = named(kYearEndDateChangeMark);
      const bool yearEnd = controlFile && !dateChange;
      switch (recovery) {
        case core::SaveRecovery::Completed:
          dialogs.ShowMessage(
              dateChange ? "The last change of year-end date of this client was interrupted; it has been completed."
              : yearEnd  ? "The last year-end of this client was interrupted; it has been completed."
                         : "The last save of this client was interrupted; it has been completed.",
              0, ClientTitle(c), 0);
          break;
        case core::SaveRecovery::Kept:
          dialogs.ShowMessage(
              dateChange ? "The last change of year-end date of this client was interrupted; the year-end date as it "
                           "was before it has been kept."
              : yearEnd  ? "The last year-end of this client was interrupted; the years as they were before it have "
                           "been kept."
                         : "The last save of this client was interrupted; the files as they were before it have been "
                           "kept.",
              0, ClientTitle(c), 0);
          break;
        case core::SaveRecovery::Nothing:
          break;
      }
      // What the new-client wizard, a backup or a restore cut short left beside is
      // theirs, not a save's: it goes without a word. A restore cut short after it
      // began to replace files has left its mark, and the client half the backup's.
      core::RemoveLoneTemporaries(folder);
      if (core::FileExists(folder + kRestoreMark))
        dialogs.ShowMessage("the restore of this client did not finish: some files are the backup's; restore it again",
                            0, ClientTitle(c), 0);
      // The control file held open may have been replaced: the new one is locked and
      // read instead.
      if (recovery == core::SaveRecovery::Completed && controlFile) {
        guard.Unlock();
        if (!guard.Lock(controlPath)) {
          dialogs.ShowMessage("Already in use", 0, ClientTitle(c), kInUseHelp);
          return Attempt::Refused;
        }
      }
    } catch (const core::AppError& e) {
      host.ReportFileError(e);  // a year that might be mixed is not opened
      return Attempt::Refused;
    }
  }

  try {
    ClientControl control = ParseClientControlFile(guard.ReadAll(), controlPath, program.MaxYears);
    guard.Unlock();
    SetOpenYear(c, control, c.ModuleChoice);
    host.SetMainCaption();

    const std::string codeListPath = pathOf(kCodeListFile);
    if (!OpenForReading(codeListPath, host, dialogs)) {
      dialogs.ShowMessage("Missing Codelist", 0, ClientTitle(c), kMissingFileHelp);
      return Attempt::Refused;
    }
    host.BusyOn();
    try {
      c.CodeList = ReadCodeListFile(codeListPath, program.settings.CodeWidth,
                                    program.settings.HighestAccountCode(), program.settings.ProgramVersion);
    } catch (const ClientFileError& e) {
      host.BusyOff();
      dialogs.Beep();
      dialogs.ShowMessage(e.text(), 0, e.title(), e.helpTopic());
      return Attempt::Refused;
    }

    if (c.ModuleChoice > 1) {
      host.OpenEditorFileList();
      return Attempt::Opened;
    }

    const std::string mainPath = pathOf(c.YearCode);
    if (!OpenForReading(mainPath, host, dialogs)) {
      dialogs.ShowMessage("Missing Main File. " + mainPath, 0, ClientTitle(c), kMissingFileHelp);
      return Attempt::Refused;
    }
    host.BusyOn();
    try {
      c.Tables = ReadMainYearFile(mainPath, CapacitiesOf(program), c.ClientRef);
    } catch (const ClientFileError& e) {  // more entries than the capacity
      host.BusyOff();
      dialogs.ShowMessage(e.text(), 0, e.title(), e.helpTopic());
      return Attempt::Refused;
    }
    c.Tables.Formats[0] = FormatWorkRecord();
    c.ChangeMark = " ";

    c.CurrentPeriod = 0;
    trialBalance.RecomputeTrialBalance(c);
    host.SetMainCaption();
    trialBalance.RecalcCurrentCalculations(c);
    LoadTrialBalances(c, program, dialogs);

    c.DatabaseChanged = 0;
    c.Database = ClientDatabase{};
    c.OtherClientRef = c.ClientRef;
    const std::string databasePath = pathOf(c.DatabaseFileName);
    if (OpenForReading(databasePath, host, dialogs)) c.Database = ReadDatabaseFile(databasePath, c.DatabaseRowLimit);

    c.Settings = ReadClientSettingsFile(pathOf(kClientSettingsFile), program.session.DefaultCurrencyCode);
    c.SavedSettings = MarkedSettingsOf(c.Settings);
    host.BusyOff();
    host.ShowMainWindow();
    return Attempt::Opened;
  } catch (const core::AppError& e) {
    host.BusyOff();
    host.ReportFileError(e);
    return Attempt::Refused;
  }
}

}  // namespace

void OpenClient(ClientState& c, const core::ProgramState& program, ClientHost& host,
                TrialBalanceService& trialBalance, ClientDialogs& dialogs) {
  RealFolderOps fs;
  OpenClient(c, program, host, trialBalance, dialogs, fs);
}

void OpenClient(ClientState& c, const core::ProgramState& program, ClientHost& host,
                TrialBalanceService& trialBalance, ClientDialogs& dialogs, FolderOps& fs) {
  for (;;) {
    ResetClientState(c, program);
    bool usePicker = c.OpenRequest < 2;
    if (usePicker) c.OpenRequest = 0;
    bool restart = false;
    while (!restart) {
      if (usePicker) {
        PickerStep step;
        try {
          step = Pick(c, program, host, dialogs);
        } catch (const core::AppError& e) {
          dialogs.Beep();
          host.BusyOff();
          host.ReportFileError(e);
          return;
        }
        if (step == PickerStep::Ended) return;
        if (step == PickerStep::Restart) restart = true;
        if (step != PickerStep::Chosen) continue;
      }
      if (OpenChosen(c, program, host, trialBalance, dialogs, fs) == Attempt::Opened) return;
      usePicker = true;
    }
  }
}

void LoadTrialBalances(ClientState& c, const core::ProgramState& program, ClientDialogs& dialogs) {
  const int columns = std::min(c.TBColumns, c.TbFigures.LastColumn());
  for (int n = 1; n <= columns && static_cast<size_t>(n) < c.TBYearOrder.size(); ++n) c.TBYearOrder[n] = n;
  c.TBSummaryName = TBSummaryNameOf(c.YearPrefix);
  c.ComparativeMode = 1;
  const int highest = c.TbFigures.HighestCode();
  static constexpr char kBeforeFirst[] = {'C', 'P', '4', '5'};
  for (int n = 2; n <= columns; ++n) {
    for (int code = 0; code <= highest; ++code) c.TbFigures.Ref(code, n) = 0;
    if (static_cast<size_t>(n) < c.TBColumnFiles.size()) c.TBColumnFiles[n].clear();
    const int k = c.CurrentYearIndex - n + 1;  // the held year n - 1 places before the open one
    std::string base;
    if (k >= 1 && static_cast<size_t>(k) < c.YearCodes.size()) {
      base = YearPrefixOf(c.YearCodes[k]) + "TBA";
    } else if (k <= 0 && k >= -3 && c.YearCodes.size() > 1) {
      base = YearPrefixOf(c.YearCodes[1]) + "TB" + kBeforeFirst[-k];
    } else {
      continue;
    }
    const std::string path = core::ClientFilePath(program.settings.ClientDataPath, c.ClientRef, base + "S");
    if (!core::FileExists(path)) continue;
    try {
      TBSummary summary = ReadTBSummaryFile(path, program.settings.CodeWidth, highest);
      for (const ClientMessage& m : summary.Messages) {
        dialogs.Beep();
        dialogs.ShowMessage(m.text, 0, m.title, m.helpTopic);
      }
      AddTBSummaryToColumn(c.TbFigures, summary, n);
      if (static_cast<size_t>(n) < c.TBColumnFiles.size()) c.TBColumnFiles[n] = "+" + base;
      if (n == 2) c.ComparativeMode = 2;
    } catch (const core::AppError& e) {
      dialogs.ShowMessage(e.text(), 0, "Error" + core::NumberText(static_cast<long long>(e.number())), 0);
    }
  }
}

void SaveClientData(ClientState& c, const core::ProgramState& program, ClientHost& host, ClientDialogs& dialogs) {
  core::SystemFileOps ops;
  SaveClientData(c, program, host, dialogs, ops);
}

void SaveClientData(ClientState& c, const core::ProgramState& program, ClientHost& host, ClientDialogs& dialogs,
                    core::FileOps& ops) {
  if (host.CheckControlTotals() == 1) return;
  if (c.CurrentPeriod > 0) {
    dialogs.Beep();
    dialogs.ShowMessage("Change Period to Year first", 0, "File", 7260);
    return;
  }
  const std::string folder = program.settings.ClientDataPath + c.ClientRef + "/";
  host.CollectYearTables();
  try {
    host.BusyOn();
    // An earlier save of this session that failed after its journal is finished
    // first, so that its files cannot be left half done beside this one's.
    core::FinishInterruptedSave(folder, ops);
    // The year's files are replaced together or not at all.
    core::JournalledSave save(folder, ops);
    save.Add(c.YearCode, MainYearFileBytes(c.Tables, c.CurrentFormat));
    c.TbColumn = 1;
    save.Add(c.TBSummaryName, TBSummaryFileBytes(CollectTBSummaryLines(c.TbFigures, program.settings.HighestAccountCode()),
                                                 program.settings.CodeWidth));
    if (c.DatabaseChanged == 1) save.Add(c.DatabaseFileName, DatabaseFileBytes(c.Database, program.DatabaseRowLimit));
    save.Commit();
    c.DatabaseChanged = 0;
    // Only now is everything on disk; a failure above keeps the mark, so the user
    // is not told the year is saved when it is not.
    c.ChangeMark = " ";
    // The e-mail fields are written with the other settings when the client is given
    // up; from now on dropping the changes keeps them as they are.
    c.SavedSettings = MarkedSettingsOf(c.Settings);
    host.SetMainCaption();
    host.BusyOff();
  } catch (const core::AppError& e) {
    host.BusyOff();
    host.ReportError(e, 499);
  }
}

void LoseClientChanges(ClientState& c) {
  PutBackMarkedSettings(c.Settings, c.SavedSettings);
  c.ChangeMark = " ";
}

void ReleaseClientLock(ClientState& c) { GiveUpClientFolder(c); }

void DeleteClientTempFiles(const ClientState& c, const core::ProgramState& program) {
  // The work files are this session's only in the client folder it holds; under the
  // folder's name, unheld, they may be anyone's.
  if (c.ClientRef.empty() || !c.Hold.IsHeld()) return;
  for (const char* name : {"nlf.tmp", "nls.tmp"})
    core::DeleteIfExists(core::ClientFilePath(program.settings.ClientDataPath, c.ClientRef, name));
}

bool CloseClient(ClientState& c, const core::ProgramState& program, ClientHost& host) {
  if (c.ChangeMark == "*") {
    host.OpenQuitMenu();
    return false;
  }
  // Every write into the client folder comes before the lock is given up, so that no
  // other instance can open the client while its files are still being written.
  host.SaveLayoutIfChanged();
  host.WriteSessionFile();
  host.EndManagementSession();
  if (!c.ClientRef.empty() && host.MainWindowShown()) {
    try {
      WriteClientSettingsFile(core::ClientFilePath(program.settings.ClientDataPath, c.ClientRef, kClientSettingsFile),
                              c.Settings);
    } catch (const core::AppError& e) {
      host.ReportError(e, 0);  // the old settings file stays; the window still closes
    }
  }
  DeleteClientTempFiles(c, program);
  ReleaseClientLock(c);
  return true;
}

}  // namespace clientstore

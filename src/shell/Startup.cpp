/*
 * Takes the program from launch to a start window the user can work with. LoadStartWindow drives
 * the steps, and ProgramState carries what one step finds to the next. While ModuleChoice is 0,
 * FirstLoad reads the settings and font files and ends with the login; later loads skip it. The
 * path of the file in hand is kept outside the try block, so that the handler can name it when a
 * reader throws. The list built by BuildStartList goes to the view, and the row numbers used
 * afterwards are positions in that filtered list.
 */
#include "shell/Startup.h"

#include <algorithm>
#include <cstdio>

#include "core/Error.h"
#include "core/Paths.h"
#include "listwin/ErrorReport.h"
#include "shell/FontSets.h"
#include "core/MonthNames.h"
#include "shell/PageSize.h"
#include "shell/SettingsFiles.h"

namespace shell {
namespace {

// Help topic of the second-copy question.
constexpr int kHelpSecondCopy = 7020;

// The remainder drops the century, so one helper serves days, months and years: 7 gives "07" and
// 2026 gives "26".
std::string TwoDigits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n % 100);
  return buffer;
}

void SetTaxSoftwareNames(ProgramState& state) {
  const char* names[10] = {"Maristo Tax(Norwake)", "ProTax", "Tax Assistant", "(Taxpoint)", "(PerTAX)",
                           "FastTax", "SA2000", "Taxcalc", "PTP", "Digita"};
  // The state's table counts from 1 and the local array from 0; entry 0 of the table is not
  // touched.
  for (int k = 1; k <= 10; ++k) state.TaxSoftwareNames[k] = names[k - 1];
  state.TaxSoftwareCount = 10;
}

// The first-load steps: settings files, font sets, capacities and the login. Returns
// false when the program must end.
bool FirstLoad(ProgramState& state, StartupServices& services, std::string& fileBeingRead) {
  // Leaving 0 is what marks the first load as done, since LoadStartWindow calls this function only
  // while the choice is 0.
  state.ModuleChoice = 1;
  // "C:" stands for "not chosen yet". It must be set before the files are read, because a file
  // that ends early leaves it in place, and LoadStartWindow compares with exactly this text to
  // decide whether to open Configuration.
  state.settings.ClientDataPath = "C:";
  state.settings.BackupPath = "C:";

  std::string basePath = core::JoinPath(state.ProgramFolder, kBaseSettingsFile);
  if (!core::FileExists(basePath)) {
    services.systemBox.Show("Missing file CFG.TVR", platform::kButtonsOk, "Error");
    return false;
  }
  // Set before each read rather than after it, so that an error thrown inside the reader is
  // reported with the right path.
  fileBeingRead = basePath;
  ReadBaseSettingsFile(basePath, state);
  // Needs settings.ProgramVersion, so it comes after the base settings are read.
  SetScheduleTypeNames(state);

  fileBeingRead = core::JoinPath(state.ProgramFolder, kFontSetNamesFile);
  LoadFontSetNames(state);
  fileBeingRead = core::JoinPath(state.ProgramFolder, kSettingsFile);
  LoadSettings(state, services.systemBox);
  // A reference, so the corrections below change the settings in memory and not a copy.
  auto& codes = state.settings.SpecialCodes;
  // Only sets 1 to 9 are font-set files; any other number would name another file.
  if (codes[1] < 1 || codes[1] > 9) codes[1] = 1;
  // The file name is built from the corrected code, so this has to follow the range check.
  fileBeingRead = core::JoinPath(state.ProgramFolder, FontSetFileName(codes[1]));
  LoadFontSet(state, services.dialogs, services.fontMeasure, services.screen.TwipsPerPixelX(), 0);
  fileBeingRead.clear();
  ComputePageSize(state);

  SetTaxSoftwareNames(state);
  // Held to 0 to 10, the upper end matching the ten names just set: 14 becomes 10 and -3 becomes
  // 0.
  if (codes[4] > 10) codes[4] = 10;
  if (codes[4] < 1) codes[4] = 0;
  if (state.RoundingsChoice < 1 || state.RoundingsChoice > 2) state.RoundingsChoice = 1;
  // A negative capacity from a damaged settings file would size tables below their
  // work record.
  state.EntryCapacity = std::max<int>(codes[7], 0);
  // A value outside 3 to 12 is replaced, not moved to the nearest limit: 2 gives 12, not 3.
  state.TBColumns = codes[8] < 3 || codes[8] > 12 ? 12 : codes[8];
  state.MultiUser = true;
  state.ScheduleCapacity = 250;
  state.LedgerCapacity = 3000;
  state.CalcLineCapacity = 150;
  state.DatabaseRowLimit = 200;
  SetTodayTexts(state, services.today);

  // The login comes last, so it runs with the settings and capacities in place; its refusal ends
  // the program.
  return services.login.Run(state);
}

void ReportStartupError(const core::AppError& e, const std::string& fileBeingRead, StartupServices& services) {
  listwin::ErrorReporter reporter(services.dialogs, services.screen);
  listwin::ErrorVariables error;
  error.ErrNumber = e.number();
  error.WinSlot = 1;
  // Empty when the error arose outside the first-load file reads; the report then has no path to
  // give.
  error.FullPath = fileBeingRead;
  // A damaged file's own wording says what is wrong with it; a system error is told in
  // the system's words, the report adding the path where it applies.
  if (e.number() == core::kErrDamagedFile) error.ErrText = e.text();
  reporter.ReportFileError(error);
}

}  // namespace

void SetScheduleTypeNames(ProgramState& state) {
  const char* names[15] = {"Opening Balances", "Sales Ledger", "Purchase Ledger", "Sales", "Bank Receipts",
                           "Cash Receipts", "Purchases", "Bank Payments", "Cash Payments",
                           "Debtors & Prepayments", "Creditors & Accruals", "Journals", "Calculations",
                           "Non-accounting Figures", "Esc"};
  for (int k = 1; k <= 15; ++k) state.ScheduleTypeNames[k] = names[k - 1];
  // Must follow the loop, which would otherwise put "Creditors & Accruals" back.
  if (state.settings.ProgramVersion == "QC") state.ScheduleTypeNames[11] = "Creditors & Stocks";
}

// For 5 March 2026 the texts are "05/03/26", "050326" and "5 March 2026"; only the long form
// leaves the day unpadded and the year whole.
void SetTodayTexts(ProgramState& state, const Date& today) {
  std::string dd = TwoDigits(today.day), mm = TwoDigits(today.month), yy = TwoDigits(today.year);
  state.TodayShort = dd + "/" + mm + "/" + yy;
  state.TodayShortDate = dd + mm + yy;
  // Guards the table index only: a month outside 1 to 12 takes the first name, while the short
  // texts keep the number given.
  int month = today.month >= 1 && today.month <= 12 ? today.month : 1;
  state.TodayLong = std::to_string(today.day) + " " + core::kMonthNames[month - 1] + " " + std::to_string(today.year);
}

std::vector<StartEntry> BuildStartList(const std::string& programVersion, const std::string& moduleMask) {
  bool qc = programVersion == "QC";
  const StartEntry positions[12] = {
      {"Accounts", "N3O"},
      {"Sales ledger", "Pellor"},
      {"Purchase ledger", "Pellor"},
      {"Word-processor", "Quillon"},
      qc ? StartEntry{"Hylton-Nomis transfer", "Solvane"} : StartEntry{"Time recording", "N3TR"},
      qc ? StartEntry{"Farmplan transfer", "Gremmet"} : StartEntry{"Fees ledger", "Pellor"},
      {"Editor", "N3E"},
      {"Fixed assets register", "Pellor"},
      {"Configuration", "N3C"},
      {"Backup and Restore", "N3CC"},
      {"Data Transfer import", "Drisket"},
      {"Quit", ""},
  };
  std::vector<StartEntry> list;
  for (int position = 1; position <= 12; ++position) {
    size_t at = static_cast<size_t>(position - 1);
    // Character n of the mask governs position n, and anything but a blank hides it. Positions
    // past the end of a short mask stay, so an empty mask hides nothing. With " X" the sales
    // ledger goes and the purchase ledger moves up to index 1.
    if (at < moduleMask.size() && moduleMask[at] != ' ') continue;
    if (position == 11 && !qc) continue;
    list.push_back(positions[at]);
  }
  return list;
}

std::string VersionLabel(const std::string& programVersion, const std::string& versionText, int year) {
  std::string line1 = "Tavora Accounts production, version ";
  // Edition QA is left unnamed: with "r63O" the line ends in "version r63O", for QC in "version
  // QCr63O".
  if (programVersion != "QA") line1 += programVersion;
  line1 += versionText;
  std::string line2 = "Copyright Tavora Software 1991-" + std::to_string(year);
  std::string line3 = "Built with Qt, copyright 2008-" + std::to_string(year) + " The Qt Company Ltd and other contributors";
  return line1 + "\r\n" + line2 + "\r\n" + line3;
}

LoadResult LoadStartWindow(ProgramState& state, StartupServices& services, StartWindowView& view) {
  state.TrapErrors = 1;
  state.VersionText = "r63O";
  state.MasterUpdatesOffered = true;
  state.NlDetail = 1;
  state.NlDateSuppressed = 1;
  state.PortalHelperFolder = services.registry.GetPath(kRegistryApp, kRegistrySection, "exePath");

  // This first open serves the upgrade check. Closing and opening again lets the rest of the start
  // work on whatever that check leaves behind.
  services.practiceDb.Open("");
  CheckandlaunchRVupgrade(services.practiceDb, services.registry, services.processes, services.dialogs);
  services.practiceDb.Close();
  // A failure is told only when a folder is set, and the start goes on in both cases.
  if (!services.practiceDb.Open("") && !services.practiceDb.Folder().empty()) {
    services.dialogs.ShowMessage("The practice database could not be opened: " + services.practiceDb.LastError(),
                                 platform::kButtonsOk, "Practice database", 0);
  }

  if (services.instance.AnotherCopyRunning()) {
    int answer = services.dialogs.ShowMessage("Do you want to run a copy", platform::kButtonsYesNo,
                                              "Tavora is already running", kHelpSecondCopy);
    if (answer != platform::kYes) return LoadResult::EndProgram;
  }

  std::string fileBeingRead;
  try {
    state.MaxYears = 20;
    state.VatLabel = "VAT";
    state.TwipsPerPixelX = services.screen.TwipsPerPixelX();
    state.TwipsPerPixelY = services.screen.TwipsPerPixelY();
    if (state.ModuleChoice == 0) {
      if (!FirstLoad(state, services, fileBeingRead)) return LoadResult::EndProgram;
    }
    view.SetVersionLabel(VersionLabel(state.settings.ProgramVersion, state.VersionText, services.today.year));

    // A client reference already in memory means a session is under way, and reading the file
    // would overwrite it.
    if (state.session.ClientRef.empty())
      ReadSessionFile(core::JoinPath(state.ProgramFolder, kSessionFile), state.session);
    FixSessionValues(state.session, state.CurrencySign, services.screen.WidthTwips(),
                     services.screen.HeightTwips());

    std::vector<StartEntry> entries = BuildStartList(state.settings.ProgramVersion, state.ModuleMask);
    view.SetStartList(entries);
    state.ClientSettingsRead = false;
    // The choice counts from 1 and the list from 0. The list can be shorter than the stored choice
    // allows: choice 12 with 11 entries gives index 11, which is out of range, so the first entry
    // is selected.
    int selected = state.ModuleChoice - 1;
    if (selected < 0 || selected >= static_cast<int>(entries.size())) selected = 0;
    view.SelectEntry(selected);
    view.ShowAndFocus();

    if (state.settings.ClientDataPath == "C:") {
      // No client folder can be opened before the data path is chosen: Configuration
      // opens at its first row, when the user may run it.
      auto configuration = std::find_if(entries.begin(), entries.end(),
                                        [](const StartEntry& e) { return e.code == "N3C"; });
      // The module mask can hide Configuration; then no automatic step is taken.
      if (configuration != entries.end()) {
        view.ProcessEvents();
        view.SelectEntry(static_cast<int>(configuration - entries.begin()));
        view.PressEnter();
        // PressEnter acts on the start list, while these keys go to the window that has the focus
        // by then, which is how the first row gets opened.
        view.TypeKeys("{enter}");
      }
    } else if (auto ref = TakeClientCreatorFile(state.ProgramFolder, state.settings.ClientDataPath)) {
      // Reached only when a data path is chosen; until then the creator file is neither read nor
      // deleted. The reference must be in the session before PressEnter runs the entry.
      state.session.ClientRef = *ref;
      state.ClientName = "  ";
      view.PressEnter();
    }
  } catch (const core::AppError& e) {
    ReportStartupError(e, fileBeingRead, services);
    return LoadResult::EndProgram;
  }
  return LoadResult::Shown;
}

}  // namespace shell

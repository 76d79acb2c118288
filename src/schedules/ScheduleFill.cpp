/*
 * Gives the current schedule its first records, either two fresh control records or the contents
 * of a file. FillEmptySchedule works out which sources are available, shows a menu when there is
 * more than one, and passes control to NewEmptySchedule, ReadIntoSlice or Transfer. Transfer has
 * the import write its result to disk and then goes through ReadIntoSlice, so imported and stored
 * schedules enter the tables by the same path. The methods share client_.Tables and schedule_,
 * whose file name and offset must be set before records are inserted. BackToNumber is returned
 * when the user backs out or a chosen source cannot be used.
 */
#include "schedules/ScheduleFill.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/Ascii.h"
#include "core/Encoding.h"
#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/Numbers.h"
#include "core/OpenFile.h"
#include "core/Paths.h"
#include "core/TextFile.h"
#include "listwin/ErrorReport.h"
#include "listwin/ListWindow.h"
#include "schedules/DataScheduleList.h"
#include "schedules/Recompute.h"
#include "schedules/ScheduleFile.h"
#include "schedules/ScheduleList.h"
#include "schedules/ScheduleSummary.h"

namespace schedules {
namespace {

constexpr int kOpeningBalancesType = 1;
constexpr int kNonAccountingType = 14;
constexpr char kChoiceLabel[] = "Choose from the following possibilites:";
constexpr char kCsvChoiceLabel[] = "Choose CSV file to be imported:";
constexpr char kWorkbookChoiceLabel[] = "Choose Excel file to be imported:";
constexpr char kRangePrompt[] = "Range to transfer";
constexpr int kRangeLength = 80;
constexpr char kReadErrorTitle[] = "The file cannot be input";
constexpr int kChoiceHelp = 4021;
constexpr int kControlCodeHelp = 4025;
// Step of the fill that reads a file, told in the read-error report.
constexpr int kReadStep = 5;

// Missing leaves a menu option out without a word, while Failed carries a text that the caller
// shows to the user.
enum class Probe { Missing, Found, Failed };

// Opens the file for reading and closes it again, without a message; a failure's text
// is given in `errorText`. Never waiting: another user who may write the client folder
// may have put a FIFO or a device under the name, which is refused as no file, naming
// it.
Probe ProbeFile(const std::string& path, std::string& errorText) {
  const core::OpenFile file(core::OpenWithoutWaiting(path, O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    // ENOENT alone counts as missing. Other failures, such as a refused permission, mean that
    // something may be there, so they are reported.
    if (errno == ENOENT) return Probe::Missing;
    errorText = core::ErrorText(core::ErrorNumberFromErrno(errno));
    return Probe::Failed;
  }
  struct stat st;
  // A folder that happens to bear the name is treated as if no file were there.
  if (::fstat(file.get(), &st) == 0 && S_ISDIR(st.st_mode)) return Probe::Missing;
  try {
    core::RefuseWhatIsNoFile(file.get(), path);
  } catch (const core::AppError& e) {
    errorText = e.text();
    return Probe::Failed;
  }
  return Probe::Found;
}

// Lowers the end of the name but not `ending`, so callers must pass the ending in lower case:
// ".csv" matches "A.CSV", whereas ".CSV" would match nothing.
bool EndsWith(const std::string& name, const std::string& ending) {
  if (name.size() < ending.size()) return false;
  std::string tail = name.substr(name.size() - ending.size());
  for (char& c : tail) c = core::AsciiLower(c);
  return tail == ending;
}

std::string Trimmed(std::string text) {
  // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
  return text;
}

}  // namespace

namespace {

std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& ending) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  // The error-code forms are used so that a folder that cannot be opened gives an empty list
  // instead of an exception. An error part-way ends the loop with the names found so far.
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc) || typeEc) continue;
    std::string name = it->path().filename().string();
    // An option list is comma-terminated: a name with a comma cannot be offered.
    if (EndsWith(name, ending) && name.find(',') == std::string::npos) names.push_back(std::move(name));
  }
  // Directory order is unspecified, and sorting gives the user a steady list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> CsvFilesOf(const std::string& folder) { return FilesEndingIn(folder, ".csv"); }

std::vector<std::string> WorkbookFilesOf(const std::string& folder) { return FilesEndingIn(folder, ".xlsx"); }

// The shown texts keep the order of `names`, so an answer of n stands for names[n - 1]. Callers
// must check the range first, since an answer outside it means that no file was chosen.
int ScheduleFill::ChooseFile(const std::string& label, const std::vector<std::string>& names) {
  // The names are the file system's (UTF-8); the list shows single-byte text.
  std::vector<std::string> shown;
  shown.reserve(names.size());
  for (const std::string& name : names) shown.push_back(core::FileNameAsText(name));
  return dialogs_.ChooseFromList(caption_, label, shown, 1, kChoiceHelp);
}

void ScheduleFill::Message(listwin::ListContext& ctx, const std::string& prompt, const std::string& title,
                           int help) {
  ctx.services.dialogs->ShowMessage(prompt, platform::kButtonsOk, title, help);
}

std::string ScheduleFill::FolderPath(const listwin::ListContext& ctx) const {
  // An empty file name yields the folder part alone. Callers append file names to it directly, so
  // it has to end in a separator.
  return core::ClientFilePath(ctx.program.settings.ClientDataPath, client_.ClientRef, "");
}

// Offers the sources that exist for the current schedule and runs the chosen one. The tables are
// not changed here: the insertion is left to the method that is called, so leaving the menu adds
// no records.
FillOutcome ScheduleFill::FillEmptySchedule(listwin::ListContext& ctx) {
  auto& t = client_.Tables;
  const int index = schedule_.CurrentSchedule;
  // Schedules are numbered from 1, so index 0 is refused along with those past the count.
  if (index < 1 || index > t.ScheduleCount) throw core::AppError(core::kErrSubscript);
  const clientstore::ScheduleRecord& record = t.Schedules[static_cast<size_t>(index)];
  const int type = t.CurrentScheduleType;
  // Set before the probes below, because they, ReadIntoSlice and the transfer request all take the
  // file name from schedule_.
  schedule_.ScheduleFileName = ScheduleFileNameOf(client_.YearPrefix, record.TypeLetter, record.Number);
  LocateSchedule(client_, schedule_, windows_);
  caption_ = "Insert Data Schedule: " +
             (type >= 1 && type <= 14 ? ctx.program.ScheduleTypeNames[static_cast<size_t>(type)] : std::string()) +
             core::NumberText(static_cast<long long>(record.Number));

  // `actions` runs parallel to `options` and both must grow together, since menu positions depend
  // on what was found. If only a CSV file exists, the menu is "New", "CSV file", and choice 2
  // gives actions[1], which is kFromCsv.
  enum Action { kNew = 1, kFromFile, kFromSummary, kFromSheet, kFromCsv };
  std::vector<std::string> options = {"New"};
  std::vector<Action> actions = {kNew};
  const std::string folder = FolderPath(ctx);
  std::string errorText;
  for (const auto& [suffix, action, text] :
       {std::tuple{"", kFromFile, "Data schedule from disk"},
        std::tuple{"S", kFromSummary, "Data schedule summary from disk"}}) {
    switch (ProbeFile(folder + schedule_.ScheduleFileName + suffix, errorText)) {
      case Probe::Found:
        options.push_back(text);
        actions.push_back(action);
        break;
      // A file that is there but cannot be opened ends the search: after the message the schedule
      // is started empty, without a menu.
      case Probe::Failed:
        Message(ctx, errorText, "Error", 7060);
        return NewEmptySchedule(ctx);
      case Probe::Missing:
        break;
    }
  }
  SheetSelection selection;
  // With workbooks_ present, a workbook file in the folder is enough for the option, and
  // `selection` stays unset because the range is asked for later. Without it, the live selection
  // of sheet_ is examined in the other branch.
  if (type != 10 && type != 11 && type != kNonAccountingType && workbooks_) {
    if (!WorkbookFilesOf(folder).empty()) {
      options.push_back("Highlighted area from Excel");
      actions.push_back(kFromSheet);
    }
  } else if (type != 10 && type != 11 && type != kNonAccountingType) {
    if (std::optional<SheetSelection> s = sheet_.Selection()) {
      // A count beyond what 16 bits hold counts as 0.
      selection.Rows = s->Rows > static_cast<long long>(core::kLargestCount16) ? 0 : s->Rows;
      selection.Columns = s->Columns > static_cast<long long>(core::kLargestCount16) ? 0 : s->Columns;
      // A usable selection needs at least 2 rows and 2 columns. A count set to 0 above fails here
      // too, so an oversized selection is released and not offered.
      if (selection.Rows >= 2 && selection.Columns >= 2) {
        options.push_back("Highlighted area from Excel");
        actions.push_back(kFromSheet);
      } else {
        sheet_.Release();
      }
    }
  }
  if (!CsvFilesOf(folder).empty()) {
    options.push_back("CSV file");
    actions.push_back(kFromCsv);
  }

  if (options.size() == 1) return NewEmptySchedule(ctx);
  const int choice = dialogs_.ChooseFromList(caption_, kChoiceLabel, options, 1, kChoiceHelp);
  // A live selection is held while the menu is open. It must be released on the paths that do not
  // use it, which are leaving the menu and choosing another source. For kFromSheet it is kept for
  // the import.
  const bool sheetOffered = !workbooks_ && std::find(actions.begin(), actions.end(), kFromSheet) != actions.end();
  if (choice < 1 || choice > static_cast<int>(actions.size())) {
    if (sheetOffered) sheet_.Release();
    return FillOutcome::BackToNumber;
  }
  const Action action = actions[static_cast<size_t>(choice - 1)];
  if (sheetOffered && action != kFromSheet) sheet_.Release();
  switch (action) {
    case kNew: return NewEmptySchedule(ctx);
    case kFromFile: return ReadIntoSlice(ctx, Source::ScheduleFile);
    case kFromSummary: return ReadIntoSlice(ctx, Source::SummaryFile);
    case kFromSheet: return Transfer(ctx, "Excel", selection);
    case kFromCsv: return Transfer(ctx, "CSV", selection);
  }
  return FillOutcome::Done;
}

// Asks a control code until one is accepted: 1 .. the last code that feeds the
// control records, on an unlocked code. An empty answer gives 0 when allowed.
std::optional<int> ScheduleFill::AskControlCode(listwin::ListContext& ctx, const std::string& prompt,
                                                std::string& text, bool emptyAllowed) {
  // The lower of the two limits applies, so an accepted code also lies within the trial-balance
  // figures.
  const int limit = std::min<int>(ctx.program.settings.AccountRanges[2], client_.TbFigures.HighestCode());
  for (;;) {
    std::optional<std::string> typed = prompts_.AskLine(ctx, prompt, 4, text, kControlCodeHelp);
    if (!typed) return std::nullopt;
    // `text` is both input and output. A refused answer comes back as the default of the next
    // prompt, and the caller keeps the last answer for a later retry.
    text = *typed;
    if (emptyAllowed && Trimmed(text).empty()) return 0;
    const core::CodeEntry entry = core::CheckCodeEntry(text, limit, ctx.program.settings.CodeWidth);
    bool ok = entry.valid;
    if (ok) {
      const auto& codes = client_.CodeList;
      // A code past the end of the code list has no lock entry and is treated as unlocked, which
      // also keeps the index in range.
      const char lock = entry.codeNo < static_cast<int>(codes.size()) ? codes[static_cast<size_t>(entry.codeNo)].lockType
                                                                       : ' ';
      ok = lock == ' ' || lock == '\0';
    }
    if (ok) return entry.codeNo;
    dialogs_.Beep();
    ctx.PromptTextRefused = true;
  }
}

// Opens n blank entries after position `at` and raises EntryCount. Entries are used from index 1,
// hence the extra element in `needed`. With EntryCount 10, at 4 and n 2, the size must be 13,
// entries 5 to 10 move to 7 to 12, and 5 and 6 become blank. The vector may be reallocated, so
// references into Entries taken earlier must not be used afterwards.
void ScheduleFill::MakeRoom(int at, int n) {
  auto& t = client_.Tables;
  const size_t needed = static_cast<size_t>(t.EntryCount) + static_cast<size_t>(n) + 1;
  if (t.Entries.size() < needed) t.Entries.resize(needed);
  // Source and target overlap towards higher indexes, so the move runs from the back. A forward
  // move would overwrite entries not yet moved.
  std::move_backward(t.Entries.begin() + at + 1, t.Entries.begin() + t.EntryCount + 1,
                     t.Entries.begin() + t.EntryCount + n + 1);
  // The gap still holds moved-from or old records, so it is reset before anyone reads it.
  std::fill(t.Entries.begin() + at + 1, t.Entries.begin() + at + n + 1, EntryRecord{});
  t.EntryCount += n;
}

// Asks for the control codes first and inserts the two control records afterwards, so cancelling
// the VAT prompt leaves the tables unchanged. Opening balances and non-accounting schedules skip
// the prompts and get code 0 in both records.
FillOutcome ScheduleFill::NewEmptySchedule(listwin::ListContext& ctx) {
  auto& t = client_.Tables;
  const int type = t.CurrentScheduleType;
  int vatCode = 0, totalCode = 0;
  if (type != kOpeningBalancesType && type != kNonAccountingType) {
    const auto& controls = ctx.program.settings.ScheduleControlCodes[static_cast<size_t>(std::clamp(type, 0, 28))];
    // Code 0 stands for no default and is shown as an empty answer rather than as "0".
    const auto defaultText = [](int code) { return code == 0 ? std::string() : std::to_string(code); };
    std::string vatText = defaultText(controls[0]);
    // Cancelling the total prompt repeats the loop, while cancelling the VAT prompt leaves the
    // method. `vatText` lives outside the loop so that the typed code survives the step back; the
    // total text starts from its setting again.
    for (;;) {
      std::optional<int> vat =
          AskControlCode(ctx, ctx.program.VatLabel + "-column control code", vatText, true);
      if (!vat) return FillOutcome::BackToNumber;
      std::string totalText = defaultText(controls[1]);
      // Without a VAT control code the total control code may be left empty; with one
      // it may not.
      std::optional<int> total = AskControlCode(ctx, "Total-column control code", totalText, *vat == 0);
      if (!total) continue;  // back to the VAT prompt, its answer as the default
      vatCode = *vat;
      totalCode = *total;
      break;
    }
  }
  const int offset = schedule_.ScheduleOffset;
  MakeRoom(offset, 2);
  t.Schedules[static_cast<size_t>(schedule_.CurrentSchedule)].EntryCount = 2;
  // These references are taken after MakeRoom because its resize can move the whole vector.
  EntryRecord& vatControl = t.Entries[static_cast<size_t>(offset + 1)];
  EntryRecord& totalControl = t.Entries[static_cast<size_t>(offset + 2)];
  vatControl.Code = static_cast<int16_t>(vatCode);
  totalControl.Code = static_cast<int16_t>(totalCode);
  schedule_.VatControlCode = vatCode;
  schedule_.TotalControlCode = totalCode;
  // Row offset + 2 is the schedule's last row, as it holds nothing but its control records.
  windows_.SetSlotRowCount(kScheduleEditorSlot, offset + 2);
  RefreshAfterChange(notices_);
  OpenEditor(ctx);
  return FillOutcome::Done;
}

// Loads a schedule or summary file into a local vector, checks it, and then inserts it after
// ScheduleOffset. A read error or lack of space is shown to the user and returns Done with no
// entry inserted. Callers must have set ScheduleFileName, ScheduleOffset and EntrySign.
FillOutcome ScheduleFill::ReadIntoSlice(listwin::ListContext& ctx, Source source) {
  auto& t = client_.Tables;
  const auto& settings = ctx.program.settings;
  const int highest = std::min<int>(settings.HighestAccountCode(), client_.TbFigures.HighestCode());
  const int suspense = settings.AccountRanges[5];
  const std::string path = FolderPath(ctx) + schedule_.ScheduleFileName + (source == Source::SummaryFile ? "S" : "");

  // The whole file is read and checked before anything changes, so a short, damaged
  // or lying file leaves the tables as they were.
  std::vector<EntryRecord> records;
  try {
    if (source == Source::ScheduleFile) {
      records = ReadScheduleFile(path, static_cast<int>(core::kLargestCount16));
      for (size_t i = 0; i < records.size(); ++i) {
        EntryRecord& r = records[i];
        if (!std::isfinite(r.Amount) || !std::isfinite(r.Vat))
          throw core::AppError(core::kErrDamagedFile, "Damaged file " + path + ": an amount is not a number");
        // A code outside the code list books to the suspense code, as the recompute
        // and the ledger update book it; an entry keeps its tick, a control code has
        // none.
        const int code = std::abs(static_cast<int>(r.Code));
        const int row = TrialBalanceRow(code, highest, suspense);
        // A negative code marks a ticked entry, and this applies from the third record on. For a
        // code 120 within the list, -120 stays -120 in an entry but becomes 120 in a control
        // record.
        const bool ticked = r.Code < 0 && i >= 2;
        r.Code = static_cast<int16_t>(ticked ? -row : row);
      }
    } else {
      // The summary reader refuses a count beyond its lines and any code outside the
      // code list.
      const std::vector<SummaryLine> lines = ReadScheduleSummaryFile(path, settings.CodeWidth, highest);
      // Builds a date from the first four characters of the file name: "2503D05" gives 2503, and
      // times 100 that is 250300, which a float holds exactly.
      const double date = std::floor(core::Val(schedule_.ScheduleFileName.substr(0, 4))) * 100;
      // A summary has lines but no control records, so two default records are put in front to
      // give it the same layout as a schedule file.
      records.resize(lines.size() + 2);
      for (size_t i = 0; i < lines.size(); ++i) {
        EntryRecord& r = records[i + 2];
        r.Date = static_cast<float>(date);
        r.Code = static_cast<int16_t>(lines[i].Code);
        // EntrySign is applied to summary amounts here, whereas amounts from a schedule file are
        // taken as stored.
        r.Amount = lines[i].Amount * schedule_.EntrySign;
        std::string name = lines[i].Code < static_cast<int>(client_.CodeList.size())
                               ? client_.CodeList[static_cast<size_t>(lines[i].Code)].name
                               : std::string();
        // Brings the account name to the fixed narrative width: a short name is padded with blanks
        // and a long one is cut.
        name.resize(EntryRecord::kNarrativeLength, ' ');
        r.Narrative = name;
      }
    }
  } catch (const core::AppError& e) {
    // A missing file goes through the file error report, which needs the full path. Other errors
    // are shown as a plain message with the error number and the step.
    if (e.number() == core::kErrFileNotFound) {
      listwin::ErrorVariables error = ctx.ErrorContext(e.number(), kReadStep, e.text());
      error.FullPath = path;
      listwin::ErrorReporter(*ctx.services.dialogs, *ctx.services.screen).ReportFileError(error);
    } else {
      dialogs_.Beep();
      Message(ctx,
              e.text() + " Error" + core::NumberText(static_cast<long long>(e.number())) +
                  core::NumberText(static_cast<long long>(kReadStep)),
              kReadErrorTitle, 7060);
    }
    listwin::RefreshRowCount(ctx);
    return FillOutcome::Done;
  }

  const int n = static_cast<int>(records.size());
  // Checked before MakeRoom so that a refusal changes nothing. The total must stay below the
  // capacity: with a capacity of 5000 and 4990 entries in use, 9 more records fit and 10 are
  // refused.
  if (t.EntryCount + n >= ctx.program.EntryCapacity) {
    Message(ctx, "Too many entries", "Data", 7160);
    return FillOutcome::Done;
  }
  const int offset = schedule_.ScheduleOffset;
  MakeRoom(offset, n);
  std::move(records.begin(), records.end(), t.Entries.begin() + offset + 1);
  windows_.SetSlotRowCount(kScheduleEditorSlot, offset + n);

  EntryRecord& vatControl = t.Entries[static_cast<size_t>(offset + 1)];
  EntryRecord& totalControl = t.Entries[static_cast<size_t>(offset + 2)];
  clientstore::ScheduleRecord& record = t.Schedules[static_cast<size_t>(schedule_.CurrentSchedule)];
  schedule_.VatControlCode = vatControl.Code;
  schedule_.TotalControlCode = totalControl.Code;
  // The schedule's name travels in the narrative of the VAT-control record. It is cut or padded to
  // the fixed length of the schedule record.
  record.Name = vatControl.Narrative.substr(0, clientstore::ScheduleRecord::kNameLength);
  record.Name.resize(clientstore::ScheduleRecord::kNameLength, ' ');
  record.EntryCount = static_cast<int16_t>(n);
  // The amounts that came with the control records are discarded before the entries are applied
  // below, so stored totals play no part in that step.
  vatControl.Amount = 0;
  totalControl.Amount = 0;

  schedule_.ApplyDirection = 1;
  const int lastControlled = settings.AccountRanges[2];
  // Starts after the two control rows. With offset 40 and n 5, rows 41 and 42 are the controls and
  // rows 43 to 45 are applied. The code, offset and direction set above must be in place by now.
  for (int row = offset + 3; row <= offset + n; ++row) ApplyEntry(client_, schedule_, lastControlled, row);

  ShowControlRows(client_, schedule_, windows_);
  trialBalance_.RecalcCurrentCalculations(client_);
  RefreshAfterChange(notices_);
  listwin::RefreshCurrentRow(ctx);
  OpenEditor(ctx);
  return FillOutcome::Done;
}

// Collects what the import needs from a CSV file, a workbook range or the live selection, runs it,
// and reads the result back under ScheduleFileName. The tables gain no entries here until
// ReadIntoSlice accepts the file.
FillOutcome ScheduleFill::Transfer(listwin::ListContext& ctx, const std::string& source,
                                   const SheetSelection& selection) {
  TransferRequest request;
  request.TransferSource = source;
  if (source == "CSV") {
    const std::vector<std::string> names = CsvFilesOf(FolderPath(ctx));
    const int choice = ChooseFile(kCsvChoiceLabel, names);
    if (choice < 1 || choice > static_cast<int>(names.size())) return FillOutcome::BackToNumber;
    const std::string path = FolderPath(ctx) + names[static_cast<size_t>(choice - 1)];
    std::string errorText;
    // The file may have gone or become unreadable since the folder was listed, so it is probed
    // again before the import gets its path.
    const Probe probe = ProbeFile(path, errorText);
    if (probe != Probe::Found) {
      Message(ctx, "File " + path, probe == Probe::Missing ? core::ErrorText(core::kErrFileNotFound) : errorText,
              kChoiceHelp);
      return FillOutcome::BackToNumber;
    }
    if (!core::FileHasData(path)) {
      systemBox_.Show("No entries in file " + path, platform::kButtonsOk, "Excel Import");
      return FillOutcome::BackToNumber;
    }
    request.CsvPath = path;
  } else if (workbooks_) {
    if (!ChooseWorkbookRange(ctx, request)) return FillOutcome::BackToNumber;
  } else {
    // The narrowing loses nothing, because FillEmptySchedule has already set counts beyond the
    // 16-bit limit to 0 and refused anything below 2.
    request.SourceRowCount = static_cast<int>(selection.Rows);
    request.SourceColumnCount = static_cast<int>(selection.Columns);
  }
  request.CurrentSchedule = schedule_.CurrentSchedule;
  request.CurrentScheduleType = client_.Tables.CurrentScheduleType;
  request.EntrySign = schedule_.EntrySign;
  request.ScheduleFileName = schedule_.ScheduleFileName;
  const TransferResult result = transfer_.ExcelImport(request);
  // A non-zero key is tested before the record count, so such an import leads back to the number
  // prompt even if it wrote records.
  if (result.LastKey != 0) return FillOutcome::BackToNumber;
  if (result.RecordsWritten <= 0) return FillOutcome::Done;
  // A large transfer is taken one entry per account code, so that it leaves room.
  const bool summary = client_.Tables.EntryCount + result.RecordsWritten > ctx.program.EntryCapacity - 200;
  return ReadIntoSlice(ctx, summary ? Source::SummaryFile : Source::ScheduleFile);
}

// Asks for a workbook and a range and puts the cells into `request`. False means that the user
// backed out or has been shown a message, so the caller needs no message of its own.
bool ScheduleFill::ChooseWorkbookRange(listwin::ListContext& ctx, TransferRequest& request) {
  const std::vector<std::string> names = WorkbookFilesOf(FolderPath(ctx));
  const int choice = ChooseFile(kWorkbookChoiceLabel, names);
  if (choice < 1 || choice > static_cast<int>(names.size())) return false;
  const std::string path = FolderPath(ctx) + names[static_cast<size_t>(choice - 1)];
  // Covers both the default range and the reading of the cells, so an AppError from either ends in
  // a message instead of leaving the fill.
  try {
    const std::optional<std::string> range =
        prompts_.AskLine(ctx, kRangePrompt, kRangeLength, workbooks_->DefaultRange(path), kChoiceHelp);
    if (!range) return false;
    request.Cells = workbooks_->Cells(path, *range);
    // The cells are already read at this point. The first row and column are added when the range
    // text can be parsed; otherwise the request keeps its initial values for them.
    if (const std::optional<platform::sheet::CellRange> cells = platform::sheet::ParseRange(*range)) {
      request.FirstRow = cells->FirstRow;
      request.FirstColumn = cells->FirstColumn;
    }
  } catch (const core::AppError& e) {
    Message(ctx, e.text(), "Excel Import", kChoiceHelp);
    return false;
  }
  request.SourceRowCount = static_cast<int>(request.Cells.size());
  // The width is taken from the first row, and the test for an empty result must come first
  // because front() needs an element.
  request.SourceColumnCount = request.Cells.empty() ? 0 : static_cast<int>(request.Cells.front().size());
  if (request.SourceRowCount < 2 || request.SourceColumnCount < 2) {
    systemBox_.Show("Choose a range of at least 2 rows and 2 columns", platform::kButtonsOk, "Excel Import");
    return false;
  }
  return true;
}

// Called last by the fill methods, once the entries, control codes and row count are in place. The
// key and screen id are set before the dispatch, which receives nothing but the context.
void ScheduleFill::OpenEditor(listwin::ListContext& ctx) {
  ctx.ScreenKey = "open";
  ctx.ScreenId = kScheduleEditorScreen;
  listwin::DispatchScreen(ctx);
}

}  // namespace schedules

/*
 * Carries rows of a workbook or CSV file into a schedule through a modal window. ExcelImport reads
 * the source, prepares the setup, loads the window and hands it to the display; when the display
 * returns, it takes the result from the window. The window keeps one mapping, sends each change of
 * it to the view, and passes itself to RunTransfer, so that the run's questions and progress come
 * back through the same object. Closing decides what becomes of a changed mapping: a last key of 0
 * marks a completed transfer and saves without asking, another value asks first.
 */
#include "schedules/TransferWindow.h"

#include <algorithm>
#include <utility>

#include "core/Error.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/TextFile.h"

namespace schedules {

namespace {

constexpr char kNewLine[] = "\r\n";

// Gives the " n" form that the data mapping stores: 7 becomes " 7", while -7 stays "-7".
std::string Leading(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

} // namespace

TransferWindow::TransferWindow(TransferWindowSetup setup, TransferSource source,
                               TransferView &view,
                               clientstore::ClientDialogs &dialogs,
                               platform::MessageBox &systemBox,
                               TransferQuestions &pickers)
    : setup_(std::move(setup)), source_(std::move(source)), view_(view),
      dialogs_(dialogs), systemBox_(systemBox), pickers_(pickers) {}

// LoadEtC comes before the help and the controls because it may replace the whole mapping, from
// which UpdateMappingControls works out what is enabled.
void TransferWindow::Load() {
  lastKey_ = 0;
  sourceRow_ = 1;
  view_.SetCaption("Transfer: " + setup_.ScheduleCaption);
  LoadEtC();
  ShowMappingHelp();
  UpdateMappingControls();
  view_.SetBoldButton(bold_ = 0);
}

std::vector<std::string> TransferWindow::SourceList() const {
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(source_.ColumnCount));
  for (int c = 1; c <= source_.ColumnCount; ++c) {
    // Seven characters are kept of number and padding, so that the cell texts start at one
    // position: column 3 gives " 3" and five blanks, column 12 gives " 12" and four.
    std::string head = Leading(c) + "     ";
    rows.push_back(head.substr(0, 7) + SourceCell(source_, sourceRow_, c));
  }
  return rows;
}

void TransferWindow::FillSourceList() {
  view_.SetSourceList(" Transfer data " + Leading(sourceRow_) + " of" +
                          Leading(source_.RowCount()),
                      SourceList());
}

void TransferWindow::ShowMappingHelp() {
  view_.SetHelpText(
      std::string("Firstly highlight a Mapping entry. Then click the Transfer "
                  "data to be mapped to the "
                  "related Tavora entry.") +
      kNewLine + kNewLine + "Map either the Tavora or Other code." + kNewLine +
      "Total (Dr) is the standard total and Total (Cr) is for the credit "
      "entries of twin column trial "
      "balances." +
      kNewLine + kNewLine + "To blank a Mapping entry use a double click.");
  FillSourceList();
}

// A mapped other code also counts as a code. The transfer is enabled once there is a code column
// together with a debit or a credit column; the code-mapping lists show for other codes alone.
void TransferWindow::UpdateMappingControls() {
  const bool other = mapping_.IsMapped(kFieldOtherCode);
  const bool code = mapping_.IsMapped(kFieldCode) || other;
  const bool total =
      mapping_.IsMapped(kFieldDebit) || mapping_.IsMapped(kFieldCredit);
  view_.SetMappingRows(mapping_.Data);
  view_.SetControls(other, other ? kWideTransferTwips : kNarrowTransferTwips,
                    other, code && total);
  ShowPairs();
}

void TransferWindow::ClickSource(std::optional<int> mappingRow, int column) {
  if (!mappingRow || *mappingRow < 0 || *mappingRow >= kTransferFieldCount) {
    dialogs_.Beep();
    dialogs_.ShowMessage("Firstly select a Tavora Mapping entry",
                         platform::kButtonsOk, "Excel Import", kTransferHelp);
    return;
  }
  const int row = *mappingRow;
  // The net field keeps its fixed " -" and never takes a source column.
  if (row == kFieldNet || column < 1 || column > source_.ColumnCount)
    return;
  // The column is judged by its cell in the row now shown. A text that CellFigure cannot read
  // counts as 0 and is refused like a code out of range, so a heading row on display refuses the
  // column too: "400 Sales" passes as 400 if the limit allows it, "Code" does not.
  if (row == kFieldCode) {
    const double v =
        CellFigure(SourceCell(source_, sourceRow_, column)).value_or(0);
    if (v < 1 || v > setup_.Run.CodeEntryLimit) {
      systemBox_.Show("Tavora code out of range", platform::kButtonsOk, "Data");
      return;
    }
  }
  // Column 3 is padded to seven characters and trimmed again, which stores " 3".
  mapping_.Data[static_cast<size_t>(row)] =
      core::TrimRight((Leading(column) + "     ").substr(0, 7));
  mappingChanged_ = true;
  // The two code fields exclude each other: mapping one empties the other, so a row's code has a
  // single source column.
  if (row == kFieldCode)
    mapping_.Data[kFieldOtherCode].clear();
  if (row == kFieldOtherCode)
    mapping_.Data[kFieldCode].clear();
  UpdateMappingControls();
}

// The net row is left alone here as well, so its " -" survives a double click.
void TransferWindow::ClearMapping(int mappingRow) {
  if (mappingRow < 0 || mappingRow >= kTransferFieldCount ||
      mappingRow == kFieldNet)
    return;
  mapping_.Data[static_cast<size_t>(mappingRow)].clear();
  mappingChanged_ = true;
  UpdateMappingControls();
}

void TransferWindow::PreviousRow() {
  if (sourceRow_ >= 2)
    --sourceRow_;
  FillSourceList();
}

// An empty source stays at row 1, for which SourceCell gives empty cells.
void TransferWindow::NextRow() {
  if (sourceRow_ < source_.RowCount())
    ++sourceRow_;
  FillSourceList();
}

void TransferWindow::DataMapping() {
  view_.SetBoldButton(bold_ = 0);
  ShowMappingHelp();
}

// Without a mapped other code there is nothing to pair, so the window goes back to data mapping,
// which sets the bold button and the help text together.
void TransferWindow::CodeMapping() {
  if (!mapping_.IsMapped(kFieldOtherCode)) {
    systemBox_.Show("Code mapping is only required for non-Tavora codes",
                    platform::kButtonsOk, "Excel transfer");
    DataMapping();
    return;
  }
  view_.SetBoldButton(bold_ = 1);
  view_.SetHelpText(std::string("The Transfer codes and Tavora codes for "
                                "mapping are added to the list during "
                                "Transfer.") +
                    kNewLine + kNewLine +
                    "They may be edited [F2], or deleted [Delete].");
}

void TransferWindow::TransferData() {
  view_.SetBoldButton(bold_ = 2);
  TransferOutcome out = RunTransfer(source_, mapping_, setup_.Run, *this);
  // Taken over before the abort is handled, since pairs made in an aborted run stay in the
  // mapping. The "or" keeps an earlier unsaved change when the run itself added nothing.
  mappingChanged_ = mappingChanged_ || out.MappingChanged;
  if (out.Aborted) {
    // An empty refusal means the user stopped the run, which needs no message. Either way the
    // window stays open for another try.
    if (!out.Refusal.empty()) {
      dialogs_.Beep();
      dialogs_.ShowMessage(out.Refusal, platform::kButtonsOk, "Excel Import",
                           kTransferHelp);
    }
    DataMapping();
    return;
  }
  // The files are written before the count is set and the window closed. If writing throws,
  // neither happens, and the transfer is not reported as completed.
  WriteTransferFiles(out, setup_.SchedulePath, setup_.SummaryPath);
  recordsWritten_ = out.RecordCount();
  lastKey_ = 0;
  Closing();
}

void TransferWindow::Exit() {
  view_.SetBoldButton(bold_ = 3);
  lastKey_ = 27;
  Closing();
}

void TransferWindow::CloseBox() {
  lastKey_ = 27;
  Closing();
}

// The flag is set before the question and before the view is closed, so a further call arriving
// during either returns at once and the user is not asked twice.
void TransferWindow::Closing() {
  if (closed_)
    return;
  closed_ = true;
  if (mappingChanged_) {
    // After Exit or the close box the user may decline, which drops the changes made since the
    // last save.
    if (lastKey_ != 0) {
      if (dialogs_.ShowMessage("Save conversion file?", platform::kButtonsYesNo,
                               "Excel to Tavora",
                               kMappingFileHelp) == platform::kYes)
        SaveEtC();
    } else {
      SaveEtC();
    }
  }
  view_.Close();
}

// ShowPairs lists the pairs in their stored order, so a list row is also the index into the pairs.
void TransferWindow::DeletePair(std::optional<int> row) {
  if (!row || *row < 0 || static_cast<size_t>(*row) >= mapping_.Pairs.size())
    return;
  mapping_.Pairs.erase(mapping_.Pairs.begin() + *row);
  mappingChanged_ = true;
  ShowPairs();
}

void TransferWindow::EditPair(std::optional<int> row) {
  if (!row || *row < 0 || static_cast<size_t>(*row) >= mapping_.Pairs.size())
    return;
  CodePair &pair = mapping_.Pairs[static_cast<size_t>(*row)];
  const std::optional<int> code =
      pickers_.PickCode("Choose Tavora code", AccountRow(pair.Code));
  // The same range that ParseMappingFile accepts, so an edited pair is not dropped at the next
  // load. Only the code changes; the pairs are ordered by their rows and need no new sorting.
  if (!code || *code < 1 || *code > setup_.Run.CodeEntryLimit)
    return;
  pair.Code = *code;
  mappingChanged_ = true;
  ShowPairs();
}

// Code 40 named "Sales" gives " 40  Sales". A code without an entry in the names shows its number
// alone.
std::string TransferWindow::AccountRow(int code) const {
  const std::string name =
      code >= 0 && static_cast<size_t>(code) < setup_.CodeNames.size()
          ? setup_.CodeNames[static_cast<size_t>(code)]
          : "";
  return Leading(code) + "  " + core::Trim(name);
}

void TransferWindow::ShowPairs() {
  std::vector<std::string> codes, accounts;
  codes.reserve(mapping_.Pairs.size());
  accounts.reserve(mapping_.Pairs.size());
  for (const CodePair &p : mapping_.Pairs) {
    codes.push_back(p.Row);
    accounts.push_back(AccountRow(p.Code));
  }
  view_.SetPairs(codes, accounts);
}

// Tries the client's own mapping file first, then that of each client the user names, until one is
// read or the user gives up. Giving up leaves the mapping as it was, which on a first load is the
// empty one.
void TransferWindow::LoadEtC() {
  std::string ref = setup_.ClientRef;
  for (;;) {
    const std::string path =
        core::ClientFilePath(setup_.ClientDataPath, ref, kTransferMappingFile);
    std::string bytes;
    bool opened = false;
    // A read failing with AppError is treated like an absent file and leads to the question below.
    try {
      bytes = core::ReadWholeFile(path, 16u << 20);
      opened = true;
    } catch (const core::AppError &) {
    }
    if (opened) {
      mapping_ = ParseMappingFile(bytes, source_.ColumnCount,
                                  setup_.Run.CodeEntryLimit);
      break;
    }
    // The answer names a folder under the data path: only the reference of an
    // existing client is taken, so no answer can lead outside it.
    const clientstore::AskTextResult answer = dialogs_.AskText(
        "Copy from which client, or Cancel for new.",
        "Excel to Tavora conversion file not found", ref, kMappingFileHelp);
    const std::string typed = core::Trim(answer.text);
    if (answer.answer != platform::kOk || typed.empty())
      break;
    // An answer that fails either test leaves the reference unchanged, so the loop tries the same
    // path again and repeats the question.
    if (core::IsValidClientRef(typed) &&
        core::FolderExists(core::JoinPath(setup_.ClientDataPath, typed)))
      ref = typed;
  }
  // A mapping copied from another client counts as changed, so that SaveEtC writes it into this
  // client's own folder.
  if (ref != setup_.ClientRef)
    mappingChanged_ = true;
  ShowPairs();
}

void TransferWindow::SaveEtC() {
  if (!mappingChanged_)
    return;
  core::WriteFileAtomically(core::ClientFilePath(setup_.ClientDataPath,
                                                 setup_.ClientRef,
                                                 kTransferMappingFile),
                            MappingFileBytes(mapping_));
  // Cleared after the write, so a write that throws leaves the change marked as unsaved.
  mappingChanged_ = false;
}

std::optional<int> TransferWindow::PickCode(const std::string &caption,
                                            const std::string &search) {
  return pickers_.PickCode(caption, search);
}

int TransferWindow::Choose(const std::string &caption, const std::string &label,
                           const std::vector<std::string> &options,
                           int initial) {
  return pickers_.Choose(caption, label, options, initial);
}

// Moves the window's own row as well, so after an aborted run the list stays at the row last
// shown.
void TransferWindow::ShowRow(int row) {
  sourceRow_ = row;
  FillSourceList();
}

void TransferWindow::ShowPrompt(const std::string &text) {
  view_.SetPrompt(text);
}

void TransferWindow::ShowCaption(const std::string &caption) {
  view_.SetCaption(caption);
}

// Both lists are rebuilt from the mapping, so the index is not needed.
void TransferWindow::PairAdded(size_t) { ShowPairs(); }

} // namespace schedules

namespace schedules {

std::optional<int>
PickerTransferQuestions::PickCode(const std::string &caption,
                                  const std::string &search) {
  const int code = pickCode_(caption, search);
  if (code <= 0)
    return std::nullopt;
  return code;
}

int PickerTransferQuestions::Choose(const std::string &caption,
                                    const std::string &label,
                                    const std::vector<std::string> &options,
                                    int initial) {
  return dialogs_.ChooseFromList(caption, label, options, initial,
                                 kTransferHelp);
}

// Changes the open client and schedule state as well as building the setup: it may name the
// schedule, and it makes it the current one. The caption and file name are read from the schedule
// state after ScheduleTitle has run for that number.
TransferWindowSetup WindowTransfer::Setup(const TransferRequest &request) {
  const core::Settings &settings = program_.settings;
  auto &schedules = client_.Tables.Schedules;
  const int number = request.CurrentSchedule;
  if (number < 0 || static_cast<size_t>(number) >= schedules.size())
    throw core::AppError(core::kErrSubscript, "Subscript out of range");
  // A reference into the client's table, so a new name such as "From Excel", padded or cut to the
  // record's name length, is stored there at once. Nothing here takes it back if the transfer is
  // later abandoned.
  std::string &name = schedules[static_cast<size_t>(number)].Name;
  if (core::Trim(name).empty()) {
    name = "From " + request.TransferSource;
    name.resize(clientstore::ScheduleRecord::kNameLength, ' ');
  }
  schedule_.CurrentSchedule = number;
  ScheduleTitle(client_, schedule_, program_.ScheduleTypeNames);

  TransferWindowSetup s;
  s.TransferSource = request.TransferSource;
  s.ScheduleCaption = schedule_.ScheduleCaption;
  s.ClientDataPath = settings.ClientDataPath;
  s.ClientRef = client_.ClientRef;
  s.SchedulePath = core::ClientFilePath(settings.ClientDataPath,
                                        client_.ClientRef,
                                        schedule_.ScheduleFileName);
  s.SummaryPath = s.SchedulePath + "S";
  TransferSetup &run = s.Run;
  run.ScheduleName = name;
  run.ScheduleType = request.CurrentScheduleType;
  run.CodeEntryLimit = settings.AccountRanges[2];
  run.HighestCode = settings.AccountRanges[4];
  run.SuspenseCode = settings.AccountRanges[5];
  // A type outside 0 to 28 uses the control codes of the nearer end: 40 takes those of 28. The run
  // still receives the type as requested.
  const auto &controls = settings.ScheduleControlCodes[static_cast<size_t>(
      std::clamp(request.CurrentScheduleType, 0, 28))];
  run.DefaultVatControlCode = controls[0];
  run.DefaultTotalControlCode = controls[1];
  run.CodeWidth = settings.CodeWidth;
  // The position in the list is kept, because AccountRow looks a name up by its code.
  s.CodeNames.reserve(client_.CodeList.size());
  for (const auto &code : client_.CodeList)
    s.CodeNames.push_back(core::Trim(code.name));
  return s;
}

TransferResult WindowTransfer::ExcelImport(const TransferRequest &request) {
  TransferResult result;
  TransferSource source;
  TransferWindowSetup setup;
  try {
    // The source is read before Setup, so a source that cannot be read leaves the schedule unnamed
    // and unchanged.
    source = request.TransferSource == "Excel"
                 ? SourceFromCells(request.Cells)
                 : ReadCsvSource(core::ReadWholeFile(request.CsvPath, core::kTransferCsvFileLimit));
    setup = Setup(request);
  } catch (const core::AppError &e) {
    reportError_(e);
    return result;
  }
  // A refusal names a workbook's cells where they stand on the worksheet.
  if (request.TransferSource == "Excel") {
    source.FirstSheetRow = request.FirstRow;
    source.FirstSheetColumn = request.FirstColumn;
  }
  // Opened after source and setup have succeeded, so a failure in either shows no window.
  TransferView &view = display_.Open();
  TransferWindow window(std::move(setup), std::move(source), view, dialogs_,
                        systemBox_, questions_);
  try {
    window.Load();
  } catch (const core::AppError &e) {
    reportError_(e);
    return result;
  }
  display_.Run(window);
  result.LastKey = window.LastKey();
  // The count is passed on for a completed transfer; otherwise the result keeps its initial value.
  if (result.LastKey == 0)
    result.RecordsWritten = window.RecordsWritten();
  return result;
}

} // namespace schedules

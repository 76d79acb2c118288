#pragma once
// Filling a schedule that has no slice yet (just numbered by Insert, or an empty one
// opened with Enter): a new empty schedule with its two control codes, the schedule's
// own file written by an earlier Output, its summary file, or a transfer from a
// running spreadsheet or a CSV file of the client folder. The filled schedule opens
// in the editor. Backing out hands the schedule back to the number prompt.

#include <optional>
#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/Dialogs.h"
#include "clientstore/ListPrompts.h"
#include "clientstore/Opening.h"
#include "listwin/Contract.h"
#include "platform/Sheet.h"
#include "platform/Ui.h"
#include "schedules/EntryEffect.h"

namespace schedules {

// The selected cell range of a running spreadsheet application.
struct SheetSelection {
  long long Rows = 0;
  long long Columns = 0;
};

// A running spreadsheet application, as the spreadsheet option probes it.
class Sheet {
 public:
  virtual ~Sheet() = default;
  // The current selection when an application is running and its selection is a cell
  // range; nothing otherwise (no error when none is running).
  virtual std::optional<SheetSelection> Selection() = 0;
  // Lets the application go again.
  virtual void Release() = 0;
};

// No spreadsheet running: the spreadsheet option is never offered.
class NoSheet : public Sheet {
 public:
  std::optional<SheetSelection> Selection() override { return std::nullopt; }
  void Release() override {}
};

// What the transfer form is given.
struct TransferRequest {
  std::string TransferSource;  // "Excel" or "CSV"
  int SourceRowCount = 0;      // 0 when too large for a 16-bit count
  int SourceColumnCount = 0;
  std::string CsvPath;         // the chosen CSV file ("CSV" only)
  // The cells of the chosen workbook range, row by row ("Excel" from a workbook file).
  std::vector<std::vector<std::string>> Cells;
  int FirstRow = 1;  // where the range starts on its worksheet, to name its cells
  int FirstColumn = 1;
  int CurrentSchedule = 0;
  int CurrentScheduleType = 0;
  int EntrySign = 1;
  std::string ScheduleFileName;
};

// What it leaves: LastKey 0 and the records written to the schedule file (control
// records included), or LastKey 27 when it was closed without a transfer.
struct TransferResult {
  int LastKey = 27;
  int RecordsWritten = 0;
};

// The transfer form `ExcelImport`: writes the schedule file and its summary file.
class SheetTransfer {
 public:
  virtual ~SheetTransfer() = default;
  virtual TransferResult ExcelImport(const TransferRequest& request) = 0;
};

// The transfer form until it is built: every transfer is left without one.
class NoSheetTransfer : public SheetTransfer {
 public:
  TransferResult ExcelImport(const TransferRequest&) override { return {}; }
};

// What a fill leaves the caller to do.
enum class FillOutcome {
  Done,          // filled and the editor opened, or stopped after its message
  BackToNumber,  // the user backed out: ask the schedule's number again
};

// The CSV files of a folder that may be offered: names ending ".csv" in any letter
// case and holding no comma, in name order.
std::vector<std::string> CsvFilesOf(const std::string& folder);
// The workbooks of a folder that may be offered: names ending ".xlsx", the same way.
std::vector<std::string> WorkbookFilesOf(const std::string& folder);

class ScheduleFill {
 public:
  ScheduleFill(clientstore::ClientState& client, ScheduleState& schedule, clientstore::ListPrompts& prompts,
               clientstore::ClientDialogs& dialogs, ScheduleWindows& windows, ChangeNotices& notices,
               clientstore::TrialBalanceService& trialBalance, Sheet& sheet, SheetTransfer& transfer,
               platform::MessageBox& systemBox)
      : client_(client),
        schedule_(schedule),
        prompts_(prompts),
        dialogs_(dialogs),
        windows_(windows),
        notices_(notices),
        trialBalance_(trialBalance),
        sheet_(sheet),
        transfer_(transfer),
        systemBox_(systemBox) {}

  // With a workbook reader, "Highlighted area from Excel" offers a range of a workbook
  // file of the client folder in place of a running application's selection.
  void SetWorkbookReader(platform::sheet::SheetReader* reader) { workbooks_ = reader; }

  // `FillEmptySchedule` on CurrentSchedule (in the directory, without a slice).
  FillOutcome FillEmptySchedule(listwin::ListContext& ctx);

 private:
  enum class Source { ScheduleFile, SummaryFile };
  FillOutcome NewEmptySchedule(listwin::ListContext& ctx);
  FillOutcome ReadIntoSlice(listwin::ListContext& ctx, Source source);
  FillOutcome Transfer(listwin::ListContext& ctx, const std::string& source, const SheetSelection& selection);
  // The workbook, then its range: false (after any message) to go back to the number.
  bool ChooseWorkbookRange(listwin::ListContext& ctx, TransferRequest& request);
  // One of the client folder's files, offered by name as it reads: its 1-based number
  // in `names`, 0 when none is chosen.
  int ChooseFile(const std::string& label, const std::vector<std::string>& names);
  std::optional<int> AskControlCode(listwin::ListContext& ctx, const std::string& prompt, std::string& text,
                                    bool emptyAllowed);
  void MakeRoom(int at, int n);
  void OpenEditor(listwin::ListContext& ctx);
  void Message(listwin::ListContext& ctx, const std::string& prompt, const std::string& title, int help);
  std::string FolderPath(const listwin::ListContext& ctx) const;

  clientstore::ClientState& client_;
  ScheduleState& schedule_;
  clientstore::ListPrompts& prompts_;
  clientstore::ClientDialogs& dialogs_;
  ScheduleWindows& windows_;
  ChangeNotices& notices_;
  clientstore::TrialBalanceService& trialBalance_;
  Sheet& sheet_;
  SheetTransfer& transfer_;
  platform::MessageBox& systemBox_;
  std::string caption_;
  platform::sheet::SheetReader* workbooks_ = nullptr;
};

}  // namespace schedules

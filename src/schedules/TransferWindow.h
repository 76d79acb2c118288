#pragma once
// The logic of the transfer window `ExcelImport` ("Transfer from Excel"): the
// source rows shown one at a time, the data mapping of source columns to entry
// fields, the code mapping, the mapping file of the client, and the run. A view
// shows what it is told; the form in forms/ turns clicks and keys into the
// calls below.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/Dialogs.h"
#include "core/ProgramState.h"
#include "platform/Ui.h"
#include "schedules/EntryEffect.h"
#include "schedules/ScheduleFill.h"
#include "schedules/Transfer.h"

namespace schedules {

inline constexpr int kTransferHelp = 4300;
inline constexpr int kMappingFileHelp = 1234;
inline constexpr int kNarrowTransferTwips = 6500;
inline constexpr int kWideTransferTwips = 12810;

class TransferView {
public:
  virtual ~TransferView() = default;
  virtual void SetCaption(const std::string &caption) = 0;
  virtual void SetHelpText(const std::string &text) = 0;
  // Lbl3 and the rows of List3.
  virtual void SetSourceList(const std::string &heading,
                             const std::vector<std::string> &rows) = 0;
  // The 11 rows of List2.
  virtual void
  SetMappingRows(const std::array<std::string, kTransferFieldCount> &rows) = 0;
  // List4/List5 and their headings shown or hidden, the window's width in
  // twips, and whether "Code Mapping" and "Transfer data" may be clicked.
  virtual void SetControls(bool codeMappingShown, int widthTwips,
                           bool codeMappingEnabled, bool transferEnabled) = 0;
  // The bold one of the four buttons.
  virtual void SetBoldButton(int index) = 0;
  // List4 (transfer-code rows) and List5 (account-code rows), row by row.
  virtual void SetPairs(const std::vector<std::string> &transferCodes,
                        const std::vector<std::string> &accountCodes) = 0;
  // Label2: the prompt of a control-code question; empty hides it.
  virtual void SetPrompt(const std::string &text) = 0;
  virtual void Close() = 0;
};

struct TransferWindowSetup {
  std::string TransferSource; // "Excel" or "CSV"
  std::string ScheduleCaption;
  std::string ClientDataPath;
  std::string ClientRef;
  std::string SchedulePath; // the schedule file, and its summary file beside it
  std::string SummaryPath;
  TransferSetup Run;
  // The trimmed code names by code, for the rows of List5.
  std::vector<std::string> CodeNames;
};

class TransferWindow : private TransferQuestions {
public:
  TransferWindow(TransferWindowSetup setup, TransferSource source,
                 TransferView &view, clientstore::ClientDialogs &dialogs,
                 platform::MessageBox &systemBox, TransferQuestions &pickers);

  // Loading: the lists filled, the mapping file read, the data-mapping help
  // shown.
  void Load();

  // A click on List3 row `column` (1-based) with List2 row `mappingRow`
  // selected (nothing when none is).
  void ClickSource(std::optional<int> mappingRow, int column);
  // A double click on a List2 row empties it.
  void ClearMapping(int mappingRow);
  void PreviousRow();
  void NextRow();

  void DataMapping();
  void CodeMapping();
  void TransferData();
  void Exit();
  // The close box (or any close but Exit and a completed transfer).
  void CloseBox();

  // Delete and F2 on List5 (nothing without a selected row).
  void DeletePair(std::optional<int> row);
  void EditPair(std::optional<int> row);

  // `LoadEtC` and `SaveEtC`.
  void LoadEtC();
  void SaveEtC();

  const TransferMapping &Mapping() const { return mapping_; }
  bool MappingChanged() const { return mappingChanged_; }
  int SourceRow() const { return sourceRow_; }
  int LastKey() const { return lastKey_; }
  int RecordsWritten() const { return recordsWritten_; }
  std::vector<std::string> SourceList() const;

private:
  // The run's questions, shown in the window while they are asked.
  std::optional<int> PickCode(const std::string &caption,
                              const std::string &search) override;
  int Choose(const std::string &caption, const std::string &label,
             const std::vector<std::string> &options, int initial) override;
  void ShowRow(int row) override;
  void ShowPrompt(const std::string &text) override;
  void ShowCaption(const std::string &caption) override;
  void PairAdded(size_t index) override;

  void FillSourceList();
  void ShowMappingHelp();
  void UpdateMappingControls();
  void ShowPairs();
  std::string AccountRow(int code) const;
  void Closing();

  TransferWindowSetup setup_;
  TransferSource source_;
  TransferView &view_;
  clientstore::ClientDialogs &dialogs_;
  platform::MessageBox &systemBox_;
  TransferQuestions &pickers_;
  TransferMapping mapping_;
  int sourceRow_ = 1;
  int bold_ = 0;
  bool mappingChanged_ = false;
  int lastKey_ = 0;
  int recordsWritten_ = 0;
  bool closed_ = false;
};

// Where the window is shown: a form that shows what the logic tells it and
// passes the user's clicks and keys on.
class TransferDisplay {
public:
  virtual ~TransferDisplay() = default;
  // The view of a new window, not yet shown.
  virtual TransferView &Open() = 0;
  // Shows the window modally, its events handed to `window`, until it closes.
  virtual void Run(TransferWindow &window) = 0;
};

// The questions of a run put to the program's code picker and choice list.
class PickerTransferQuestions : public TransferQuestions {
public:
  // `pickCode` answers with the chosen code, 0 for none.
  PickerTransferQuestions(
      std::function<int(const std::string &caption, const std::string &search)>
          pickCode,
      clientstore::ClientDialogs &dialogs)
      : pickCode_(std::move(pickCode)), dialogs_(dialogs) {}
  std::optional<int> PickCode(const std::string &caption,
                              const std::string &search) override;
  int Choose(const std::string &caption, const std::string &label,
             const std::vector<std::string> &options, int initial) override;

private:
  std::function<int(const std::string &, const std::string &)> pickCode_;
  clientstore::ClientDialogs &dialogs_;
};

// `ExcelImport` as the schedule fill calls it: the source loaded (a failure
// reported, and nothing transferred), an unnamed schedule named after its
// source, the window set up from the open client and shown until it closes.
class WindowTransfer : public SheetTransfer {
public:
  WindowTransfer(clientstore::ClientState &client, ScheduleState &schedule,
                 const core::ProgramState &program,
                 clientstore::ClientDialogs &dialogs,
                 platform::MessageBox &systemBox,
                 TransferQuestions &questions, TransferDisplay &display,
                 std::function<void(const core::AppError &)> reportError)
      : client_(client), schedule_(schedule), program_(program),
        dialogs_(dialogs), systemBox_(systemBox), questions_(questions),
        display_(display), reportError_(std::move(reportError)) {}

  TransferResult ExcelImport(const TransferRequest &request) override;

  // The window's setup for the schedule of `request` (named first when it has
  // no name).
  TransferWindowSetup Setup(const TransferRequest &request);

private:
  clientstore::ClientState &client_;
  ScheduleState &schedule_;
  const core::ProgramState &program_;
  clientstore::ClientDialogs &dialogs_;
  platform::MessageBox &systemBox_;
  TransferQuestions &questions_;
  TransferDisplay &display_;
  std::function<void(const core::AppError &)> reportError_;
};

} // namespace schedules

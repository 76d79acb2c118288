#pragma once
// The data schedule editor (`DataScheduleEditor`, screen 4050, list-window slot 5):
// the entry grid of the current schedule. Entries are keyed row by row (date, code,
// amount, VAT, narrative), single cells changed with F2, rows deleted and moved, and
// every change of a code or an amount goes through ApplyEntry at once, so column 1
// of the trial balance and the two control records are always current.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "clientstore/Opening.h"
#include "listwin/Contract.h"
#include "listwin/PickList.h"
#include "schedules/EntryEffect.h"
#include "schedules/ScheduleCommands.h"

namespace schedules {

// The editor's name for the switches it shares with its commands.
using EditorFlags = ScheduleEditorFlags;

// One cell question: the prompt, its length, help topic, the text it starts with and
// its F4 items (the first `F4Enabled` enabled, `F4Count` shown).
struct CellQuestion {
  std::string Prompt;
  int MaxLen = 0;
  int HelpId = 0;
  std::string Text;
  std::vector<std::string> F4Items;
  int F4Count = 0;
  int F4Enabled = 0;
};

// Asks a cell over the current cell of the editor: the typed text on Enter, nothing
// on Esc. The program joins it to the cell entry popup.
class EditorCellAsker {
 public:
  virtual ~EditorCellAsker() = default;
  virtual std::optional<std::string> AskCell(listwin::ListContext& ctx, const CellQuestion& question) = 0;
};

// The cell entry popup of the list windows as the editor's cell asker: the question
// goes into the prompt variables, ScreenText, HelpId and the F4 menu variables.
class PickListCellAsker : public EditorCellAsker {
 public:
  PickListCellAsker(listwin::PickList& pickList, listwin::PromptVariables& vars) : pickList_(pickList), vars_(vars) {}
  std::optional<std::string> AskCell(listwin::ListContext& ctx, const CellQuestion& question) override;

 private:
  listwin::PickList& pickList_;
  listwin::PromptVariables& vars_;
};

// The F4 command menu and "print" of the editor.
class EditorCommands {
 public:
  virtual ~EditorCommands() = default;
  virtual void Menu(listwin::ListContext&) = 0;
  virtual void Print(listwin::ListContext&) = 0;
};

// What the editor needs of the main window and of the other schedule screens.
class EditorLinks {
 public:
  virtual ~EditorLinks() = default;
  // The main window's ticked-total box: `items` ("code   ") replace its list when
  // `refill`; the item of `selectCode` is then selected (0: none) and the box shown.
  virtual void ShowTickedTotal(const std::vector<std::string>& items, bool refill, int selectCode) = 0;
  // The ticked entry Entries(row) going into (+1) or out of (-1) the ticked total.
  virtual void AddTickedAmount(listwin::ListContext&, int row, int direction) = 0;
  // The List of Data Schedules (slot 4) when open: its current row repainted, or its
  // window unloaded so that it is rebuilt when next shown.
  virtual void RepaintScheduleListRow(listwin::ListContext& ctx);
  virtual void UnloadScheduleList(listwin::ListContext& ctx);
};

inline constexpr char kEditorKeys[] = "PHIU42EPEDRDLr";

// The cells of one editor row as the grid, the printing and the tests read them.
class DataScheduleEditor {
 public:
  DataScheduleEditor(clientstore::ClientState& client, ScheduleState& schedule, EditorFlags& flags,
                     clientstore::TrialBalanceService& trialBalance, clientstore::ListPrompts& prompts,
                     EditorCellAsker& cells, ChangeNotices& notices, EditorLinks& links, EditorCommands& commands)
      : client_(client),
        schedule_(schedule),
        flags_(flags),
        trialBalance_(trialBalance),
        prompts_(prompts),
        cells_(cells),
        notices_(notices),
        links_(links),
        commands_(commands) {}

  // The screen procedure: "open", "" (cell text), "esc", "f2", "f4", "print", "U",
  // "D", "ins", "del", "+", "-"; every other event ends the add list and does nothing.
  void operator()(listwin::ListContext& ctx);

  // The editor's state while it is open.
  int EntryMode = 0;  // 1 row entry, 2 an F2 change
  int EntryTickSign = 1;
  int CopyFactor = 0;
  int CodeEntryLimit = 0;
  bool VatLayout = false;
  // The status labels for the cursor row of the editor's window; the list window
  // calls it whenever it paints that window, so that the labels follow the cursor.
  void ShowStatusLine(listwin::ListContext& ctx);

  // The text of cell (row, column) of the current schedule; rows -1 .. -3 are the
  // foot rows. `printing` hides zero control rows and adds the backslash marks.
  std::string CellText(int row, int column, bool printing, bool* footRowUsed = nullptr) const;

  // "Ticked total" list items: the distinct total control codes of the unposted Bank
  // Payments schedules, in directory order.
  std::vector<std::string> BankControlItems() const;

 private:
  enum class Step { Next, Back };
  void Open(listwin::ListContext& ctx);
  void Cell(listwin::ListContext& ctx);
  void Leave(listwin::ListContext& ctx);
  void Insert(listwin::ListContext& ctx);
  void ChangeCell(listwin::ListContext& ctx);
  void Delete(listwin::ListContext& ctx);
  void Move(listwin::ListContext& ctx, int direction);
  void AddList(listwin::ListContext& ctx, int sign);

  bool KeyRow(listwin::ListContext& ctx, int row);
  Step AskDate(listwin::ListContext& ctx, int row, bool rowEntry);
  Step AskCode(listwin::ListContext& ctx, int row, bool rowEntry);
  // In row entry: Next with `copied` set when the amount came from the row above.
  Step AskAmount(listwin::ListContext& ctx, int row, bool rowEntry, bool* copied);
  Step AskVat(listwin::ListContext& ctx, int row, bool rowEntry);
  Step AskNarrative(listwin::ListContext& ctx, int row, bool rowEntry);
  std::optional<std::string> Ask(listwin::ListContext& ctx, int row, int column, CellQuestion q);

  void Apply(listwin::ListContext& ctx, int row, int direction);
  void AfterChange(listwin::ListContext& ctx);
  // The status labels for `row`.
  void StatusLine(listwin::ListContext& ctx, int row);
  void Refuse(listwin::ListContext& ctx, const std::string& message, int help);
  void Locate(listwin::ListContext& ctx);
  void MoveCursor(listwin::ListContext& ctx, int row);
  // Paints `row` again from its stored record, the cursor on it: the window's own
  // repaint draws only rows that scroll into view, so a changed row is painted here.
  void RepaintRow(listwin::ListContext& ctx, int row);
  void InsertRecord(listwin::ListContext& ctx, int row);
  void RemoveRecord(listwin::ListContext& ctx, int row);
  bool IsDataRow(int row) const { return row >= FirstRow() && row <= LastRow(); }
  int FirstRow() const { return schedule_.ScheduleOffset + 3; }
  int LastRow() const;
  clientstore::ScheduleRecord& Current();
  const clientstore::ScheduleRecord& Current() const;
  int Column(int column) const;  // the layout-free column: 1 date 2 acc 3 amount 4 vat 5 net 6 tick 7 narrative

  clientstore::ClientState& client_;
  ScheduleState& schedule_;
  EditorFlags& flags_;
  clientstore::TrialBalanceService& trialBalance_;
  clientstore::ListPrompts& prompts_;
  EditorCellAsker& cells_;
  ChangeNotices& notices_;
  EditorLinks& links_;
  EditorCommands& commands_;
  // During row entry: going back with Esc shows automated columns' prompts again, so
  // that Esc can always reach the date prompt and end entry.
  bool steppingBack_ = false;
  bool amountFromAddList_ = false;
};

// Registers the screen under its id; the screen must outlive the context.
void RegisterDataScheduleEditor(listwin::ListContext& ctx, DataScheduleEditor& screen);

}  // namespace schedules

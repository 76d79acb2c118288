#pragma once
// The forming engine (`FormLayout`): the interpreter of the layout language. It reads
// the lines of one layout from section 1 of the line table and writes the formed lines
// into section 2, from the trial balance, the rounding corrections, the code list and
// the client Database. In test mode it evaluates one formula for one year into
// `Amount`.
//
// One FormingEngine holds the state of one run. The driver sets the values it hands
// over (EngineMode, ColumnCount, LastYearColumn, EngineColumn and LineText in test
// mode), calls FormLayout and reads the results (EngineMode, ErrLine, ErrNumber,
// PromptText, LineText, OutputCursor, Amount, section 2 and SectionEnd[2]).
//
// The formula language (LayoutFormulas.cpp), the totals and figure texts
// (FigureText.cpp) and the brackets of text cells (TextBrackets.cpp) work on the same
// state.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Types.h"
#include "formatting/FormattingState.h"
#include "formatting/FormattingUi.h"
#include "formatting/LayoutLine.h"
#include "formatting/PageSettings.h"

namespace formatting {

// Error codes the engine leaves in ErrLine.
inline constexpr int kErrTooManyTotals = 20200;
inline constexpr int kErrTooManyEntries = 21413;
inline constexpr int kErrJumpLabelMissing = 21490;
inline constexpr int kErrChoiceListMissing = 23000;
inline constexpr int kErrRangeStart = 23011;
inline constexpr int kErrRangeFirstCode = 23012;
inline constexpr int kErrTextReference = 23013;
inline constexpr int kErrAccountName = 23014;
inline constexpr int kErrLayoutInUse = 23015;
inline constexpr int kErrUnknownCharacter = 23019;
inline constexpr int kErrStoreBackForm = 23021;
inline constexpr int kErrCodeOutOfRange = 23022;
inline constexpr int kErrStoreBackLock = 23023;
inline constexpr int kErrRangeOrder = 23030;

inline constexpr int kEngineForming = 1;
inline constexpr int kEngineStopped = 3;
inline constexpr int kEngineTest = 5;

// What the engine needs of the open client and the program beyond the trial balance
// and the code list: the client Database, date reading, the clock and the page-number
// prompt. The client store and the dialogs implement it; tests fake it.
class FormingClient {
 public:
  virtual ~FormingClient() = default;
  // The highest Database entry in use.
  virtual int DatabaseRowCount() const = 0;
  // `Gets` of the Database row store: column 2 an entry's title, 3 its text (a line
  // break is Chr(1)); "" for a row beyond the last.
  virtual std::string DatabaseText(int row, int column) const = 0;
  // `CheckDateText`: the date value of a text; nothing for a text of 4 characters or
  // fewer, or one that is not a date.
  virtual std::optional<double> DateValue(const std::string& text) const = 0;
  // The current time as "hh:mm".
  virtual std::string TimeText() const = 0;
  // `AskText`: a modal input box; returns the typed text, "" on Esc.
  virtual std::string AskText(const std::string& prompt, const std::string& title, int helpId) = 0;
  // The busy pointer over the program's windows while a forming runs, and back.
  virtual void BusyOn() = 0;
  virtual void BusyOff() = 0;
};

// The run's inputs from the rest of the system.
struct FormingInputs {
  FormingInputs(FormattingState& state, PageLayoutValues& page, core::TbFigures& tb, const core::CodeList& codes,
                FormattingUi& ui, FormingClient& client)
      : State(state), Page(page), TbFigures(tb), CodeList(codes), Ui(ui), Client(client) {}
  FormattingState& State;  // line table, contents, options, rounding corrections
  PageLayoutValues& Page;  // widths of the layout in hand; "**" lines change them
  core::TbFigures& TbFigures;  // store-back formulas write into it
  const core::CodeList& CodeList;
  FormattingUi& Ui;
  FormingClient& Client;
  std::array<int16_t, 9> AccountRanges{};
  int TBColumns = 3;
  std::vector<int> YearColumnMap;  // 1..TBColumns: the column holding year index i
  std::string ProgramVersion;      // "QA", "QB" or "QC"
  std::string TodayShort;          // "dd/mm/yy"
  int LineHeight = 240;            // of font set 1, twips: RowHeight of every formed line
                                   // (below 1, unmeasured, taken as 240)
  int AccountsCharWidth = 100;
  int TrapErrors = 1;
};

class FormingEngine {
 public:
  static constexpr int kColumns = kLayoutColumns;
  static constexpr int TotalLimit = 49;

  explicit FormingEngine(FormingInputs& inputs);

  // Values handed over by the driver and left for it.
  int EngineMode = kEngineForming;
  int EngineColumn = 4;
  int ColumnCount = 6;
  int LastYearColumn = 6;
  std::string LineText;
  std::string PromptText;
  int ErrLine = 0;
  int ErrNumber = 0;
  int OutputCursor = 0;
  double Amount = 0;

  // Forms section 1 into section 2 (EngineMode 1), or evaluates LineText for
  // EngineColumn (EngineMode 5). Never throws when TrapErrors is 1.
  void FormLayout();

  // The formula language. The figure goes to ColumnFigures[column]; FormulaType tells
  // how it is shown; a text result is left in NumberText. Throws EngineStop for the
  // errors that stop the run.
  void EvaluateCellFormula(std::string_view formula, int column, int yearBase, std::string_view qualifier);
  // The figure of one account code for the year the year base and the formula's year
  // letter give (with movement, sign and per-code filter applied).
  double CodeFigure(int code, int yearBase);

  // Totals, last column and figure texts of a finished line.
  void MakeTotal(int column, char kind);
  void MakeLastColumn();
  void FigureText(int column);

  // Brackets and wording of text cells.
  std::string WorkBrackets(std::string_view text, int column, double* firstValue = nullptr);
  void SignWording();

  // An error that stops the run at the current line.
  struct EngineStop {
    int code;
  };

  // Run-wide state.
  int FailedLine = 0;
  std::array<double, kColumns + 1> RunningTotals{};
  std::array<std::array<double, 51>, kColumns + 1> TotalSnapshots{};
  int TotalCount = 0;
  int STotalMark = 0;
  int UTotalMark = 0;
  int FigureRun = 0;
  // 0 outside a graph block; while one is open, the section-2 line of its graph line
  // plus the number of rows collected so far (OutputCursor stays on the graph line).
  int GraphStart = 0;
  std::array<int, kColumns + 1> ItalicFlags{};
  std::array<int, kColumns + 1> BoldFlags{};
  double EvalUnit = 1;
  double EvalFactor = 1;

  // Per-line state.
  LineCells CellTexts;
  std::array<std::string, kColumns + 1> OutTags;
  std::array<int, kColumns + 1> ColumnState{};  // 0 empty, 1 text, 2 figure, 3 literal
  std::array<double, kColumns + 1> ColumnFigures{};
  std::array<std::string, kColumns + 1> OutTexts;
  CellAttrs Attrs{};
  int LineAddsToTotals = 1;
  int ShowFigures = 1;
  int LineSign = 1;
  int CodeSignFilter = 0;
  int LineSignFilter = 0;
  int FormulaType = 0;
  int RangeExpanded = 0;
  int ChoicePosition = 0;
  std::string NumberText;

 private:
  // Scanner state of one formula.
  struct FormulaState {
    enum Operator { Add, Multiply, Divide, Greater, Less, Equal };
    double accumulator = 0;
    Operator op = Add;
    int sign = 1;
    int yearSelector = 2;
    bool movement = false;
    bool rangeOpen = false;
    int rangeFirst = 0;
    int yearBase = 4;
    std::string_view qualifier;  // column 2's text, which stays as it is while a formula is worked
    // Back to the start of a formula.
    void Reset(int base, std::string_view newQualifier) {
      accumulator = 0;
      op = Add;
      sign = 1;
      yearSelector = 2;
      movement = false;
      rangeOpen = false;
      rangeFirst = 0;
      yearBase = base;
      qualifier = newQualifier;
    }
  };

  FormattingState& S() { return in_.State; }
  void ResetEvalRounding();
  // The line's state back to empty; the cells and attributes too unless `keepCells`
  // (FormLine splits the next line over them, which clears them anyway).
  void ClearLine(bool keepCells = false);
  void BuildLabelIndex();
  void FormLine(int k);
  void FigureCell(int n);
  // The worked text of a text cell into `out` (whose buffer is reused line after line).
  void TextCell(int n, std::string_view text, std::string& out);
  void Jump(const std::string& jumpText);
  void FinishLine(int k);
  void WriteFormedLine(int k);
  // A graph block takes the line (opens, collects it as a row, or closes); false when
  // the line is to be written normally.
  bool TakeGraphLine(int k);
  int FontSet1LineHeight() const;
  void WriteRawLine(const std::string& text, int spare);
  void ResolvePageReferences(std::string& text);
  bool IsListed(const std::string& name) const;
  bool AbsoluteFigures() const;
  void RunTest();
  void StopAt(int code);

  // LayoutFormulas.cpp
  void Apply(double operand);
  void RoundAccumulator();
  void EndNumber(std::string_view number, bool atEnd, bool storeBack);
  double RangeSum(int first, int last);
  void ListRange(int first, int last);
  std::string CodeLabel(int code, std::string_view qualifier) const;
  std::string CodeName(int code) const;
  void StoreBack(int code);
  void TextReference(const std::string& formula);
  void DateTest(const std::string& formula, size_t datePosition);
  void YesNoValue(std::optional<double> value);
  void ListDatabase();
  double YearFigure(int code, int yearIndex) const;
  bool ReadRoundingItem(std::string_view formula, size_t& p);

  // TextBrackets.cpp
  std::string BracketResult(std::string_view inner, int column, size_t bracketPosition,
                            const std::string& text, double& value, bool& isFigure);

  FormingInputs& in_;
  FormulaState f_;
  bool testMode_ = false;
  bool yesNo_ = false;            // the last formula was a yes/no test
  bool yesNoValued_ = false;      // ... and gave a value of its own
  bool databaseListed_ = false;   // a bracket listed the Database: its cell is emptied
  int cellColumn_ = 0;            // the column being formed
  bool column2IsCN_ = false;      // column 2 as typed is "CN"
  std::string column2Text_;       // column 2 after its sign prefixes
  bool starMark_ = false;
  // Which characters of the text being worked were put in by a bracket (never read as
  // brackets again); one text at a time, its buffer reused.
  std::vector<char> bracketMarks_;
  double layoutEvalUnit_ = 1;     // the rounding of the layout or format, set at the start
  double layoutEvalFactor_ = 1;
  // The formula being evaluated, without suffixes; it views the cell or bracket text,
  // which stays as it is while the formula is worked.
  std::string_view formulaInHand_;
  std::string formedLine_;        // the formed line being written, reused line after line
  // Line numbers of every label line (a text alone in column 1), in order.
  std::unordered_map<std::string, std::vector<int>> labels_;
};

}  // namespace formatting

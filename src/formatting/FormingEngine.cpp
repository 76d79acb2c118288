/*
 * Forms one layout by walking the lines of section 1 of the line table with LineCursor and
 * appending the results to section 2 with OutputCursor. FormLine splits a line into cells and
 * works the columns from left to right, TextCell for wording and FigureCell for figures;
 * FinishLine then turns the figures into text and WriteFormedLine stores the line, unless a graph
 * block takes it. Jumps only move LineCursor forward, using the label index built before the first
 * line. An EngineStop ends the run at the line in hand, while other errors reach the handlers of
 * FormLayout.
 */
#include "core/Text.h"
#include "formatting/FormingEngine.h"

#include <algorithm>
#include <cmath>

#include "core/Encoding.h"
#include "core/Error.h"
#include "core/FixedRecord.h"
#include "core/TextFile.h"

namespace formatting {
namespace {

constexpr int kEngineHelp = 7350;
constexpr int kPageNumberHelp = 7365;
const std::string kNewLine = "\r\n";

bool IsLineSpecial(unsigned char c) { return c == 1 || c == 2; }

// Whether the line holds "<P" or "<p", the start of a page reference.
bool HasPageReference(std::string_view line) {
  for (size_t i = line.find('<'); i != std::string_view::npos && i + 1 < line.size(); i = line.find('<', i + 1))
    if (line[i + 1] == 'P' || line[i + 1] == 'p') return true;
  return false;
}

}  // namespace

FormingEngine::FormingEngine(FormingInputs& inputs) : in_(inputs) {}

// The layout's own unit and factor win when they are set, otherwise the format's apply: a layout
// unit of 0 with a format unit of 1000 gives 1000. The result is also kept in the layoutEval
// fields, from which FormLine restores it for each column.
void FormingEngine::ResetEvalRounding() {
  const FormattingState& s = in_.State;
  EvalUnit = s.LayoutRoundingUnit > 0 ? s.LayoutRoundingUnit : s.RoundingUnit;
  EvalFactor = s.LayoutRoundingFactor >= 1 ? s.LayoutRoundingFactor : s.RoundingFactor;
  // The negated comparisons also turn a value that is not a number into 1, which a plain "<= 0"
  // would let through.
  if (!(EvalUnit > 0)) EvalUnit = 1;
  if (!(EvalFactor >= 1)) EvalFactor = 1;
  layoutEvalUnit_ = EvalUnit;
  layoutEvalFactor_ = EvalFactor;
}

// With keepCells and ColumnCount 6, indexes 0 to 6 are cleared; with ColumnCount 2 it is still 0
// to 4. CellTexts and Attrs then keep the previous line's contents until FormLine splits the next
// line over them.
void FormingEngine::ClearLine(bool keepCells) {
  // A line being formed writes its columns up to ColumnCount (and column 4, which
  // brackets use), so only those need clearing; outside forming everything is.
  const size_t used = keepCells ? static_cast<size_t>(std::clamp(std::max(ColumnCount, 4), 4, kColumns)) + 1
                                : static_cast<size_t>(kColumns) + 1;
  if (!keepCells) {
    for (auto& c : CellTexts) c.clear();
    for (auto& a : Attrs) a.fill(0);
  }
  for (size_t i = 0; i < used; ++i) {
    OutTags[i].clear();
    OutTexts[i].clear();
    ColumnState[i] = 0;
    ColumnFigures[i] = 0;
  }
  LineAddsToTotals = 1;
  ShowFigures = 1;
  LineSign = 1;
  CodeSignFilter = 0;
  LineSignFilter = 0;
  FormulaType = 0;
  RangeExpanded = 0;
  databaseListed_ = false;
  column2IsCN_ = false;
  column2Text_.clear();
  starMark_ = false;
}

// Does not return. EngineStop is not a std::exception, so it passes the outer handlers of
// FormLayout and is caught around FormLine or in RunTest, which copy PromptText into LineText; set
// PromptText first when the stop has a text to show.
void FormingEngine::StopAt(int code) { throw EngineStop{code}; }

// Depends on column2Text_, which FormLine fills at column 2, before any figure column is worked.
bool FormingEngine::AbsoluteFigures() const {
  // Asked for every code a formula reads: "*", "**" or "*a" tested without a compare
  // of whole strings.
  const size_t n = column2Text_.size();
  return testMode_ ||
         (n >= 1 && n <= 2 && column2Text_[0] == '*' && (n == 1 || column2Text_[1] == '*' || column2Text_[1] == 'a'));
}

void FormingEngine::FormLayout() {
  try {
    ResetEvalRounding();
    RunningTotals.fill(0);
    for (auto& column : TotalSnapshots) column.fill(0);
    ItalicFlags.fill(0);
    BoldFlags.fill(0);
    ErrNumber = 0;
    ErrLine = 0;
    FailedLine = 0;
    TotalCount = STotalMark = UTotalMark = 0;
    FigureRun = 0;
    GraphStart = 0;
    // ColumnCount must be clamped first, because it is the upper bound for LastYearColumn; both
    // serve as array indexes later on.
    ColumnCount = std::clamp(ColumnCount, 1, kColumns);
    LastYearColumn = std::clamp(LastYearColumn, 0, ColumnCount);

    if (EngineMode == kEngineTest) {
      RunTest();
      return;
    }
    FormattingState& s = S();
    // WriteRawLine advances the cursor before it writes, so the first formed line lands on
    // SectionLimit[1] + 1. A layout that forms nothing leaves SectionEnd[2] equal to
    // SectionLimit[1].
    const int firstOutput = s.SectionLimit[1];
    const int lastLine = std::min(s.SectionEnd[1], s.SectionLimit[1]);
    // Checked once before anything is formed, so that each section 2 line up to its limit exists
    // in the table.
    if (static_cast<int>(s.LineTable.size()) <= s.SectionLimit[2]) throw core::AppError(core::kErrSubscript);
    BuildLabelIndex();
    OutputCursor = firstOutput;
    s.LineCursor = 0;
    for (;;) {
      s.LineCursor += 1;
      // A failure is acted on one turn later, and before the end test: otherwise a stop on the
      // last line would pass for a normal finish. The cursor is put back on the failed line, and
      // SectionEnd[2] is left as it was.
      if (FailedLine != 0) {
        s.LineCursor = FailedLine;
        in_.Ui.Beep();
        EngineMode = kEngineStopped;
        return;
      }
      if (s.LineCursor > lastLine) {
        s.SectionEnd[2] = OutputCursor;
        return;
      }
      try {
        FormLine(s.LineCursor);
      } catch (const EngineStop& stop) {
        ErrLine = stop.code;
        FailedLine = s.LineCursor;
        LineText = PromptText;
      }
    }
  } catch (const core::AppError& error) {
    // Errors are reported and kept in ErrNumber and ErrLine only when TrapErrors is 1; with other
    // values the caller gets the exception. ErrLine holds a layout line number here, but an error
    // code after an EngineStop.
    if (in_.TrapErrors != 1) throw;
    ErrNumber = error.number();
    ErrLine = S().LineCursor;
    in_.Client.BusyOff();
    in_.Ui.ShowMessage(error.text() + " " + std::to_string(ErrLine), "0", "er el acs2", kEngineHelp);
  } catch (const std::exception& error) {
    if (in_.TrapErrors != 1) throw;
    ErrNumber = core::kErrInvalidCall;
    ErrLine = S().LineCursor;
    in_.Client.BusyOff();
    in_.Ui.ShowMessage(std::string(error.what()) + " " + std::to_string(ErrLine), "0", "er el acs2",
                       kEngineHelp);
  }
}

// Evaluates LineText as if it stood in EngineColumn, which also serves as the year base, with no
// column 2 qualifier. While testMode_ is set, AbsoluteFigures answers true whatever column 2
// holds.
void FormingEngine::RunTest() {
  testMode_ = true;
  ClearLine();
  if (EngineColumn < 4 || EngineColumn > kColumns) throw core::AppError(core::kErrSubscript);
  cellColumn_ = EngineColumn;
  try {
    EvaluateCellFormula(LineText, EngineColumn, EngineColumn, "");
    // Rounds to two decimals with halves going up: 0.125 becomes 0.13, and -0.125 becomes -0.12.
    Amount = std::floor(ColumnFigures[static_cast<size_t>(EngineColumn)] * 100 + 0.5) / 100;
  } catch (const EngineStop& stop) {
    ErrLine = stop.code;
    LineText = PromptText;
    Amount = 0;
  }
  testMode_ = false;
}

// Lines are added in ascending order, which the binary search in Jump relies on. A label may occur
// several times.
void FormingEngine::BuildLabelIndex() {
  labels_.clear();
  const FormattingState& s = in_.State;
  const int lastLine = std::min(s.SectionEnd[1], s.SectionLimit[1]);
  for (int i = 1; i <= lastLine; ++i) {
    const std::string& t = s.LineTable[static_cast<size_t>(i)].Text;
    // A label line is Chr(1), the label, Chr(1), "1": one text alone in column 1.
    if (t.size() < 4 || t[0] != kLineMark || t.back() != '1' || t[t.size() - 2] != kLineMark) continue;
    // For Chr(1) "*A" Chr(1) "1" the size is 5, so two characters are taken from position 1,
    // giving "*A". A Chr(1) left inside the result means that the line holds more than one cell,
    // so it is no label.
    std::string label = t.substr(1, t.size() - 3);
    if (std::any_of(label.begin(), label.end(), [](char c) { return IsLineSpecial(static_cast<unsigned char>(c)); }))
      continue;
    labels_[label].push_back(i);
  }
}

void FormingEngine::Jump(const std::string& jumpText) {
  auto found = labels_.find(jumpText);
  FormattingState& s = S();
  if (found != labels_.end()) {
    const std::vector<int>& lines = found->second;
    auto next = std::upper_bound(lines.begin(), lines.end(), s.LineCursor);
    if (next != lines.end()) {
      // The label line itself forms nothing; forming goes on after it.
      s.LineCursor = *next;
      return;
    }
  }
  PromptText = jumpText;
  StopAt(kErrJumpLabelMissing);
}

// The name must arrive trimmed and in upper case, since only the listed names are converted here.
// Contents counts from 1, and the size test guards against a ContentsCount larger than the table.
bool FormingEngine::IsListed(const std::string& name) const {
  const FormattingState& s = in_.State;
  for (int k = 1; k <= s.ContentsCount && k < static_cast<int>(s.Contents.size()); ++k)
    if (core::UpperCase(core::Trim(s.Contents[static_cast<size_t>(k)].LayoutFileName)) == name) return true;
  return false;
}

// Only references to layouts that are not listed are replaced, by a number the user types; listed
// ones stay in the text. Each turn moves `from` past the reference it dealt with, so the same one
// is not met again.
void FormingEngine::ResolvePageReferences(std::string& text) {
  size_t from = 0;
  for (;;) {
    size_t open = std::string::npos;
    for (size_t i = text.find('<', from); i != std::string::npos && i + 1 < text.size(); i = text.find('<', i + 1)) {
      if ((text[i + 1] == 'P' || text[i + 1] == 'p') && (i == 0 || text[i - 1] != kLineMark)) {
        open = i;
        break;
      }
    }
    if (open == std::string::npos) return;
    size_t close = text.find('>', open + 2);
    if (close == std::string::npos) return;
    if (close == open + 2) {  // "<P>" is a field code, not a reference
      from = open + 1;
      continue;
    }
    std::string inner = text.substr(open + 2, close - open - 2);
    std::vector<std::string> names;
    // A reference may name two layouts: "<Pabc-def>" gives "abc" and "def". If either is not
    // listed, the whole reference becomes one number.
    size_t dash = inner.find('-');
    if (dash != std::string::npos) {
      names.push_back(inner.substr(0, dash));
      names.push_back(inner.substr(dash + 1));
    } else {
      names.push_back(inner);
    }
    bool replaced = false;
    for (const std::string& raw : names) {
      std::string name = core::UpperCase(core::Trim(raw));
      if (IsListed(name)) continue;
      in_.Ui.Beep();
      in_.Client.BusyOff();
      double value = -1;
      // The question is repeated until the answer lies between 0 and 99.
      while (!(value >= 0 && value <= 99)) {
        std::string answer = in_.Client.AskText(
            "Layout " + core::Trim(raw) + " is not listed in Format Contents." + kNewLine + "Please enter the page number",
            S().LayoutTitle, kPageNumberHelp);
        value = core::Val(answer);
      }
      std::string number = core::Trim(core::NumberText(value));
      text.replace(open, close - open + 1, number);
      from = open + number.size();
      in_.Client.BusyOn();
      replaced = true;
      // The whole reference is gone: a second name is not asked for.
      break;
    }
    if (!replaced) from = close + 1;
  }
}

void FormingEngine::FormLine(int k) {
  FormattingState& s = S();
  ClearLine(true);
  // The layout's own line is read in place; only a line that names a layout's page
  // ("<P" ...) is copied, to put the page number in.
  std::string_view line = s.LineTable[static_cast<size_t>(k)].Text;
  if (HasPageReference(line)) {
    LineText.assign(line);
    ResolvePageReferences(LineText);
    line = LineText;
  }
  SplitLayoutLine(line, CellTexts, Attrs);
  // Each filled cell starts as text (1); FigureCell raises it to a figure (2) or a literal (3).
  // Column 4 is worked before the later figure columns, which look at its state.
  for (int n = 1; n <= kColumns; ++n)
    if (!CellTexts[static_cast<size_t>(n)].empty()) ColumnState[static_cast<size_t>(n)] = 1;

  // A two-character code starting with "*" alone on the line: a label or a jump.
  if (line.size() == 5 && line[0] == kLineMark && line[1] == '*' && line[3] == kLineMark) {
    if (line[4] == '1') return;
    if (line[4] == '2') {
      const char x = line[2];
      // "*Z" jumps unless a figure line was just counted in FigureRun, "*O" unless at least two
      // were, and "*C" unless ComparativeMode is 2. Other codes jump unconditionally.
      bool stay = (x == 'Z' && FigureRun >= 1) || (x == 'O' && FigureRun >= 2) ||
                  (x == 'C' && s.ComparativeMode == 2);
      if (!stay) Jump(std::string(line.substr(1, 2)));
      return;
    }
  }

  for (int n = 1; n <= ColumnCount; ++n) {
    cellColumn_ = n;
    // Each column starts from the layout's rounding; a rounding item in a formula
    // changes it to the end of its column.
    EvalUnit = layoutEvalUnit_;
    EvalFactor = layoutEvalFactor_;
    std::string& cell = CellTexts[static_cast<size_t>(n)];
    // What follows the not sign is set aside as the column's tag, so it is not worked as text or
    // formula; WriteFormedLine puts it back behind the finished text.
    size_t tag = cell.find(core::kNotSign);
    if (tag != std::string::npos) {
      OutTags[static_cast<size_t>(n)].assign(cell, tag + 1);
      cell.erase(tag);
    }
    if (cell == "--" || cell == "---") {
      OutTexts[static_cast<size_t>(n)] = cell;
      continue;
    }
    if (n == 1) {
      // An "N" in column 1 drops the line before its figure columns are worked, so its formulas
      // are not evaluated at all.
      if (cell == "N") return;
      TextCell(1, cell, OutTexts[1]);
    } else if (n == 2) {
      // Tested on the cell as typed, before the sign prefixes are taken off.
      column2IsCN_ = cell == "CN";
      std::string_view text = cell;
      if (text.size() >= 2 && (text[0] == '-' || text[0] == '+')) {
        // One sign filters single codes: "-100" gives CodeSignFilter -1 and the text "100". With
        // two signs the second decides and the filter moves to the whole line: "--100" gives
        // LineSignFilter 1, and "++100" gives -1.
        CodeSignFilter = text[0] == '-' ? -1 : 1;
        text.remove_prefix(1);
        if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
          CodeSignFilter = 0;
          LineSignFilter = text[0] == '-' ? 1 : -1;
          text.remove_prefix(1);
        }
      }
      column2Text_.assign(text);
      starMark_ = !text.empty() && text[0] == '*';
      TextCell(2, column2Text_, OutTexts[2]);
    } else if (n % 2 == 1) {
      TextCell(n, cell, OutTexts[static_cast<size_t>(n)]);
    } else {
      FigureCell(n);
    }
  }

  // The columns of a "/ACW" line have been worked by now, but nothing is written and FigureRun
  // stays as it is.
  if (column2Text_ == "/ACW") return;
  if (RangeExpanded == 1) {
    RangeExpanded = 0;
    return;
  }

  for (int n = 4; n <= LastYearColumn; n += 2) {
    auto i = static_cast<size_t>(n);
    if (ColumnState[i] != 2) continue;
    // A positive product means the figure has the unwanted sign. With "--" a figure of 120 becomes
    // 0 and -120 stays; with "++" it is the other way round.
    if (LineSignFilter * ColumnFigures[i] > 0) ColumnFigures[i] = 0;
    ColumnFigures[i] = std::floor(ColumnFigures[i] * 100 + 0.5) / 100;
  }

  if (ColumnState[4] == 2) {
    // Looks at the figures after filtering and rounding, so 0.004 counts as no figure.
    bool anyFigure = false;
    for (int n = 4; n <= LastYearColumn; n += 2)
      if (ColumnState[static_cast<size_t>(n)] == 2 && ColumnFigures[static_cast<size_t>(n)] != 0) anyFigure = true;
    // Lines with a star in column 2 steer the forming and are not written themselves. A code such
    // as "*a" jumps to its label when every figure is zero, and otherwise forming goes on with the
    // next line.
    if (starMark_) {
      if (column2Text_ != "*" && column2Text_ != "**") {
        if (!anyFigure) Jump(column2Text_);
        return;
      }
      // Year columns without a figure give their width, and that of the column before them, to
      // column 2. With widths 40, 2 and 12 for columns 2, 5 and 6 and no figure in 6, column 2
      // becomes 54 and the others 0. WriteFormedLine then leaves out the zero-width columns on the
      // lines that follow.
      if (column2Text_ == "**") {
        PageLayoutValues& page = in_.Page;
        for (int n = 4; n <= LastYearColumn; n += 2) {
          auto i = static_cast<size_t>(n);
          if (ColumnState[i] == 2 && ColumnFigures[i] != 0) continue;
          page.ColumnWidths[2] += page.ColumnWidths[i] + page.ColumnWidths[i - 1];
          page.ColumnWidths[i] = 0;
          page.ColumnWidths[i - 1] = 0;
          page.FigureWidths[i] = 0;
        }
      }
      return;
    }
    // A line whose figures are all zero is dropped, unless column 1 is "P" or column 4 makes a
    // total. It returns before FigureRun changes, so a later "*Z" does not count it.
    if (!anyFigure && CellTexts[1] != "P" && LineAddsToTotals == 1) return;
  } else {
    FigureRun = 0;
  }
  FinishLine(k);
}

void FormingEngine::TextCell(int n, std::string_view text, std::string& out) {
  // Most cells hold no bracket: their text is used as it stands, without a copy.
  std::string bracketsWorked;
  std::string_view worked = text;
  if (text.find('[') != std::string_view::npos) {
    bracketsWorked = WorkBrackets(text, n);
    worked = bracketsWorked;
  }
  // The flag is used up here, so that it empties this one cell and not the next.
  if (databaseListed_) {
    databaseListed_ = false;
    out.clear();
    return;
  }
  size_t lineBreak = worked.find(kLineMark);
  // Only warns; the text is still used. A single mark at the very end of the cell is accepted.
  if (n != 2 && lineBreak != std::string_view::npos && lineBreak + 1 < worked.size()) {
    in_.Client.BusyOff();
    in_.Ui.ShowMessage(std::string(text), "0",
                       "There should be no end-of-line Ctrl-Return in the Database entry except in column 2",
                       kEngineHelp);
    in_.Client.BusyOn();
  }
  if (lineBreak == std::string_view::npos) {
    out.assign(worked);
    return;
  }
  out.clear();
  // Chr(1) ends a cell in a formed line, so a line break has to become a carriage return and line
  // feed, or the cell would be cut in two.
  for (char c : worked) {
    if (c == kLineMark)
      out += kNewLine;
    else
      out += c;
  }
}

// Decides by the cell's form, in this order: a lone sign is a literal, "[+" a bracket figure,
// another bracket text, then a formula, then a total. What fits none of these is kept as text,
// including a trailing minus.
void FormingEngine::FigureCell(int n) {
  const auto i = static_cast<size_t>(n);
  // The cell's text is read in place: nothing below changes the line's cells.
  const std::string* source = &CellTexts[i];
  int yearBase = 4;
  if (source->empty() && n >= 6 && (ColumnState[4] == 2 || ColumnState[4] == 3)) {
    // The comparative columns repeat column 4 one year further back.
    source = &CellTexts[4];
    yearBase = n;
  }
  if (source->empty()) return;
  const std::string& shown = *source;
  std::string_view text = shown;
  if (text == "-" || text == "=" || text == "\xA3" || text == std::string_view(&kCurrencyPlaceholder, 1)) {
    ColumnState[i] = 3;
    OutTexts[i].assign(text);
    return;
  }
  if (text.back() == '-') {
    // Only column 4 sets the sign for the line; in the other columns the trailing minus is merely
    // taken off before the text is worked.
    if (n == 4) LineSign = -1;
    text.remove_suffix(1);
  }
  size_t bracket = text.find('[');
  if (bracket != std::string_view::npos) {
    if (text.compare(bracket, 2, "[+") != 0) {
      ColumnState[i] = 1;
      TextCell(n, text, OutTexts[i]);
      return;
    }
    // A bracket figure takes the value of its formula, not its formatted text, so
    // that "1,234" or "(56)" keep their value.
    double value = 0;
    WorkBrackets(text, n, &value);
    databaseListed_ = false;
    ColumnFigures[i] = value;
    ColumnState[i] = 2;
    return;
  }
  unsigned char first = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
  // Characters 43 to 57 are "+", ",", "-", ".", "/" and the digits. Columns beyond LastYearColumn
  // hold no year, so the same text there is not evaluated.
  if (first >= 43 && first <= 57 && n <= LastYearColumn) {
    EvaluateCellFormula(text, n, yearBase, column2Text_);
    return;
  }
  if (text == "TN" || text == "SN" || text == "UN") {
    text.remove_suffix(1);
    // FinishLine makes figure texts only while ShowFigures is 1, so "TN", "SN" and "UN" work their
    // total without showing it.
    if (n == 4 || (n <= LastYearColumn && LineAddsToTotals == 0)) ShowFigures = 2;
  }
  if (text == "T" || text == "S" || text == "U") {
    if (n == 4) {
      // Must be set in column 4 before the later columns are worked: they make a total only when
      // it is 0, and otherwise keep the letter as text.
      LineAddsToTotals = 0;
      MakeTotal(n, text[0]);
      return;
    }
    if (n <= LastYearColumn && LineAddsToTotals == 0) {
      MakeTotal(n, text[0]);
      return;
    }
  }
  ColumnState[i] = 1;
  OutTexts[i].assign(shown);
}

void FormingEngine::FinishLine(int k) {
  if (CellTexts[1] == "P") OutTexts[1].clear();
  // A "CN" line counts as a figure line for later "*Z" and "*O" jumps but is not written.
  if (column2IsCN_) {
    ++FigureRun;
    return;
  }
  if (ColumnState[4] == 2) MakeLastColumn();
  SignWording();
  if (ShowFigures == 1)
    for (int n = 4; n <= ColumnCount; n += 2)
      if (ColumnState[static_cast<size_t>(n)] == 2) FigureText(n);
  // This tests the worked text, so a bracket in column 2 can also suppress the line by giving "N".
  if (OutTexts[2] == "N") return;
  if (ColumnState[4] == 2)
    ++FigureRun;
  else if (ColumnState[4] != 0)
    FigureRun = 0;
  WriteFormedLine(k);
}

int FormingEngine::FontSet1LineHeight() const {
  // A font set in use has its line heights measured; a graph's height is a multiple of
  // font set 1's, so one that comes without it all the same is taken as a 12-point line.
  return in_.LineHeight >= 1 ? in_.LineHeight : 240;
}

// The limit is tested before the cursor moves, so SectionLimit[2] is the last line that can be
// filled. The callers here pass the layout line's number as spare, which ties each formed line to
// its source.
void FormingEngine::WriteRawLine(const std::string& text, int spare) {
  FormattingState& s = S();
  if (OutputCursor >= s.SectionLimit[2]) StopAt(kErrTooManyEntries);
  ++OutputCursor;
  LineRecord& record = s.LineTable.at(static_cast<size_t>(OutputCursor));
  record.Text = text;
  record.Spare = static_cast<int16_t>(spare);
  record.RowHeight = static_cast<int16_t>(in_.LineHeight);
}

bool FormingEngine::TakeGraphLine(int k) {
  constexpr int kMaxGraphRows = 31;
  FormattingState& s = S();
  const std::string& first = OutTexts[1];
  if (GraphStart == 0) {
    int kind = first == "GSL" ? 2 : first == "GSB" ? 3 : first == "GSS" ? 4 : first == "GSP" ? 5 : 0;
    if (kind == 0) return false;
    // The graph line: its kind, then the row count, which stays Chr(1) until "GE".
    // The other cells of the start line go nowhere.
    WriteRawLine(std::string{static_cast<char>(kind), kLineMark}, k);
    s.LineTable[static_cast<size_t>(OutputCursor)].RowHeight = static_cast<int16_t>(std::min(FontSet1LineHeight(), 32767));
    // Rows are counted as GraphStart minus OutputCursor: a graph line at 300 with three rows gives
    // 303 - 300 = 3. This holds only while nothing else moves OutputCursor inside the block.
    GraphStart = OutputCursor;
    return true;
  }
  LineRecord& graph = s.LineTable.at(static_cast<size_t>(OutputCursor));
  const int rows = GraphStart - OutputCursor;
  if (first == "GE") {
    // Three rows at a line height of 240 give 240 * 5 = 1200. The product is worked in a wider
    // type and capped, because RowHeight holds 16 bits.
    const long height = static_cast<long>(graph.RowHeight) * (rows + 2);
    graph.RowHeight = static_cast<int16_t>(std::min<long>(height, 32767));
    graph.Text[1] = static_cast<char>(rows);
    GraphStart = 0;
    return true;
  }
  if (rows < kMaxGraphRows) {
    // Rows take no line of their own: every column's formed text, empty or not and
    // whatever its width, each ended by Chr(1); no attributes and no tags.
    for (int n = 1; n <= ColumnCount; ++n) {
      graph.Text += OutTexts[static_cast<size_t>(n)];
      graph.Text += kLineMark;
    }
    ++GraphStart;
    return true;
  }
  // One row too many: the block ends without a row count and this line says why.
  GraphStart = 0;
  for (int n = 1; n <= kColumns; ++n) {
    OutTexts[static_cast<size_t>(n)].clear();
    OutTags[static_cast<size_t>(n)].clear();
  }
  OutTexts[1] = "Too many rows for this graph";
  in_.Ui.Beep();
  return false;
}

// "Sales" in column 1 and "120" in column 4 give Chr(1), Sales, Chr(1), 1, 120, Chr(1), 4. Empty
// columns and those of no width are left out; a line with nothing to show is still written, as a
// single Chr(1).
void FormingEngine::WriteFormedLine(int k) {
  if (TakeGraphLine(k)) return;
  std::string& text = formedLine_;
  text.assign(1, kLineMark);
  for (int n = 1; n <= ColumnCount; ++n) {
    const auto i = static_cast<size_t>(n);
    if (in_.Page.ColumnWidths[i] < 1 || OutTexts[i].empty()) continue;
    for (int item = 1; item <= 3; ++item) {
      int v = Attrs[i][static_cast<size_t>(item)];
      // An attribute is stored as one character, 48 plus its value, so values above 207 would not
      // fit in a byte and are left out, as are zero and below.
      if (v <= 0 || v > 255 - 48) continue;
      text += kAttrMark;
      text += static_cast<char>(48 + item);
      text += static_cast<char>(48 + v);
    }
    text += OutTexts[i];
    if (!OutTags[i].empty()) {
      text += core::kNotSign;
      text += OutTags[i];
    }
    text += kLineMark;
    text += static_cast<char>(48 + n);
  }
  WriteRawLine(text, k);
}

}  // namespace formatting

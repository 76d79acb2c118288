// The formula language of figure cells, bracketed expressions and test formulas:
// evaluated left to right into the figure of one column.

#include <algorithm>
#include <cmath>

#include "core/Ascii.h"
#include "core/Text.h"
#include "core/TextCase.h"
#include "core/Error.h"
#include "core/FixedRecord.h"
#include "core/TextFile.h"
#include "formatting/FieldCodes.h"
#include "formatting/FormingEngine.h"
#include "formatting/Rounding.h"

namespace formatting {
namespace {

const std::string kNewLine = "\r\n";

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '>' || c == '<' || c == '='; }

// Whether the character at p has a meaning in a figure formula. A rounding item "R"
// counts only where an operand may start; whether its unit is good is told later.
bool InFormulaLanguage(std::string_view formula, size_t p) {
  // An "R" at the start or after an operator may open a rounding item, as in "5+R10"; in "5R10" it
  // may not. The colon of a range is missing here because the evaluation loop handles it before
  // asking.
  const char c = formula[p];
  if (IsOperator(c)) return true;
  switch (c) {
    case 'C': case 'c': case 'e': case 'D': case 'd':
    case 'T': case 'S': case 'U': case 'A': case 'a': case 'L':
      return true;
    case 'R':
      return p == 0 || IsOperator(formula[p - 1]);
    default:
      return false;
  }
}

// The position of "date" in any case from the third character on, or npos.
size_t FindDate(std::string_view formula) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Starting at 2 leaves at least one character between the "T" and the word. "Tdate" is therefore
  // not found and stays a plain reference to today's date, while "Tstartdate" is found at position
  // 6.
  for (size_t i = 2; i + 4 <= formula.size(); ++i)
    if (lower(formula[i]) == 'd' && lower(formula[i + 1]) == 'a' && lower(formula[i + 2]) == 't' &&
        lower(formula[i + 3]) == 'e')
      return i;
  return std::string_view::npos;
}

// With one of these qualifiers a code range in column 4 is written out line by line instead of
// being summed.
bool IsListing(std::string_view q) {
  return q == "C" || q == "CA" || q == "CN" || q == "X" || q == "XA" || q == "XCA";
}

// A whole number parsed from digits; huge texts saturate instead of overflowing.
int WholeCode(double value) {
  // The comparison is written so that a value that is not a number fails it as well. Such values,
  // and those of a thousand million or more either way, give -1, which is no valid code.
  if (!(value > -1e9 && value < 1e9)) return -1;
  return static_cast<int>(std::nearbyint(value));
}

}  // namespace

// Clears the column's figure and the formula state, then takes one of two ways. Formulas that
// begin with a text, account or layout letter are answered as a whole. The rest lose their
// suffixes and are read character by character, each finished operand going into the accumulator,
// whose value becomes the column's figure.
void FormingEngine::EvaluateCellFormula(std::string_view formula, int column, int yearBase,
                                        std::string_view qualifier) {
  if (column < 0 || column > kColumns) throw core::AppError(core::kErrSubscript);
  const auto c = static_cast<size_t>(column);
  EngineColumn = column;
  ColumnState[c] = 2;
  ColumnFigures[c] = 0;
  FormulaType = 0;
  NumberText.clear();
  yesNo_ = false;
  yesNoValued_ = false;
  // Leading spaces are cut from the qualifier because it is compared as a whole later; a blank one
  // becomes empty.
  size_t lead = qualifier.find_first_not_of(' ');
  f_.Reset(yearBase, lead == std::string_view::npos ? std::string_view() : qualifier.substr(lead));
  formulaInHand_ = formula;
  if (formula.empty()) return;

  const char first = formula[0];
  // Text references, account names and the layout test take the rest of the formula
  // as a name or number, so no suffix is cut from them ("LMAIN" names layout MAIN).
  if (first == 'T' || first == 't' || first == 'A' || first == 'a' || first == 'L') {
    if (first == 'T' || first == 't') {
      TextReference(std::string(formula));
    } else if (first == 'L') {
      // The name is put in capitals and compared with the stored names without their trailing
      // spaces, so "Lmain" finds MAIN.
      std::string name = core::UpperCase(core::Trim(formula.substr(1)));
      if (formula.size() < 2) {
        PromptText.assign(formula);
        StopAt(kErrLayoutInUse);
      }
      const FormattingState& s = in_.State;
      // The test gives 1 for a listed layout that is not marked "X", and 0 for one that is marked
      // or not in the list. The first entry with the name decides. The search starts at 1 because
      // entry 0 is the editor's working copy.
      double value = 0;
      for (int k = 1; k <= s.ContentsCount && k < static_cast<int>(s.Contents.size()); ++k) {
        const ContentsRecord& entry = s.Contents[static_cast<size_t>(k)];
        std::string fileName = entry.LayoutFileName;
        while (!fileName.empty() && fileName.back() == ' ') fileName.pop_back();
        if (fileName == name) {
          value = entry.ExcludeMark != 'X' ? 1 : 0;
          break;
        }
      }
      YesNoValue(value);
    } else {
      // "A120" gives the name of code 120 in capitals and "a120" gives it as it is held. Codes run
      // from 1 to AccountRanges[4].
      double number = formula.size() < 2 ? 0 : core::Val(formula.substr(1));
      if (number < 1 || number > in_.AccountRanges[4]) {
        PromptText.assign(formula);
        StopAt(kErrAccountName);
      }
      std::string name = CodeName(WholeCode(number));
      // Type -1 goes with a result that is text in NumberText, here as in TextReference.
      FormulaType = -1;
      NumberText = AsBroughtText(first == 'A' ? core::UpperCaseText(name) : name);
    }
    ColumnFigures[c] = f_.accumulator;
    return;
  }

  // Suffixes are cut from the end in the fixed order N, F, R, M and then "=" with its letter, so
  // they must be written the other way round. "C120FN" loses both letters, but in "C120NF" the N
  // is left over and is then met as an unknown character.
  bool storeBack = false;
  if (formula.size() >= 2) {
    if (formula.back() == 'N') {
      ShowFigures = 0;
      formula.remove_suffix(1);
    }
    if (!formula.empty() && formula.back() == 'F') {
      FormulaType = 1;
      formula.remove_suffix(1);
    }
    if (!formula.empty() && formula.back() == 'R') {
      FormulaType = 2;
      formula.remove_suffix(1);
    }
    if (!formula.empty() && formula.back() == 'M') {
      formula.remove_suffix(1);
      if (ChoicePosition < 1) {
        PromptText.assign(formula);
        StopAt(kErrChoiceListMissing);
      }
      ChoicePosition = -ChoicePosition;
    }
    // "C120=T" becomes "C120" with type -2: the running total is to be stored into code 120. The
    // types -3 and -4 ask for the total since the S or the U mark, which StoreBack works out.
    if (formula.size() >= 2 && formula[formula.size() - 2] == '=') {
      char kind = formula.back();
      if (kind == 'T' || kind == 'S' || kind == 'U') {
        FormulaType = kind == 'T' ? -2 : kind == 'S' ? -3 : -4;
        storeBack = true;
        formula.remove_suffix(2);
      }
    }
  }
  // From here on the formula is quoted in messages without its suffixes.
  formulaInHand_ = formula;

  // Digits are only passed over; the character after them ends the number. The loop goes one step
  // past the last character so that a final number is ended too. There is no precedence: "2+3*4"
  // makes 5 and then 20.
  size_t tokenStart = 0;
  const size_t length = formula.size();
  for (size_t p = 0; p <= length; ++p) {
    const bool atEnd = p == length;
    const char ch = atEnd ? '\0' : formula[p];
    if (!atEnd && IsDigitOrPoint(ch)) continue;
    std::string_view number = formula.substr(tokenStart, p - tokenStart);

    // The first number of a range is only remembered here, and EndNumber completes the range at
    // the second. A year letter must come first, as in "C100:200", and it stays in force for both
    // ends.
    if (ch == ':') {
      if (number.empty() || f_.yearSelector == 2 || f_.rangeOpen) {
        PromptText.assign(formula);
        StopAt(kErrRangeStart);
      }
      double v = core::Val(number);
      if (v < 1 || v > in_.AccountRanges[4]) {
        PromptText.assign(formula);
        StopAt(kErrRangeFirstCode);
      }
      f_.rangeOpen = true;
      f_.rangeFirst = WholeCode(v);
      tokenStart = p + 1;
      continue;
    }
    if (!atEnd && !InFormulaLanguage(formula, p)) {
      // Outside the language: this evaluation ends with the operands already applied;
      // the number pending before the character is dropped.
      ErrLine = kErrUnknownCharacter;
      PromptText = formula;
      ColumnFigures[c] = f_.accumulator;
      return;
    }
    // The pending number is applied before the character that ended it takes effect, so an
    // operator here governs the next operand and not this one.
    if (!number.empty()) {
      EndNumber(number, atEnd, storeBack);
    } else if (atEnd && storeBack) {
      PromptText.assign(formula);
      StopAt(kErrStoreBackForm);
    }
    if (atEnd) break;
    tokenStart = p + 1;

    // The sign and the operation are kept apart, so "*-5" multiplies by minus five.
    switch (ch) {
      case '+': f_.sign = 1; break;
      case '-': f_.sign = -1; break;
      case '*': f_.op = FormulaState::Multiply; break;
      case '/': f_.op = FormulaState::Divide; break;
      case '>': f_.op = FormulaState::Greater; break;
      case '<': f_.op = FormulaState::Less; break;
      case '=': f_.op = FormulaState::Equal; break;
      // The letters choose a year relative to the column, and CodeFigure adds half the year base.
      // In column 4, with base 4, "C" gives year 1, "c" year 2 and "e" year 3. "D" and "d" choose
      // like "C" and "c" but ask for the movement.
      case 'C': f_.yearSelector = -1; f_.movement = false; break;
      case 'c': f_.yearSelector = 0; f_.movement = false; break;
      case 'e': f_.yearSelector = 1; f_.movement = false; break;
      case 'D': f_.yearSelector = -1; f_.movement = true; break;
      case 'd': f_.yearSelector = 0; f_.movement = true; break;
      case 'T':
      case 'S':
      case 'U': {
        // Totals need no number after the letter, so they are applied at once. "S" and "U" take
        // off the total noted at their mark, which leaves what has been added since.
        const double total = RunningTotals[c];
        double value = total;
        if (ch == 'S') value = total - TotalSnapshots[c][static_cast<size_t>(STotalMark)];
        if (ch == 'U') value = total - TotalSnapshots[c][static_cast<size_t>(UTotalMark)];
        Apply(value * f_.sign);
        break;
      }
      // Account names and layout tests are accepted only as the first letter of a formula, which
      // was dealt with above; further on they are refused.
      case 'A':
      case 'a':
        PromptText.assign(formula);
        StopAt(kErrAccountName);
        break;
      case 'L':
        PromptText.assign(formula);
        StopAt(kErrLayoutInUse);
        break;
      case 'R':
        // On success p already stands on the item's last character, so the next number starts
        // after it. A refused unit falls through to the unknown-character case.
        if ((p == 0 || IsOperator(formula[p - 1])) && ReadRoundingItem(formula, p)) {
          tokenStart = p + 1;
          break;
        }
        [[fallthrough]];
      default:
        // Outside the language: this evaluation ends with what it has.
        ErrLine = kErrUnknownCharacter;
        PromptText.assign(formula);
        ColumnFigures[c] = f_.accumulator;
        return;
    }
  }
  ColumnFigures[c] = f_.accumulator;
}

// "R" + unit + optional decimals at p: sets EvalUnit and EvalFactor and counts as the
// constant 0. Leaves p on the last character of the item. A unit below 1 would divide
// every figure by zero: such an item is refused as outside the language.
bool FormingEngine::ReadRoundingItem(std::string_view formula, size_t& p) {
  // Digits and a single point belong to the item; a second point ends it.
  size_t q = p + 1;
  bool point = false;
  while (q < formula.size() && (core::IsAsciiDigit(formula[q]) || (formula[q] == '.' && !point))) {
    if (formula[q] == '.') point = true;
    ++q;
  }
  std::string_view item = formula.substr(p + 1, q - p - 1);
  size_t dot = item.find('.');
  // Only the whole part before the point is the unit, so "R0.5" has unit 0 and is refused.
  double unit = std::floor(core::Val(item.substr(0, dot)));
  if (!(unit >= 1)) return false;
  // The decimals are brought to two digits and then looked up: "R1.1" gives "10" and factor 10,
  // "R1.11" gives factor 100, and "R1" gives "00" and factor 1.
  std::string decimals(dot == std::string_view::npos ? std::string_view() : item.substr(dot + 1));
  while (decimals.size() < 2) decimals += '0';
  decimals.resize(2);
  // Both values are set before Apply, because it rounds the accumulator with the new factor.
  // EvaluateCellFormula does not put the former values back.
  EvalUnit = unit;
  EvalFactor = decimals == "10" ? 10 : decimals == "11" ? 100 : 1;
  Apply(0);
  p = q - 1;
  return true;
}

// Rounded figures go to whole multiples of 1/EvalFactor, with halves away from zero: -2.5 at
// factor 1 becomes -3. The 0.501 lets a figure just under a half still round up. Otherwise two
// decimals are kept and halves go upwards, so -2.125 becomes -2.12. Suffix F asks for the two
// decimals and suffix R for the rounding, whatever the figure mode.
void FormingEngine::RoundAccumulator() {
  double& x = f_.accumulator;
  if (FormulaType == 2 || (in_.State.FigureMode != 1 && FormulaType != 1)) {
    double magnitude = std::floor(std::fabs(x * EvalFactor) + 0.501);
    x = (x < 0 ? -magnitude : magnitude) / EvalFactor;
  } else {
    x = std::floor(x * 100 + 0.5) / 100;
  }
}

// Combines the operand with all that has been accumulated so far and rounds at every step. With
// rounding to whole figures, "10/4*4" goes from 10 to 3 to 12.
void FormingEngine::Apply(double operand) {
  double& x = f_.accumulator;
  switch (f_.op) {
    case FormulaState::Add: x += operand; break;
    case FormulaState::Multiply: x *= operand; break;
    case FormulaState::Divide:
      // Dividing by zero leaves the accumulator as it is.
      if (operand != 0) x /= operand;
      break;
    // A comparison replaces the accumulator with 1 or 0, and later operands go on from that value.
    case FormulaState::Greater: x = x > operand ? 1 : 0; break;
    case FormulaState::Less: x = x < operand ? 1 : 0; break;
    case FormulaState::Equal: x = x == operand ? 1 : 0; break;
  }
  RoundAccumulator();
  // Each operand uses up its sign, operation and year letter. In "C120+130" the 130 is therefore a
  // plain number; the code needs its own letter, as in "C120+C130".
  f_.sign = 1;
  f_.op = FormulaState::Add;
  f_.yearSelector = 2;
  f_.movement = false;
}

// A finished number is a constant, the end of a range or a single code, depending on the letter
// and colon before it. Only a single code at the very end can be the target of a store-back; the
// other two forms are refused there.
void FormingEngine::EndNumber(std::string_view number, bool atEnd, bool storeBack) {
  const double v = core::Val(number);
  // Selector 2 means that no year letter was given, so the number is a constant.
  if (f_.yearSelector == 2) {
    if (storeBack && atEnd) {
      PromptText.assign(formulaInHand_);
      StopAt(kErrStoreBackForm);
    }
    Apply(v * f_.sign);
    return;
  }
  if (v < 1 || v > in_.AccountRanges[4]) {
    PromptText.assign(formulaInHand_);
    StopAt(kErrCodeOutOfRange);
  }
  const int code = WholeCode(v);
  if (f_.rangeOpen) {
    f_.rangeOpen = false;
    // The range may consist of one code but may not run backwards.
    if (code < f_.rangeFirst) {
      PromptText.assign(formulaInHand_);
      StopAt(kErrRangeOrder);
    }
    if (storeBack && atEnd) {
      PromptText.assign(formulaInHand_);
      StopAt(kErrStoreBackForm);
    }
    // The listing writes its own lines and leaves the accumulator alone. Apply is not called, so
    // the state for the next operand is reset here by hand. In test mode no lines are written and
    // the range is summed instead.
    if (EngineColumn == 4 && !testMode_ && IsListing(f_.qualifier)) {
      ListRange(f_.rangeFirst, code);
      f_.sign = 1;
      f_.op = FormulaState::Add;
      f_.yearSelector = 2;
      f_.movement = false;
      return;
    }
    // The sign is not applied here, since CodeFigure has already worked it into each figure.
    Apply(RangeSum(f_.rangeFirst, code));
    return;
  }
  if (storeBack && atEnd) {
    StoreBack(code);
    return;
  }
  double figure = CodeFigure(code, f_.yearBase);
  const std::string_view q = f_.qualifier;
  // Under these qualifiers a single code also supplies the text of column 2.
  if (q == "C" || q == "X" || q == "XA" || q == "XCA") OutTexts[2] = CodeLabel(code, q);
  Apply(figure);
}

// The year index counts from 1, and YearColumnMap turns it into a column of the figures table. A
// year that is not held gives 0.
double FormingEngine::YearFigure(int code, int yearIndex) const {
  if (yearIndex < 1 || yearIndex > in_.TBColumns || yearIndex >= static_cast<int>(in_.YearColumnMap.size()))
    return 0;
  const int column = in_.YearColumnMap[static_cast<size_t>(yearIndex)];
  double raw = in_.TbFigures.At(code, column);
  if (AbsoluteFigures()) raw = std::fabs(raw);
  const FormattingState& s = in_.State;
  // Only codes up to AccountRanges[3] follow the rounding rule; later codes, unrounded figures and
  // formulas with suffix F keep two decimals.
  if (code <= in_.AccountRanges[3] && s.FigureMode != 1 && FormulaType != 1) {
    // The rounding pass's rule: the code's own rounding in units plus its correction,
    // so that the figures of a carried-forward group add up to the group's rounding.
    // Most codes a range reads are empty: their rounding is 0 without the division.
    long long units = raw == 0 ? 0 : RoundToUnits(raw * EvalFactor, EvalUnit);
    // The corrections are counted in the format's unit: under a layout's own unit or
    // decimals they would mean something else, so they are left out.
    if (EvalUnit == s.RoundingUnit && EvalFactor == s.RoundingFactor) units += s.RoundedFigures.At(code, column);
    // The figure was multiplied by EvalFactor before rounding, so dividing brings the decimals
    // back.
    return static_cast<double>(units) / EvalFactor;
  }
  return std::floor(raw * 100 + 0.5) / 100;
}

double FormingEngine::CodeFigure(int code, int yearBase) {
  // The base is the column number: in column 6 "C" gives -1 + 3, which is year 2.
  const int yearIndex = f_.yearSelector + yearBase / 2;
  double figure = YearFigure(code, yearIndex);
  // The movement is the year's figure less that of the year after it in the table. The last year
  // held has nothing to be compared with, so its movement is 0 and not the full figure.
  if (f_.movement) {
    if (yearIndex + 1 > in_.TBColumns)
      figure = 0;
    else
      figure -= YearFigure(code, yearIndex + 1);
  }
  // The filter looks at the figure after its sign is applied. With a filter of 1, "-C120" drops a
  // balance of 50 and turns one of -50 into 50. A filter of 0 lets both signs through.
  figure *= f_.sign;
  if (figure * CodeSignFilter < 0) figure = 0;
  return figure;
}

// Both ends are included. Each code is rounded and filtered by itself before it is added, so the
// sum agrees with the figures of the single codes.
double FormingEngine::RangeSum(int first, int last) {
  double sum = 0;
  for (int code = first; code <= last; ++code) sum += CodeFigure(code, f_.yearBase);
  return sum;
}

std::string FormingEngine::CodeName(int code) const {
  if (code < 0 || code >= static_cast<int>(in_.CodeList.size())) return {};
  std::string name = core::Trim(in_.CodeList[static_cast<size_t>(code)].name);
  // In this version a name ends at its first colon, so "Sales: home" gives "Sales". A name that
  // begins with a colon is kept whole.
  if (in_.ProgramVersion == "QC") {
    size_t colon = name.find(':');
    if (colon != std::string::npos && colon >= 1) name.resize(colon);
  }
  return name;
}

std::string FormingEngine::CodeLabel(int code, std::string_view qualifier) const {
  if (qualifier == "XA") return std::to_string(code);
  // The text typed in column 2 sets the indent by its length less one: three characters give two
  // spaces.
  const size_t typed = column2Text_.size();
  const std::string indent(typed > 1 ? typed - 1 : 0, ' ');
  // A code's name is the user's own text: held with its mark bytes apart, as Database
  // text is.
  std::string name =
      in_.Page.ColumnWidths[2] <= 4 * in_.AccountsCharWidth ? std::string() : AsBroughtText(CodeName(code));
  // Numbers are padded to five places so that the names line up. The name is empty when column 2
  // is no wider than four characters, which leaves the number alone.
  if (qualifier == "X" || qualifier == "XCA") {
    std::string number = std::to_string(code);
    if (number.size() < 5) number.resize(5, ' ');
    return indent + number + name;
  }
  return indent + name;
}

// Writes one line for each code of the range, with its figures in the year columns 4, 6 and so on
// up to LastYearColumn. The column number serves as the year base, so one formula gives each
// column its own year.
void FormingEngine::ListRange(int first, int last) {
  const std::string_view q = f_.qualifier;
  if (q == "CN") FigureRun = 0;
  // Codes whose figures are all zero are left out unless the qualifier asks for them or the first
  // cell is "P".
  const bool listAll = q == "CA" || q == "XA" || q == "XCA" || CellTexts[1] == "P";
  const int k = in_.State.LineCursor;
  for (int code = first; code <= last; ++code) {
    bool any = false;
    for (int n = 4; n <= LastYearColumn; n += 2) {
      const auto i = static_cast<size_t>(n);
      ColumnFigures[i] = CodeFigure(code, n);
      ColumnState[i] = 2;
      if (ColumnFigures[i] != 0) any = true;
    }
    if (!any && !listAll) continue;
    OutTexts[2] = CodeLabel(code, q);
    FinishLine(k);
  }
  // RangeExpanded records that the lines have been written. EngineColumn goes back to 4, the only
  // column from which EndNumber starts a listing.
  RangeExpanded = 1;
  EngineColumn = 4;
}

void FormingEngine::StoreBack(int code) {
  // Only the letters that set selector -1 or 0 can name the year to store into; "e" or no letter
  // is refused.
  if (f_.yearSelector != -1 && f_.yearSelector != 0) {
    PromptText.assign(formulaInHand_);
    StopAt(kErrStoreBackForm);
  }
  // A code takes a stored total only if it is in the list with lock type "A".
  if (code < 0 || code >= static_cast<int>(in_.CodeList.size()) ||
      in_.CodeList[static_cast<size_t>(code)].lockType != 'A') {
    PromptText.assign(formulaInHand_);
    StopAt(kErrStoreBackLock);
  }
  const auto c = static_cast<size_t>(EngineColumn);
  // What is stored is the column's running total and not the accumulator. With a total of 500 and
  // 200 noted at the S mark, "=S" stores 300.
  double value = RunningTotals[c];
  if (FormulaType == -3) value -= TotalSnapshots[c][static_cast<size_t>(STotalMark)];
  if (FormulaType == -4) value -= TotalSnapshots[c][static_cast<size_t>(UTotalMark)];
  // Into the year the formula belongs to: an inherited comparative formula stores into
  // the comparative year, never over this year's figure.
  const int yearIndex = f_.yearSelector + f_.yearBase / 2;
  // A year outside the table is passed over without a message, and nothing is stored.
  if (yearIndex >= 1 && yearIndex <= in_.TBColumns && yearIndex < static_cast<int>(in_.YearColumnMap.size()))
    in_.TbFigures.Ref(code, in_.YearColumnMap[static_cast<size_t>(yearIndex)]) = value;
  OutTexts[2] = "N";
  f_.sign = 1;
  f_.op = FormulaState::Add;
  f_.yearSelector = 2;
}

// Without a value the test is still marked as made, but yesNoValued_ is false and the accumulator
// keeps what it had.
void FormingEngine::YesNoValue(std::optional<double> value) {
  // The bracket that holds the test sets column 4 from yesNo_ (WorkBrackets).
  yesNo_ = true;
  yesNoValued_ = value.has_value();
  if (value) f_.accumulator = *value;
  if (cellColumn_ != 2) FormulaType = 2;
}

void FormingEngine::TextReference(const std::string& formula) {
  const bool upper = formula[0] == 'T';
  // Looked for first, because a date test is not one of the fixed words below and would be refused
  // there.
  size_t datePosition = FindDate(formula);
  if (datePosition != std::string::npos) {
    DateTest(formula, datePosition);
    return;
  }
  const std::string rest = formula.substr(1);
  std::string text;
  // The words are compared exactly, so "Tdate" is known and "TDATE" is refused. The case of the
  // first letter decides only whether the result is put in capitals.
  if (rest == "date") {
    text = in_.TodayShort;
  } else if (rest == "time") {
    text = in_.Client.TimeText().substr(0, 5);
  } else if (rest == "database") {
    // The listing writes its lines itself, so the text of this reference stays empty.
    ListDatabase();
    databaseListed_ = true;
  } else if (AllDigits(rest) && core::Val(rest) >= 1) {
    // "T12" gives the text of database row 12. A row number beyond the last one gives an empty
    // text and no error.
    double n = core::Val(rest);
    if (n <= in_.Client.DatabaseRowCount()) text = in_.Client.DatabaseText(static_cast<int>(n), 3);
  } else if (rest.size() >= 2 && rest[0] == '-' && AllDigits(rest.substr(1)) && core::Val(rest.substr(1)) >= 1) {
    // "T-12" gives the length of the text in row 12 as a yes/no value: 0 when the row is empty or
    // absent, and more than 0 when it is filled.
    double n = core::Val(rest.substr(1));
    double length = 0;
    if (n <= in_.Client.DatabaseRowCount())
      length = static_cast<double>(in_.Client.DatabaseText(static_cast<int>(n), 3).size());
    YesNoValue(length);
    return;
  } else {
    PromptText = formula;
    StopAt(kErrTextReference);
  }
  FormulaType = -1;
  NumberText = AsBroughtText(upper ? core::UpperCaseText(text) : text);
}

void FormingEngine::DateTest(const std::string& formula, size_t datePosition) {
  // What stands between the "T" and the word is the first date: "start" and "end" take it from
  // database rows 4 and 5, and anything else is read as a date itself.
  std::string x = core::LowerCase(formula.substr(1, datePosition - 1));
  std::string dateText = x;
  if (x == "start") dateText = in_.Client.DatabaseText(4, 3);
  if (x == "end") dateText = in_.Client.DatabaseText(5, 3);
  std::optional<double> firstDate = in_.Client.DateValue(dateText);
  if (!firstDate) {
    in_.Ui.ShowMessage("'date' must be preceded by a date", "0", "Layout entry " + formula, 0);
    YesNoValue(0.0);
    return;
  }
  const size_t after = datePosition + 4;
  // An operator and at least two more characters must follow the word; with less, the test has no
  // value.
  if (formula.size() < after + 3) {
    YesNoValue(std::nullopt);
    return;
  }
  std::string op(1, formula[after]);
  size_t restStart = after + 1;
  // A second character "=" belongs to the operator, so the other date starts one place later.
  if (formula[after + 1] == '=') {
    op += '=';
    ++restStart;
  }
  std::optional<double> secondDate = in_.Client.DateValue(formula.substr(restStart));
  const double a = *firstDate;
  // When the second date cannot be read, the first stands in for it. ">=" and "<=" then hold,
  // while ">" and "<" do not.
  const double b = secondDate ? *secondDate : a;
  // A test that holds gives -1 here, unlike the layout test, which gives 1. An operator other than
  // these four leaves the test without a value.
  std::optional<double> value;
  if (op == ">") value = a > b ? -1 : 0;
  if (op == "<") value = a < b ? -1 : 0;
  if (op == ">=") value = a >= b ? -1 : 0;
  if (op == "<=") value = a <= b ? -1 : 0;
  YesNoValue(value);
}

void FormingEngine::ListDatabase() {
  const int rows = in_.Client.DatabaseRowCount();
  const int spare = in_.State.LineCursor;
  for (int i = 1; i <= rows; ++i) {
    std::string title = AsBroughtText(in_.Client.DatabaseText(i, 2));
    std::string entry;
    for (char ch : AsBroughtText(in_.Client.DatabaseText(i, 3))) {
      // The line mark also separates the parts of the lines built below, so a mark inside the
      // user's text is turned into a line break first.
      if (ch == kLineMark)
        entry += kNewLine;
      else
        entry += ch;
    }
    // Empty rows are skipped but the others keep their own row numbers, so the numbers shown may
    // have gaps and still match the "T" references.
    if (title.empty() && entry.empty()) continue;
    std::string heading = std::string(1, kLineMark) + kAttrMark + "21" + std::to_string(i) + ".  " + title +
                          kLineMark + "2";
    WriteRawLine(heading, spare);
    WriteRawLine(std::string(1, kLineMark) + entry + kLineMark + "2", spare);
  }
}

}  // namespace formatting

// Bracketed expressions in text cells and the sign-dependent wording of the
// description column.

#include <cmath>
#include <vector>

#include "core/Text.h"
#include "core/Encoding.h"
#include "formatting/FigureText.h"
#include "formatting/FormingEngine.h"

namespace formatting {
namespace {

}  // namespace

// Replaces bracketed expressions one at a time, innermost first, until no complete live bracket is
// left. firstValue is written only when the bracket standing at the first '[' of the input gives a
// figure; otherwise the caller's value stays.
std::string FormingEngine::WorkBrackets(std::string_view input, int column, double* firstValue) {
  std::string text(input);
  // Characters put in by a replacement are never read as brackets again, so that a
  // Database text or an account name is shown as it is and never evaluated.
  std::vector<char>& inserted = bracketMarks_;
  // One mark per character of text, kept at the same index through every replacement. The buffer
  // is a member, so a nested call of this method would overwrite the marks of the outer one.
  inserted.assign(text.size(), 0);
  auto live = [&](size_t i, char c) { return text[i] == c && inserted[i] == 0; };
  const size_t firstOpen = text.find('[');
  int count = 0;
  for (;;) {
    size_t open = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i)
      if (live(i, '[')) {
        open = i;
        break;
      }
    if (open == std::string::npos) break;
    // The fiftieth bracket is not worked: at most 49 are replaced, and the rest stay in the text
    // as typed. A '[' as the last character also beeps, but one with no ']' after it ends the loop
    // silently.
    if (++count == 50 || open + 1 == text.size()) {
      in_.Ui.Beep();
      break;
    }
    size_t close = std::string::npos;
    for (size_t j = open + 1; j < text.size(); ++j)
      if (live(j, ']')) {
        close = j;
        break;
      }
    if (close == std::string::npos) break;
    // Moves open to the last live '[' before the first ']'. In "[a[b]c]" this picks "[b]", and the
    // outer bracket is worked in the next round with the result of b inside it.
    for (size_t j = open + 1; j < close; ++j)
      if (live(j, '[')) open = j;
    double value = 0;
    bool isFigure = false;
    std::string result = BracketResult(std::string_view(text).substr(open + 1, close - open - 1), column, open,
                                       text, value, isFigure);
    // Drops the whole text, including the brackets already replaced.
    if (databaseListed_) return {};
    // A bracket that leaves nothing, as in "[italic on][x]", lets the next one slide to this
    // position, and x then supplies the value.
    if (firstValue && open == firstOpen && isFigure) *firstValue = value;
    text.replace(open, close - open + 1, result);
    inserted.erase(inserted.begin() + static_cast<long>(open), inserted.begin() + static_cast<long>(close) + 1);
    inserted.insert(inserted.begin() + static_cast<long>(open), result.size(), 1);
  }
  return text;
}

// Turns the inside of one bracket into its replacement text. Fixed words are dealt with first; the
// rest is evaluated as a formula in column 4, whose state is saved and put back around it, and the
// value is then formatted or used to choose among texts separated by backslashes.
std::string FormingEngine::BracketResult(std::string_view inner, int column, size_t bracketPosition,
                                         const std::string& text, double& value, bool& isFigure) {
  if (inner.empty()) return {};
  const FormattingState& s = in_.State;
  ChoicePosition = 0;
  std::string_view formulaPart = inner;
  const size_t slash = inner.find('\\');
  // A backslash in first or last place does not start a choice and stays part of the formula.
  if (slash != std::string_view::npos && slash >= 1 && slash + 1 < inner.size()) {
    formulaPart = inner.substr(0, slash);
    ChoicePosition = static_cast<int>(slash) + 1;
  }
  // "[C\restated]" gives "restated" when ComparativeMode is 2 and nothing otherwise. A plain "[C]"
  // in mode 2 goes on to be evaluated as a formula.
  if (formulaPart == "C") {
    if (s.ComparativeMode != 2) return {};
    if (ChoicePosition > 0) return std::string(inner.substr(2));
  }
  const auto c = static_cast<size_t>(column);
  if (formulaPart == "italic on" || formulaPart == "italic off") {
    ItalicFlags[c] = formulaPart == "italic on" ? -1 : 0;
    return {};
  }
  if (formulaPart == "bold on" || formulaPart == "bold off") {
    BoldFlags[c] = formulaPart == "bold on" ? -1 : 0;
    return {};
  }

  const int state4 = ColumnState[4];
  const double figure4 = ColumnFigures[4];
  const int filter = CodeSignFilter;
  EvaluateCellFormula(formulaPart, 4, 4, "");
  EngineColumn = column;
  // Read before column 4 is restored below, which would overwrite the result.
  value = yesNo_ ? f_.accumulator : ColumnFigures[4];
  CodeSignFilter = filter;
  if (!yesNo_) {
    ColumnState[4] = state4;
    ColumnFigures[4] = figure4;
  } else if (column == 2) {
    // A yes/no test in the description leaves column 4 as it was, with the value 0.
    ColumnState[4] = state4;
    ColumnFigures[4] = 0;
  } else {
    // Elsewhere the test becomes the line's column-4 figure, so a false test drops
    // the line as a zero line.
    ColumnState[4] = 2;
    ColumnFigures[4] = yesNoValued_ ? value : figure4;
  }

  const int type = FormulaType == 0 ? s.FigureMode : FormulaType;
  std::string result;
  if (type == 1) {
    result = core::Trim(PenceText(value));
  } else if (type == 2) {
    result = core::Trim(RoundedText(value, EvalFactor));
    if ((EvalUnit > 1 || EvalFactor > 1) && !OutTags[c].empty()) {
      // text still holds the bracket at this point, so bracketPosition is a valid place in it.
      const std::string part = TagRoundingPart(EvalUnit, EvalFactor);
      if (column == 2 && text.find('#') != std::string::npos && OutTags[c].find(core::kNotSign) != std::string::npos)
        AppendRoundingPartAtBracket(OutTags[c], text, bracketPosition, part);
      else
        AppendRoundingPart(OutTags[c], part);
    }
  } else if (type < 0) {
    result = NumberText;
  }
  isFigure = type >= 1;

  if (ChoicePosition != 0) {
    const std::string after(inner.substr(slash + 1));
    // The code above sets only 0 or a positive position, so a negative one comes from a call made
    // since then and selects the numbered list below.
    if (ChoicePosition > 0) {
      size_t second = after.find('\\');
      // "[x\profit\loss]" gives "profit" for zero and above, "loss" below. With a single text
      // after the formula the formatted figure stays.
      if (second != std::string::npos) result = value >= 0 ? after.substr(0, second) : after.substr(second + 1);
    } else {
      std::vector<std::string> items;
      size_t start = 0;
      for (;;) {
        size_t at = after.find('\\', start);
        items.push_back(after.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
      }
      double v = std::fabs(value) > 100 ? 0 : value;
      // Item 0 serves zero, negative values and those beyond 100 either way; numbers past the end
      // take the last item. The half is rounded before 1 is added back, so 1.5 gives item 1 and
      // 2.5 gives item 3.
      long n = std::lrint(v - 1) + 1;  // halves to the even number
      if (n < 0) n = 0;
      result = static_cast<size_t>(n) < items.size() ? items[static_cast<size_t>(n)] : items.back();
    }
  }
  return result;
}

// Expects "prefix\positive\negative\suffix" in the description, the last part being optional, and
// leaves a text with fewer than two backslashes alone. The first non-zero figure in columns 4, 6
// and so on sets the leading word; all zeros count as positive.
void FormingEngine::SignWording() {
  std::string& text = OutTexts[2];
  const size_t b1 = text.find('\\');
  if (b1 == std::string::npos) return;
  const size_t b2 = text.find('\\', b1 + 1);
  if (b2 == std::string::npos) return;
  const size_t b3 = text.find('\\', b2 + 1);
  const std::string prefix = text.substr(0, b1);
  const std::string positive = text.substr(b1 + 1, b2 - b1 - 1);
  const std::string negative = b3 == std::string::npos ? text.substr(b2 + 1) : text.substr(b2 + 1, b3 - b2 - 1);
  const std::string suffix = b3 == std::string::npos ? std::string() : text.substr(b3 + 1);

  int s = 0;
  int firstColumn = 0;
  for (int n = 4; n <= LastYearColumn; n += 2) {
    double v = ColumnFigures[static_cast<size_t>(n)];
    if (v != 0) {
      s = v > 0 ? 1 : -1;
      firstColumn = n;
      break;
    }
  }
  bool mixed = false;
  if (s != 0)
    for (int n = firstColumn + 2; n <= LastYearColumn; n += 2) {
      double v = ColumnFigures[static_cast<size_t>(n)];
      // Zero figures never make the line mixed.
      if (v * s < 0) mixed = true;
    }
  std::string word;
  if (!mixed) {
    word = s >= 0 ? positive : negative;
  } else {
    const std::string& first = s >= 0 ? positive : negative;
    const std::string& second = s >= 0 ? negative : positive;
    // With "profit" and "loss" and figures of -5 then 3, a LineSign of -1 gives "loss/(profit)"
    // and 1 gives "(loss)/profit".
    word = LineSign * s == 1 ? first + "/(" + second + ")" : "(" + first + ")/" + second;
  }
  text = prefix + word + suffix;
}

}  // namespace formatting

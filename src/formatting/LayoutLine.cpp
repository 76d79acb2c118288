/*
 * Converts between the stored text of a layout line and its cells and attributes by column, and
 * fills in field codes on request. SplitLayoutLine cuts the text into groups and, when given a
 * context, passes each kept cell through ExpandFieldCodes, which finds the angle brackets and asks
 * a FieldCodeExpander for the replacement. JoinLayoutLine is the way back; it needs cells split
 * without a context if the codes are to survive as typed. ShowCurrencySign is a separate step for
 * text on its way out. No state is kept between calls.
 */
#include "core/Text.h"
#include "formatting/LayoutLine.h"
#include "formatting/FieldCodes.h"
#include "core/TextCase.h"

#include <cstdlib>
#include <optional>

#include "core/Error.h"
#include "core/FixedRecord.h"

namespace formatting {
namespace {

// Zero means "no number", so a code for an unnumbered page or note disappears from the cell
// instead of printing 0.
std::string NumberOrNothing(int value) { return value == 0 ? std::string() : std::to_string(value); }

// The outcome of one field code: a replacement, a stop that leaves the rest of the cell
// as typed (page codes while the Word output runs), or a malformed code.
struct Replacement {
  // Text with an empty string is the default, so a plain `return {}` below removes the code
  // without marking it malformed.
  enum Kind { Text, Stop, Error, NotACode } kind = Text;
  std::string text;
};

class FieldCodeExpander {
 public:
  // Kept by reference, so the context has to outlive the expander.
  explicit FieldCodeExpander(const FieldCodeContext& context) : c_(context) {}

  Replacement Expand(const std::string& code) const {
    if (!IsFieldCode(code)) return {Replacement::NotACode, {}};
    char letter = code[0];
    if (code.size() == 1) {
      switch (letter) {
        case 'P':
        case 'p': return PageOfDrawnRow();
        case 'C':
        case 'c': return Continuation(letter == 'C');
        case 'N':
        // The index is negative on a page header row; abs() makes -7 there mean entry 7.
        case 'n': return EntryCode(letter, std::abs(c_.DrawnContentsIndex), {});
        default: return {Replacement::Error, {}};
      }
    }
    std::string name = code;
    std::string secondName;
    // Searching from 2 leaves a dash straight after the letter in the name. "PAB-CD" gives AB and
    // CD; a dash at the very end splits nothing and stays part of the name.
    size_t dash = code.find('-', 2);
    if (dash != std::string::npos && dash + 1 < code.size()) {
      secondName = core::UpperCase(code.substr(dash + 1));
      name = code.substr(0, dash);
    }
    int k = FindEntry(core::UpperCase(name.substr(1)), 1);
    if (k == 0) {
      // An unknown name makes a note code vanish quietly, while a page code counts as malformed.
      if (letter == 'N' || letter == 'n') return {};
      return {Replacement::Error, {}};
    }
    return EntryCode(letter, k, secondName);
  }

 private:
  // Tests both the stated count and the real vector size and refuses index 0, because Entry
  // indexes without a check.
  bool HasEntry(int k) const {
    return c_.Contents && k >= 1 && k <= c_.ContentsCount &&
           k < static_cast<int>(c_.Contents->size());
  }
  const ContentsRecord& Entry(int k) const { return (*c_.Contents)[static_cast<size_t>(k)]; }

  // First entry from `from` whose file name (trailing blanks removed) is `name`; 0 = none.
  int FindEntry(const std::string& name, int from) const {
    for (int k = from; HasEntry(k); ++k)
      if (core::TrimFixed(Entry(k).LayoutFileName) == name) return k;
    return 0;
  }

  // Back from entry k to the nearest entry that carries a page number.
  int BackToNumberedEntry(int k) const {
    while (k >= 2 && Entry(k).PageNumber == 0) --k;
    return k;
  }

  Replacement PageOfDrawnRow() const {
    if (c_.WordOutputRunning) return {Replacement::Stop, {}};
    // Takes the first page that ends at or after the drawn row, which relies on LastRow rising
    // from page to page. With last rows 40 and 85, row 41 falls on page 2; a row past the last
    // page gives no text.
    for (int p = 1; p <= c_.PageCount(); ++p)
      if (c_.Pages[static_cast<size_t>(p)].LastRow >= c_.DrawnRow)
        return {Replacement::Text, NumberOrNothing(c_.Pages[static_cast<size_t>(p)].PrintedNumber)};
    return {};
  }

  Replacement Continuation(bool upperCase) const {
    if (c_.DrawnContentsIndex >= 0) return {};
    // The user's own text from the Format Options: its mark bytes held apart, as
    // Database text is, so that the passes after this one read none of them.
    std::string text = core::TrimFixed(c_.ContinuationText);
    return {Replacement::Text, " " + core::AsBroughtText(upperCase ? core::UpperCaseText(text) : text)};
  }

  Replacement EntryCode(char letter, int k, const std::string& secondName) const {
    switch (letter) {
      case 'P':
      case 'p': return PageOfEntry(k, secondName);
      case 'N':
      case 'n': {
        if (!HasEntry(k)) return {};
        const ContentsRecord& e = Entry(k);
        if (e.ExcludeMark == 'X' || e.LineCount == 0) return {};
        if (letter == 'N') return {Replacement::Text, NumberOrNothing(e.NoteNumber)};
        return {Replacement::Text,
                NumberOrNothing(e.NoteNumber) + core::TrimFixed(std::string(1, e.NoteLetter))};
      }
      default: return {Replacement::Error, {}};
    }
  }

  Replacement PageOfEntry(int k, const std::string& secondName) const {
    if (c_.WordOutputRunning) return {Replacement::Stop, {}};
    if (!HasEntry(k)) return {};
    k = BackToNumberedEntry(k);
    int first = Entry(k).PageNumber;
    std::string text = NumberOrNothing(first);
    if (!secondName.empty()) {
      // The search starts at the first entry of the range, so a second name that stands only
      // before it is malformed.
      int k2 = FindEntry(secondName, k);
      if (k2 == 0) return {Replacement::Error, {}};
      k2 = BackToNumberedEntry(k2);
      // k2 may have no first page of its own; the nearest earlier entry with one gives the page to
      // count from.
      int j = k2;
      while (j > 1 && Entry(j).FirstPage == 0) --j;
      // Turns a page position into a printed number. With PageNumber 5, FirstPage 7 and the next
      // entry starting on page 10, this gives -2 and then -2 + 9 = 7, so pages 7 to 9 print as 5
      // to 7.
      int last = Entry(k2).PageNumber - Entry(j).FirstPage;
      int next = 0;
      for (int i = k2 + 1; HasEntry(i); ++i)
        if (Entry(i).FirstPage > 0) {
          next = i;
          break;
        }
      last += next ? Entry(next).FirstPage - 1 : c_.PageCount();
      if (first < last) text = std::to_string(first) + "-" + std::to_string(last);
    }
    return {Replacement::Text, text};
  }

  const FieldCodeContext& c_;
};

}  // namespace

bool IsFieldCode(std::string_view code) {
  if (code.empty()) return false;
  const char letter = code[0];
  if (code.size() == 1)
    return letter == 'P' || letter == 'p' || letter == 'C' || letter == 'c' || letter == 'N' || letter == 'n';
  // C is missing here because it takes no name: "<CLIENT>" is printed as typed.
  return letter == 'P' || letter == 'p' || letter == 'N' || letter == 'n';
}

std::string ExpandFieldCodes(std::string_view cell, const FieldCodeContext& context,
                             bool& malformed) {
  FieldCodeExpander expander(context);
  std::string text(cell);
  size_t from = 0;
  for (;;) {
    size_t open = text.find('<', from);
    if (open == std::string::npos || text.size() - open - 1 < 2) break;
    size_t close = text.find('>', open + 2);
    if (close == std::string::npos) break;
    Replacement r = expander.Expand(text.substr(open + 1, close - open - 1));
    if (r.kind == Replacement::NotACode) {  // text in angle brackets, printed as it stands
      // Moves on by one character, not past the closing bracket, so the inner code of "<x<P>" is
      // still found.
      from = open + 1;
      continue;
    }
    if (r.kind == Replacement::Stop) break;
    if (r.kind == Replacement::Error) {
      malformed = true;
      break;
    }
    text.replace(open, close - open + 1, r.text);
    // Go on after the replacement: a continuation text holding "<C>" would otherwise
    // be expanded into itself without end.
    from = open + r.text.size();
  }
  return text;
}

bool SplitLayoutLine(std::string_view text, LineCells& cells, CellAttrs& attrs,
                     const FieldCodeContext* context) {
  for (auto& cell : cells) cell.clear();
  for (auto& items : attrs) items.fill(0);
  bool ok = true;
  size_t start = 1;  // the leading Chr(1) is not examined
  while (start < text.size()) {
    size_t mark = text.find(kLineMark, start);
    if (mark == std::string_view::npos || mark + 1 >= text.size()) break;
    // Chr(1) Chr(2) "12Total" Chr(1) "5" gives column 5 with item 1 set to 2 and the text "Total".
    int column = static_cast<unsigned char>(text[mark + 1]) - 48;
    std::string_view cell = text.substr(start, mark - start);
    // Moved on before the column test, so that a dropped group cannot hold the loop on the same
    // mark.
    start = mark + 2;
    if (column < 1 || column > kLayoutColumns) continue;
    // Every Chr(2) anywhere in the cell costs its first three characters as one item.
    while (cell.find(kAttrMark) != std::string_view::npos) {
      int item = cell.size() > 1 && cell[1] >= '0' && cell[1] <= '9' ? cell[1] - '0' : 0;
      if (item >= 1 && item <= 3 && cell.size() > 2)
        attrs[static_cast<size_t>(column)][static_cast<size_t>(item)] =
            static_cast<unsigned char>(cell[2]) - 48;
      cell = cell.size() <= 3 ? std::string_view() : cell.substr(3);
    }
    if (context) {
      bool malformed = false;
      cells[static_cast<size_t>(column)] = ExpandFieldCodes(cell, *context, malformed);
      if (malformed) ok = false;
    } else {
      cells[static_cast<size_t>(column)].assign(cell);  // keeps the cell's buffer
    }
  }
  return ok;
}

std::string JoinLayoutLine(const LineCells& cells, const CellAttrs& attrs) {
  std::string text(1, kLineMark);
  for (int n = 1; n <= kLayoutColumns; ++n) {
    const auto& cell = cells[static_cast<size_t>(n)];
    bool used = !cell.empty();
    for (int i = 1; i <= 3; ++i) {
      int v = attrs[static_cast<size_t>(n)][static_cast<size_t>(i)];
      if (v <= 0) continue;
      // The value travels as one character, Chr(48 + v).
      if (v > 255 - 48) throw core::AppError(core::kErrInvalidCall);
      text += kAttrMark;
      text += static_cast<char>(48 + i);
      text += static_cast<char>(48 + v);
      // An attribute alone keeps the column in the line, even when its text is empty.
      used = true;
    }
    if (!used) continue;
    // Copied as it stands: a Chr(1) or Chr(2) inside the cell would be read back as a mark.
    text += cell;
    text += kLineMark;
    text += static_cast<char>(48 + n);
  }
  return text;
}

std::string ShowCurrencySign(std::string_view text, std::string_view currencySign) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == kCurrencyPlaceholder)
      out += currencySign;
    else if (c == core::kBroughtLessThan || c == core::kBroughtBackslash)
      out += core::BroughtByte(c);
    else
      out += c;
  }
  return out;
}

}  // namespace formatting

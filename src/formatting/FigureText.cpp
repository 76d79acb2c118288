/*
 * Turns amounts into printed figures and works out the totals behind them.
 * FormingEngine::FigureText writes a column's figure with PenceText or RoundedText and, on lines
 * that count, adds it to RunningTotals. MakeTotal measures those running totals against earlier
 * snapshots, and MakeLastColumn combines the year columns. Column 4 has to come first on a line,
 * as the other columns share its snapshot place and copy its attributes.
 */
#include "formatting/FigureText.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "core/Encoding.h"

namespace formatting {
namespace {

// A whole non-negative number written out; values that are not finite read as 0 so
// that a runaway formula shows a figure rather than failing.
// Written as "%.0f" would, without the C library's locale-bound formatting; a whole
// number below 2^63, which every figure is, takes the integer conversion.
std::string WholeDigits(double value) {
  // A negative value reads as 0 too, so callers take the sign off first. The buffer has room for
  // the longest double written out in full, 309 digits.
  if (!std::isfinite(value) || value < 0) value = 0;
  char buffer[400];
  std::to_chars_result r;
  if (value < 9e18 && value == std::floor(value))
    r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<unsigned long long>(value));
  else
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
  return std::string(buffer, r.ptr);
}

// Commas before the last 3, 7 and 11 characters as the text grows: every three digits
// up to twelve, none beyond.
std::string GroupTwelve(std::string digits) {
  // Each test sees the length with the commas already put in: "1234567" becomes "1234,567", now 8
  // long, and then "1,234,567".
  if (digits.size() >= 4) digits.insert(digits.size() - 3, ",");
  if (digits.size() >= 8) digits.insert(digits.size() - 7, ",");
  if (digits.size() >= 12) digits.insert(digits.size() - 11, ",");
  return digits;
}

std::string GroupAll(const std::string& digits) {
  std::string out;
  int count = 0;
  for (size_t i = digits.size(); i-- > 0;) {
    if (count > 0 && count % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), digits[i]);
    ++count;
  }
  return out;
}

int DigitCount(double value) {
  // The digits of the "%.15g" form.
  char buffer[64];
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::general, 15);
  int n = 0;
  for (const char* p = buffer; p != r.ptr; ++p)
    if (*p >= '0' && *p <= '9') ++n;
  return n;
}

// Even empty text gives one part, so AppendRoundingPartAtBracket can take 1 from the count.
std::vector<std::string> SplitAt(std::string_view text, char mark) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(mark, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

}  // namespace

std::string PenceText(double amount) {
  // The 0.1 makes up for binary fractions that fall just short: 1.15 * 100 is 114.99..., which
  // would be cut to 114. Larger parts of a penny are still dropped, so 1.156 gives "1.15".
  std::string digits = WholeDigits(std::floor(std::fabs(amount) * 100 + 0.1));
  while (digits.size() < 3) digits.insert(digits.begin(), '0');
  digits.insert(digits.size() - 2, ".");
  // The minus waits until there is a penny to show: -0.005 comes out as "0.00".
  if (amount < -0.009) digits.insert(digits.begin(), '-');
  return digits;
}

std::string RoundedText(double amount, double factor) {
  if (!std::isfinite(amount)) amount = 0;
  if (factor != 1) {
    const int decimals = factor == 10 ? 1 : 2;
    const double scale = decimals == 1 ? 10 : 100;
    // Scaled to whole tenths or hundredths first, with the noise of binary fractions
    // removed, so that 1234.45 shows as 1,234.5 as a decimal picture would.
    double scaled = std::fabs(amount) * scale;
    scaled = std::floor(std::round(scaled * 1e6) / 1e6 + 0.5);
    std::string digits = WholeDigits(scaled);
    while (digits.size() < static_cast<size_t>(decimals) + 1) digits.insert(digits.begin(), '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
    std::string text = GroupAll(whole) + "." + digits.substr(digits.size() - static_cast<size_t>(decimals));
    if (amount < 0) return "(" + text + ")";
    std::string zero = decimals == 1 ? "0.0" : "0.00";
    if (text == zero) return "- ";
    return text + " ";
  }
  // Halves go up even when held a little short: 2.4999 gives 3, but 2.49 gives 2. Zero is tested
  // after rounding, so -0.3 shows as a dash without brackets. The space after a positive figure
  // stands where a negative one has its closing bracket.
  double whole = std::floor(std::fabs(amount) + 0.501);
  if (whole == 0) return "- ";
  std::string digits = GroupTwelve(WholeDigits(whole));
  return amount < 0 ? "(" + digits + ")" : digits + " ";
}

// Works from digit counts: unit 1000 has 4 digits and factor 10 has 2, giving "#R=S3:R2:". Unit 1
// with factor 10 gives "#R=D1:", and 1 with 1 gives nothing.
std::string TagRoundingPart(double unit, double factor) {
  const int unitDigits = DigitCount(unit);
  const int s = unitDigits - 1;
  const int d = unitDigits - DigitCount(factor);
  std::string part;
  if (s != 0) part += "S" + std::to_string(s) + ":";
  if (d > 0) part += "R" + std::to_string(d) + ":";
  if (d < 0) part += "D" + std::to_string(-d) + ":";
  return part.empty() ? part : "#R=" + part;
}

void AppendRoundingPart(std::string& tags, std::string_view part) {
  if (part.empty()) return;
  // Tags are joined by kNotSign and only the last is extended; one that already has a rounding
  // part is left alone.
  size_t last = tags.rfind(core::kNotSign);
  std::string_view lastTag = last == std::string::npos ? std::string_view(tags) : std::string_view(tags).substr(last + 1);
  if (lastTag.find("#R=") != std::string_view::npos) return;
  tags += part;
}

void AppendRoundingPartAtBracket(std::string& tags, std::string_view text, size_t bracketPosition,
                                 std::string_view part) {
  if (part.empty()) return;
  std::vector<std::string> segments = SplitAt(text, '#');
  std::vector<std::string> tagList = SplitAt(tags, core::kNotSign);
  // Segment k (after the k-th "#") belongs to tag k, tagList[k - 1]; the text before the
  // first "#" belongs to no tag.
  tagList.resize(segments.size() - 1);
  // Segment lengths are added up, with one more for each "#", until they pass the bracket. For
  // "ab#cd(" and position 5 the sums are 3 and 7, so segment 1 and with it the first tag are
  // picked.
  size_t sum = 0;
  size_t segment = segments.size();
  for (size_t i = 0; i < segments.size(); ++i) {
    sum += segments[i].size() + 1;
    if (sum > bracketPosition) {
      segment = i;
      break;
    }
  }
  if (segment == 0 || segment == segments.size()) return;
  std::string& tag = tagList[segment - 1];
  if (tag.empty() || tag.find("#R=") != std::string::npos) return;
  tag += part;
  std::string joined;
  for (size_t i = 0; i < tagList.size(); ++i) {
    if (i > 0) joined += core::kNotSign;
    joined += tagList[i];
  }
  tags = joined;
}

}  // namespace formatting

// The engine's totals, last column and figure texts.

#include "core/Numbers.h"
#include "formatting/FormingEngine.h"

namespace formatting {

// 'U' is the total since UTotalMark, 'S' the total since STotalMark, and other kinds the whole
// running total. 'S' moves only UTotalMark; the whole total moves both marks. After a 'T' at 100,
// an 'S' at 130 gives 30, then a 'U' at 150 gives 20 and an 'S' there 50.
void FormingEngine::MakeTotal(int column, char kind) {
  const auto n = static_cast<size_t>(column);
  // Only column 4 takes a new snapshot place; the other columns of the line share it.
  if ((kind == 'T' || kind == 'S') && column == 4 && TotalCount >= TotalLimit) {
    PromptText = CellTexts[4];
    StopAt(kErrTooManyTotals);
  }
  ColumnState[n] = 2;
  double value = 0;
  if (kind == 'U') {
    value = RunningTotals[n] - TotalSnapshots[n][static_cast<size_t>(UTotalMark)];
  } else if (kind == 'S') {
    value = RunningTotals[n] - TotalSnapshots[n][static_cast<size_t>(STotalMark)];
    if (column == 4) ++TotalCount;
    TotalSnapshots[n][static_cast<size_t>(TotalCount)] = RunningTotals[n];
    UTotalMark = TotalCount;
  } else {
    value = RunningTotals[n];
    if (column == 4) ++TotalCount;
    STotalMark = TotalCount;
    TotalSnapshots[n][static_cast<size_t>(TotalCount)] = RunningTotals[n];
    UTotalMark = TotalCount;
  }
  // A total of the opposite sign to CodeSignFilter is not stored and ColumnFigures keeps what it
  // had, though any snapshot has been taken by then. A filter of 0 lets both signs through.
  if (!(value * CodeSignFilter < 0)) ColumnFigures[n] = value;
}

void FormingEngine::MakeLastColumn() {
  const auto last = static_cast<size_t>(ColumnCount);
  // Year columns stand two apart: with LastYearColumn 6, current is 4 and previous is 6. The max
  // keeps the index from going below 0.
  const auto current = static_cast<size_t>(std::max(0, LastYearColumn - 2));
  const auto previous = static_cast<size_t>(LastYearColumn);
  switch (in_.Page.LastColumnType) {
    case kLastColumnTotal: {
      double sum = 0;
      for (int n = 4; n <= LastYearColumn; n += 2) sum += ColumnFigures[static_cast<size_t>(n)];
      ColumnFigures[last] = sum;
      ColumnState[last] = 2;
      break;
    }
    case kLastColumnDifference:
      ColumnFigures[last] = ColumnFigures[current] - ColumnFigures[previous];
      ColumnState[last] = 2;
      break;
    case kLastColumnPercentage:
      // This type writes its text here and sets state 1, where the other two leave a figure and
      // state 2. A zero in either year gives "*" instead of a division.
      ColumnState[last] = 1;
      if (ColumnFigures[current] == 0 || ColumnFigures[previous] == 0)
        OutTexts[last] = "*";
      else
        OutTexts[last] = core::AmountText(ColumnFigures[current] / ColumnFigures[previous]);
      break;
    default: break;
  }
}

void FormingEngine::FigureText(int column) {
  const auto n = static_cast<size_t>(column);
  Amount = ColumnFigures[n] * LineSign;
  const bool pence = FormulaType == 1 || (FormulaType != 2 && in_.State.FigureMode == 1);
  if (pence) {
    OutTexts[n] = PenceText(Amount);
  } else {
    OutTexts[n] = RoundedText(Amount, EvalFactor);
    if ((EvalUnit > 1 || EvalFactor > 1) && !OutTags[n].empty())
      AppendRoundingPart(OutTags[n], TagRoundingPart(EvalUnit, EvalFactor));
  }
  if (Attrs[4][kCurrencyPrefix] == 1) Attrs[n][kCurrencyPrefix] = 1;
  // The figure is added without LineSign, which changes only the printed Amount.
  if (LineAddsToTotals == 1) RunningTotals[n] += ColumnFigures[n];
  const PageLayoutValues& page = in_.Page;
  // With NarrowUnderlines on, a column under 1.4 times its figure width loses its cell format: a
  // figure width of 1000 needs a column of 1400. Otherwise columns from 5 on take column 4's
  // format if they have none.
  if (page.ColumnWidths[n] >= 1.4 * page.FigureWidths[n] || in_.State.NarrowUnderlines != 1) {
    if (column >= 5 && Attrs[n][kCellFormat] == 0) Attrs[n][kCellFormat] = Attrs[4][kCellFormat];
  } else {
    Attrs[n][kCellFormat] = 0;
  }
  int& style = Attrs[n][kCellStyle];
  // Value 4 is the italic bit and 1 the bold bit; the tests keep a bit already set from being
  // added twice, which would carry into another bit.
  if (ItalicFlags[n] != 0 && (style & 4) == 0) style += 4;
  if (BoldFlags[n] != 0 && (style & 1) == 0) style += 1;
}

}  // namespace formatting

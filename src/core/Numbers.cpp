/*
 * Turns amounts held as doubles into the fixed-width texts shown on screen, and checks the codes
 * and clipboard text that come in. Amounts become whole pence first, with a tenth of a penny added
 * before rounding down, and the text is cut from those digits. AmountText asks AmountFits before
 * it formats, so both must count pence and sign alike. Nothing here keeps state between calls.
 */
#include "core/Numbers.h"

#include <charconv>
#include <cmath>

#include "core/Encoding.h"
#include "core/Text.h"
#include "core/TextFile.h"

namespace core {
namespace {

// A non-negative whole number of any size as plain digits.
std::string WholeDigits(double value) {
  if (value < 9e18) return std::to_string(static_cast<long long>(value));
  // As "%.0f" writes it, without the C library's locale-bound formatting.
  char buffer[400];
  // The largest double has 309 digits before the point, so the buffer cannot run out. No
  // terminator is written; r.ptr marks the end.
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
  return std::string(buffer, r.ptr);
}

std::string RightAlign(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

double RoundAmount(double amount) { return std::nearbyint(amount * 100.0) / 100.0; }

std::string AmountText(double amount) {
  // Checked before the pence are made: past 1.8e306 they would be infinite.
  if (!AmountFits(amount)) return std::string(kAmountOverflow);
  // The 0.1 makes up for products that fall just short: 0.29 * 100 is 28.999999999999996, which
  // floor alone would turn into 28.
  double pence = std::floor(std::fabs(amount) * 100.0 + 0.1);
  // Without the test on the pence, -0.005 would show as "-0.00".
  bool negative = amount < 0 && pence != 0;
  std::string digits = WholeDigits(pence);
  std::string text;
  if (digits.size() == 1) {
    text = (negative ? "-0.0" : "0.0") + digits;
  } else if (digits.size() == 2) {
    text = (negative ? "-0." : "0.") + digits;
  } else {
    text = (negative ? "-" : "") + digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
  }
  if (text.size() > kAmountWidth) return std::string(kAmountOverflow);
  return RightAlign(std::move(text), kAmountWidth);
}

bool AmountFits(double amount) {
  // Well inside the range, as nearly every amount is, no pence need be made.
  if (std::fabs(amount) < 9999999.0) return true;
  // NaN fails the comparison above and is refused here with the infinities.
  if (!std::isfinite(amount)) return false;
  // AmountText writes the pence with at least three digits, a point and a sign when
  // negative: ten digits fit without the sign, nine with it.
  const double pence = std::floor(std::fabs(amount) * 100.0 + 0.1);
  const bool negative = amount < 0 && pence != 0;
  return pence < (negative ? 1e9 : 1e10);
}

std::string BlankZero(std::string_view text) {
  std::string out = TrimLeft(text);
  return out == "0" ? std::string() : out;
}

std::string AmountOrBlank(double amount) {
  // Tests the amount, not its text: 0.001 still gives "0.00".
  if (amount == 0) return {};
  return TrimLeft(AmountText(amount));
}

std::string FixedDecimals(double amount, int decimals, int scale, int width) {
  const double scaled = std::floor(std::fabs(amount) * scale + 0.1);
  if (!std::isfinite(scaled)) {
    std::string error = "ERROR";
    // A width under 5 cuts the word too: 3 gives "ERR".
    error.resize(width > 0 ? static_cast<size_t>(width) : 0, ' ');
    return error;
  }
  std::string digits = WholeDigits(scaled);
  while (static_cast<int>(digits.size()) <= decimals) digits.insert(0, 1, '0');
  // A digit other than 0 appears once |amount| * scale reaches 0.9, so smaller negatives get no
  // sign.
  std::string text = amount < -0.9 / scale ? "-" : "";
  if (decimals > 0)
    text += digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
  else
    text += digits;
  size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  // "12.50" becomes "12.5" at width 4; "12.00" at width 2 stops at the point and gives "ERROR".
  while (text.size() > w) {
    char last = text.back();
    if (last == ' ' || last == '0') {
      text.pop_back();
    } else {
      std::string error = "ERROR";
      error.resize(w, ' ');
      return error;
    }
  }
  return RightAlign(std::move(text), w);
}

CodeEntry CheckCodeEntry(std::string_view screenText, int codeLimit, int codeWidth) {
  CodeEntry entry;
  double first = Val(screenText);
  if (!(first >= 1 && first <= codeLimit)) return entry;
  std::string text(screenText);
  size_t width = codeWidth > 0 ? static_cast<size_t>(codeWidth) : 0;
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  else text = text.substr(text.size() - width);
  // Set before the characters are checked, so a refused entry may carry a number; only `valid`
  // decides.
  entry.codeNo = static_cast<int>(Val(text));
  for (char c : text) {
    if (c != ' ' && !(c >= '0' && c <= '9')) return entry;
  }
  entry.valid = true;
  entry.text = std::move(text);
  return entry;
}

double TbValue(const TbFigures& tb, int codeNo, int tbColumn) {
  // Floor moves negatives away from zero: -12.348 gives -12.35, where AmountText alone gives
  // -12.34.
  return std::floor(tb.At(codeNo, tbColumn) * 100.0 + 0.1) / 100.0;
}

std::string CodeText(int codeNo, int codeWidth) {
  std::string text = "  " + NumberText(static_cast<long long>(codeNo));
  size_t width = codeWidth > 0 ? static_cast<size_t>(codeWidth) : 0;
  return text.size() > width ? text.substr(text.size() - width) : text;
}

CodeBalance CodeBalanceLine(const TbFigures& tb, const CodeList& codes, int codeNo,
                            int comparativeMode) {
  CodeBalance line;
  line.numberText = " tb: " + Trim(AmountText(TbValue(tb, codeNo, 1)));
  if (comparativeMode == 2)
    line.numberText += "    py: " + Trim(AmountText(TbValue(tb, codeNo, 2)));
  std::string name;
  if (codeNo >= 0 && static_cast<size_t>(codeNo) < codes.size()) name = codes[codeNo].name;
  // A code outside the list gets 40 blanks, keeping the text's length.
  name.resize(40, ' ');
  line.codeString = "  " + name;
  return line;
}

std::string CleanClipboardText(std::string_view clipboard) {
  std::string text(clipboard.substr(0, 5000));
  for (char& c : text) {
    // Where char is signed, bytes above 127 are negative and would pass for control characters.
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || c == kNotSign || c == '|') c = ' ';
  }
  return text;
}

}  // namespace core

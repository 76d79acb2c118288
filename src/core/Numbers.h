#pragma once
// Money amounts and the small texts of the status lines: rounding to pence, the
// fixed-width amount texts, account code texts and the clipboard cleaner.

#include <string>
#include <string_view>

#include "core/Types.h"

namespace core {

// Rounds to 2 decimals: scaled by 100, rounded to the nearest whole number with an
// exact half going to the even neighbour (0.125 -> 0.12, 0.375 -> 0.38).
double RoundAmount(double amount);

// Width of an amount text.
inline constexpr size_t kAmountWidth = 11;
// Shown in place of an amount whose text does not fit its 11 characters, so that a
// cut figure is never mistaken for a real one.
inline constexpr std::string_view kAmountOverflow = "***********";

// The amount in pounds and pence, right-aligned in 11 characters: the pence are
// floor(|x| * 100 + 0.1) with the sign put back (12.348 -> 12.34, 12.3495 -> 12.35).
std::string AmountText(double amount);

// Whether a schedule entry can hold the amount: finite, and its AmountText fits the 11
// characters (99999999.99 down to -9999999.99) rather than showing kAmountOverflow.
// Every keyed or brought amount beyond it is refused with kAmountOutOfRange.
bool AmountFits(double amount);
inline constexpr char kAmountOutOfRange[] = "Entry is out of range";

// Leading blanks removed; "0" becomes empty.
std::string BlankZero(std::string_view text);

// AmountText without leading blanks; empty when the amount is 0.
std::string AmountOrBlank(double amount);

// The amount with `decimals` decimals right-aligned in `width` characters, trailing
// zeros dropped while it is too wide; "ERROR" padded to the width when it still does
// not fit. `scale` is 10 to the power `decimals`.
std::string FixedDecimals(double amount, int decimals, int scale, int width);

// The result of checking a typed account code.
struct CodeEntry {
  bool valid = false;
  std::string text;  // right-justified to the code width; empty when invalid
  int codeNo = 0;
};

// A typed account code is valid when the number it starts with is 1 to codeLimit and
// its text, right-justified to codeWidth characters, holds only blanks and digits.
// The caller beeps when it is not valid.
CodeEntry CheckCodeEntry(std::string_view screenText, int codeLimit, int codeWidth);

// The figure of a code in a trial-balance column, to pence:
// floor(figure * 100 + 0.1) / 100 (the sign is not taken out first).
double TbValue(const TbFigures& tb, int codeNo, int tbColumn);

// The code right-justified to the code width (12 -> " 12" for width 3).
std::string CodeText(int codeNo, int codeWidth);

// The status line of an account code: the balance text (" tb: " and the balance, and
// "    py: " and the prior-year balance when comparativeMode is 2) and the name text
// (two blanks and the code's 40-character name).
struct CodeBalance {
  std::string numberText;
  std::string codeString;
};
CodeBalance CodeBalanceLine(const TbFigures& tb, const CodeList& codes, int codeNo,
                            int comparativeMode);

// Clipboard text made safe for a cell: cut to 5000 characters, and every control
// character, "¬" and "|" (single-byte text) replaced by a blank.
std::string CleanClipboardText(std::string_view clipboard);

}  // namespace core

#pragma once
// Shared types of the open client that many subsystems read: the code list and the
// trial-balance figures.

#include <string>

#include "core/Error.h"
#include <vector>

namespace core {

// Lock types of an account code.
enum class CodeLockType : char {
  Unlocked = 'U',
  Locked = 'L',
  Other = 'O',
  Calculated = 'C',
  Memo = 'M',
  Analysis = 'A',
};

struct CodeRecord {
  std::string name;    // 40-character fixed field, blank-padded
  int cfCode = 0;      // carry-forward code
  char lockType = ' '; // a CodeLockType letter, or blank
};

// Indexed by account code, 0 to the highest account code.
using CodeList = std::vector<CodeRecord>;

// Trial-balance figures by account code and column: column 0 scratch, 1 the open year
// or period, further columns the comparative years or management periods.
class TbFigures {
 public:
  TbFigures() = default;
  TbFigures(int highestCode, int lastColumn) { Resize(highestCode, lastColumn); }

  // Sized to codes 0..highestCode by columns 0..lastColumn, all zero.
  void Resize(int highestCode, int lastColumn) {
    codes_ = highestCode + 1;
    columns_ = lastColumn + 1;
    values_.assign(static_cast<size_t>(codes_) * columns_, 0.0);
  }
  int HighestCode() const { return codes_ - 1; }
  int LastColumn() const { return columns_ - 1; }
  bool Contains(int code, int column) const {
    return code >= 0 && code < codes_ && column >= 0 && column < columns_;
  }
  // Outside the table reads as 0.
  double At(int code, int column) const {
    return Contains(code, column) ? values_[Index(code, column)] : 0.0;
  }
  // Throws AppError 9 "Subscript out of range" outside the table.
  double& Ref(int code, int column) {
    if (!Contains(code, column)) throw AppError(kErrSubscript);
    return values_[Index(code, column)];
  }

 private:
  size_t Index(int code, int column) const {
    return static_cast<size_t>(code) * columns_ + static_cast<size_t>(column);
  }
  int codes_ = 0;
  int columns_ = 0;
  std::vector<double> values_;
};

// The row of the trial balance that receives an amount booked to `code`: the code
// itself from 0 (no account, where a missing control code books) to the highest
// code; any other code goes to the suspense code (or row 0 when the suspense code is
// not a code either), so that a bad code can never address outside the table.
inline int TrialBalanceRow(int code, int highestCode, int suspenseCode) {
  if (code >= 0 && code <= highestCode) return code;
  return suspenseCode >= 1 && suspenseCode <= highestCode ? suspenseCode : 0;
}

}  // namespace core

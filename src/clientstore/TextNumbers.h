#pragma once
// Numbers in the client's text files are written as the line-printing statement
// writes them: a blank (or "-") before the number and one blank after it. Readers
// take the numeric value and ignore the blanks.

#include <string>

#include "core/TextFile.h"

namespace clientstore {

inline std::string PrintedNumber(long long value) { return core::NumberText(value) + " "; }
inline std::string PrintedNumber(double value) { return core::NumberText(value) + " "; }

}  // namespace clientstore

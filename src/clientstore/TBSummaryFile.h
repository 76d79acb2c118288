#pragma once
// Trial-balance summary files: a count line, then one line per account: the code
// right-aligned to the code width immediately followed by the amount in pounds
// (debit positive), as "  5 1234.5 " or "840-250.75 ".
//
// Names in the client folder: the year's own summary yymm + "TBAS"; hand-entered
// comparatives before the first held year yymm + "TB" + "C", "P", "4" or "5" + "S";
// user summaries any base name + "S".

#include <string>
#include <string_view>
#include <vector>

#include "clientstore/ClientFiles.h"
#include "core/Types.h"

namespace clientstore {

// yymm + "TBAS": the summary of a year's own column.
std::string TBSummaryNameOf(std::string_view yearPrefix);
// yymm of the first held year + "TB" + letter + "S"; letter "C" one year before the
// first held year, "P" two, "4" three, "5" four.
std::string ComparativeSummaryNameOf(std::string_view firstYearCode, char letter);
// The base name of a summary: its file name without the final "S".
std::string SummaryBaseName(std::string_view fileName);

struct TBSummaryLine {
  int Code = 0;
  double Amount = 0;
  bool operator==(const TBSummaryLine&) const = default;
};

struct TBSummary {
  std::vector<TBSummaryLine> Lines;     // codes 1 .. highest code, in file order
  std::vector<ClientMessage> Messages;  // "Code N out of range", one per line skipped
};

// Reads a summary: the count, then at most that many lines (fewer when the file ends
// first). A code outside 1 .. highestCode is skipped with the message "Code" + the
// code + " out of range", titled with the file name, help topic 7060. Throws AppError
// 53 when the file is missing (callers skip such a column without a message) and
// kErrDamagedFile when it is larger than kTBSummaryFileLimit.
TBSummary ReadTBSummaryFile(const std::string& path, int codeWidth, int highestCode);
TBSummary ParseTBSummaryFile(std::string_view bytes, const std::string& fileName, int codeWidth,
                             int highestCode);

// Adds the lines' amounts into column `column` (two lines of one code add up).
void AddTBSummaryToColumn(core::TbFigures& tb, const TBSummary& summary, int column);

// The lines of a year's summary: codes 1 .. highestCode whose column-1 figure rounded
// to pence (a half to the even neighbour) is not zero, each with its figure as
// floor(x * 100 + 0.1) / 100.
std::vector<TBSummaryLine> CollectTBSummaryLines(const core::TbFigures& tb, int highestCode);

void WriteTBSummaryFile(const std::string& path, const std::vector<TBSummaryLine>& lines,
                        int codeWidth);
std::string TBSummaryFileBytes(const std::vector<TBSummaryLine>& lines, int codeWidth);

}  // namespace clientstore

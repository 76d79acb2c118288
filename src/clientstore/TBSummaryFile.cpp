/*
 * Converts trial-balance summaries between their text form, a list of code and amount lines, and
 * the columns of the figure table. Reading goes from file to bytes to TBSummary and only then into
 * a column, so a caller can inspect the lines and messages before any figure changes. Writing runs
 * the other way: lines are collected, turned into the complete text and written in one go. Reader
 * and writer must be given the same code width, because nothing else separates a code from its
 * amount.
 */
#include "clientstore/TBSummaryFile.h"

#include <algorithm>
#include <cmath>

#include "clientstore/TextNumbers.h"
#include "core/Files.h"
#include "core/Numbers.h"
#include "core/TextFile.h"

namespace clientstore {

std::string TBSummaryNameOf(std::string_view yearPrefix) { return std::string(yearPrefix) + "TBAS"; }

std::string ComparativeSummaryNameOf(std::string_view firstYearCode, char letter) {
  return YearPrefixOf(firstYearCode) + "TB" + letter + "S";
}

std::string SummaryBaseName(std::string_view fileName) {
  if (!fileName.empty() && fileName.back() == 'S') fileName.remove_suffix(1);
  return std::string(fileName);
}

TBSummary ParseTBSummaryFile(std::string_view bytes, const std::string& fileName, int codeWidth,
                             int highestCode) {
  core::TextFileReader in(bytes);
  TBSummary summary;
  auto count = in.Number();
  // A file without a leading number, such as an empty one, yields an empty summary and no message.
  if (!count) return summary;
  double n = std::floor(*count);
  const size_t width = static_cast<size_t>(codeWidth);
  // The count is not trusted to size anything: reading stops at the end of the file.
  for (double i = 0; i < n; ++i) {
    auto line = in.Line();
    if (!line) break;
    std::string_view text = *line;
    // With width 3 the line "840-250.75 " splits into code 840 and amount -250.75. A line shorter
    // than the width is taken whole as the code, with amount 0.
    double code = std::trunc(core::Val(text.substr(0, std::min(width, text.size()))));
    double amount = text.size() > width ? core::Val(text.substr(width)) : 0.0;
    // The range is tested while the code is still a double; converting a huge value to int first
    // would be undefined.
    if (code >= 1 && code <= highestCode) {
      summary.Lines.push_back({static_cast<int>(code), amount});
    } else {
      summary.Messages.push_back(
          {"Code" + core::NumberText(code) + " out of range", fileName, 7060});
    }
  }
  return summary;
}

TBSummary ReadTBSummaryFile(const std::string& path, int codeWidth, int highestCode) {
  std::string bytes = core::ReadWholeFile(path, core::kTBSummaryFileLimit);
  size_t slash = path.find_last_of('/');
  return ParseTBSummaryFile(bytes, slash == std::string::npos ? path : path.substr(slash + 1),
                            codeWidth, highestCode);
}

void AddTBSummaryToColumn(core::TbFigures& tb, const TBSummary& summary, int column) {
  for (const TBSummaryLine& line : summary.Lines)
    if (tb.Contains(line.Code, column)) tb.Ref(line.Code, column) += line.Amount;
}

std::vector<TBSummaryLine> CollectTBSummaryLines(const core::TbFigures& tb, int highestCode) {
  std::vector<TBSummaryLine> lines;
  // The test uses the figure rounded to pence, so a remainder such as 0.004 left by additions
  // produces no line.
  for (int code = 1; code <= highestCode; ++code)
    if (core::RoundAmount(tb.At(code, 1)) != 0) lines.push_back({code, core::TbValue(tb, code, 1)});
  return lines;
}

std::string TBSummaryFileBytes(const std::vector<TBSummaryLine>& lines, int codeWidth) {
  core::TextFileWriter out;
  out.Line(PrintedNumber(static_cast<long long>(lines.size())));
  for (const TBSummaryLine& line : lines)
    out.Line(core::CodeText(line.Code, codeWidth) + PrintedNumber(line.Amount));
  return out.Bytes();
}

void WriteTBSummaryFile(const std::string& path, const std::vector<TBSummaryLine>& lines,
                        int codeWidth) {
  // The whole text is built before the file is touched, so an error while formatting leaves the
  // existing file as it was.
  core::WriteFileAtomically(path, TBSummaryFileBytes(lines, codeWidth));
}

}  // namespace clientstore

#pragma once
// The transfer of a block of source rows (a range of a workbook, or the lines
// of a CSV file of the client folder) into a new data schedule: the source
// rows, the mapping of source columns to the fields of an entry and of other
// systems' codes to account codes (kept per client in the file
// "ExcelToTavora"), and the run that writes the schedule file and its summary
// file. The window that shows all this drives the functions here; the questions
// the run asks go through TransferQuestions.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clientstore/ScheduleRecords.h"
#include "core/Types.h"

namespace schedules {

// A source of more rows than this cannot be numbered in a schedule file (two
// control records come first, and record numbers are 16-bit).
inline constexpr int kMaxTransferRows = 32765;
inline constexpr char kTransferMappingFile[] = "ExcelToTavora";

// The target fields of an entry, in the order they are applied to a row.
enum TransferField {
  kFieldDate = 0,
  kFieldCode = 1,
  kFieldOtherCode = 2,
  kFieldDebit = 3,
  kFieldCredit = 4,
  kFieldVat = 5,
  kFieldNet = 6,
  kFieldTick = 7,
  kFieldNarrative1 = 8,
  kFieldNarrative2 = 9,
  kFieldMappingNarrative = 10,
  kTransferFieldCount = 11,
};
extern const std::array<const char *, kTransferFieldCount> kTransferFieldNames;

// The source: each row its cells joined by "|" (no cell holds one).
struct TransferSource {
  std::vector<std::string> Rows;
  int ColumnCount = 0;
  // Where row 1, column 1 stands on the worksheet; 0 for a CSV file, whose rows
  // are its lines.
  int FirstSheetRow = 0;
  int FirstSheetColumn = 0;
  // The number of cells most lines of a CSV file hold (the fewer when two counts tie),
  // blank lines aside; 0 for a workbook, whose rows are all as wide.
  int UsualColumnCount = 0;
  int RowCount() const { return static_cast<int>(Rows.size()); }
};

// The rows of a CSV file. A line ends at CR LF, LF or a lone CR. A UTF-8 file
// (one with the byte-order mark, or one holding a UTF-8 character beyond ASCII)
// and a UTF-16 file (with or without its mark) become single-byte text; a file
// without a UTF-8 character is Windows-1252. Within a line a double quote opens
// a quoted field, where a comma is kept and a doubled quote gives one quote;
// outside one a comma separates cells (a Tab in a UTF-16 file whose first line
// holds one, as spreadsheets save "Unicode text"). A "|" becomes a blank.
// Throws AppError (kErrOverflow) for more than kMaxTransferRows lines, and
// (kErrDamagedFile) naming the line and character for a character the text
// cannot hold as itself or bytes that are not of the file's set.
TransferSource ReadCsvSource(std::string_view bytes);
// The rows of a workbook range; a "|" in a cell becomes a blank. Throws as
// above.
TransferSource
SourceFromCells(const std::vector<std::vector<std::string>> &cells);

// `SourceCell`: the row split into exactly ColumnCount cells, the one at
// `column` (1-based); empty for a row or column outside the source.
std::string SourceCell(const TransferSource &source, int row, int column);

// The place of a source cell as a message names it to the user: "Line 3 of
// the CSV file" or "The cell C5".
std::string SourcePlace(const TransferSource &source, int row, int column);

// The figure of a code cell, as a UK user writes it: as core::LeadingFigure reads
// it (thousands commas in their places, brackets for a negative figure). Text
// after the figure that starts with a letter and holds no digit is left (a
// name: "400 Sales" gives 400), and a text without a digit is 0.
// Nothing for any other text ("1.250,50", "9,99", "GBP 12"), which is never
// taken for another figure.
std::optional<double> CellFigure(std::string_view text);

// The side a bank writes after a figure: "CR" or "DR", in either case.
enum class AmountSide { kUnstated, kDebit, kCredit };
// The figure of an amount cell, rounded to two decimals with a half to the
// even neighbour. After the figure may stand a currency code (three capitals:
// "12.50 GBP" gives 12.50) or, when `side` is given, "CR" or "DR" after a figure
// that is not negative, whose side goes to `side`. A text without a digit is 0.
// Nothing for any other text ("1.250,50", "12.50 Rent", "(125) CR"), which is
// never taken for another figure.
std::optional<double> CellAmount(std::string_view text,
                                 AmountSide *side = nullptr);

// One pair of the code mapping: the transfer-code row (code, Tab, narrative)
// and its account code.
struct CodePair {
  std::string Row;
  int Code = 0;
  bool operator==(const CodePair &) const = default;
};

struct TransferMapping {
  // The data mapping: "" (not mapped), " n" (source column n) or " -" (field
  // 6).
  std::array<std::string, kTransferFieldCount> Data;
  // In the order of their rows, ignoring case.
  std::vector<CodePair> Pairs;
  TransferMapping() { Data[kFieldNet] = " -"; }
  bool operator==(const TransferMapping &) const = default;

  // The source column of a field, 0 when it is not mapped.
  int ColumnOf(int field) const;
  bool IsMapped(int field) const { return ColumnOf(field) > 0; }
  // Adds a pair at its place in the order; returns that place.
  size_t AddPair(CodePair pair);
};

// The mapping file as written: the field count and fields, the pair count and
// each pair's row and code, one value a line.
std::string MappingFileBytes(const TransferMapping &mapping);
// Reads what the file holds; what is read before a damaged or missing line
// stays. A data-mapping column beyond `columnCount` is dropped (the field is
// then not mapped) and so is a pair whose code is not 1 .. codeEntryLimit, so
// that it is asked again.
TransferMapping ParseMappingFile(std::string_view bytes, int columnCount,
                                 int codeEntryLimit);

// The date of a cell text as yymmdd, or 0: a text of 4 characters or fewer, or
// one that core::ReadUkDate does not take, gives no date.
int TransferDate(std::string_view text);

// The questions of a run, answered by the window (or a script in tests).
class TransferQuestions {
public:
  virtual ~TransferQuestions() = default;
  // The code picker over codes 1 .. the entry limit: the chosen code, or
  // nothing.
  virtual std::optional<int> PickCode(const std::string &caption,
                                      const std::string &search) = 0;
  // The choice list: the chosen option 1 .. n, or 0 for Esc.
  virtual int Choose(const std::string &caption, const std::string &label,
                     const std::vector<std::string> &options, int initial) = 0;
  // The row being transferred is shown (its cells and number).
  virtual void ShowRow(int /*row*/) {}
  // The prompt beside a control-code question; empty hides it.
  virtual void ShowPrompt(const std::string & /*text*/) {}
  // The caption while a row is transferred ("Record 12").
  virtual void ShowCaption(const std::string & /*caption*/) {}
  // A pair was added to the code mapping at `index`.
  virtual void PairAdded(size_t /*index*/) {}
};

struct TransferSetup {
  std::string ScheduleName; // the schedule's name, written into record 1
  int ScheduleType = 0;
  int CodeEntryLimit = 0; // the last code of section 2
  int HighestCode = 0;    // the last code of all
  int SuspenseCode = 0;
  int DefaultVatControlCode = 0;
  int DefaultTotalControlCode = 0;
  int CodeWidth = 3;
};

struct TransferOutcome {
  bool Aborted = false;
  // Why the run stopped without a question: the place and text of an amount
  // that cannot be read as a figure. Empty when the user aborted.
  std::string Refusal;
  std::vector<clientstore::EntryRecord> Records; // both control records first
  std::string ScheduleBytes;
  std::string SummaryBytes;
  bool MappingChanged = false;
  int RecordCount() const { return static_cast<int>(Records.size()); }
};

// `RunTransfer`: every source row becomes an entry, unless the user ignores it;
// codes the mapping cannot give are asked for, and so are the control codes. "CR"
// or "DR" after an amount names the side of the entry's account: the entry gets
// the sign the schedule's amount prompt gives that side. The run aborts with its
// Refusal, naming the line or cell, at an amount cell that CellAmount cannot
// read, an amount or VAT beyond what the amount prompt takes (core::AmountFits),
// a control total at or beyond the prompt's limit, and a CSV line holding a cell
// beyond the file's usual count, whose cells would stand in other columns.
// Nothing is written here: the caller writes ScheduleBytes and SummaryBytes
// when not aborted. Pairs made during the run are added to `mapping` whether or
// not it completes.
TransferOutcome RunTransfer(const TransferSource &source,
                            TransferMapping &mapping,
                            const TransferSetup &setup,
                            TransferQuestions &questions);

// Writes both files of a completed run: each beside its old one and renamed
// over it, so that an earlier file of the same name stays whole until the new
// one is complete.
void WriteTransferFiles(const TransferOutcome &outcome,
                        const std::string &schedulePath,
                        const std::string &summaryPath);

} // namespace schedules

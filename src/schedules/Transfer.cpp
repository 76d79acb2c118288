#include "schedules/Transfer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <utility>

#include "core/Ascii.h"
#include "core/Encoding.h"
#include "core/Error.h"
#include "core/Figures.h"
#include "core/Files.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "core/UkDate.h"
#include "platform/Sheet.h"
#include "schedules/EntryArithmetic.h"
#include "schedules/ScheduleFile.h"
#include "schedules/ScheduleSummary.h"

namespace schedules {

const std::array<const char *, kTransferFieldCount> kTransferFieldNames = {
    "Date",
    "Code (Tavora)",
    "Code (Other)",
    "Total (Dr)",
    "Total (Cr)",
    "VAT",
    "Net (ignored)",
    "Tick",
    "Narrative, part1",
    "Narrative, part2",
    "Narrative for code mapping"};

namespace {

void RefuseTooManyRows(size_t rows) {
  if (rows > static_cast<size_t>(kMaxTransferRows))
    throw core::AppError(core::kErrOverflow,
                         "The source holds more than " +
                             std::to_string(kMaxTransferRows) +
                             " rows, too many for a schedule");
}

// Case-blind order of the transfer-code rows.
bool RowBefore(const std::string &a, const std::string &b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(core::AsciiUpper(x)) <
               static_cast<unsigned char>(core::AsciiUpper(y));
      });
}

// Running totals: to pence, as the trial balance reads them.
double Pence(double amount) { return std::floor(amount * 100.0 + 0.1) / 100.0; }

std::string Blanked(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '|', ' ');
  return out;
}

std::string Fixed(std::string_view text, size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

// A CSV line as the system's own text. A UTF-8 file is converted; a character the
// single-byte text cannot hold as itself, a sequence that is not UTF-8 (never read as
// the separator, quote or letter it might seem to spell), and "œ" in either kind of file
// (its byte is the currency sign in layouts), refuses the file, naming the line, rather
// than reaching a narrative as "?" or as a currency sign. `utf8Line`, for a file without
// the byte order mark, is the line that showed it to be UTF-8: it is named beside a byte
// that is not, so that a stray byte of another set is not taken for a damaged file.
std::string HeldCsvLine(std::string_view line, bool utf8, size_t number,
                        size_t utf8Line = 0) {
  core::UnheldCharacter unheld;
  std::optional<std::string> held;
  if (utf8) {
    held = core::Utf8ToCp1252Checked(line, unheld);
  } else if (const size_t oe = line.find('\x9C'); oe != std::string_view::npos) {
    unheld = {0x0153, oe, oe + 1, {}};
  } else {
    held = std::string(line);
  }
  if (!held)
    throw core::AppError(
        core::kErrDamagedFile,
        "Character " + std::to_string(unheld.position) + " of line " +
            std::to_string(number) + " of the CSV file is " +
            core::UnheldCharacterText(unheld) +
            (utf8Line != 0 && !unheld.malformed.empty()
                 ? " (the file holds UTF-8 on line " +
                       std::to_string(utf8Line) + ", so it is read as UTF-8)"
                 : ""));
  return std::move(*held);
}

// The line and the character at which a text's last line has come, for a place
// found before the text was split into lines.
std::pair<size_t, size_t> LineAndCharacter(std::string_view utf8) {
  size_t line = 1;
  size_t character = 1;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r' || utf8[i] == '\n') {
      if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
        ++i;
      ++line;
      character = 1;
    } else if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      ++character;
    }
  }
  return {line, character};
}

// A UTF-16 file as UTF-8; a unit that is no UTF-16 refuses it, naming where.
std::string Utf16CsvText(std::string_view bytes, core::Utf16Order order) {
  core::UnheldCharacter unheld;
  std::optional<std::string> utf8 =
      core::Utf16ToUtf8Checked(bytes, order, unheld);
  if (utf8)
    return std::move(*utf8);
  // What stands before the unit reads, and tells its line and place.
  core::UnheldCharacter none;
  const auto [line, character] = LineAndCharacter(
      core::Utf16ToUtf8Checked(bytes.substr(0, unheld.offset), order, none)
          .value_or(std::string()));
  throw core::AppError(core::kErrDamagedFile,
                       "Character " + std::to_string(character) + " of line " +
                           std::to_string(line) + " of the CSV file is " +
                           core::UnheldCharacterText(unheld));
}

// The separator of a UTF-16 file: as spreadsheets save "Unicode text", a Tab,
// when its first line holds one outside quotes; otherwise a comma.
char Utf16Separator(std::string_view text) {
  bool inside = false;
  for (const char ch : text) {
    if (ch == '\r' || ch == '\n')
      break;
    if (ch == '"')
      inside = !inside;
    else if (ch == '\t' && !inside)
      return '\t';
  }
  return ',';
}

} // namespace

TransferSource ReadCsvSource(std::string_view bytes) {
  // UTF-16 (with or without its mark) is read as the UTF-8 it spells. Otherwise the
  // file is UTF-8 when it opens with the byte order mark, or when, without it, it
  // holds a well-formed UTF-8 sequence of a character beyond ASCII: a byte in it that
  // is no UTF-8 then refuses it, as in a marked file, and is never read as a letter
  // of another set. A file with no such sequence is Windows-1252. The set is only
  // looked for at the first line holding a byte beyond ASCII, so that ASCII lines are
  // read in one pass.
  std::string decoded;
  char separator = ',';
  const core::Utf16Order order = core::Utf16OrderOf(bytes);
  if (order != core::Utf16Order::NotUtf16) {
    decoded = Utf16CsvText(bytes, order);
    bytes = decoded;
    separator = Utf16Separator(decoded);
  }
  enum class Set { Unknown, Utf8, Windows1252 } set =
      order != core::Utf16Order::NotUtf16 ? Set::Utf8 : Set::Unknown;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
    set = Set::Utf8;
  }
  size_t utf8Line = 0; // the line that showed an unmarked file to be UTF-8
  TransferSource source;
  size_t widest = 0;
  // How many lines hold each count of separators: a line wider than most is one whose
  // cells would stand in other columns.
  std::vector<size_t> widths;
  size_t at = 0;
  std::string held;
  while (at < bytes.size()) {
    size_t end = at;
    unsigned char high = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
      high |= static_cast<unsigned char>(bytes[end++]);
    const size_t number = source.Rows.size() + 1;
    std::string_view line = bytes.substr(at, end - at);
    if (high & 0x80) {
      if (set == Set::Unknown) {
        const size_t first = core::FirstMultiByteSequence(bytes, at);
        set = first == std::string_view::npos ? Set::Windows1252 : Set::Utf8;
        if (set == Set::Utf8)
          utf8Line = number + LineAndCharacter(bytes.substr(at, first - at)).first - 1;
      }
      held = HeldCsvLine(line, set == Set::Utf8, number, utf8Line);
      line = held;
    }
    at = end;
    if (at < bytes.size() && bytes[at] == '\r')
      ++at;
    if (at < bytes.size() && bytes[at] == '\n' &&
        (at == end || bytes[at - 1] == '\r'))
      ++at;
    if (source.Rows.size() == static_cast<size_t>(kMaxTransferRows))
      RefuseTooManyRows(source.Rows.size() + 1);

    enum class Quote { Outside, Inside, After } state = Quote::Outside;
    std::string row;
    row.reserve(line.size());
    size_t separators = 0;
    for (const char ch : line) {
      if (ch == '"') {
        if (state == Quote::Outside)
          state = Quote::Inside;
        else if (state == Quote::Inside)
          state = Quote::After;
        else {
          row += '"';
          state = Quote::Inside;
        }
      } else if (ch == separator && state != Quote::Inside) {
        row += '|';
        ++separators;
        state = Quote::Outside;
      } else {
        row += ch == '|' ? ' ' : ch;
      }
    }
    widest = std::max(widest, separators);
    if (!row.empty()) {
      if (separators >= widths.size())
        widths.resize(separators + 1);
      ++widths[separators];
    }
    source.Rows.push_back(std::move(row));
  }
  source.ColumnCount = static_cast<int>(widest) + 1;
  size_t most = 0;
  for (size_t separators = 0; separators < widths.size(); ++separators)
    if (widths[separators] > most) {
      most = widths[separators];
      source.UsualColumnCount = static_cast<int>(separators) + 1;
    }
  return source;
}

TransferSource
SourceFromCells(const std::vector<std::vector<std::string>> &cells) {
  RefuseTooManyRows(cells.size());
  TransferSource source;
  source.Rows.reserve(cells.size());
  size_t widest = 0;
  for (const auto &row : cells) {
    std::string text;
    for (size_t c = 0; c < row.size(); ++c) {
      if (c)
        text += '|';
      text += Blanked(row[c]);
    }
    widest = std::max(widest, row.size());
    source.Rows.push_back(std::move(text));
  }
  source.ColumnCount = static_cast<int>(widest);
  return source;
}

std::string SourceCell(const TransferSource &source, int row, int column) {
  if (row < 1 || row > source.RowCount() || column < 1 ||
      column > source.ColumnCount)
    return {};
  const std::string &text = source.Rows[static_cast<size_t>(row - 1)];
  size_t start = 0;
  for (int c = 1; c < column; ++c) {
    const size_t bar = text.find('|', start);
    if (bar == std::string::npos)
      return {};
    start = bar + 1;
  }
  const size_t bar = text.find('|', start);
  return text.substr(start, bar == std::string::npos ? std::string::npos
                                                     : bar - start);
}

std::optional<double> CellFigure(std::string_view text) {
  if (text.find_first_of("0123456789") == std::string_view::npos)
    return 0.0;
  size_t used = 0;
  const std::optional<double> figure = core::LeadingFigure(text, &used);
  if (!figure)
    return std::nullopt;
  const size_t after = text.find_first_not_of(" \t", used);
  const std::string_view rest =
      after == std::string_view::npos ? std::string_view() : text.substr(after);
  if (!rest.empty() &&
      (!(core::IsAsciiLetter(rest[0]) ||
         static_cast<unsigned char>(rest[0]) >= 0x80) ||
       rest.find_first_of("0123456789") != std::string_view::npos))
    return std::nullopt;
  return figure;
}

std::optional<double> CellAmount(std::string_view text, AmountSide *side) {
  if (side)
    *side = AmountSide::kUnstated;
  if (text.find_first_of("0123456789") == std::string_view::npos)
    return 0.0;
  size_t used = 0;
  const std::optional<double> figure = core::LeadingFigure(text, &used);
  if (!figure)
    return std::nullopt;
  std::string_view rest = text.substr(used);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
    rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
    rest.remove_suffix(1);
  const auto upper = [&rest](size_t i) { return core::AsciiUpper(rest[i]); };
  if (rest.size() == 2 && upper(1) == 'R' && (upper(0) == 'C' || upper(0) == 'D')) {
    // A side and a sign together say the same thing twice, or contradict each other.
    if (!side || std::signbit(*figure))
      return std::nullopt;
    *side = upper(0) == 'C' ? AmountSide::kCredit : AmountSide::kDebit;
  } else if (!rest.empty() &&
             !(rest.size() == 3 && std::all_of(rest.begin(), rest.end(), [](char ch) {
                 return ch >= 'A' && ch <= 'Z';
               }))) {
    return std::nullopt;
  }
  return std::nearbyint(*figure * 100.0) / 100.0;
}

std::string SourcePlace(const TransferSource &source, int row, int column) {
  if (source.FirstSheetRow <= 0)
    return "Line " + std::to_string(row) + " of the CSV file";
  return "The cell " +
         platform::sheet::ColumnLetters(source.FirstSheetColumn + column - 1) +
         std::to_string(source.FirstSheetRow + row - 1);
}

int TransferMapping::ColumnOf(int field) const {
  if (field < 0 || field >= kTransferFieldCount || field == kFieldNet)
    return 0;
  const double v = core::Val(Data[static_cast<size_t>(field)]);
  return v >= 1 && v <= 32767 ? static_cast<int>(v) : 0;
}

size_t TransferMapping::AddPair(CodePair pair) {
  const auto at = std::upper_bound(Pairs.begin(), Pairs.end(), pair,
                                   [](const CodePair &a, const CodePair &b) {
                                     return RowBefore(a.Row, b.Row);
                                   });
  return static_cast<size_t>(Pairs.insert(at, std::move(pair)) - Pairs.begin());
}

std::string MappingFileBytes(const TransferMapping &mapping) {
  core::TextFileWriter out;
  out.Number(static_cast<long long>(kTransferFieldCount));
  for (const std::string &d : mapping.Data)
    out.Line(d);
  out.Number(static_cast<long long>(mapping.Pairs.size()));
  for (const CodePair &p : mapping.Pairs) {
    out.Line(p.Row);
    out.Number(static_cast<long long>(p.Code));
  }
  return out.Bytes();
}

TransferMapping ParseMappingFile(std::string_view bytes, int columnCount,
                                 int codeEntryLimit) {
  TransferMapping mapping;
  core::TextFileReader in(bytes);
  const std::optional<double> fields = in.ReadableNumber();
  if (!fields)
    return mapping;
  for (double k = 0; k < *fields && !in.AtEnd(); ++k) {
    const std::optional<std::string> line = in.Line();
    if (k < static_cast<double>(kTransferFieldCount))
      mapping.Data[static_cast<size_t>(k)] = *line;
  }
  mapping.Data[kFieldNet] = " -";
  // A column the source lacks would be read past its rows.
  for (int f = 0; f < kTransferFieldCount; ++f)
    if (f != kFieldNet &&
        core::Val(mapping.Data[static_cast<size_t>(f)]) > columnCount)
      mapping.Data[static_cast<size_t>(f)].clear();
  const std::optional<double> pairs = in.ReadableNumber();
  if (!pairs)
    return mapping;
  for (double k = 0; k < *pairs && in.LinesLeft() >= 2; ++k) {
    std::string row = *in.Line();
    const std::optional<double> code = in.ReadableNumber();
    if (!code)
      break;
    // A code outside the accounts would reach the trial balance; it is asked
    // again.
    if (*code < 1 || *code > codeEntryLimit || *code != std::floor(*code))
      continue;
    mapping.AddPair({std::move(row), static_cast<int>(*code)});
  }
  return mapping;
}

int TransferDate(std::string_view text) {
  if (text.size() <= 4)
    return 0;
  const std::optional<core::UkDate> date = core::ReadUkDate(text);
  if (!date)
    return 0;
  return date->Year % 100 * 10000 + date->Month * 100 + date->Day;
}

namespace {

class Run {
public:
  Run(const TransferSource &source, TransferMapping &mapping,
      const TransferSetup &setup, TransferQuestions &questions)
      : source_(source), mapping_(mapping), setup_(setup), ask_(questions) {
    // The code-used flags and the summary's range reach the highest code, so
    // that a suspense code beyond the entry limit still counts and the summary
    // nets to zero.
    const size_t codes =
        static_cast<size_t>(std::max(
            {setup.HighestCode, setup.CodeEntryLimit, setup.SuspenseCode, 0})) +
        1;
    net_.assign(codes, 0.0);
    used_.assign(codes, 0);
    sign_ = ScheduleSign(setup.ScheduleType);
    for (const CodePair &p : mapping.Pairs)
      Index(p.Row, p.Code);
  }

  TransferOutcome Go() {
    TransferOutcome out;
    out.Records.resize(2);
    for (int r = 1; r <= source_.RowCount(); ++r) {
      row_ = r;
      state_ = RowState::Kept;
      clientstore::EntryRecord w;
      for (int field = 0;
           field < kTransferFieldCount && state_ == RowState::Kept; ++field) {
        const int column = mapping_.ColumnOf(field);
        if (column <= 0)
          continue;
        ask_.ShowCaption("Record " + std::to_string(r));
        column_ = column;
        ApplyField(field, SourceCell(source_, r, column), w);
      }
      if (state_ == RowState::Kept)
        CheckRow(w);
      if (state_ == RowState::Aborted) {
        out.Aborted = true;
        out.Refusal = refusal_;
        out.Records.clear();
        out.MappingChanged = mappingChanged_;
        return out;
      }
      if (state_ == RowState::Ignored)
        continue;
      const double net = w.Amount - w.Vat;
      Add(std::abs(w.Code), net * sign_);
      vatTotal_ = Pence(vatTotal_ + w.Vat);
      controlTotal_ = Pence(controlTotal_ - w.Amount);
      netSum_ += net;
      out.Records.push_back(std::move(w));
    }
    AskTotalControlCode(netSum_);

    clientstore::EntryRecord &vat = out.Records[0];
    vat.Code = static_cast<int16_t>(vatSeen_ ? vatCode_ : 0);
    if (vatSeen_)
      Add(vatCode_, vatTotal_ * sign_);
    vat.Amount = vatTotal_;
    vat.Narrative = Fixed(
        Fixed(setup_.ScheduleName, clientstore::ScheduleRecord::kNameLength),
        clientstore::EntryRecord::kNarrativeLength);
    clientstore::EntryRecord &total = out.Records[1];
    total.Code = static_cast<int16_t>(totalCode_);
    total.Amount = controlTotal_;
    if (controlTotal_ != 0)
      Add(totalCode_, controlTotal_ * sign_);
    out.Records[1].Date = out.Records[0].Date =
        static_cast<float>(out.Records.size());

    std::vector<SummaryLine> lines;
    for (size_t code = 1; code < used_.size(); ++code)
      if (used_[code])
        lines.push_back({static_cast<int>(code), Pence(net_[code])});
    out.ScheduleBytes = ScheduleFileBytes(out.Records);
    out.SummaryBytes = ScheduleSummaryFileBytes(lines, setup_.CodeWidth);
    out.MappingChanged = mappingChanged_;
    return out;
  }

private:
  enum class RowState { Kept, Ignored, Aborted };

  void Index(const std::string &row, int code) {
    const size_t tab = row.find('\t');
    if (tab != std::string::npos && tab >= 1)
      index_.emplace(core::UpperCase(row.substr(0, tab)), code);
  }

  void Add(int code, double amount) {
    if (code < 0 || static_cast<size_t>(code) >= net_.size())
      return;
    net_[static_cast<size_t>(code)] += amount;
    used_[static_cast<size_t>(code)] = 1;
  }

  bool Valid(const std::optional<int> &code) const {
    return code && *code >= 1 && static_cast<size_t>(*code) < net_.size();
  }

  // After the picker gave nothing: the suspense code, the row ignored, or an
  // abort; nothing means ask the picker again.
  std::optional<int> Fallback(const std::string &text) {
    const int choice = ask_.Choose(
        "No code selected for: " + text, "Choose from the following:",
        {"Suspense account " + std::to_string(setup_.SuspenseCode),
         "Ignore this row", "Retry"},
        1);
    if (choice == 1)
      return setup_.SuspenseCode;
    if (choice == 2)
      state_ = RowState::Ignored;
    else if (choice != 3)
      state_ = RowState::Aborted;
    return std::nullopt;
  }

  int ResolveMissingCode(const std::string &caption, const std::string &text) {
    ask_.ShowRow(row_);
    for (;;) {
      const std::optional<int> code = ask_.PickCode(caption, "");
      if (Valid(code))
        return *code;
      if (const auto other = Fallback(text))
        return *other;
      if (state_ != RowState::Kept)
        return 0;
    }
  }

  int MapOtherCode(const std::string &text) {
    ask_.ShowRow(row_);
    std::string narrative = text;
    if (const int column = mapping_.ColumnOf(kFieldMappingNarrative))
      narrative = SourceCell(source_, row_, column);
    for (;;) {
      const std::optional<int> code =
          ask_.PickCode("Select Tavora code for: " + text, narrative);
      if (Valid(code)) {
        mappingChanged_ = true;
        const std::string row =
            text + "\t" + (narrative != text ? narrative : "");
        ask_.PairAdded(mapping_.AddPair({row, *code}));
        Index(row, *code);
        return *code;
      }
      if (const auto other = Fallback(text))
        return *other;
      if (state_ != RowState::Kept)
        return 0;
    }
  }

  void AskControlCode(const std::string &prompt, const std::string &caption,
                      int defaultCode, int &result) {
    while (result == 0) {
      ask_.ShowPrompt(prompt + std::to_string(defaultCode));
      const std::optional<int> code =
          ask_.PickCode(caption, std::to_string(defaultCode));
      ask_.ShowPrompt("");
      if (Valid(code))
        result = *code;
    }
  }

  void AskVatControlCode() {
    AskControlCode("VAT column control code required. Schedule default is ",
                   "VAT column control code", setup_.DefaultVatControlCode,
                   vatCode_);
  }

  void AskTotalControlCode(double amount) {
    if (totalCode_ != 0)
      return;
    if (!vatSeen_ && std::floor(amount * 100.0 + 0.1) == 0)
      return;
    AskControlCode("Total column control code required. Schedule default is ",
                   "Total column control code", setup_.DefaultTotalControlCode,
                   totalCode_);
  }

  void Refuse(std::string why) {
    state_ = RowState::Aborted;
    refusal_ = std::move(why) + " Nothing was transferred.";
  }

  std::string Holds(int field, const std::string &t) const {
    return SourcePlace(source_, row_, column_) + " holds \"" + t + "\" for " +
           kTransferFieldNames[static_cast<size_t>(field)];
  }

  void RefuseOutOfRange(int field, const std::string &t) {
    Refuse(Holds(field, t) +
           ": entry is out of range, as a schedule holds amounts from "
           "-9,999,999.99 to 99,999,999.99.");
  }

  // The amount a cell gives the entry, or nothing when it stops the run, naming
  // the cell: a text that cannot be read as a figure, or an amount the amount
  // prompt would refuse, so that no row is posted with another figure and no
  // schedule holds one it cannot show. Without a side the column gives the sign;
  // "CR" or "DR" names the side of the entry's account, whatever the column, and
  // the schedule's sign makes it the amount its prompt asks for (a Sales
  // schedule's credits positive, a Purchases schedule's negative).
  std::optional<double> Amount(int field, const std::string &t,
                               int columnSign) {
    AmountSide side = AmountSide::kUnstated;
    const std::optional<double> figure = CellAmount(t, &side);
    if (!figure) {
      Refuse(Holds(field, t) +
             ", which cannot be read as a figure: a figure is written as "
             "1250.50 or 1,250.50, or as (125.00) when negative, and CR or "
             "DR may follow it.");
      return std::nullopt;
    }
    const double amount =
        side == AmountSide::kUnstated ? columnSign * *figure
        : side == AmountSide::kDebit  ? sign_ * *figure
                                      : -sign_ * *figure;
    if (!core::AmountFits(amount)) {
      RefuseOutOfRange(field, t);
      return std::nullopt;
    }
    lastAmountColumn_ = column_;
    return amount;
  }

  // A row about to be appended: a CSV line with a filled cell beyond the
  // file's usual count has its cells in other columns than the others (an
  // unquoted "1,250.50" gives "1" and "250.50"), and a control total at the
  // amount prompt's limit could not be keyed either.
  void CheckRow(const clientstore::EntryRecord &w) {
    if (source_.UsualColumnCount > 0) {
      const std::string &text = source_.Rows[static_cast<size_t>(row_ - 1)];
      // Past the separator that ends the usual count's last cell, anything but
      // blanks and separators is a filled cell too many. The separators are
      // looked for by find, so that a usual line costs no scan of its text.
      size_t beyond = 0;
      for (int separator = 0;
           separator < source_.UsualColumnCount && beyond != std::string::npos;
           ++separator) {
        beyond = text.find('|', beyond);
        if (beyond != std::string::npos)
          ++beyond;
      }
      if (beyond != std::string::npos &&
          text.find_first_not_of("| \t", beyond) != std::string::npos) {
        const auto cells = 1 + std::count(text.begin(), text.end(), '|');
        Refuse(SourcePlace(source_, row_, 0) + " holds " +
               std::to_string(cells) + " cells where the file's other lines "
               "hold " + std::to_string(source_.UsualColumnCount) +
               ", so that its figures and texts would stand in other "
               "columns: a comma within a figure or a text is kept only in "
               "quotes (\"1,250.50\").");
        return;
      }
    }
    if (std::fabs(Pence(controlTotal_ - w.Amount)) >= kControlTotalLimit)
      Refuse(SourcePlace(source_, row_, lastAmountColumn_) +
             " takes the schedule's control total out of range: it stays "
             "below 999,999,999.99 either way.");
  }

  void ApplyField(int field, const std::string &t,
                  clientstore::EntryRecord &w) {
    switch (field) {
    case kFieldDate:
      w.Date = static_cast<float>(TransferDate(t));
      break;
    case kFieldCode: {
      // Only a code that rounds into the accounts is taken; 0.4 would be no
      // account, and neither is a text that is no figure ("1,2"): the user is
      // asked, never given the code its leading digits make.
      const double v = CellFigure(t).value_or(0);
      const double code = std::nearbyint(v);
      w.Code = static_cast<int16_t>(
          code >= 1 && code <= setup_.CodeEntryLimit
              ? static_cast<int>(code)
              : ResolveMissingCode("Choose Tavora code rather than: " + t, t));
      break;
    }
    case kFieldOtherCode: {
      const auto found = index_.find(core::UpperCase(t));
      w.Code = static_cast<int16_t>(found != index_.end() ? found->second
                                                          : MapOtherCode(t));
      break;
    }
    case kFieldDebit:
      if (const std::optional<double> amount = Amount(field, t, 1))
        w.Amount = *amount;
      break;
    case kFieldCredit:
      if (const std::optional<double> amount = Amount(field, t, -1)) {
        w.Amount += *amount;
        if (!core::AmountFits(w.Amount))
          RefuseOutOfRange(field, t);
      }
      break;
    case kFieldVat:
      if (const std::optional<double> amount = Amount(field, t, 1))
        w.Vat = *amount;
      if (w.Vat != 0 && vatCode_ == 0) {
        vatSeen_ = true;
        AskVatControlCode();
        AskTotalControlCode(w.Vat);
      }
      break;
    case kFieldTick:
      if (!core::Trim(t).empty())
        w.Code = static_cast<int16_t>(-w.Code);
      break;
    case kFieldNarrative1:
      w.Narrative = Fixed(t, clientstore::EntryRecord::kNarrativeLength);
      break;
    case kFieldNarrative2:
      w.Narrative = Fixed(core::Trim(w.Narrative) + " " + t,
                          clientstore::EntryRecord::kNarrativeLength);
      break;
    default:
      break;
    }
  }

  const TransferSource &source_;
  TransferMapping &mapping_;
  const TransferSetup &setup_;
  TransferQuestions &ask_;
  std::unordered_map<std::string, int> index_;
  std::vector<double> net_;
  std::vector<uint8_t> used_;
  int sign_ = 1;
  int row_ = 0;
  int column_ = 0;
  int lastAmountColumn_ = 0;
  RowState state_ = RowState::Kept;
  std::string refusal_;
  int vatCode_ = 0;
  int totalCode_ = 0;
  bool vatSeen_ = false;
  bool mappingChanged_ = false;
  double vatTotal_ = 0;
  double controlTotal_ = 0;
  double netSum_ = 0;
};

} // namespace

TransferOutcome RunTransfer(const TransferSource &source,
                            TransferMapping &mapping,
                            const TransferSetup &setup,
                            TransferQuestions &questions) {
  return Run(source, mapping, setup, questions).Go();
}

void WriteTransferFiles(const TransferOutcome &outcome,
                        const std::string &schedulePath,
                        const std::string &summaryPath) {
  core::WriteFileAtomically(schedulePath, outcome.ScheduleBytes);
  core::WriteFileAtomically(summaryPath, outcome.SummaryBytes);
}

} // namespace schedules

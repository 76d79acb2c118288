/*
 * Turns the formed accounts into hand-offs for other programs and runs the popup rows that start
 * them. The free functions only build text: formed lines are split into cells, the cells become
 * keyed, tab-separated lines with a check total, and the trial balance becomes comma-separated
 * figures. AccountsExportRows::Run picks the action by row number. The self-assessment, IMPORT.CSV
 * and portal actions first check what they need and stop with a message if it is lacking. Results
 * leave through the clipboard, a file or ExportsServices. The formatting state is held by
 * reference, so an export reflects the accounts as they stand when the row is chosen.
 */
#include "output/AccountsExports.h"

#include <charconv>
#include <cmath>

#include "core/BroughtText.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/FixedRecord.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "listwin/Dialogs.h"

namespace output {

namespace {

constexpr const char* kNewLine = "\r\n";

// These keys carry text, so their cell is copied whole. Passed through SelfAssessmentValue, "31
// March 2009" would shrink to "312009".
bool IsPlainKey(const std::string& key) { return key == "BusinessName" || key == "PeriodEnding"; }

// Figures under these keys are still exported; they only stay out of the sum that SelfAssessment
// reports as a difference.
bool OutsideCheckTotal(const std::string& key) {
  return key == "NetProfit" || key == "GoodsForPersonalUse" || key == "DeductionsFromNetProfit";
}

// Adds one to the run of digits at the end of `value` ("-199" -> "-200").
void AddOneToLastDigits(std::string& value) {
  // Works leftwards from the end: a 9 becomes 0 and carries, and the first other digit takes the
  // one and ends the work. If the run is all nines, the "1" goes in at its start, behind any sign:
  // "-99" becomes "-100".
  size_t i = value.size();
  while (i > 0 && value[i - 1] >= '0' && value[i - 1] <= '9') {
    if (value[i - 1] != '9') {
      ++value[i - 1];
      return;
    }
    value[i - 1] = '0';
    --i;
  }
  value.insert(i, "1");
}

std::string TrimmedName(const core::CodeList& codes, int code) {
  // A code outside the list has an empty name, so its line in the file ends with a bare comma.
  if (code < 0 || static_cast<size_t>(code) >= codes.size()) return "";
  std::string name = codes[static_cast<size_t>(code)].name;
  // The names are written without quotes, so a comma inside one would read as a further column.
  for (char& c : name)
    if (c == ',') c = ' ';
  return core::Trim(name);
}

}  // namespace

std::string OpenFormatName(const formatting::FormattingState& state) {
  // Formats is used from index 1; a number below that or beyond the table counts as no open
  // format.
  const int f = state.CurrentFormat;
  if (f < 1 || static_cast<size_t>(f) >= state.Formats.size()) return "";
  return core::TrimFixed(state.Formats[static_cast<size_t>(f)].FormatFileName);
}

std::string SelfAssessmentValue(std::string_view figure) {
  std::string value;
  bool inPence = false, digitsSeen = false;
  // Only the first digit after the point decides the rounding, and -1 means none has been seen:
  // "12.49" stays "12", "12.50" becomes "13".
  int firstPenceDigit = -1;
  for (char c : figure) {
    // A bracket discards what came before it, pence included: "(1,234.56)" starts at "-", gathers
    // "-1234" and rounds to "-1235". Commas, blanks and the closing bracket match no branch and
    // drop out.
    if (c == '(') {
      value = "-";
      inPence = false;
      firstPenceDigit = -1;
      digitsSeen = false;
    } else if (c == '.') {
      inPence = true;
    } else if (c >= '0' && c <= '9') {
      if (!inPence) {
        value += c;
        digitsSeen = true;
      } else if (firstPenceDigit < 0) {
        firstPenceDigit = c - '0';
      }
    } else if (c == '-') {
      value += c;
    }
  }
  if (firstPenceDigit >= 5) {
    // A figure of pence alone gets a "0" to count up from: "(.60)" goes from "-" to "-0" and then
    // to "-1".
    if (!digitsSeen) value += '0';
    AddOneToLastDigits(value);
  }
  if (value == "-") return "0";
  return value;
}

std::vector<formatting::LineCells> FormedLineCells(const formatting::FormattingState& state) {
  std::vector<formatting::LineCells> lines;
  // Section 3 starts on the line after the limit of section 2. Its end is held to the last
  // LineTable entry, so the loop cannot read past the table.
  const int first = state.SectionLimit[2] + 1;
  const int last = std::min<int>(state.SectionEnd[3], static_cast<int>(state.LineTable.size()) - 1);
  for (int i = first; i <= last; ++i) {
    formatting::LineCells cells;
    formatting::CellAttrs attrs{};
    formatting::SplitLayoutLine(state.LineTable[static_cast<size_t>(i)].Text, cells, attrs);
    // The business name and the figures as the page shows them: text brought in from
    // the Database as keyed.
    for (std::string& cell : cells) core::ShowBroughtText(cell);
    lines.push_back(std::move(cells));
  }
  return lines;
}

SelfAssessmentResult BuildSelfAssessmentText(const std::vector<formatting::LineCells>& formedLines,
                                             int taxSoftware, const std::string& formatName,
                                             const std::string& clientRef) {
  SelfAssessmentResult r;
  auto add = [&r](const std::string& key, const std::string& value) { r.lines.push_back(key + "\t" + value); };
  if (taxSoftware == kDigitaSoftware) {
    add("Code", clientRef);
    if (formatName == "SEPNR08" || formatName == "SEPNR09") add("Pnr", "Y");
  }
  add("AccountsPackageName", "Tavora");
  double total = 0;
  for (const formatting::LineCells& cells : formedLines) {
    const std::string key = core::Trim(cells[8]);
    // A key must start at 'A' or later in character order, so digits and marks such as "-" or "*"
    // skip the line. The cast keeps characters above 127 from counting as negative and being
    // skipped.
    if (key.empty() || static_cast<unsigned char>(key[0]) < 'A') continue;
    if (IsPlainKey(key)) {
      add(key, cells[4]);
      continue;
    }
    if (core::Trim(cells[3]).empty()) continue;
    const std::string value = SelfAssessmentValue(cells[4]);
    add(key, value);
    // The second figure gets a line of its own and does not enter the check total.
    if (!core::Trim(cells[5]).empty()) add(key + "Disallowable", SelfAssessmentValue(cells[6]));
    // Appending "1" turns a sign in cell 7 into a factor: "-" gives -1 and a blank gives 1, so a
    // value of 250 marked "-" takes 250 off the total. The rounded value is summed, so the check
    // covers the figures as exported.
    if (!OutsideCheckTotal(key)) total += core::Val(value) * core::Val(core::Trim(cells[7]) + "1");
  }
  r.checkTotal = std::round(total * 100) / 100;
  if (r.checkTotal == 0) r.checkTotal = 0;  // no "-0"
  for (size_t i = 0; i < r.lines.size(); ++i) r.text += (i ? kNewLine : "") + r.lines[i];
  return r;
}

long long ImportCsvFigure(double tbFigure, double roundingUnit, int roundedCorrection) {
  // A unit of 0 counts as 1. The correction is in whole units and so is added after the division:
  // -1500 in units of 1000 with a correction of 1 gives -1.5 + 1 = -0.5.
  const double x = tbFigure / (roundingUnit == 0 ? 1 : roundingUnit) + roundedCorrection;
  // The size is rounded and the sign put back afterwards, so both signs round alike: -0.5 gives
  // floor(0.5 + 0.501) = 1, then -1. The extra 0.001 lifts a half that binary arithmetic left
  // slightly low.
  const double whole = std::floor(std::fabs(x) + 0.501);
  return static_cast<long long>(x < 0 ? -whole : whole);
}

std::string ImportCsvText(ImportCsvLayout layout, int lastCode, const core::TbFigures& tb, int column,
                          const formatting::RoundedFigureTable& rounded, double roundingUnit,
                          const core::CodeList& codes) {
  std::string out;
  for (int code = 1; code <= lastCode; ++code) {
    // A code without a trial balance entry counts as 0 but still takes its rounding correction.
    const long long figure =
        ImportCsvFigure(tb.Contains(code, column) ? tb.At(code, column) : 0, roundingUnit, rounded.At(code, column));
    // In this layout the line's position is the code, so zeros must be written too; leaving one
    // out would shift the codes after it.
    if (layout == ImportCsvLayout::EveryEntry) {
      out += std::to_string(figure) + kNewLine;
      continue;
    }
    // The other layouts name the code on the line, so zeros can go. The rounded figure is tested:
    // 400 in units of 1000 with no correction is dropped.
    if (figure == 0) continue;
    out += std::to_string(figure) + "," + std::to_string(code);
    if (layout == ImportCsvLayout::TextCondensed) out += "," + TrimmedName(codes, code);
    out += kNewLine;
  }
  return out;
}

int FakeExportsServices::ChooseOption(const std::string& prompt, const std::string&, int) {
  prompts.push_back(prompt);
  if (answers.empty()) return 0;
  const int answer = answers.front();
  answers.erase(answers.begin());
  return answer;
}

int AccountsExportRows::Message(listwin::ListContext& ctx, const std::string& prompt, const std::string& title,
                                int help) {
  // Without a dialog service the message is dropped and 0 is returned.
  return ctx.services.dialogs ? ctx.services.dialogs->ShowMessage(prompt, platform::kButtonsOk, title, help) : 0;
}

void AccountsExportRows::Run(listwin::ListContext& ctx, int row, const std::string& rowText) {
  // Row 8 is handled by AccountsOutputOptions itself. These numbers must stay in step with its
  // table of row texts.
  switch (row) {
    case 7:
      SelfAssessment(ctx);
      return;
    case 9:
      if (in_.state.AccountsStandardCode.empty())
        Message(ctx, "File after producing iXBRL accounts", "Companies House Filer", kExportsHelp);
      else
        s_.ShowFiler();
      return;
    case 10:
      s_.ExportCorporationTax();
      return;
    case 11:
      SaveAccountsChoice(ctx);
      return;
    case 12:
      SendToPortal(ctx);
      return;
    default:
      ShowRowNotAvailable(ctx, rowText);
  }
}

void AccountsExportRows::SelfAssessment(listwin::ListContext& ctx) {
  if (in_.taxSoftware == 0) {
    Message(ctx, "Enter tax software type in Configuration", "Self assessment", kSelfAssessmentHelp);
    return;
  }
  const std::string format = OpenFormatName(in_.state);
  if (format != "SEPNR08" && format != "SESTR08" && format != "SEPNR09" && format != "SESTR09") {
    Message(ctx, "Use either Accounts Format SEPNR09 or SESTR09", "Wrong format", 0);
    return;
  }
  const SelfAssessmentResult r =
      BuildSelfAssessmentText(FormedLineCells(in_.state), in_.taxSoftware, format, in_.clientRef);
  // A difference is reported but stops nothing; the text still goes to the clipboard.
  if (r.checkTotal != 0) {
    // Two decimals after a point in 11 characters, whatever the desktop's locale.
    char digits[40];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, r.checkTotal, std::chars_format::fixed, 2);
    // to_chars writes no terminating zero, so the string ends at written.ptr. A total of 12.5
    // becomes "12.50" with six blanks put before it.
    std::string total(digits, written.ptr);
    if (total.size() < 11) total.insert(0, 11 - total.size(), ' ');
    Message(ctx, "Difference on TB of " + total, "Self Assessment", kCheckTotalHelp);
  }
  clipboard_.SetText("");
  clipboard_.SetText(r.text);
  s_.ShowPickList(r.lines, "Self assessment");
  // The pick list is modal, so the program starts only after it closes, with the text already on
  // the clipboard. For other tax software the first half of the test fails and nothing is started.
  if (in_.taxSoftware == kDigitaSoftware && !s_.StartProgram(core::JoinPath(in_.programFolder, "TProA1")))
    Message(ctx, "Unable to find program file TProA1.exe", "Digita Link", 0);
}

void AccountsExportRows::SaveAccountsChoice(listwin::ListContext& ctx) {
  // The cases follow the order of the names in the option string; Esc gives 0 and does nothing.
  switch (s_.ChooseOption("Save accounts", "Word(Tabs),Word(Tables),CSV,ASCII,Editor,", kExportsHelp)) {
    case 1:
      s_.WriteAccountsToWord(ctx, false, false);
      return;
    case 2:
      s_.WriteAccountsToWord(ctx, true, false);
      return;
    case 3:
      ImportCsv(ctx);
      return;
    case 4:
      s_.SaveSectionToFile(ctx, ".TXT");
      return;
    case 5:
      s_.SaveAccounts(ctx);
      return;
    default:
      return;
  }
}

void AccountsExportRows::ImportCsv(listwin::ListContext& ctx) {
  const int lastAccounting = in_.accountRanges[2];
  if (in_.state.RoundedFigures.HighestCode() < lastAccounting) {
    Message(ctx, "Please produce rounded accounts before selecting this option", "CSV", kExportsHelp);
    return;
  }
  const int layout = s_.ChooseOption("Output Comma-separated-variables file named IMPORT.CSV",
                                     "Every-entry,Condensed,Text+condensed,", kExportsHelp);
  // Esc gives 0 and ends here. The check must come before the number indexes kLayoutTexts and is
  // cast to ImportCsvLayout.
  if (layout < 1 || layout > 3) return;
  static constexpr const char* kLayoutTexts[] = {"", "Every-entry", "Condensed", "Text+condensed"};
  const int include = s_.ChooseOption(
      std::string("Output TB as IMPORT.CSV, ") + kLayoutTexts[layout] + ". Non-accounting-codes?", "Exclude,Include,",
      kExportsHelp);
  const int lastCode = include == 2 ? in_.accountRanges[4] : lastAccounting;
  const std::string text = ImportCsvText(static_cast<ImportCsvLayout>(layout), lastCode, in_.tb, in_.tbColumn,
                                         in_.state.RoundedFigures, in_.state.RoundingUnit, in_.codes);
  // Written whole beside the old file and renamed over it: a failure leaves the old one.
  try {
    core::WriteFileAtomically(core::JoinPath(in_.clientFolder, "IMPORT.CSV"), text);
  } catch (const core::AppError& e) {
    Message(ctx, "Error " + std::to_string(e.number()), e.what(), kExportsHelp);
    return;
  }
  Message(ctx, "Saved", "IMPORT.CSV", kExportsHelp);
}

void AccountsExportRows::SendToPortal(listwin::ListContext& ctx) {
  if (!s_.PortalHelperInstalled()) {
    Message(ctx, "To upload files to Sharefold the norwake suite needs to be installed", "Missing Files", 0);
    return;
  }
  // A word processor is always there to write the document.
  std::string mode = s_.RegistryValue("RV+", "Controls", "TavoraExport");
  // An absent setting selects tables, as "2" does; other values select tabs.
  if (mode.empty()) mode = "2";
  s_.WriteAccountsToWord(ctx, mode == "2", true);
}

}  // namespace output

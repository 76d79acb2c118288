#include "ixbrl/frs102/Passes.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/Ascii.h"
#include "core/Encoding.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "ixbrl/Helpers.h"
#include "ixbrl/frs102/OutputNames.h"

namespace ixbrl::frs102 {

const std::string_view kHtmlElement =
    "<html xmlns='http://www.w3.org/1999/xhtml' xmlns:iso4217='http://www.xbrl.org/2003/iso4217' "
    "xmlns:ix='http://www.xbrl.org/2008/inlineXBRL' xmlns:link='http://www.xbrl.org/2003/linkbase' "
    "xmlns:xbrli='http://www.xbrl.org/2003/instance' xmlns:xlink='http://www.w3.org/1999/xlink' "
    "xmlns:ixt2='http://www.xbrl.org/inlineXBRL/transformation/2011-07-31' "
    "xmlns:xbrldi='http://xbrl.org/2006/xbrldi' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"
    " xmlns:uk-core=\"http://xbrl.frc.org.uk/fr/2023-01-01/core\""
    " xmlns:uk-bus=\"http://xbrl.frc.org.uk/cd/2023-01-01/business\""
    " xmlns:uk-direp=\"http://xbrl.frc.org.uk/reports/2023-01-01/direp\""
    " xmlns:uk-aurep=\"http://xbrl.frc.org.uk/reports/2023-01-01/aurep\""
    " xmlns:uk-accrep=\"http://xbrl.frc.org.uk/reports/2023-01-01/accrep\""
    " xmlns:uk-countries=\"http://xbrl.frc.org.uk/cd/2023-01-01/countries\""
    " xmlns:dpl-core=\"http://xbrl.frc.org.uk/dpl/2023-01-01\""
    " xmlns:dpl-frc=\"http://xbrl.frc.org.uk/dpl/2023-01-01\""
    " xmlns:uk-curr=\"http://xbrl.frc.org.uk/cd/2023-01-01/currencies\">";

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kPageCell = "colspan=\"1\" align=\"center\">page";

// Lines of a text, each without its end (CR LF, LF or CR). A text that ends with a
// line end has no empty last line.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n') ++pos_;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

void AppendLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append(kCrLf);
}

// Whether the page-number cell stands in the line after its first character.
bool HoldsPageCell(std::string_view line) {
  const size_t pos = line.find(kPageCell);
  return pos != std::string_view::npos && pos > 0;
}

// --- First pass -------------------------------------------------------------------

// The structure rewrites of one line: head, body and html tags, the document type
// line, column widths. False when the line is not written at all.
bool RewriteStructure(std::string& line, std::string& out, std::string_view htmlElement) {
  const std::string trimmed = core::Trim(line);
  if (trimmed == "<HEAD>") {
    AppendLine(out, core::LowerCase(line));
    line = "<title></title>";
  } else if (trimmed == "</HEAD>" || trimmed == "</BODY>" || trimmed == "<BODY>" ||
             trimmed == "</HTML>") {
    line = core::LowerCase(line);
  } else if (trimmed == "<HTML>" || trimmed == "<html>" ||
             trimmed == "<html xmlns=\"http://www.w3.org/1999/xhtml\">") {
    line = htmlElement;
  } else if (trimmed ==
             "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
             "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">") {
    return false;
  } else if (trimmed == "<col width=\"40.0\"/>" || trimmed == "<col width=\"20.0\"/>") {
    line = "<col width=\"2%\"/>";
  }
  if (Contains(line, "<col width")) {
    ReplaceAll(line, ".0", "");
    const size_t dot = line.find('.');
    const size_t q1 = line.find('"');
    const size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
    if (dot != std::string::npos && q2 != std::string::npos && dot > q1) {
      const std::string width = line.substr(q1 + 1, q2 - q1 - 1);
      if (!Contains(width, "%")) {
        const std::string cut = line.substr(q1 + 1, dot - q1 - 1);
        ReplaceAll(line, "=\"" + width + "\"", "=\"" + cut + "\"");
      }
    }
  }
  return true;
}

// The pre-scan of one line: what the input says of the period, the company and the
// reports. A later anchor overwrites an earlier one; a text that is not a date, or a
// registered number that is not letters and digits, changes nothing.
void PreScanLine(const std::string& line, ConversionState& state, FirstPassResult& result) {
  if (Contains(line, "EndDateForPeriodCoveredByReport")) {
    const std::string date = ReadDayFirstDate(GetAnchorText(line));
    if (!date.empty())
      (Contains(line, "PY:uk-bus_EndDateForPeriodCoveredByReport") ? state.PrevPeriodEnd
                                                                    : state.PeriodEnd) = date;
  }
  if (Contains(line, "StartDateForPeriodCoveredByReport")) {
    const std::string date = ReadDayFirstDate(GetAnchorText(line));
    if (!date.empty())
      (Contains(line, "PY:uk-bus_StartDateForPeriodCoveredByReport") ? state.PrevPeriodStart
                                                                      : state.PeriodStart) = date;
  }
  if (Contains(line, "UKCompaniesHouseRegisteredNumber")) {
    const std::string number = core::Trim(GetAnchorText(line));
    const bool lettersAndDigits =
        !number.empty() && std::all_of(number.begin(), number.end(), [](unsigned char c) {
          return core::IsAsciiLetterOrDigit(static_cast<char>(c));
        });
    if (lettersAndDigits) state.EntityIdentifier = number;
  }
  if (Contains(line, "uk-bus_EntityDormant")) {
    result.dormantText = GetAnchorText(line);
    result.dormantAnswer = core::UpperCase(*result.dormantText) == "TRUE";
  }
  if (Contains(line, "uk-bus_EntityTrading")) result.tradingText = GetAnchorText(line);
  if (Contains(line, "CompanyExemptFromPreparingCashFlowStatementUnderFRS1"))
    result.cashFlowText = GetAnchorText(line);
  if (Contains(line, "uk-accrep_")) state.AccountantsReportTagged = true;
  if (Contains(line, "uk-aurep_")) state.AuditorsReportTagged = true;
}

// A div whose first line sets no alignment takes the last alignment its lines give.
void AlignDivBlock(std::vector<std::string>& block) {
  if (Contains(block.front(), "text-align")) return;
  static constexpr std::array<std::string_view, 4> kAlignments = {"right", "left", "center",
                                                                   "justify"};
  std::string_view alignment;
  for (const std::string& line : block)
    for (std::string_view name : kAlignments)
      if (Contains(line, "align=\"" + std::string(name) + "\"")) {
        alignment = name;
        break;
      }
  if (!alignment.empty())
    ReplaceAll(block.front(), "px;\">", "px;text-align:" + std::string(alignment) + ";\">");
}

// The named entities of HTML from "nbsp" (160) to "yuml" (255), in code order.
constexpr std::array<std::string_view, 96> kLatin1Entities = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
    "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
    "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

struct NamedEntity {
  std::string_view name;
  int code;
};
constexpr std::array<NamedEntity, 18> kOtherEntities = {{
    {"LT", 60},       {"GT", 62},       {"euro", 8364},   {"ndash", 8211},  {"mdash", 8212},
    {"lsquo", 8216},  {"rsquo", 8217},  {"sbquo", 8218},  {"ldquo", 8220},  {"rdquo", 8221},
    {"bdquo", 8222},  {"hellip", 8230}, {"bull", 8226},   {"trade", 8482},  {"OElig", 338},
    {"oelig", 339},   {"dagger", 8224}, {"permil", 8240},
}};

// The numeric code of an HTML entity name, 0 for one HTML does not know, -1 for one
// that XML knows itself (or "nbsp", kept for the second pass).
int EntityCode(std::string_view name) {
  if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos" ||
      name == "nbsp")
    return -1;
  for (size_t i = 0; i < kLatin1Entities.size(); ++i)
    if (kLatin1Entities[i] == name) return static_cast<int>(160 + i);
  for (const NamedEntity& entity : kOtherEntities)
    if (entity.name == name) return entity.code;
  return 0;
}

// The Unicode code point of each Windows-1252 byte from 128 on.
const std::array<char32_t, 128>& HighCodePoints() {
  static const std::array<char32_t, 128> table = [] {
    std::array<char32_t, 128> points{};
    for (int byte = 128; byte < 256; ++byte) {
      const std::string utf8 = core::Cp1252ToUtf8(std::string(1, static_cast<char>(byte)));
      char32_t cp = 0;
      const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
      if (utf8.size() == 2)
        cp = ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
      else if (utf8.size() == 3)
        cp = ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      else
        cp = byte;
      points[byte - 128] = cp;
    }
    return points;
  }();
  return table;
}

// --- Second pass ------------------------------------------------------------------

// Every full-width table start gets the font size of 8pt. A table that has a style
// already gets the item added to it, since a second style attribute would not be
// well-formed.
void AddTableFontSize(std::string& line) {
  constexpr std::string_view kStart = "<table width=\"100%\"";
  constexpr std::string_view kStyle = " style=\"";
  size_t pos = line.find(kStart);
  while (pos != std::string::npos) {
    size_t after = pos + kStart.size();
    size_t tagEnd = line.find('>', after);
    if (tagEnd == std::string::npos) tagEnd = line.size();
    const size_t style = line.find(kStyle, after);
    const size_t valueEnd =
        style < tagEnd ? line.find('"', style + kStyle.size()) : std::string::npos;
    if (valueEnd != std::string::npos) {
      const bool needsSeparator = valueEnd > style + kStyle.size() && line[valueEnd - 1] != ';';
      const std::string item = needsSeparator ? ";font-size:8pt" : "font-size:8pt";
      line.insert(valueEnd, item);
      after = valueEnd + item.size();
    } else {
      line.insert(after, " style=\"font-size:8pt\"");
    }
    pos = line.find(kStart, after);
  }
}

// --- Merge pass -------------------------------------------------------------------

// The href of the last anchor of a line, with its quotes.
std::string LastHref(const std::string& line) {
  const size_t start = line.rfind("<a href=") + 8;
  const size_t close = line.find('"', start + 1);
  return line.substr(start, close == std::string::npos ? std::string::npos : close - start + 1);
}

// The line with the text of its first anchor replaced.
std::string WithAnchorText(const std::string& line, const std::string& text) {
  const size_t start = line.find("<a href=");
  const size_t close = line.find('>', start);
  if (close == std::string::npos) return line;
  const size_t end = line.find("</a>", close + 1);
  if (end == std::string::npos) return line;
  return line.substr(0, close + 1) + text + line.substr(end);
}

// The line without its anchors and their texts: from the first "<a href=" to the end
// of the last "</a>". A line whose anchor is never closed stays as it is.
std::string WithoutAnchor(const std::string& line) {
  const size_t start = line.find("<a href=");
  const size_t end = line.rfind("</a>");
  if (end == std::string::npos || end < start) return line;
  return line.substr(0, start) + line.substr(end + 4);
}

}  // namespace

// --- Public passes ------------------------------------------------------------------

std::string EscapeForXml(std::string_view line) {
  std::string out;
  out.reserve(line.size() + 16);
  const auto& high = HighCodePoints();
  for (size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte == 0x9C) {
      out += "&#163;";  // the program's pound sign
    } else if (byte >= 0x80) {
      out += "&#" + std::to_string(static_cast<unsigned>(high[byte - 128])) + ";";
    } else if (byte == '&') {
      size_t end = i + 1;
      while (end < line.size() && core::IsAsciiLetterOrDigit(line[end])) ++end;
      const std::string_view name = line.substr(i + 1, end - i - 1);
      if (end < line.size() && line[end] == ';' && !name.empty() &&
          core::IsAsciiLetter(name.front())) {
        const int code = EntityCode(name);
        if (code > 0)
          out += "&#" + std::to_string(code) + ";";
        else if (code < 0)
          out.append(line.substr(i, end - i + 1));
        else
          out += "&amp;" + std::string(name) + ";";
        i = end;
      } else {
        out += '&';
      }
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

size_t CountAnchors(std::string_view text) {
  size_t n = 0;
  for (size_t at = text.find("<a href="); at != std::string_view::npos; at = text.find("<a href=", at + 8)) ++n;
  return n;
}

std::string Recycled(std::string spare, size_t size) {
  spare.clear();
  if (spare.capacity() < size) spare.reserve(size + size / 4);
  return spare;
}

FirstPassResult FirstPass(std::string_view input, ConversionState& state, ConversionUi& ui,
                          const std::string& clientFolder, const FirstPassOptions& options,
                          std::string spare) {
  const std::string_view htmlElement = options.htmlElement.empty() ? kHtmlElement : options.htmlElement;
  FirstPassResult result;
  std::string& out = result.text;
  out = Recycled(std::move(spare), input.size() + input.size() / 8);
  bool bodySkip = false;
  size_t paragraphCount = 0;
  std::string previous;
  std::string stagingChecked;
  LineReader reader(input);
  std::string_view raw;
  while (reader.Next(raw)) {
    std::string line(raw);
    if (!RewriteStructure(line, out, htmlElement)) {
      ui.PumpEvents();
      continue;
    }
    PreScanLine(line, state, result);
    // A staging file left by an earlier conversion for this period would be taken
    // for this one's; it is removed as soon as the period end is known. The name
    // only changes with the period end, so each name is checked once.
    const std::string staging = OutputFileNames(state, options.abbreviatedKind).staging;
    if (staging != stagingChecked) {
      stagingChecked = staging;
      const std::string path = core::JoinPath(clientFolder, staging);
      if (FileHasContent(path)) core::DeleteIfExists(path);
    }

    std::string last;
    if (Contains(line, "<div")) {
      std::vector<std::string> block{line};
      while (!Contains(block.back(), "</div>") && reader.Next(raw)) block.emplace_back(raw);
      AlignDivBlock(block);
      std::string joined;
      for (std::string& blockLine : block) {
        RepairTableRow(blockLine, previous);
        previous = blockLine;
        joined += blockLine;
      }
      // Written even inside the skipped body, and made safe like every other line.
      AppendLine(out, EscapeForXml(joined));
      last = std::move(block.back());
    } else {
      if (!bodySkip) {
        line = EscapeForXml(line);
        AppendLine(out, line);
      }
      last = line;
      previous = std::move(line);
    }
    // Everything after the body line up to the second "<p/>" is the program's own
    // heading tables, which the document does not show.
    if (core::LowerCase(last) == "<body>") {
      bodySkip = true;
    } else if (last == "<p/>") {
      if (paragraphCount == 1) bodySkip = false;
      ++paragraphCount;
    }
    ui.PumpEvents();
  }
  return result;
}

bool IsFigureText(std::string_view text) {
  std::string_view rest = text;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // A currency sign in front: a numeric or named reference, a byte above 127, "$".
  if (!rest.empty() && rest.front() == '&') {
    const size_t semicolon = rest.find(';');
    if (semicolon == std::string_view::npos) return false;
    rest.remove_prefix(semicolon + 1);
  } else if (!rest.empty() &&
             (static_cast<unsigned char>(rest.front()) >= 0x80 || rest.front() == '$')) {
    rest.remove_prefix(1);
  }
  bool digit = false;
  bool dash = false;
  for (char c : rest) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c == '-')
      dash = true;
    else if (c != ',' && c != '.' && c != '(' && c != ')' && c != ' ')
      return false;
  }
  return digit || dash;
}

std::string MergePass(std::string_view text, std::string spare) {
  std::string out = Recycled(std::move(spare), text.size());
  std::string heldHref, heldLine, heldText, joined, pending;
  auto closeHeld = [&] {
    if (!heldLine.empty() && joined != heldText)
      ReplaceAll(pending, heldLine, WithAnchorText(heldLine, joined));
    out += pending;
  };
  LineReader reader(text);
  std::string_view raw;
  while (reader.Next(raw)) {
    std::string line(raw);
    if (!Contains(line, "<a href=")) {
      AppendLine(pending, line);
      continue;
    }
    const std::string href = LastHref(line);
    const std::string shown = GetAnchorText(line);
    if (href == heldHref && !IsFigureText(heldText) && !IsFigureText(shown)) {
      joined += " " + shown;
      AppendLine(pending, WithoutAnchor(line));
      continue;
    }
    closeHeld();
    heldHref = href;
    heldLine = line;
    heldText = joined = shown;
    pending.clear();
    AppendLine(pending, line);
  }
  closeHeld();
  return out;
}

std::string SecondPass(std::string_view text, TagConverter& converter, ConversionUi& ui,
                       std::string spare) {
  // Facts are longer than the anchors they replace.
  std::string out = Recycled(std::move(spare), text.size() * 2);
  bool contentTypeDone = false;
  size_t tableCount = 0;
  size_t droppedRows = 0;
  bool dropArmed = false;
  bool droppingRow = false;
  LineReader reader(text);
  std::string_view raw;
  while (reader.Next(raw)) {
    if (raw.empty()) continue;
    std::string line(raw);
    bool written = true;
    if (!contentTypeDone) {
      const std::string trimmed = core::Trim(line);
      if (trimmed ==
          "<meta name=\"generator\" content=\"DecisionSoft, using libxslt 1.0\" />") {
        written = false;
      } else if (trimmed ==
                 "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">") {
        line = "<meta content='application/xhtml+xml; charset=UTF-8' http-equiv='Content-Type' />";
        contentTypeDone = true;
      }
    }
    if (size_t p = line.find("table width=\""); p != std::string::npos) {
      const size_t e = line.find("px", p);
      if (e != std::string::npos)
        ReplaceAll(line, line.substr(p, e + 2 - p) + "\"", line.substr(p, e - p) + "\"");
    }
    if (size_t p = line.find("style=\"color:"); p != std::string::npos) {
      const size_t e = line.find(';', p);
      if (e != std::string::npos)
        ReplaceAll(line, line.substr(p, e + 1 - p), "style=\"color: #000000;");
    }
    if (line == "<td>&nbsp;</td>") line = "<td>&#160;</td>";
    ReplaceAll(line, "&nbsp;", " ");
    if (Contains(line, "<table")) {
      ++tableCount;
      AddTableFontSize(line);
    }
    if (Contains(line, "<span align=\"")) {
      for (std::string_view alignment : {"center", "left", "right", "justify"})
        ReplaceAll(line, "<span align=\"" + std::string(alignment) + "\" ", "<span ");
    }
    if (line == "<p/>") written = false;
    // The row after a page-number cell, and the first rows of the second table (the
    // program's column headings), are not shown.
    if (HoldsPageCell(line)) dropArmed = true;
    if (tableCount == 2 && droppedRows < 10) dropArmed = true;
    if (dropArmed && Contains(line, "<tr>")) {
      ++droppedRows;
      droppingRow = true;
    }
    if (droppingRow) {
      written = false;
      if (Contains(line, "</tr>")) {
        droppingRow = false;
        dropArmed = false;
      }
    }
    // Only a line that stays is converted: a dropped line's facts would be recorded
    // for the checks without being in the document.
    if (written && Contains(line, "<a href=")) converter.ConvertLine(line);
    if (written) AppendLine(out, line);
    ui.PumpEvents();
  }
  return out;
}

std::string TablePass(std::string_view text, std::string spare) {
  std::string out = Recycled(std::move(spare), text.size());
  LineReader reader(text);
  std::string_view raw;
  while (reader.Next(raw)) {
    if (!Contains(raw, "<table")) {
      AppendLine(out, raw);
      continue;
    }
    // The table is read up to its end line and then written, from the text itself.
    const size_t from = static_cast<size_t>(raw.data() - text.data());
    size_t to = text.size();
    std::string_view firstCell;
    while (reader.Next(raw)) {
      if (firstCell.empty() && Contains(raw, "<td ")) firstCell = raw;
      if (Contains(raw, "</table>")) {
        to = static_cast<size_t>(raw.data() - text.data()) + raw.size();
        break;
      }
    }
    // A table without a cell line is not shown.
    if (firstCell.empty()) continue;
    const std::string_view table = text.substr(from, to - from);
    if (HoldsPageCell(firstCell)) {
      // The blank row under a page cell's column list goes.
      std::string cleared(table);
      ReplaceAll(cleared, "<col/>\r\n<tr>\r\n<td>&#160;</td>\r\n<td>&#160;</td>\r\n</tr>", "<col/>");
      AppendWithoutLeadingSpacer(cleared, out);
    } else {
      AppendWithoutLeadingSpacer(table, out);
    }
  }
  return out;
}

std::string WithoutLeadingSpacer(std::string_view table) {
  std::string out;
  AppendWithoutLeadingSpacer(table, out);
  return out;
}

void AppendWithoutLeadingSpacer(std::string_view table, std::string& out) {
  constexpr std::string_view kSpacer = "<td>&#160;</td>";
  constexpr std::string_view kBlankEnd = "\"> </td></tr>";
  constexpr std::string_view kSpan = "<td colspan=\"";
  auto isBlankRow = [&](std::string_view line) {
    return line.starts_with("<tr") && line.ends_with("</tr>") && Contains(line, kSpan) && Contains(line, kBlankEnd);
  };
  // Every row must lead with an empty cell, or be a blank row across the table.
  bool drop = false;
  {
    LineReader reader(table);
    std::string_view line, next;
    reader.Next(line);  // the table line
    drop = reader.Next(line) && line.starts_with("<col");
    while (drop && reader.Next(line)) {
      if (line.starts_with("<tr") && line.ends_with("</tr>"))
        drop = isBlankRow(line);
      else if (line == "<tr>" || line.starts_with("<tr "))
        drop = reader.Next(next) && next == kSpacer;
    }
  }
  LineReader reader(table);
  std::string_view line;
  size_t index = 0;
  bool rowStart = false;
  while (reader.Next(line)) {
    const bool spacer = drop && ((index == 1) || (rowStart && line == kSpacer));
    rowStart = line == "<tr>" || (line.starts_with("<tr ") && !line.ends_with("</tr>"));
    ++index;
    if (spacer) continue;
    if (drop && index > 2 && isBlankRow(line)) {
      // The blank cell spans one column less.
      std::string narrowed(line);
      const size_t at = narrowed.find(kSpan) + kSpan.size();
      const size_t stop = narrowed.find('"', at);
      int span = 0;
      for (size_t k = at; k < stop && k < narrowed.size(); ++k) span = span * 10 + (narrowed[k] - '0');
      if (span > 1) narrowed.replace(at, stop - at, std::to_string(span - 1));
      AppendLine(out, narrowed);
      continue;
    }
    AppendLine(out, line);
  }
}

std::string ReadDayFirstDate(std::string_view text) {
  std::string clean(text);
  ReplaceAll(clean, "&nbsp;", " ");
  ReplaceAll(clean, "&#160;", " ");
  std::vector<std::string> parts;
  std::string part;
  for (char c : clean) {
    if (c == ' ' || c == '/' || c == '-' || c == '.' || c == ',') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  if (parts.size() != 3) return {};

  auto number = [](std::string_view digits, size_t maxLength) -> int {
    if (digits.empty() || digits.size() > maxLength) return -1;
    int value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return -1;
      value = value * 10 + (c - '0');
    }
    return value;
  };
  std::string dayText = core::LowerCase(parts[0]);
  for (std::string_view suffix : {"st", "nd", "rd", "th"})
    if (dayText.size() > 2 && dayText.ends_with(suffix)) dayText.resize(dayText.size() - 2);
  const int day = number(dayText, 2);
  int month = number(parts[1], 2);
  if (month < 0) {
    static constexpr std::array<std::string_view, 12> kMonths = {
        "january", "february", "march",     "april",   "may",      "june",
        "july",    "august",   "september", "october", "november", "december"};
    const std::string name = core::LowerCase(parts[1]);
    for (size_t m = 0; m < kMonths.size(); ++m)
      if (name.size() >= 3 && kMonths[m].starts_with(name)) month = static_cast<int>(m + 1);
  }
  int year = parts[2].size() == 2 ? number(parts[2], 2) : number(parts[2], 4);
  if (parts[2].size() == 2 && year >= 0) year += 2000;
  if (parts[2].size() != 2 && parts[2].size() != 4) year = -1;
  if (day < 1 || month < 1 || month > 12 || year < 1) return {};
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) return {};

  auto twoDigits = [](int value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
  };
  std::string year4 = std::to_string(year);
  while (year4.size() < 4) year4.insert(0, "0");
  return twoDigits(day) + "/" + twoDigits(month) + "/" + year4;
}

}  // namespace ixbrl::frs102

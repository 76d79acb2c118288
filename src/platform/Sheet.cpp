/*
 * Reads a spreadsheet workbook, a zip package of XML parts, and gives the cells of a range as
 * single-byte text. Parse loads the relationships, shared strings and cell formats first, because
 * the sheets refer to them by id or position, and then fills one sparse cell map for each
 * worksheet. CellTexts later walks such a map and turns each kind of cell into text, with the help
 * of the date styles and the date system found by Parse. What cannot be read or shown faithfully
 * ends in Damaged, which throws. XlsxSheetReader keeps nothing between calls and reads the file
 * again each time.
 */
#include "platform/Sheet.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "core/Ascii.h"
#include "core/Encoding.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/TextFile.h"

namespace platform::sheet {
namespace {

// The most one part may inflate to, 64 MiB. It also keeps a part's size within the int that
// xmlReadMemory takes.
constexpr zip_uint64_t kPartLimit = 64u << 20;
constexpr std::uint64_t kWorkbookFileLimit = 256u << 20;

// Being noreturn, it lets callers use a pointer or optional straight after the check, and lets
// Find end without a return.
[[noreturn]] void Damaged(const std::string &name, const std::string &why) {
  throw core::AppError(core::kErrDamagedFile,
                       "Damaged workbook " + name + " (" + why + ")");
}

// Discarding closes the archive without writing anything back; it is only read here.
struct ZipCloser {
  void operator()(zip_t *zip) const { zip_discard(zip); }
};
struct DocFreer {
  void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, DocFreer>;

// The part's bytes, or nothing when the package has no such part. The size
// bound is checked on what inflates, not on what the directory claims.
std::optional<std::string> ReadPart(zip_t *zip, const std::string &part,
                                    const std::string &name) {
  // Without flags the name must match exactly, letter case included.
  const zip_int64_t index = zip_name_locate(zip, part.c_str(), 0);
  if (index < 0)
    return std::nullopt;
  zip_file_t *file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
  if (!file)
    Damaged(name, "the part " + part + " cannot be opened");
  std::string data;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0)
      break;
    // Tested before the append, so data never grows past the limit. The part is closed by hand
    // because Damaged throws and no guard owns the handle.
    if (data.size() + static_cast<zip_uint64_t>(n) > kPartLimit) {
      zip_fclose(file);
      Damaged(name, "the part " + part + " is too large");
    }
    data.append(buffer, static_cast<size_t>(n));
  }
  // Reached after a failed read too, so that the handle is released before Damaged throws.
  if (zip_fclose(file) != 0)
    ok = false;
  if (!ok)
    Damaged(name, "the part " + part + " fails its check");
  return data;
}

// Well-formed XML without a DOCTYPE: entities beyond the predefined ones can
// only be declared in one, so refusing it keeps every expansion out.
XmlDoc ParseXml(const std::string &xml, const std::string &part,
                const std::string &name) {
  // The options forbid network access and keep the parser from printing its own messages; a
  // failure shows as a null document.
  XmlDoc doc(xmlReadMemory(
      xml.data(), static_cast<int>(xml.size()), part.c_str(), nullptr,
      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc || !xmlDocGetRootElement(doc.get()))
    Damaged(name, "the part " + part + " is not well-formed");
  if (doc->intSubset || doc->extSubset)
    Damaged(name, "the part " + part + " has a document type");
  return doc;
}

// The name is compared without its namespace prefix, so "x:row" matches "row" as well. The type
// test passes over the blanks and comments that stand between elements as nodes.
bool Is(const xmlNode *node, const char *localName) {
  return node && node->type == XML_ELEMENT_NODE &&
         std::strcmp(reinterpret_cast<const char *>(node->name), localName) ==
             0;
}

// Prefixes are ignored here too: the "r:id" of a sheet is found as "id". A missing attribute and
// an empty one both give an empty text; HasAttr tells them apart. The library returns a copy,
// which has to be freed.
std::string Attr(const xmlNode *node, const char *localName) {
  for (const xmlAttr *a = node->properties; a; a = a->next) {
    if (std::strcmp(reinterpret_cast<const char *>(a->name), localName) != 0)
      continue;
    xmlChar *value = xmlNodeGetContent(reinterpret_cast<const xmlNode *>(a));
    std::string text = value ? reinterpret_cast<const char *>(value) : "";
    xmlFree(value);
    return text;
  }
  return {};
}

// Needed where a missing attribute has a default but an empty one is an error, as with the "r" of
// a row or cell and the "s" of a cell.
bool HasAttr(const xmlNode *node, const char *localName) {
  for (const xmlAttr *a = node->properties; a; a = a->next)
    if (std::strcmp(reinterpret_cast<const char *>(a->name), localName) == 0)
      return true;
  return false;
}

std::string Content(const xmlNode *node) {
  xmlChar *value = xmlNodeGetContent(node);
  std::string text = value ? reinterpret_cast<const char *>(value) : "";
  xmlFree(value);
  return text;
}

// The text of a string item: its own <t>, or the <t> of each run; phonetic runs
// left out.
std::string StringItemText(const xmlNode *item) {
  std::string text;
  for (const xmlNode *c = item->children; c; c = c->next) {
    if (Is(c, "t"))
      text += Content(c);
    else if (Is(c, "r"))
      for (const xmlNode *t = c->children; t; t = t->next)
        if (Is(t, "t"))
          text += Content(t);
  }
  return text;
}

// Digits only: no sign, blank or point. Twelve digits at most keep the sum far inside a long long.
// When it answers false, out is left as it was, which lets a caller set a default beforehand.
bool ParseWhole(std::string_view text, long long &out) {
  if (text.empty() || text.size() > 12)
    return false;
  long long v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9')
      return false;
    v = v * 10 + (ch - '0');
  }
  out = v;
  return true;
}

// "B3", "$B$3" -> row 3, column 2; false past the sheet.
bool ParseCellRef(std::string_view text, int &row, int &column) {
  size_t i = 0;
  if (i < text.size() && text[i] == '$')
    ++i;
  long long col = 0;
  size_t letters = 0;
  while (i < text.size() && core::IsAsciiLetter(text[i])) {
    if (++letters > 3)
      return false;
    // Letters count in base 26 with digits 1 to 26 and no zero: "AA" is 1 * 26 + 1 = 27. Three
    // letters reach 18278 at most, so nothing overflows before the sheet's limit is tested.
    col = col * 26 +
          (core::AsciiUpper(text[i]) - 'A' + 1);
    ++i;
  }
  if (letters == 0)
    return false;
  if (i < text.size() && text[i] == '$')
    ++i;
  long long r = 0;
  if (!ParseWhole(text.substr(i), r))
    return false;
  if (r < 1 || r > kMaxSheetRows || col < 1 || col > kMaxSheetColumns)
    return false;
  // The results are set only once the whole reference has passed.
  row = static_cast<int>(r);
  column = static_cast<int>(col);
  return true;
}

// The built-in number formats that show a date or a time.
bool IsBuiltInDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// A custom format code shows a date when a date or time letter stands outside
// quoted text, escapes and bracketed sections (colours, conditions, locales).
bool IsDateFormatCode(std::string_view code) {
  bool quoted = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char ch = code[i];
    if (quoted) {
      if (ch == '"')
        quoted = false;
      continue;
    }
    // A backslash, underscore or star takes the next character with it, so the "d" in "0\d" makes
    // no date.
    if (ch == '"')
      quoted = true;
    else if (ch == '\\' || ch == '_' || ch == '*')
      ++i;
    else if (ch == '[') {
      // "[h]:mm" is a date format by its first bracketed letter. "[$-409]d/m/yyyy" is one only by
      // the "d" after the bracket, and "[Red]0.00" is none. A bracket left open ends the scan as
      // no date.
      const size_t end = code.find(']', i);
      if (end == std::string_view::npos)
        return false;
      const std::string_view inside = code.substr(i + 1, end - i - 1);
      if (!inside.empty() && std::strchr("hHmMsS", inside[0]))
        return true; // elapsed time
      i = end;
    } else if (std::strchr("dDmMyYhHsS", ch))
      return true;
  }
  return false;
}

// A cell's text as the system's own. A character text cannot hold as itself ("Ł", or
// "œ", whose byte is the currency sign's in layouts) refuses the workbook, naming the
// cell, rather than becoming "?" or a currency sign in what is transferred.
std::string CleanText(std::string_view utf8, const std::string &workbook,
                      const std::string &cell) {
  // The conversion gives nothing when a character does not fit, and fills unheld with the position
  // and character for the message.
  core::UnheldCharacter unheld;
  const std::optional<std::string> held =
      core::Utf8ToCp1252Checked(utf8, unheld);
  if (!held)
    Damaged(workbook, "character " + std::to_string(unheld.position) +
                          " of the cell " + cell + " is " +
                          core::UnheldCharacterText(unheld));
  const std::string &text = *held;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    // Only the CR of a pair is dropped, as its LF becomes the blank. "a\r\nb|c" comes out as "a b
    // c".
    if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      continue; // CR LF: one blank
    out += (ch == '\r' || ch == '\n' || ch == '|') ? ' ' : ch;
  }
  return out;
}

// kUnsaved: a formula whose value the workbook does not hold (a program that
// writes formulas and leaves their values to the spreadsheet to work out).
enum class CellKind { kNumber, kText, kBoolean, kError, kUnsaved };

// Number serves numbers and booleans (1 or 0), and Text serves texts and error codes; an unsaved
// formula uses neither. Style is a position in Impl::DateStyles, 0 when the cell names none.
struct Cell {
  CellKind Kind = CellKind::kText;
  double Number = 0;
  std::string Text; // UTF-8
  int Style = 0;
};

// Sparse: cells without content have no entry. The pair sorts by row and then column, and the
// search in CellTexts depends on that order.
struct Worksheet {
  std::string Name;
  std::map<std::pair<int, int>, Cell> Cells; // (row, column)
};

// True for the characters a sheet name may hold and still be written without quotes.
bool IsQuotedNameChar(char ch) {
  return core::IsAsciiLetterOrDigit(ch) || ch == '_';
}

// Counts from 1 March of year 0, so that a leap day falls at the end of a year, and in eras of 400
// years, which are 146097 days each. For day 0, z becomes 719468: era 4, year 369 of it, day 306
// of that year, month 10 after March, hence 1 January 1970.
void CivilFromDays(long long z, int &y, int &m, int &d) {
  // Days since 1970-01-01 to the proleptic Gregorian date.
  z += 719468;
  // Division drops the fraction towards zero, so a negative z is moved down first to land in the
  // era before.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are numbered from March as 0, and (153 * mp + 2) / 5 is the number of days before month
  // mp.
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close a year that began in March, so they belong to the next calendar
  // year.
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

} // namespace

// Takes a cell or two corners, with or without a sheet name before "!". Nothing is returned for a
// text that does not fit; the sheet's existence is checked later, by Workbook::Impl::Find.
std::optional<CellRange> ParseRange(std::string_view text) {
  CellRange range;
  // The last "!" divides, since a quoted sheet name may contain one and a cell reference cannot.
  const size_t bang = text.rfind('!');
  if (bang != std::string_view::npos) {
    std::string_view sheet = text.substr(0, bang);
    if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') {
      sheet = sheet.substr(1, sheet.size() - 2);
      // Within quotes an apostrophe is written twice: 'It''s' names the sheet It's. A lone one
      // makes the range unreadable.
      for (size_t i = 0; i < sheet.size(); ++i) {
        if (sheet[i] == '\'') {
          if (i + 1 >= sheet.size() || sheet[i + 1] != '\'')
            return std::nullopt;
          ++i;
        }
        range.Sheet += sheet[i];
      }
    } else {
      for (char ch : sheet)
        if (ch == '\'' || ch == ' ')
          return std::nullopt;
      range.Sheet = std::string(sheet);
    }
    if (range.Sheet.empty())
      return std::nullopt;
    text = text.substr(bang + 1);
  }
  const size_t colon = text.find(':');
  // Without a colon, first is the whole text and last repeats it, so "B3" is a range of one cell.
  const std::string_view first = text.substr(0, colon);
  const std::string_view last =
      colon == std::string_view::npos ? first : text.substr(colon + 1);
  int r1, c1, r2, c2;
  if (!ParseCellRef(first, r1, c1) || !ParseCellRef(last, r2, c2))
    return std::nullopt;
  // The corners may come in either order: "B3:A1" gives rows 1 to 3 and columns 1 to 2.
  range.FirstRow = std::min(r1, r2);
  range.LastRow = std::max(r1, r2);
  range.FirstColumn = std::min(c1, c2);
  range.LastColumn = std::max(c1, c2);
  return range;
}

std::string ColumnLetters(int column) {
  std::string letters;
  while (column > 0) {
    // There is no zero digit, so one is taken off before each division. 28 becomes 27, giving "B"
    // and 1; 1 becomes 0, giving "A": "AB". A column of 0 or less gives an empty text.
    --column;
    letters.insert(letters.begin(), static_cast<char>('A' + column % 26));
    column /= 26;
  }
  return letters;
}

// Writes what ParseRange reads back. A name with anything but ASCII letters, digits and
// underscores is quoted and its apostrophes doubled. Both corners are written even for one cell,
// as "A1:A1".
std::string RangeText(const CellRange &range) {
  std::string text;
  if (!range.Sheet.empty()) {
    bool plain = true;
    for (char ch : range.Sheet)
      plain = plain && IsQuotedNameChar(ch);
    if (plain)
      text = range.Sheet;
    else {
      text = "'";
      for (char ch : range.Sheet)
        text += ch == '\'' ? std::string("''") : std::string(1, ch);
      text += "'";
    }
    text += "!";
  }
  text += ColumnLetters(range.FirstColumn) + std::to_string(range.FirstRow) +
          ":" + ColumnLetters(range.LastColumn) + std::to_string(range.LastRow);
  return text;
}

std::string NumberText(double value) {
  // Minus zero also ends here, so "-0" is never written.
  if (value == 0 || !std::isfinite(value)) return "0";
  // Rounded to 15 significant digits and written out in full, never in exponent form:
  // a reader of the text takes the digits before an "e" as the whole number.
  // The digits come from std::to_chars, never from printf, whose point follows the
  // desktop's locale ("5,00000000000000e+02" under de_DE).
  char buffer[64];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
  // The digits are collected without their point: 500.25 gives "500250000000000" and exponent 2.
  // With the closing zeros stripped, "50025" is left to be placed by the exponent.
  std::string digits;
  const char* p = buffer;
  for (; p != r.ptr && *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  int exponent = 0;
  if (p != r.ptr) {
    const char* from = p + 1;
    // std::from_chars takes a minus sign but refuses a plus.
    if (from != r.ptr && *from == '+') ++from;
    std::from_chars(from, r.ptr, exponent);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text;
  // Three placements of the point. 0.0015 has digits "15" and exponent -3, so two zeros go before
  // them. 500 has "5" and exponent 2, so two zeros follow. 500.25 is cut after its third digit.
  if (exponent < 0) {
    text = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
    text = digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
  } else {
    text = digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + digits.substr(static_cast<size_t>(exponent) + 1);
  }
  return value < 0 ? "-" + text : text;
}

std::string DateText(double serial, bool date1904) {
  // Rounded to whole seconds before the day is split off, so a value a hair below midnight moves
  // to the next day instead of showing 24:00:00. Serial 1.9999999 rounds to 172800 seconds, which
  // is day 2 exactly.
  long long seconds = std::llround(serial * 86400.0);
  // Rounds towards the earlier day for negative serials too, which keeps time between 0 and 86399.
  long long days =
      seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const long long time = seconds - days * 86400;
  int y, m, d;
  if (date1904) {
    CivilFromDays(days - 24107, y, m, d); // 1904-01-01 is day 0
  } else if (days == 60) {
    // The 1900 system counts a 29 February 1900 that never was; it is shown as
    // the workbook shows it and is no date to a date reader.
    y = 1900, m = 2, d = 29;
  } else {
    // Serial 1 is 1 January 1900; from serial 61 on the false day is taken out.
    CivilFromDays(days - (days < 60 ? 25568 : 25569), y, m, d);
  }
  char buffer[64];
  // The order is day, month, year whatever the cell's own format says; that format decides only
  // whether a date is shown.
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", d, m, y);
  std::string text = buffer;
  // Midnight is left out: in the 1900 system 45292 gives "01/01/2024" and 45292.5 gives
  // "01/01/2024 12:00:00".
  if (time != 0) {
    std::snprintf(buffer, sizeof buffer, " %02lld:%02lld:%02lld", time / 3600,
                  time / 60 % 60, time % 60);
    text += buffer;
  }
  return text;
}

// What Parse gathers and the other methods read. Name appears only in error messages. DateStyles
// has one entry for each cell format, in the order of the styles part, and is empty when that part
// is missing.
struct Workbook::Impl {
  std::string Name;
  bool Date1904 = false;
  std::vector<Worksheet> Sheets;
  std::vector<bool> DateStyles; // per cell format index

  // An empty name means the first worksheet read. The comparison heeds letter case, and a name not
  // found throws.
  const Worksheet &Find(const std::string &sheet) const {
    if (sheet.empty()) {
      if (Sheets.empty())
        Damaged(Name, "no worksheet");
      return Sheets.front();
    }
    // The name as UsedRange gives it (UTF-8) or as a range text has it (single-byte
    // text), compared as UTF-8: a name the single-byte text could only give with
    // "?" in it is never found through those "?".
    const std::string wanted = core::Cp1252ToUtf8(sheet);
    for (const Worksheet &w : Sheets)
      if (w.Name == sheet || w.Name == wanted)
        return w;
    Damaged(Name, "no worksheet named " + sheet);
  }
};

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::Workbook(Workbook &&) noexcept = default;
Workbook &Workbook::operator=(Workbook &&) noexcept = default;
// Defaulted here rather than in the class, because deleting through the unique_ptr needs the
// complete Impl.
Workbook::~Workbook() = default;

Workbook Workbook::Read(const std::string &path) {
  // The path doubles as the name shown in error messages.
  return Parse(core::ReadWholeFile(path, kWorkbookFileLimit), path);
}

namespace {

// A number cell's value as the workbook writes it ("500", "500.25", "1.5E-3"), read
// the same whatever the desktop's locale. False when the text is no finite number.
bool ReadCellNumber(std::string_view value, double& number) {
  while (!value.empty() && core::IsAsciiSpace(value.front())) value.remove_prefix(1);
  // std::from_chars refuses a leading plus, so it is taken off first.
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  if (value.empty()) return false;
  const char* last = value.data() + value.size();
  const std::from_chars_result r = std::from_chars(value.data(), last, number);
  // The whole text must be used up: "12abc" stops early and is refused.
  if (r.ptr != last || r.ec == std::errc::invalid_argument) return false;
  // Too large for a double it is an infinity, too small a zero, as the reading gives it.
  if (r.ec == std::errc::result_out_of_range) number = core::Val(value);
  // std::from_chars also accepts "inf" and "nan", which are turned away here.
  return std::isfinite(number);
}

// "worksheets/sheet1.xml" beside xl/workbook.xml, or an absolute "/xl/..."
// target.
std::optional<std::string> ResolveTarget(const std::string &target) {
  // A target with ".." is not resolved; Parse skips such a relationship.
  if (target.empty() || target.find("..") != std::string::npos)
    return std::nullopt;
  // Names inside the package carry no leading slash.
  if (target.front() == '/')
    return target.substr(1);
  return "xl/" + target;
}

// Fills the sheet's cells from its sheetData element. Rows and cells may leave out their
// reference, in which case they follow the one before; those that give one set the count anew.
void ReadSheetData(const xmlNode *root, Worksheet &sheet,
                   const std::vector<std::string> &shared,
                   const std::string &name) {
  const xmlNode *data = nullptr;
  for (const xmlNode *c = root->children; c; c = c->next)
    if (Is(c, "sheetData"))
      data = c;
  if (!data)
    return;
  long long rowNo = 0;
  for (const xmlNode *row = data->children; row; row = row->next) {
    if (!Is(row, "row"))
      continue;
    // A row without a number comes after the last: behind row 5 it is row 6.
    if (HasAttr(row, "r")) {
      if (!ParseWhole(Attr(row, "r"), rowNo) || rowNo < 1 ||
          rowNo > kMaxSheetRows)
        Damaged(name, "a row past the sheet");
    } else if (++rowNo > kMaxSheetRows) {
      Damaged(name, "a row past the sheet");
    }
    // Starts at 0 in each row, so a first cell without a reference is in column 1, and one behind
    // D3 is E3.
    int columnNo = 0;
    for (const xmlNode *c = row->children; c; c = c->next) {
      if (!Is(c, "c"))
        continue;
      if (HasAttr(c, "r")) {
        int r;
        // The column goes straight into columnNo, so later cells without a reference count on from
        // it. The row must agree with the row element.
        if (!ParseCellRef(Attr(c, "r"), r, columnNo) || r != rowNo)
          Damaged(name, "a cell reference out of place");
      } else if (++columnNo > kMaxSheetColumns) {
        Damaged(name, "a cell past the sheet");
      }
      Cell cell;
      long long style = 0;
      // No "s" means style 0. The bound is tested before the number is narrowed to an int.
      if (HasAttr(c, "s") &&
          (!ParseWhole(Attr(c, "s"), style) || style > 65535))
        Damaged(name, "a bad cell style");
      cell.Style = static_cast<int>(style);
      const std::string type = Attr(c, "t");
      const xmlNode *v = nullptr;
      const xmlNode *is = nullptr;
      const xmlNode *f = nullptr;
      for (const xmlNode *k = c->children; k; k = k->next) {
        if (Is(k, "v"))
          v = k;
        if (Is(k, "is"))
          is = k;
        if (Is(k, "f"))
          f = k;
      }
      // An inline string has its text in "is" rather than "v"; without that element the cell
      // counts as empty.
      if (type == "inlineStr") {
        if (!is)
          continue;
        cell.Kind = CellKind::kText;
        cell.Text = StringItemText(is);
      } else if (!v && f) {
        // Stored instead of skipped, so that CellTexts can refuse the cell; if it were left out it
        // would read as empty.
        cell.Kind = CellKind::kUnsaved;
      } else {
        if (!v)
          continue; // a formatted cell without a value is empty
        const std::string value = Content(v);
        if (type == "s") {
          long long index;
          // Only the upper end needs a test, since ParseWhole accepts no minus sign.
          if (!ParseWhole(value, index) ||
              index >= static_cast<long long>(shared.size()))
            Damaged(name, "a shared-string index past the table");
          cell.Kind = CellKind::kText;
          cell.Text = shared[static_cast<size_t>(index)];
        } else if (type == "str" || type == "d") {
          // The text result of a formula and a date written as text are both kept as they stand.
          cell.Kind = CellKind::kText;
          cell.Text = value;
        } else if (type == "b") {
          cell.Kind = CellKind::kBoolean;
          cell.Number = value == "1" ? 1 : 0;
        } else if (type == "e") {
          cell.Kind = CellKind::kError;
          cell.Text = value;
        } else if (type.empty() || type == "n") {
          cell.Kind = CellKind::kNumber;
          if (!ReadCellNumber(value, cell.Number))
            Damaged(name, "the cell " + ColumnLetters(columnNo) +
                              std::to_string(rowNo) +
                              " holds a number that is none");
        } else {
          Damaged(name, "the cell " + ColumnLetters(columnNo) +
                            std::to_string(rowNo) + " is of an unknown type");
        }
      }
      // A cell given twice keeps its later content.
      sheet.Cells[{static_cast<int>(rowNo), columnNo}] = std::move(cell);
    }
  }
}

} // namespace

Workbook Workbook::Parse(const std::string &bytes, const std::string &name) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller. The archive reads from bytes itself, which outlives
  // it because zip is local to this call.
  zip_source_t *source =
      zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source)
    Damaged(name, "no memory");
  std::unique_ptr<zip_t, ZipCloser> zip(
      zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  zip_error_fini(&error);
  if (!zip) {
    // An opened archive takes over the source, but after a failed opening it still belongs to this
    // code and must be freed here.
    zip_source_free(source);
    Damaged(name, "not a workbook");
  }
  auto impl = std::make_unique<Impl>();
  impl->Name = name;

  const auto workbookXml = ReadPart(zip.get(), "xl/workbook.xml", name);
  // This part is required. The relationships, shared strings and styles may be missing, and then
  // their defaults hold.
  if (!workbookXml)
    Damaged(name, "no workbook part");
  const XmlDoc workbook = ParseXml(*workbookXml, "xl/workbook.xml", name);

  std::map<std::string, std::string> targets; // relationship id -> part
  // The usual places, used unless a relationship names others.
  std::string sharedPart = "xl/sharedStrings.xml", stylesPart = "xl/styles.xml";
  if (const auto relsXml =
          ReadPart(zip.get(), "xl/_rels/workbook.xml.rels", name)) {
    const XmlDoc rels = ParseXml(*relsXml, "xl/_rels/workbook.xml.rels", name);
    for (const xmlNode *r = xmlDocGetRootElement(rels.get())->children; r;
         r = r->next) {
      if (!Is(r, "Relationship"))
        continue;
      const auto target = ResolveTarget(Attr(r, "Target"));
      if (!target)
        continue;
      const std::string type = Attr(r, "Type");
      targets[Attr(r, "Id")] = *target;
      // Only the end of the type is compared, so the namespace before it does not matter.
      if (type.ends_with("/sharedStrings"))
        sharedPart = *target;
      if (type.ends_with("/styles"))
        stylesPart = *target;
    }
  }

  // Cells point into this table by position, so each "si" adds an entry, even one without text.
  std::vector<std::string> shared;
  if (const auto xml = ReadPart(zip.get(), sharedPart, name)) {
    const XmlDoc doc = ParseXml(*xml, sharedPart, name);
    for (const xmlNode *si = xmlDocGetRootElement(doc.get())->children; si;
         si = si->next)
      if (Is(si, "si"))
        shared.push_back(StringItemText(si));
  }

  if (const auto xml = ReadPart(zip.get(), stylesPart, name)) {
    const XmlDoc doc = ParseXml(*xml, stylesPart, name);
    // Number format id to whether it shows a date. It is filled in a pass of its own, so the cell
    // formats below find it complete.
    std::map<long long, bool> custom;
    const xmlNode *root = xmlDocGetRootElement(doc.get());
    for (const xmlNode *c = root->children; c; c = c->next) {
      if (Is(c, "numFmts"))
        for (const xmlNode *f = c->children; f; f = f->next) {
          long long id;
          if (Is(f, "numFmt") && ParseWhole(Attr(f, "numFmtId"), id))
            custom[id] = IsDateFormatCode(Attr(f, "formatCode"));
        }
    }
    for (const xmlNode *c = root->children; c; c = c->next) {
      if (!Is(c, "cellXfs"))
        continue;
      for (const xmlNode *xf = c->children; xf; xf = xf->next) {
        if (!Is(xf, "xf"))
          continue;
        long long id = 0;
        // An id that cannot be read leaves 0, which is no date format unless the workbook defines
        // it as one.
        ParseWhole(Attr(xf, "numFmtId"), id);
        const auto it = custom.find(id);
        // One entry for each "xf", since a cell's style is a position in this list. The workbook's
        // own definition of an id goes before the built-in meaning.
        impl->DateStyles.push_back(
            it != custom.end() ? it->second
                               : IsBuiltInDateFormat(static_cast<int>(id)));
      }
    }
  }

  for (const xmlNode *c = xmlDocGetRootElement(workbook.get())->children; c;
       c = c->next) {
    if (Is(c, "workbookPr")) {
      // Without this mark the workbook counts its days by the 1900 system.
      const std::string d = Attr(c, "date1904");
      impl->Date1904 = d == "1" || d == "true";
    }
    if (!Is(c, "sheets"))
      continue;
    for (const xmlNode *s = c->children; s; s = s->next) {
      if (!Is(s, "sheet"))
        continue;
      const auto target = targets.find(Attr(s, "id"));
      if (target == targets.end())
        continue; // a chart sheet or a broken link: no cells
      // The link exists at this point, so a missing part is damage, unlike the missing link above.
      const auto xml = ReadPart(zip.get(), target->second, name);
      if (!xml)
        Damaged(name, "no part for the sheet " + Attr(s, "name"));
      const XmlDoc doc = ParseXml(*xml, target->second, name);
      Worksheet sheet;
      sheet.Name = Attr(s, "name");
      ReadSheetData(xmlDocGetRootElement(doc.get()), sheet, shared, name);
      impl->Sheets.push_back(std::move(sheet));
    }
  }
  // Also reached when sheets were listed but none had a link to a part.
  if (impl->Sheets.empty())
    Damaged(name, "no worksheet");
  return Workbook(std::move(impl));
}

std::vector<std::string> Workbook::SheetNames() const {
  std::vector<std::string> names;
  for (const Worksheet &w : impl_->Sheets)
    names.push_back(w.Name);
  return names;
}

// The smallest rectangle around the cells with content. Error cells and unsaved formulas count,
// though CellTexts will refuse them; empty texts do not. A sheet without content gives its name
// with the default bounds of CellRange.
CellRange Workbook::UsedRange(const std::string &sheet) const {
  const Worksheet &w = impl_->Find(sheet);
  CellRange range;
  range.Sheet = w.Name;
  bool any = false;
  for (const auto &[at, cell] : w.Cells) {
    if (cell.Kind == CellKind::kText && cell.Text.empty())
      continue;
    // The first cell sets all four bounds, so the defaults of CellRange do not take part in the
    // comparisons.
    if (!any) {
      range.FirstRow = range.LastRow = at.first;
      range.FirstColumn = range.LastColumn = at.second;
      any = true;
    }
    range.FirstRow = std::min(range.FirstRow, at.first);
    range.LastRow = std::max(range.LastRow, at.first);
    range.FirstColumn = std::min(range.FirstColumn, at.second);
    range.LastColumn = std::max(range.LastColumn, at.second);
  }
  if (!any)
    return CellRange{w.Name};
  return range;
}

std::vector<std::vector<std::string>>
Workbook::CellTexts(const CellRange &range) const {
  const Worksheet &w = impl_->Find(range.Sheet);
  if (range.FirstRow < 1 || range.FirstColumn < 1 ||
      range.LastRow > kMaxSheetRows || range.LastColumn > kMaxSheetColumns)
    Damaged(impl_->Name, "the range lies past the sheet");
  // Tested before the table is allocated, with the product worked out in 64 bits so that it cannot
  // overflow an int.
  if (range.Rows() > kMaxRangeRows || range.Columns() > kMaxRangeColumns ||
      static_cast<std::int64_t>(range.Rows()) * range.Columns() >
          kMaxRangeCells)
    Damaged(impl_->Name, "the range is too large");
  // Places start as empty texts, so cells absent from the map need no further handling.
  std::vector<std::vector<std::string>> rows(
      static_cast<size_t>(range.Rows()),
      std::vector<std::string>(static_cast<size_t>(range.Columns())));
  for (int row = range.FirstRow; row <= range.LastRow; ++row) {
    // Jumps to the row's first stored cell at or after the first column and stops past the last
    // one. For B2:D3, row 2 starts at (2, 2) and ends after column 4. Gaps cost nothing.
    for (auto it = w.Cells.lower_bound({row, range.FirstColumn});
         it != w.Cells.end() && it->first.first == row &&
         it->first.second <= range.LastColumn;
         ++it) {
      const Cell &cell = it->second;
      std::string text;
      switch (cell.Kind) {
      case CellKind::kText:
        text = cell.Text;
        break;
      case CellKind::kBoolean:
        text = cell.Number != 0 ? "True" : "False";
        break;
      case CellKind::kError:
        // An error value stops the transfer only when it lies within the range asked for.
        Damaged(impl_->Name, "the cell " + ColumnLetters(it->first.second) +
                                 std::to_string(it->first.first) + " holds " +
                                 cell.Text +
                                 ", which cannot be turned into text");
      case CellKind::kUnsaved:
        Damaged(impl_->Name,
                "the cell " + ColumnLetters(it->first.second) +
                    std::to_string(it->first.first) +
                    " holds a formula saved without its value; open the "
                    "workbook in a spreadsheet program and save it, so that "
                    "its values are saved too");
      case CellKind::kNumber: {
        // A style beyond the table, as when the workbook has no styles part, counts as no date.
        const bool isDate =
            cell.Style >= 0 &&
            static_cast<size_t>(cell.Style) < impl_->DateStyles.size() &&
            impl_->DateStyles[static_cast<size_t>(cell.Style)];
        // In the 1900 system 2958465 is 31/12/9999, the last day with a four-digit year. A date
        // cell outside these bounds is shown as a plain number.
        text = isDate && cell.Number >= 0 && cell.Number < 2958466
                   ? DateText(cell.Number, impl_->Date1904)
                   : NumberText(cell.Number);
        break;
      }
      }
      // Positions count from the range's own corner: in B2:D4 the cell B3 goes to row 1, column 0.
      rows[static_cast<size_t>(row - range.FirstRow)]
          [static_cast<size_t>(it->first.second - range.FirstColumn)] =
              CleanText(text, impl_->Name,
                        ColumnLetters(it->first.second) +
                            std::to_string(it->first.first));
    }
  }
  return rows;
}

std::string XlsxSheetReader::DefaultRange(const std::string &path) {
  CellRange range = Workbook::Read(path).UsedRange();
  // The first worksheet is the one a range without a sheet name reads: a name the
  // single-byte text cannot give exactly is left out rather than given with "?".
  range.Sheet = core::Utf8ToCp1252Exactly(range.Sheet).value_or("");
  // With an empty sheet name the text has no "!" part, and Cells then reads the first worksheet.
  return RangeText(range);
}

std::vector<std::vector<std::string>>
XlsxSheetReader::Cells(const std::string &path, const std::string &rangeText) {
  // The range is parsed before the file is opened, so an unreadable one is reported without
  // loading the workbook.
  const auto range = ParseRange(rangeText);
  if (!range)
    throw core::AppError(core::kErrDamagedFile,
                         "The range " + rangeText + " cannot be read");
  return Workbook::Read(path).CellTexts(*range);
}

} // namespace platform::sheet

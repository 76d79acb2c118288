// The workbook reader on workbooks packed in the test from hand-written XML parts: cell
// texts of every kind, the two date systems, ranges, and damaged workbooks refused with
// a message and without a crash.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/Error.h"
#include "platform/Sheet.h"
#include "support/BankWorkbook.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

namespace platform::sheet {
namespace {

using Parts = std::map<std::string, std::string>;

// Packs the parts as stored zip entries.
std::string Pack(const Parts& parts) { return testsupport::PackedZip(parts); }

// Begins with a space so that it can be appended straight after an element name. It declares the r
// prefix as well, without which the r:id attributes of the sheet elements would make the workbook
// part ill-formed for a namespace-aware parser.
const char* kNs = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
                  R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

// Names two worksheets whose r:id values lead through kRels to their parts, so the ids here and
// there must agree. The workbookPr element is left out altogether unless 1904 dates are asked for,
// which makes the default case also cover a workbook that says nothing of its date system.
std::string WorkbookXml(bool date1904 = false) {
  return std::string("<?xml version=\"1.0\"?><workbook") + kNs + ">" +
         (date1904 ? "<workbookPr date1904=\"1\"/>" : "") +
         "<sheets><sheet name=\"Bank\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"My sheet\" sheetId=\"2\" "
         "r:id=\"rId2\"/></sheets></workbook>";
}

// The two worksheet targets are written differently on purpose: rId1 relative to the folder of the
// workbook part, rId2 as an absolute path with a leading slash. Both must end at a part under
// xl/worksheets, so reading "My sheet" checks the absolute form.
const char* kRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"/xl/worksheets/sheet2.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

// Style 0 general, 1 the built-in short date, 2 a custom date-time, 3 a custom money
// format whose quoted text holds date letters.
const char* kStyles =
    "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\\ hh:mm\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00&quot; days&quot;\"/></numFmts>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
    "</cellXfs></styleSheet>";

// Cells of type "s" point here by zero-based position: 0 is "Rent", 1 is a string split into two
// runs, 2 is "a|b". Adding a fourth entry would make index 3 valid and spoil the damage test that
// uses it as the first index past the table.
const char* kShared =
    "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<si><t>Rent</t></si><si><r><t>Caf</t></r><r><t>\xC3\xA9 bill</t></r></si><si><t>a|b</t></si></sst>";

// The rows go in as raw XML, neither escaped nor checked, which lets a damage test hand over
// unclosed tags and get an ill-formed part.
std::string SheetXml(const std::string& rows) {
  return std::string("<?xml version=\"1.0\"?><worksheet") + kNs + "><sheetData>" + rows + "</sheetData></worksheet>";
}

// A complete workbook with only the rows of the first sheet left open. The map is keyed by part
// path, so a test can take the result and erase or overwrite one part to damage it while the rest
// stays sound. The second sheet holds 7 in C2 and nothing else.
Parts Workbook1(const std::string& rows, bool date1904 = false) {
  return {{"xl/workbook.xml", WorkbookXml(date1904)},
          {"xl/_rels/workbook.xml.rels", kRels},
          {"xl/styles.xml", kStyles},
          {"xl/sharedStrings.xml", kShared},
          {"xl/worksheets/sheet1.xml", SheetXml(rows)},
          {"xl/worksheets/sheet2.xml", SheetXml("<row r=\"2\"><c r=\"C2\"><v>7</v></c></row>")}};
}

// The text of the single cell A1 written as `cell`.
std::string OneCell(const std::string& cell, bool date1904 = false) {
  // Parse and CellTexts both run, so a failure in either reaches the caller as an exception. The
  // range is a constant known to parse, hence the unchecked dereference, and the grid that comes
  // back is one row of one text.
  const Workbook book = Workbook::Parse(Pack(Workbook1("<row r=\"1\">" + cell + "</row>", date1904)), "t.xlsx");
  return book.CellTexts(*ParseRange("A1:A1"))[0][0];
}

// Numbers are given to 15 significant digits: 123456789012345678 becomes 123456789012346 and three
// zeros, and 0.30000000000000004 becomes 0.3. The date systems lie 1462 days apart, so 45382 in
// the one and 43920 in the other are both 31/03/2024. A fraction is the part of a day: .75 is
// 18:00:00, while .99999999 is under a millisecond short of midnight, so it rounds to the next day
// and its time is dropped.
TEST(SheetCells, EveryKindOfCellGivesItsUkText) {
  const struct {
    // The s attribute is a zero-based position in the cellXfs of kStyles, so reordering those
    // entries changes which rows of this table are dates.
    const char* cell;
    bool date1904;
    const char* text;
  } cases[] = {
      {"<c r=\"A1\"><v>1234.5</v></c>", false, "1234.5"},
      {"<c r=\"A1\"><v>0.30000000000000004</v></c>", false, "0.3"},
      {"<c r=\"A1\"><v>-30</v></c>", false, "-30"},
      {"<c r=\"A1\"><v>1E-5</v></c>", false, "0.00001"},
      {"<c r=\"A1\"><v>1E+20</v></c>", false, "100000000000000000000"},
      {"<c r=\"A1\"><v>-0.125</v></c>", false, "-0.125"},
      {"<c r=\"A1\"><v>123456789012345678</v></c>", false, "123456789012346000"},
      {"<c r=\"A1\" s=\"3\"><v>2.5</v></c>", false, "2.5"},  // date letters only in quoted text
      {"<c r=\"A1\" s=\"1\"><v>45382</v></c>", false, "31/03/2024"},
      {"<c r=\"A1\" s=\"1\"><v>43920</v></c>", true, "31/03/2024"},
      {"<c r=\"A1\" s=\"1\"><v>1</v></c>", false, "01/01/1900"},
      {"<c r=\"A1\" s=\"1\"><v>59</v></c>", false, "28/02/1900"},
      {"<c r=\"A1\" s=\"1\"><v>60</v></c>", false, "29/02/1900"},  // the day that never was
      {"<c r=\"A1\" s=\"1\"><v>61</v></c>", false, "01/03/1900"},
      {"<c r=\"A1\" s=\"1\"><v>0</v></c>", true, "01/01/1904"},
      {"<c r=\"A1\" s=\"2\"><v>45382.75</v></c>", false, "31/03/2024 18:00:00"},
      {"<c r=\"A1\" s=\"2\"><v>45382.99999999</v></c>", false, "01/04/2024"},  // rounds to midnight
      {"<c r=\"A1\" t=\"b\"><v>1</v></c>", false, "True"},
      {"<c r=\"A1\" t=\"b\"><v>0</v></c>", false, "False"},
      {"<c r=\"A1\" t=\"s\"><v>0</v></c>", false, "Rent"},
      {"<c r=\"A1\" t=\"s\"><v>1</v></c>", false, "Caf\xE9 bill"},  // runs joined, single-byte text
      {"<c r=\"A1\" t=\"s\"><v>2</v></c>", false, "a b"},
      {"<c r=\"A1\" t=\"inlineStr\"><is><t>Inline</t></is></c>", false, "Inline"},
      {"<c r=\"A1\" t=\"str\"><f>B1&amp;C1</f><v>Cached</v></c>", false, "Cached"},
      {"<c r=\"A1\"><f>1+1</f><v>2</v></c>", false, "2"},
      {"<c r=\"A1\" t=\"inlineStr\"><is><t>two\r\nlines\nand\rmore</t></is></c>", false, "two lines and more"},
      {"<c r=\"A1\" s=\"1\"/>", false, ""},
  };
  // The cell XML is the failure message, since the loop would otherwise not tell which row of the
  // table went wrong.
  for (const auto& c : cases) EXPECT_EQ(OneCell(c.cell, c.date1904), c.text) << c.cell;
}

// Numbers are read and written in the workbook's own form whatever the desktop's locale
// (a decimal comma under de_DE), never "5,0" for 500 nor a refusal of 500.25.
TEST(SheetCells, NumbersKeepTheirFormUnderADecimalCommaLocale) {
  // Whole numbers, fractions, negatives and exponents are all here, because a locale can upset
  // both the reading of the stored text and the writing of the result.
  const struct {
    const char* value;
    const char* text;
  } cases[] = {{"500", "500"}, {"12", "12"}, {"30", "30"}, {"-20", "-20"}, {"-482", "-482"},
               {"500.25", "500.25"}, {"-0.125", "-0.125"}, {"1E-5", "0.00001"}, {"1.5E+3", "1500"}};
  for (const char* name : {"de_DE.UTF-8", "tr_TR.UTF-8"}) {
    // Declared inside the loop so that each locale lasts for one pass and is gone before the next
    // is set.
    testsupport::ScopedLocale locale(name);
    // The skip returns from the whole test, so if the first locale is not installed the second is
    // not tried either.
    if (!locale.ok) GTEST_SKIP() << locale.why();
    for (const auto& c : cases)
      EXPECT_EQ(OneCell(std::string("<c r=\"A1\"><v>") + c.value + "</v></c>"), c.text) << name << " " << c.value;
    // Calls the number writer directly with a double, so that the writing is checked apart from
    // the reading of a stored value.
    EXPECT_EQ(NumberText(1234.5), "1234.5") << name;
  }
}

// The second row has no number and its cells no references, so they count on from what came
// before: the row after 2 is 3, and its cells are A3 and B3. Rows 4 and 5 are not written at all
// and must still appear as blank rows.
TEST(SheetCells, ARangeFillsSparseRowsAndCellsWithoutReferences) {
  const Workbook book = Workbook::Parse(
      Pack(Workbook1("<row r=\"2\"><c r=\"B2\"><v>1</v></c><c r=\"D2\"><v>2</v></c></row>"
                     "<row><c><v>3</v></c><c><v>4</v></c></row>"
                     "<row r=\"6\"><c r=\"C6\" t=\"inlineStr\"><is><t>end</t></is></c></row>")),
      "t.xlsx");
  // With no sheet name given, the first worksheet is measured. Column A comes from the 3 in A3,
  // column D from D2, and the rows run from 2 to 6, so no single row of the sheet spans the whole
  // range.
  EXPECT_EQ(RangeText(book.UsedRange()), "Bank!A2:D6");
  // The range starts at column B, so the 3 in A3 falls outside it and the second row begins with
  // the 4 of B3. Every row is filled to the full three columns, with empty texts for cells the
  // sheet lacks.
  const std::vector<std::vector<std::string>> want = {
      {"1", "", "2"}, {"4", "", ""}, {"", "", ""}, {"", "", ""}, {"", "end", ""}};
  EXPECT_EQ(book.CellTexts(*ParseRange("B2:D6")), want);
  // Cell letters are accepted in lower case, and the quotes are needed for a sheet name with a
  // space. The next check shows the range written back with the quotes kept and the letters in
  // capitals.
  EXPECT_EQ(book.CellTexts(*ParseRange("'My sheet'!c2:c2"))[0][0], "7");
  EXPECT_EQ(RangeText(book.UsedRange("My sheet")), "'My sheet'!C2:C2");
}

// A CellRange lists the sheet, first row, first column, last row and last column, all counted from
// 1. AA is 26 + 1 = 27, and XFD is 24 * 676 + 6 * 26 + 4 = 16384, the last column, so XFE is
// refused, as is row 1048577. Corners given in reverse are put in order, a single cell becomes a
// range of one, and a sheet name with a space needs quotes.
TEST(SheetRanges, TextsReadAndWritten) {
  const struct {
    const char* text;
    std::optional<CellRange> range;
  } cases[] = {
      {"A1:F25", CellRange{"", 1, 1, 25, 6}},
      {"f25:a1", CellRange{"", 1, 1, 25, 6}},
      {"$B$3", CellRange{"", 3, 2, 3, 2}},
      {"Data!AA10:AB11", CellRange{"Data", 10, 27, 11, 28}},
      {"'Bob''s sheet'!A1:B2", CellRange{"Bob's sheet", 1, 1, 2, 2}},
      {"XFD1048576:XFD1048576", CellRange{"", 1048576, 16384, 1048576, 16384}},
      {"A1:XFE2", std::nullopt},
      {"A0:B2", std::nullopt},
      {"A1:B1048577", std::nullopt},
      {"My sheet!A1:B2", std::nullopt},
      {"'Open!A1:B2", std::nullopt},
      {"A1:B", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRange(c.text), c.range) << c.text;
  // The way back from the parsed form: the apostrophe inside the name is doubled again, so that
  // the text could be parsed to the same range.
  EXPECT_EQ(RangeText(CellRange{"Bob's sheet", 1, 1, 2, 2}), "'Bob''s sheet'!A1:B2");
}

// Passes if the bytes are refused either on parsing or on reading the range, as some damage only
// shows once its cell is asked for. The range must itself be well formed, since its parse result
// is dereferenced unchecked. An exception of another type is not caught here and fails the test.
void ExpectRefused(const std::string& bytes, const std::string& range, const std::string& why) {
  try {
    const Workbook book = Workbook::Parse(bytes, "bad.xlsx");
    book.CellTexts(*ParseRange(range));
    // Reached only when neither call threw. It records the failure without ending the test, so the
    // remaining kinds of damage are still tried.
    ADD_FAILURE() << "read: " << why;
  } catch (const core::AppError& e) {
    EXPECT_EQ(e.number(), core::kErrDamagedFile) << why;
    // The message has to carry the file name handed to Parse, which tells the user which workbook
    // was refused.
    EXPECT_NE(std::string(e.what()).find("bad.xlsx"), std::string::npos) << e.what();
  }
}

TEST(SheetDamage, BadWorkbooksAreRefusedWithAMessage) {
  // A sound cell for the cases whose damage lies elsewhere, so that the cell itself cannot be the
  // cause of the refusal.
  const std::string cell = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
  ExpectRefused("PK not really a zip", "A1:A1", "not a zip");
  Parts noWorkbook = Workbook1(cell);
  noWorkbook.erase("xl/workbook.xml");
  ExpectRefused(Pack(noWorkbook), "A1:A1", "no workbook part");
  // The table in kShared has entries 0 to 2, so 3 is the first index without a string.
  ExpectRefused(Pack(Workbook1("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>")), "A1:A1",
                "shared string past the table");
  ExpectRefused(Pack(Workbook1("<row r=\"1\"><c r=\"A1\" t=\"e\"><v>#DIV/0!</v></c></row>")), "A1:A1", "error cell");
  // The entities expand to only 40 letters, so it is not size that gets the part refused. A1 holds
  // a plain number and uses no shared string, which shows that the part is checked whether or not
  // a cell points to it.
  Parts entity = Workbook1(cell);
  entity["xl/sharedStrings.xml"] =
      "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&b;</t></si></sst>";
  ExpectRefused(Pack(entity), "A1:A1", "DOCTYPE with an entity");
  Parts huge = Workbook1(cell);
  // 65 << 20 is 68,157,440 characters of text in one part. It packs as a valid zip entry, so the
  // refusal has to come from the reader's limit on a part.
  huge["xl/sharedStrings.xml"] = "<?xml version=\"1.0\"?><sst><si><t>" + std::string(65u << 20, 'x') + "</t></si></sst>";
  ExpectRefused(Pack(huge), "A1:A1", "part over the bound");
  ExpectRefused(Pack(Workbook1(cell)), "Nowhere!A1:B2", "no such sheet");
  // ZZZZ would be column 475254, far beyond the last column, 16384.
  ExpectRefused(Pack(Workbook1("<row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row>")), "A1:A1", "cell past the sheet");
  // 40000 rows are within what a sheet can have, so the range parses. The refusal comes from
  // reading the cells.
  ExpectRefused(Pack(Workbook1(cell)), "A1:B40000", "more rows than a transfer counts");
  // The cell and row are left open, so the closing sheetData tag that SheetXml adds does not
  // match.
  ExpectRefused(Pack(Workbook1("<row r=\"1\"><c r=\"A1\"><v>1</v>")), "A1:A1", "not well-formed");
}

// A cell holding a character the single-byte text cannot hold as itself ("Ł", or "œ",
// whose byte is the currency sign on the page) refuses the workbook, naming the cell and
// the character; one outside the range asked for is no hindrance.
TEST(SheetDamage, ACharacterTextCannotHoldRefusesTheWorkbookNamingTheCell) {
  // The literals are broken before "5" and "d" because a hex escape takes in every hex digit that
  // follows: unbroken, \xA3 and the 5 would be read as one escape.
  const std::string rows =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Caf\xC3\xA9 \xE2\x80\x93 \xC2\xA3" "5</t></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>\xC5\x81\xC3\xB3" "d\xC5\xBA office</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Cl\xC5\x93ur</t></is></c></row>";
  // Parsing succeeds although B1 and A2 hold characters that cannot be given. Only CellTexts
  // refuses, and only for a range that takes them in.
  const Workbook book = Workbook::Parse(Pack(Workbook1(rows)), "t.xlsx");
  // The é, the dash and the pound sign each have a single-byte code, E9, 96 and A3, so this cell
  // reads normally.
  EXPECT_EQ(book.CellTexts(*ParseRange("A1:A1"))[0][0], "Caf\xE9 \x96 \xA3" "5");
  // Positions count from 1 within the cell: Ł opens its text, and œ is the third character of its
  // word. In A1:B1 the sound A1 comes first, and the message must still name B1. The first
  // character is told by its code point and the second by its own byte.
  const std::pair<const char*, const char*> refused[] = {
      {"A1:B1", "Damaged workbook t.xlsx (character 1 of the cell B1 is the character U+0141, which text cannot hold"},
      {"A2:A2", "Damaged workbook t.xlsx (character 3 of the cell A2 is the letter \"\x9C\", which text cannot hold"},
  };
  for (const auto& [range, told] : refused) {
    try {
      book.CellTexts(*ParseRange(range));
      ADD_FAILURE() << range << " read";
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrDamagedFile);
      // Searching backwards from position 0 can only match at the start, so this asks that the
      // text begin with the expected words and leaves the rest of the message free.
      EXPECT_EQ(e.text().rfind(told, 0), 0u) << e.text();
    }
  }
}

// Worksheet names are found as they are named, never through the "?" of a letter the
// single-byte text lacks; a first worksheet whose name it cannot give is read by a range
// without a sheet name.
TEST(SheetRanges, WorksheetNamesTheSingleByteTextCannotGiveAreNotFoundThroughQuestionMarks) {
  // Only the workbook part is replaced. The sheet ids stay rId1 and rId2, so kRels still leads to
  // the same two worksheets under their new names.
  Parts parts = Workbook1("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  parts["xl/workbook.xml"] =
      std::string("<?xml version=\"1.0\"?><workbook") + kNs +
      "><sheets><sheet name=\"\xC5\x81\xC3\xB3" "d\xC5\xBA\" sheetId=\"1\" r:id=\"rId1\"/>"
      "<sheet name=\"Cl\xC5\x93ur\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>";
  testsupport::TempFolder folder;
  const std::string path = folder.Root() + "names.xlsx";
  {
    // The reader opens the file by its path, so the inner block must close the stream first.
    // Otherwise part of the zip could still be in the buffer. Binary mode keeps the bytes from
    // being altered as line ends.
    std::ofstream out(path, std::ios::binary);
    out << Pack(parts);
  }
  XlsxSheetReader reader;
  // The range comes back without a sheet name, where other workbooks give "Bank!" in front, and
  // the next call shows that it can be passed straight to Cells.
  EXPECT_EQ(reader.DefaultRange(path), "A1:A1");
  EXPECT_EQ(reader.Cells(path, "A1:A1")[0][0], "1");
  // œ has the single-byte code 9C, so this name can be given and its sheet is found.
  EXPECT_EQ(reader.Cells(path, "'Cl\x9Cur'!C2:C2")[0][0], "7");
  // This is the first sheet's name with a question mark for each letter the text lacks. If names
  // were compared after that conversion, it would wrongly match.
  EXPECT_THROW(reader.Cells(path, "'?\xF3" "d?'!A1:A1"), core::AppError);
}

// A formula whose value the workbook does not hold (as programs that write formulas and
// leave their values to the spreadsheet save it) is no empty cell: inside the range it
// refuses the workbook, naming the cell; its value saved, it reads as that value.
TEST(SheetDamage, AFormulaSavedWithoutItsValueRefusesTheWorkbookNamingTheCell) {
  // B1 has its formula and value, B2 a formula alone, and C2 an empty shared formula in a text
  // cell, so the missing value is noticed for both cell types.
  const std::string rows =
      "<row r=\"1\"><c r=\"A1\"><v>10</v></c><c r=\"B1\"><f>A1*2</f><v>20</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>5</v></c><c r=\"B2\"><f>A2*2</f></c>"
      "<c r=\"C2\" t=\"str\"><f t=\"shared\" si=\"0\"/></c></row>";
  const Workbook book = Workbook::Parse(Pack(Workbook1(rows)), "t.xlsx");
  EXPECT_EQ(book.CellTexts(*ParseRange("A1:B1"))[0], (std::vector<std::string>{"10", "20"}));
  // Cells without their value still count towards the used range: column 3 is there only because
  // of C2.
  EXPECT_EQ(book.UsedRange("Bank"), (CellRange{"Bank", 1, 1, 2, 3}));
  // Each range takes in one or more cells without a fault or none, and exactly one formula without
  // its value, the cell the message must name.
  for (const auto& [range, cell] : {std::pair{"A1:B2", "B2"}, {"C2:C2", "C2"}}) {
    try {
      book.CellTexts(*ParseRange(range));
      ADD_FAILURE() << range << " read";
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrDamagedFile);
      EXPECT_EQ(e.text().rfind(std::string("Damaged workbook t.xlsx (the cell ") + cell +
                                   " holds a formula saved without its value",
                               0),
                0u)
          << e.text();
    }
  }
}

// A number cell whose value is no number, or a cell of a type no workbook writes, is
// refused naming the cell, as the user then knows where to look.
TEST(SheetDamage, ANumberCellHoldingNoNumberIsRefusedNamingTheCell) {
  // An empty v element is not taken for a blank cell, and a decimal comma is not a number in a
  // workbook whatever the user's own habit. The last case has a good value but a type that is not
  // known.
  const std::pair<const char*, const char*> cases[] = {
      {"<row r=\"3\"><c r=\"B3\"><v></v></c></row>", "the cell B3 holds a number that is none"},
      {"<row r=\"3\"><c r=\"B3\" t=\"n\"><v>12,50</v></c></row>", "the cell B3 holds a number that is none"},
      {"<row r=\"2\"><c r=\"C2\" t=\"zz\"><v>1</v></c></row>", "the cell C2 is of an unknown type"},
  };
  for (const auto& [rows, told] : cases) {
    try {
      // Parse alone must refuse these, with no range asked for, unlike error cells and formulas
      // without a value, which matter only when read.
      Workbook::Parse(Pack(Workbook1(rows)), "t.xlsx");
      ADD_FAILURE() << rows << " read";
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrDamagedFile);
      EXPECT_EQ(e.text().rfind(std::string("Damaged workbook t.xlsx (") + told, 0), 0u) << e.text();
    }
  }
}

// The same kind of cell is refused when it is inside the range, so error cells must be kept on
// parsing and judged only in CellTexts.
TEST(SheetDamage, AnErrorCellOutsideTheRangeIsNoHindrance) {
  const Workbook book =
      Workbook::Parse(Pack(Workbook1("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"e\"><v>#N/A</v></c></row>")),
                      "t.xlsx");
  EXPECT_EQ(book.CellTexts(*ParseRange("A1:A1"))[0][0], "1");
}

}  // namespace
}  // namespace platform::sheet

// The hand-offs behind the Accounts Options popup's export rows: the self-assessment
// clipboard text, IMPORT.CSV against hand-written files, and the dispatch of the save,
// filer, corporation-tax and portal rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/BroughtText.h"
#include "core/Files.h"
#include "formatting/LayoutLine.h"
#include "listwin/ListTestSupport.h"
#include "output/AccountsExports.h"
#include "support/TempFolder.h"

namespace output {
namespace {

// A formed line: key in column 8, the indicator in 3, figures in 4 and 6, the
// disallowable mark in 5 and the sign in 7.
formatting::LineCells Line(const std::string& key, const std::string& c3, const std::string& c4,
                           const std::string& c5 = "", const std::string& c6 = "", const std::string& c7 = "") {
  // The cells not set here keep whatever a new LineCells holds, so a sample line differs from a
  // blank one in columns 3 to 8 alone.
  formatting::LineCells cells;
  cells[3] = c3;
  cells[4] = c4;
  cells[5] = c5;
  cells[6] = c6;
  cells[7] = c7;
  cells[8] = key;
  return cells;
}

// Each row covers one rule of the text. A blank indicator drops "Skipped" but not the business
// name or the period end, and the key starting with a digit and the empty key give no line either.
// "Expenses" has a mark in column 5, so its column 6 figure "-" becomes a second line,
// "ExpensesDisallowable" with 0.
std::vector<formatting::LineCells> SampleLines() {
  return {
      Line("BusinessName", "", "Smith & Co"),
      Line("PeriodEnding", "", "5 April 2025"),
      Line("Turnover", "x", "(1,234)", "", "", "-"),
      Line("Expenses", "x", "\xA3 500", "y", "-"),
      Line("Skipped", "", "99"),
      Line("NetProfit", "x", "1,734"),
      Line("GoodsForPersonalUse", "x", "20"),
      Line("DeductionsFromNetProfit", "x", "30"),
      Line("9Digit", "x", "5"),
      Line("", "x", "5"),
      Line("Interest", "x", "1,234.56", "", "", "-"),
  };
}

// Lines are joined by CR LF with none after the last, so a case's fixed lines can simply be put in
// front. The package name comes first although no sample line supplies it.
const std::string kFormedText =
    "AccountsPackageName\tTavora\r\n"
    "BusinessName\tSmith & Co\r\n"
    "PeriodEnding\t5 April 2025\r\n"
    "Turnover\t-1234\r\n"
    "Expenses\t500\r\n"
    "ExpensesDisallowable\t0\r\n"
    "NetProfit\t1734\r\n"
    "GoodsForPersonalUse\t20\r\n"
    "DeductionsFromNetProfit\t30\r\n"
    "Interest\t1235";

TEST(SelfAssessmentText, FixedLinesFollowTheSoftwareAndFormat) {
  struct Case {
    int software;
    const char* format;
    std::string head;
  } cases[] = {
      {10, "SEPNR09", "Code\tAB01\r\nPnr\tY\r\n"},
      {10, "SESTR09", "Code\tAB01\r\n"},
      {3, "SEPNR09", ""},
  };
  // Software 10 adds the client code line, and the Pnr line as well only with SEPNR09. With
  // software 3 even that format adds nothing.
  for (const auto& c : cases) {
    const SelfAssessmentResult r = BuildSelfAssessmentText(SampleLines(), c.software, c.format, "AB01");
    EXPECT_EQ(r.text, c.head + kFormedText) << c.software << " " << c.format;
    // Turnover counts +1234 (sign "-"), Expenses +500, Interest -1235; the three
    // profit keys stay out.
    EXPECT_DOUBLE_EQ(r.checkTotal, 499);
  }
}

// The formed lines as the text takes them: a business name brought in from the Database
// is written as keyed, whatever its marks ("--", "<N>", "#").
TEST(SelfAssessmentText, ABusinessNameBroughtInIsWrittenAsKeyed) {
  // The name makes the full trip: marked as brought-in text, joined into a stored line, split
  // again by FormedLineCells and then written. Losing the protection at any step would change one
  // of these names.
  for (const std::string name : {"--", "Smith <N> & Co #1", "O'Brien_Ltd"}) {
    formatting::FormattingState state;
    // The table's last index becomes SectionLimit[2] + 1, which is also the section's end set
    // below, so the section holds exactly this one line.
    state.LineTable.resize(static_cast<size_t>(state.SectionLimit[2]) + 2);
    state.SectionEnd[3] = state.SectionLimit[2] + 1;
    formatting::LineCells cells = Line("BusinessName", "", core::AsBroughtText(name));
    state.LineTable.back().Text = formatting::JoinLayoutLine(cells, formatting::CellAttrs{});
    const SelfAssessmentResult r = BuildSelfAssessmentText(FormedLineCells(state), 3, "SESTR09", "AB01");
    EXPECT_EQ(r.text, "AccountsPackageName\tTavora\r\nBusinessName\t" + name) << name;
  }
}

// Brackets mean a negative figure, a lone "-" is 0 and an empty figure stays empty. Halves round
// away from zero: "0.50" gives 1, where rounding to even would give 0, and "(9.50)" gives -10.
TEST(SelfAssessmentText, FiguresBecomeSignedWholeNumbers) {
  struct Case {
    const char* shown;
    const char* value;
  } cases[] = {
      {"(1,234)", "-1234"}, {"-", "0"},        {"\xA3  500", "500"}, {"", ""},          {"1,234", "1234"},
      {"1,234.56", "1235"}, {"1,234.49", "1234"}, {"(9.50)", "-10"},  {"(999.5)", "-1000"}, {"0.50", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(SelfAssessmentValue(c.shown), c.value) << c.shown;
}

// Holds formed accounts containing the sample lines, with scripted services and an in-memory
// clipboard, so that a row can be run and its effects read back from the members.
struct ExportsFixture {
  ExportsFixture() {
    SetFormat("SEPNR09");
    state.LineTable.resize(static_cast<size_t>(state.SectionLimit[3]) + 1);
    // Lines are stored from SectionLimit[2] + 1 on because the index is raised before use.
    // SectionEnd[3] must then be the last line filled, or the reader would miss lines or take in
    // blank ones.
    int i = state.SectionLimit[2];
    formatting::CellAttrs attrs{};
    for (const auto& cells : SampleLines())
      state.LineTable[static_cast<size_t>(++i)].Text = formatting::JoinLayoutLine(cells, attrs);
    state.SectionEnd[3] = i;
  }
  // The name is stored with trailing blanks, so the code under test has to ignore the padding when
  // it compares formats. Calling this again replaces the format, as the wrong-format case does.
  void SetFormat(const std::string& name) {
    state.Formats.resize(2);
    state.CurrentFormat = 1;
    state.Formats[1].FormatFileName = name + "  ";
  }
  ExportsInputs Inputs(int software) {
    ExportsInputs in{state, tb, 1, codes};
    in.taxSoftware = software;
    in.clientRef = "AB01";
    in.programFolder = "/opt/tavora";
    return in;
  }
  formatting::FormattingState state;
  // Six codes by one column, both counted from 1. The code list has seven entries so that code 6
  // is a valid index; entry 0 is not filled.
  core::TbFigures tb{6, 1};
  core::CodeList codes = core::CodeList(7);
  listwin::testing::ListFixture f;
  FakeExportsServices services;
  platform::MemoryClipboard clipboard;
};

TEST(SelfAssessmentRow, PutsTheTextOnTheClipboardAndStartsTheLink) {
  ExportsFixture x;
  AccountsExportRows rows(x.Inputs(10), x.services, x.clipboard);
  // A failing start brings out the second message. The text must be on the clipboard all the same,
  // and the attempt is still recorded in started.
  x.services.startWorks = false;
  rows.Run(x.f.ctx, 7, "Self assessment");
  EXPECT_EQ(x.clipboard.Text(), "Code\tAB01\r\nPnr\tY\r\n" + kFormedText);
  // Two fixed lines and the ten of kFormedText.
  ASSERT_EQ(x.services.picked.size(), 12u);
  EXPECT_EQ(x.services.picked[0], "Code\tAB01");
  EXPECT_EQ(x.services.started, std::vector<std::string>{"/opt/tavora/TProA1"});
  // The difference on the trial balance is reported before the program start is tried, so the
  // order of the two boxes matters.
  ASSERT_EQ(x.f.dialogs.asked.size(), 2u);
  EXPECT_EQ(x.f.dialogs.asked[0].prompt, "Difference on TB of      499.00");
  EXPECT_EQ(x.f.dialogs.asked[0].title, "Self Assessment");
  EXPECT_EQ(x.f.dialogs.asked[0].helpTopic, kCheckTotalHelp);
  EXPECT_EQ(x.f.dialogs.asked[1].prompt, "Unable to find program file TProA1.exe");
  EXPECT_EQ(x.f.dialogs.asked[1].title, "Digita Link");
}

// Each case breaks one condition only: the first has a valid format but no software, the second
// has software but a format that is not accepted.
TEST(SelfAssessmentRow, RefusesWithoutSoftwareOrWithAnotherFormat) {
  struct Case {
    int software;
    const char* format;
    const char* prompt;
    const char* title;
  } cases[] = {
      {0, "SEPNR09", "Enter tax software type in Configuration", "Self assessment"},
      {3, "CA1", "Use either Accounts Format SEPNR09 or SESTR09", "Wrong format"},
  };
  for (const auto& c : cases) {
    ExportsFixture x;
    x.SetFormat(c.format);
    AccountsExportRows rows(x.Inputs(c.software), x.services, x.clipboard);
    // A known text on the clipboard shows that a refusal leaves it alone, which an empty clipboard
    // could not prove.
    x.clipboard.SetText("before");
    rows.Run(x.f.ctx, 7, "Self assessment");
    ASSERT_EQ(x.f.dialogs.asked.size(), 1u);
    EXPECT_EQ(x.f.dialogs.asked[0].prompt, c.prompt);
    EXPECT_EQ(x.f.dialogs.asked[0].title, c.title);
    EXPECT_EQ(x.clipboard.Text(), "before");
    EXPECT_TRUE(x.services.started.empty());
  }
}

// Codes 1-4 are accounting codes, 5-6 not; the rounding unit is 1000.
struct CsvFixture : ExportsFixture {
  CsvFixture() {
    state.RoundingUnit = 1000;
    // The rounded figures must cover all six codes, since a smaller table makes the export refuse.
    state.RoundedFigures.Resize(6, 1);
    // The leading 0 fills index 0, so that the index is the code. Code 5 gets a rounded figure of
    // -1 that does not follow from its 7000, so the two sources can be told apart.
    const double figures[] = {0, 2499.5, 0, 2450, -2500, 7000, 0};
    for (int c = 1; c <= 6; ++c) tb.Ref(c, 1) = figures[c];
    state.RoundedFigures.Ref(5, 1) = -1;
    // The comma in "Rent, rates" is also the separator of a CSV file, and the blanks added below
    // imitate padded stored names.
    const char* names[] = {"", "Sales", "Stock", "Wages", "Rent, rates", "Memo total", "Empty"};
    for (int c = 1; c <= 6; ++c) codes[static_cast<size_t>(c)].name = std::string(names[c]) + "      ";
  }
  ExportsInputs CsvInputs(const std::string& folder) {
    ExportsInputs in = Inputs(0);
    // These entries hold the last code of each group: 4 ends the accounting codes and 6 the
    // others.
    in.accountRanges[2] = 4;
    in.accountRanges[4] = 6;
    in.clientFolder = folder;
    return in;
  }
};

std::string Fixture(const std::string& name) { return core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/import_csv/" + name); }

TEST(ImportCsv, WritesEachLayoutWithAndWithoutTheOtherCodes) {
  struct Case {
    int layout, include;
    const char* fixture;
  } cases[] = {
      {1, 1, "every_exclude.csv"},     {1, 2, "every_include.csv"}, {2, 1, "condensed_exclude.csv"},
      {2, 2, "condensed_include.csv"}, {3, 1, "text_exclude.csv"},  {3, 0, "text_exclude.csv"},
      {3, 2, "text_include.csv"},
  };
  // A new fixture and folder for each case keep a file written by one case from satisfying the
  // next.
  for (const auto& c : cases) {
    CsvFixture x;
    testsupport::TempFolder folder;
    AccountsExportRows rows(x.CsvInputs(folder.Root()), x.services, x.clipboard);
    // The answers are taken in order: 3 chooses IMPORT.CSV among the ways to save, then come the
    // layout and the other codes. Only 2 includes those codes; 0 gives the same file as 1 and does
    // not stop the export.
    x.services.answers = {3, c.layout, c.include};
    rows.Run(x.f.ctx, 11, "Save accounts");
    EXPECT_EQ(core::ReadWholeFile(folder.Root() + "/IMPORT.CSV"), Fixture(c.fixture)) << c.fixture;
    ASSERT_EQ(x.f.dialogs.asked.size(), 1u);
    EXPECT_EQ(x.f.dialogs.asked[0].prompt, "Saved");
    EXPECT_EQ(x.f.dialogs.asked[0].title, "IMPORT.CSV");
    ASSERT_EQ(x.services.prompts.size(), 3u);
    EXPECT_EQ(x.services.prompts[2], std::string("Output TB as IMPORT.CSV, ") +
                                         (c.layout == 1 ? "Every-entry" : c.layout == 2 ? "Condensed" : "Text+condensed") +
                                         ". Non-accounting-codes?");
  }
}

TEST(ImportCsv, RefusesBeforeRoundedAccountsAndReportsAFailedWrite) {
  {
    CsvFixture x;
    testsupport::TempFolder folder;
    // Rounded figures for three codes cannot serve a trial balance of six, which counts as not
    // having produced rounded accounts.
    x.state.RoundedFigures.Resize(3, 1);
    AccountsExportRows rows(x.CsvInputs(folder.Root()), x.services, x.clipboard);
    x.services.answers = {3, 1, 1};
    rows.Run(x.f.ctx, 11, "Save accounts");
    ASSERT_EQ(x.f.dialogs.asked.size(), 1u);
    EXPECT_EQ(x.f.dialogs.asked[0].prompt, "Please produce rounded accounts before selecting this option");
    EXPECT_EQ(x.f.dialogs.asked[0].title, "CSV");
    EXPECT_FALSE(std::filesystem::exists(folder.Root() + "/IMPORT.CSV"));
  }
  {
    CsvFixture x;
    testsupport::TempFolder folder;
    // The folder does not exist, so the write fails. The export must report that and not create
    // the folder.
    AccountsExportRows rows(x.CsvInputs(folder.Root() + "/missing"), x.services, x.clipboard);
    x.services.answers = {3, 1, 1};
    rows.Run(x.f.ctx, 11, "Save accounts");
    ASSERT_EQ(x.f.dialogs.asked.size(), 1u);
    // Only the start of the message is compared, because the error number may differ between
    // systems; it must not be 0, though.
    EXPECT_EQ(x.f.dialogs.asked[0].prompt.rfind("Error ", 0), 0u) << x.f.dialogs.asked[0].prompt;
    EXPECT_NE(x.f.dialogs.asked[0].prompt, "Error 0");
    EXPECT_FALSE(std::filesystem::exists(folder.Root() + "/missing"));
  }
}

// Row 9 needs an accounts standard code and row 12 the portal helper. Row 11 goes by the answer,
// where 0 does nothing; answer 3 is covered by the IMPORT.CSV tests. For the portal, "1" selects
// tabs, while an empty setting and "2" both select tables.
TEST(ExportRows, HandOffsFollowTheirConditions) {
  struct Case {
    int row;
    std::vector<int> answers;
    const char* standardCode;
    bool portalHelper;
    const char* tavoraExport;
    std::vector<std::string> calls;
    const char* message;  // "" = none
  } cases[] = {
      {9, {}, "FRS102", true, "", {"filer"}, ""},
      {9, {}, "", true, "", {}, "File after producing iXBRL accounts"},
      {10, {}, "", true, "", {"corporation tax"}, ""},
      {11, {1}, "", true, "", {"word tabs"}, ""},
      {11, {2}, "", true, "", {"word tables"}, ""},
      {11, {4}, "", true, "", {"text .TXT"}, ""},
      {11, {5}, "", true, "", {"editor"}, ""},
      {11, {0}, "", true, "", {}, ""},
      {12, {}, "", false, "", {}, "To upload files to Sharefold the norwake suite needs to be installed"},
      {12, {}, "", true, "", {"word tables portal"}, ""},
      {12, {}, "", true, "2", {"word tables portal"}, ""},
      {12, {}, "", true, "1", {"word tabs portal"}, ""},
  };
  for (const auto& c : cases) {
    ExportsFixture x;
    x.state.AccountsStandardCode = c.standardCode;
    x.services.answers = c.answers;
    x.services.portalHelper = c.portalHelper;
    x.services.tavoraExport = c.tavoraExport;
    AccountsExportRows rows(x.Inputs(0), x.services, x.clipboard);
    rows.Run(x.f.ctx, c.row, "row");
    // For a refused or cancelled row the expected list is empty, so this also proves that no
    // hand-off was made.
    EXPECT_EQ(x.services.calls, c.calls) << c.row;
    if (*c.message) {
      ASSERT_EQ(x.f.dialogs.asked.size(), 1u) << c.row;
      EXPECT_EQ(x.f.dialogs.asked[0].prompt, c.message);
    } else {
      EXPECT_TRUE(x.f.dialogs.asked.empty()) << c.row;
    }
  }
}

}  // namespace
}  // namespace output

// The fixed-width text file of the formed accounts: the columns in characters, the
// placing of each kind of cell, a whole file against a hand-written fixture, and the
// path questions with their failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FormedAccountsRig.h"
#include "core/BroughtText.h"
#include "core/Files.h"
#include "formatting/PageSettings.h"
#include "output/SectionTextOutput.h"

namespace output {
namespace {

struct CellSpec {
  int column;
  std::string text;
  int align = 0, prefix = 0;
};

void Fill(const std::vector<CellSpec>& specs, formatting::LineCells& cells, formatting::CellAttrs& attrs) {
  for (const CellSpec& c : specs) {
    cells[static_cast<size_t>(c.column)] = c.text;
    attrs[static_cast<size_t>(c.column)] = {0, c.align, 0, c.prefix};
  }
}

std::string Line(const std::vector<CellSpec>& specs) {
  formatting::LineCells cells{};
  formatting::CellAttrs attrs{};
  Fill(specs, cells, attrs);
  return formatting::JoinLayoutLine(cells, attrs);
}

// Twips widths of characters of 100 twips, as LoadPageSettings gives them.
formatting::PageLayoutValues Widths(const std::vector<int>& codes, const std::vector<std::pair<int, int>>& figures) {
  formatting::PageLayoutValues v;
  v.StandardColumns = static_cast<int>(codes.size());
  for (size_t k = 0; k < codes.size(); ++k) v.ColumnWidths[k + 1] = codes[k] * 100;
  for (auto [column, code] : figures) v.FigureWidths[static_cast<size_t>(column)] = code * 100;
  return v;
}

// Column codes 2, 16, 4, 10 (figure 8), 2, 14 (figure 5) become, in characters:
//   column  1   2   3   4   5   6
//   W       2  20   5  12   2  18     the line: 59 characters
//   P       1   3  23  28  40  42
//   F                  10       6
//   E                   0       3
formatting::PageLayoutValues BodyWidths() { return Widths({2, 16, 4, 10, 2, 14}, {{4, 8}, {6, 5}}); }
// A footer of two columns, 2 and 30 (37.5 characters, an even 38): 40 characters.
formatting::PageLayoutValues FooterWidths() { return Widths({2, 30}, {}); }

// A line of `length` blanks with texts at 1-based positions.
std::string At(const std::vector<std::pair<int, std::string>>& parts, int length = 59) {
  std::string s(static_cast<size_t>(length), ' ');
  for (const auto& [pos, text] : parts) s.replace(static_cast<size_t>(pos - 1), text.size(), text);
  return s;
}
std::string Dashes(int from, int to) { return std::string(static_cast<size_t>(to - from + 1), '-'); }

TEST(CharColumnTableTest, WidthsBecomeCharactersHalvesToEven) {
  const CharColumnTable t = MakeCharColumnTable(BodyWidths(), 6, 100);
  EXPECT_EQ(t.Count, 6);
  EXPECT_EQ(t.LineLength, 59);
  const int w[] = {0, 2, 20, 5, 12, 2, 18};
  const int start[] = {0, 0, 2, 22, 27, 39, 41};
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(t.W[static_cast<size_t>(n)], w[n]) << n;
    EXPECT_EQ(t.Start[static_cast<size_t>(n)], start[n]) << n;
  }
  EXPECT_EQ(t.F[4], 10);
  EXPECT_EQ(t.F[6], 6);
  EXPECT_EQ(t.FigureOffset(4), 0);  // half of 12 is not wider than 10
  EXPECT_EQ(t.FigureOffset(6), 3);
  // Another character width: 1000 twips in characters of 140 are 8.93, so 9.
  EXPECT_EQ(MakeCharColumnTable(Widths({10}, {}), 1, 140).W[1], 9);
  EXPECT_EQ(MakeCharColumnTable(Widths({14}, {}), 1, 100).W[1], 18);
}

TEST(FixedWidthLineTest, CellsStandWhereTheirRulesPutThem) {
  const CharColumnTable columns = MakeCharColumnTable(BodyWidths(), 6, 100);
  const TextLineOptions pound{"\xA3", 3};  // q = 3 + 1
  struct Case {
    const char* what;
    std::vector<CellSpec> cells;
    std::string expected;
  };
  const std::string digits60 = "012345678901234567890123456789012345678901234567890123456789";
  const Case cases[] = {
      {"a figure's last digit at 11 of 12", {{4, "1,234"}}, At({{34, "1,234"}})},
      {"a bracketed figure's ) at 12", {{4, "(1,234)"}}, At({{33, "(1,234)"}})},
      {"other side: ends at E + F - 1", {{4, "1,234", 1}}, At({{32, "1,234"}})},
      {"= under a figure: a blank, then F - 2", {{3, "---"}, {4, "="}},
       At({{23, Dashes(23, 29)}, {30, " ========"}, {39, Dashes(39, 59)}})},
      {"= on the other side", {{4, "=", 1}}, At({{29, "========"}})},
      {"- in a figure width of 6", {{6, "-"}}, At({{55, "----"}})},
      {"-- across its column only", {{3, "--"}, {4, "1,234"}}, At({{23, Dashes(23, 27)}, {34, "1,234"}})},
      {"--- to the end, later cells over it", {{3, "---"}, {4, "1,234"}},
       At({{23, Dashes(23, 33)}, {34, "1,234"}, {39, Dashes(39, 59)}})},
      {"a leading rule character", {{2, "\xC4\xC4 x"}}, At({{3, Dashes(3, 59)}})},
      {"a name brought in that begins with it", {{2, core::AsBroughtText("\xC4rzte")}}, At({{3, "\xC4rzte"}})},
      {"an underscore brought in stays", {{2, "My_" + core::AsBroughtText("a_b")}}, At({{3, "My a_b"}})},
      {"a name keyed -- is a name", {{2, core::AsBroughtText("--")}}, At({{3, "--"}})},
      {"--- and = brought in are texts", {{2, core::AsBroughtText("---")}, {4, core::AsBroughtText("=")}},
       At({{3, "---"}, {38, "="}})},
      {"Debit:Credit -500: natural side, no sign", {{6, "-500", 3}}, At({{56, "500"}})},
      {"Debit:Credit (500)", {{6, "(500)", 3}}, At({{55, "500"}})},
      {"Debit:Credit 500: other side", {{6, "500", 3}}, At({{47, "500"}})},
      {"Debit:Credit word: right", {{6, "Net", 3}}, At({{56, "Net"}})},
      {"a single underscore is a blank", {{2, "My_name"}}, At({{3, "My name"}})},
      {"a double underscore keeps them", {{2, "My__na_me"}}, At({{3, "My__na_me"}})},
      {"a leading underscore keeps them", {{2, "_my_name"}}, At({{3, "_my_name"}})},
      {"column 1, attribute 1: ends last but one", {{1, "Ab", 1}}, At({{57, "Ab"}})},
      {"column 2 centred over the rest", {{2, "Title", 2}}, At({{29, "Title"}})},
      {"centred in a text column", {{3, "ab", 2}}, At({{24, "ab"}})},
      {"centred in a figure column, from E", {{6, "12", 2}}, At({{51, "12"}})},
      {"currency heading A1 0", {{6, "\xA3"}}, At({{56, "\xA3"}})},
      {"currency heading A1 1", {{6, "\xA3", 1}}, At({{47, "\xA3"}})},
      {"currency heading A1 2", {{6, "\xA3", 2}}, At({{47, "\xA3"}, {56, "\xA3"}})},
      {"currency prefix before the figure", {{4, "1,234", 0, 1}}, At({{30, "\xA3"}, {34, "1,234"}})},
      {"leading blanks give way first", {{3, "---"}, {4, "   1234567890"}},
       At({{23, Dashes(23, 27)}, {29, "1234567890"}, {39, Dashes(39, 59)}})},
      {"right-aligned text longer than the line is cut", {{1, digits60, 1}}, digits60.substr(2) + " "},
      {"trailing blanks do not count", {{4, "12   "}}, At({{37, "12"}})},
      {"an entry of several lines stays on one", {{2, "J Patel\r\nS Morgan\rFalmouth"}},
       At({{3, "J Patel S Morgan Falmouth"}})},
  };
  for (const Case& c : cases) {
    formatting::LineCells cells{};
    formatting::CellAttrs attrs{};
    Fill(c.cells, cells, attrs);
    EXPECT_EQ(FixedWidthLine(cells, attrs, columns, pound), c.expected) << c.what;
  }
}

TEST(SectionTextPathTest, DotsAndSlashesCountInTheFileNameOnly) {
  struct Case {
    std::string path, proposed;
    bool answer;
  };
  const Case cases[] = {
      {"/data.v2/HARB/", "/data.v2/HARB/", false},
      {"/data.v2/HARB/ACCS", "/data.v2/HARB/ACCS", true},
      {"/data.v2/HARB/ACCS.TXT", "/data.v2/HARB/ACCS", false},
      {"/data/HARB/A.B.TXT", "/data/HARB/A", false},
      {"ACCS", "ACCS", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProposedTextPath(c.path), c.proposed) << c.path;
    EXPECT_EQ(IsTextPathAnswer(c.path), c.answer) << c.path;
  }
}

class SectionTextOutputTest : public ::testing::Test, public testing::FormedAccountsRig {
 protected:
  void SetUp() override {
    formatting::SizeFormattingTables(state, 5, 8, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    state.ContentsCount = 2;
    state.Contents[1].PageSettings = Settings(BodyWidths());
    state.Contents[2].PageSettings = Settings(FooterWidths());
    state.Contents[2].PageType = 'F';
    state.CurrentFormat = 1;
    state.Formats[1].OptionCodes = "0  34";  // pound position 3 in pence, 4 rounded
    state.FigureMode = 1;
    f.program.fonts.AccountsCharWidth = 100;
    f.program.MaxPageWidth = 5900;
    f.program.CurrencySign = "\x80";  // the client's sign, not the placeholder's pound
    client.ClientRef = "HARB";
    f.program.settings.ClientDataPath = tmp.Root() + "data.v2/";
    std::filesystem::create_directories(Folder());
    f.ctx.Slot(formatting::kPageViewSlot).SlotRow = 2;
  }

  static std::string Settings(const formatting::PageLayoutValues& v) {
    return formatting::StorePageSettings(formatting::NewLayoutPageSettings(), v, 100);
  }

  // Two pages: a header row, a body line, an empty line, a filler row inside the page
  // and the footer closing page 1; page 2 has the currency headings, the footer and
  // the closing filler row. The footer shows its page's number.
  void TwoPages() {
    const std::string footer = Line({{2, "Signed_by <P>", 1}});
    Pages({{-1, Line({{2, "Balance sheet", 2}})},
           {1, Line({{2, "Cash_at bank"}, {4, "1,234"}, {6, "(56)"}})},
           {1, "\x01"},
           {0, ""},
           {-2, footer},
           {1, Line({{4, "\x9C"}, {6, "\x9C", 2}})},
           {-2, footer},
           {0, ""}},
          {5, 8});
  }

  std::string Folder() const { return tmp.Root() + "data.v2/HARB/"; }
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Folder())) names.push_back(e.path().filename());
    return names;
  }

  SectionTextOutput out{acc, f.ctx};
};

// The cursor stands on the body of entry 1: its header row, its lines on page 1 and its
// currency headings on page 2 are written; the footers (entry 2) and filler rows are not.
TEST_F(SectionTextOutputTest, TheSectionAtTheCursorMatchesTheHandWrittenFixture) {
  TwoPages();
  f.ctx.draw.DrawnContents = 2;  // the page view has entry 2's twips tables loaded
  ui.lines = {Folder() + "ACCOUNTS"};
  out.SaveSectionToFile(".TXT");
  const std::string path = Folder() + "ACCOUNTS.TXT";
  ASSERT_EQ(ui.errors.size(), 0u) << ui.errors.front().what();
  EXPECT_EQ(core::ReadWholeFile(path), core::ReadWholeFile(TAVORA_FIXTURES "/output/SECTION.TXT"));
  EXPECT_EQ(ui.askedLines, std::vector<std::string>{Folder()});
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].prompt, "File has been saved on disk");
  EXPECT_EQ(ui.messages[0].title, path);
  EXPECT_EQ(ui.messages[0].helpId, 1083);
  EXPECT_EQ(out.FullPath(), path);
  // The page view's tables were not touched, so what it has loaded stays loaded.
  EXPECT_EQ(f.ctx.draw.DrawnContents, 2);
}

// On a footer row the section is the footer entry: its rows on every page, each with
// its own page's number.
TEST_F(SectionTextOutputTest, ARepeatedRowLeadsToItsOwnSection) {
  TwoPages();
  f.ctx.Slot(formatting::kPageViewSlot).SlotRow = 5;
  ui.lines = {Folder() + "FOOTER"};
  out.SaveSectionToFile(".TXT");
  ASSERT_EQ(ui.errors.size(), 0u) << ui.errors.front().what();
  EXPECT_EQ(core::ReadWholeFile(Folder() + "FOOTER.TXT"),
            "                            Signed by 1 \r\n"
            "                            Signed by 2 \r\n");
}

// Tagged cells are written as the page shows them: their display texts, not the tags
// behind them, and without the marks of their tagged passages; a ">" in a text with no
// marks is the text's own.
TEST_F(SectionTextOutputTest, TaggedCellsAreWrittenAsThePageShowsThem) {
  const std::string tag = "\xAC" "Balance sheet\\Current assets\\Debtors#uk-core_Debtors#Y=";
  Pages({{1, Line({{2, "#Trade> debtors\xAC" "Current assets\\Trade debtors#uk-core_TradeDebtors#Y=CY#F"},
                   {4, "43,533" + tag + "CY#F"},
                   {6, "(24,033)" + tag + "PY#F"}})},
         {1, Line({{2, "Due > 1 year"}, {6, tag + "PY#F"}})},
         {0, ""}},
        {3});
  f.ctx.Slot(formatting::kPageViewSlot).SlotRow = 1;
  ui.lines = {Folder() + "TAGGED"};
  out.SaveSectionToFile(".TXT");
  ASSERT_EQ(ui.errors.size(), 0u) << ui.errors.front().what();
  EXPECT_EQ(core::ReadWholeFile(Folder() + "TAGGED.TXT"),
            At({{3, "Trade debtors"}, {33, "43,533"}, {52, "(24,033)"}}) + "\r\n" + At({{3, "Due > 1 year"}}) + "\r\n");
}

TEST_F(SectionTextOutputTest, NoPagesWriteAnEmptyFile) {
  Pages({{1, Line({{2, "Text"}})}}, {});
  f.ctx.Slot(formatting::kPageViewSlot).SlotRow = 1;
  ui.lines = {Folder() + "EMPTY"};
  out.SaveSectionToFile(".TXT");
  EXPECT_EQ(core::ReadWholeFile(Folder() + "EMPTY.TXT"), "");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].prompt, "File has been saved on disk");
}

TEST_F(SectionTextOutputTest, CursorOutsideEverySectionWritesNothing) {
  TwoPages();
  f.ctx.Slot(formatting::kPageViewSlot).SlotRow = 4;  // the filler row
  out.SaveSectionToFile(".TXT");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].prompt, "Firstly place cursor over section to be output");
  EXPECT_EQ(ui.messages[0].title, "Save .TXT file");
  EXPECT_TRUE(ui.askedLines.empty());
}

TEST_F(SectionTextOutputTest, PathAnswersNamingNoFileAreAskedAgain) {
  TwoPages();
  // A trailing "/", then a "." in the name; a dot in a folder is fine.
  ui.lines = {Folder(), Folder() + "ACC.X", Folder() + "ACC"};
  out.SaveSectionToFile(".TXT");
  EXPECT_EQ(ui.beeps, 2);
  EXPECT_EQ(ui.askedLines, (std::vector<std::string>{Folder(), Folder(), Folder() + "ACC"}));
  EXPECT_TRUE(std::filesystem::exists(Folder() + "ACC.TXT"));
  // An empty answer ends silently.
  ui.messages.clear();
  ui.lines = {std::string()};
  out.SaveSectionToFile(".TXT");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SectionTextOutputTest, AnExistingFileIsReplacedOnlyOnOverwrite) {
  TwoPages();
  const std::string path = Folder() + "ACCS.TXT";
  core::WriteFileAtomically(path, "old");
  // Cancel goes back to the path question; Esc there leaves the old file.
  ui.lines = {Folder() + "ACCS"};
  ui.choices = {1};
  out.SaveSectionToFile(".TXT");
  EXPECT_EQ(ui.choicePrompts, std::vector<std::string>{path + " Already exists"});
  EXPECT_EQ(ui.choiceOptions, std::vector<std::string>{"Cancel,Overwrite,"});
  EXPECT_EQ(ui.askedLines.back(), Folder() + "ACCS");
  EXPECT_EQ(core::ReadWholeFile(path), "old");
  EXPECT_TRUE(ui.messages.empty());

  ui.lines = {Folder() + "ACCS"};
  ui.choices = {2};
  out.SaveSectionToFile(".TXT");
  EXPECT_EQ(core::ReadWholeFile(path), core::ReadWholeFile(TAVORA_FIXTURES "/output/SECTION.TXT"));
}

TEST_F(SectionTextOutputTest, AMissingFolderIsReportedAndNothingWritten) {
  TwoPages();
  const std::string missing = tmp.Root() + "nowhere/ACCS";
  ui.lines = {missing};
  out.SaveSectionToFile(".TXT");
  ASSERT_EQ(ui.errors.size(), 1u);
  // Asked again with the failed path less its extension.
  EXPECT_EQ(ui.askedLines, (std::vector<std::string>{Folder(), missing}));
  EXPECT_FALSE(std::filesystem::exists(tmp.Root() + "nowhere"));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SectionTextOutputTest, AFailureOnTheWayLeavesTheOldFileWhole) {
  // Both faults stand on page 2, after rows that could have been written.
  const struct {
    const char* what;
    void (*damage)(formatting::FormattingState&, formatting::FormedPages&);
    int error;
  } cases[] = {
      {"a row that points past the lines", [](auto& s, auto&) { s.RowMap[1506] = 30000; }, 9},
      {"a field code that cannot be read", [](auto& s, auto&) { s.LineTable[1506].Text = Line({{2, "<PXYZ>"}}); }, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TwoPages();
    c.damage(state, pages);
    const std::string path = Folder() + "ACCS.TXT";
    core::WriteFileAtomically(path, "old");
    ui.errors.clear();
    ui.lines = {Folder() + "ACCS"};
    ui.choices = {2};
    out.SaveSectionToFile(".TXT");
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0].number(), c.error);
    EXPECT_EQ(core::ReadWholeFile(path), "old");
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"ACCS.TXT"});
    EXPECT_TRUE(ui.messages.empty());
  }
}

}  // namespace
}  // namespace output

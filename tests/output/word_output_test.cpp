// The Word output on a hand-made formed-accounts fixture, read back from the document
// model: the tab-mode and table-mode line writers, the text-column writer, the driver's
// sections, footers, bookmarks and page references, and its failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "FormedAccountsRig.h"
#include "core/BroughtText.h"
#include "formatting/PageSettings.h"
#include "output/WordOutput.h"
#include "platform/RecordingSurface.h"
#include "support/Docx.h"

namespace output {
namespace {

namespace word = platform::word;

class RecordingProgress : public formatting::FormingProgress {
 public:
  std::vector<std::string> shown;
  int ends = 0;
  void ShowProgress(const std::string& text) override { shown.push_back(text); }
  void UpdateProgressBar(double) override {}
  void EndProgress() override { ++ends; }
};

struct CellSpec {
  int column;
  std::string text;
  int align = 0, style = 0, prefix = 0;
};

std::string Line(const std::vector<CellSpec>& specs) {
  formatting::LineCells cells{};
  formatting::CellAttrs attrs{};
  for (const CellSpec& c : specs) {
    cells[static_cast<size_t>(c.column)] = c.text;
    attrs[static_cast<size_t>(c.column)] = {0, c.align, c.style, c.prefix};
  }
  return formatting::JoinLayoutLine(cells, attrs);
}

const std::string kRule = "\xE2\x94\x80";        // light horizontal, UTF-8
const std::string kDoubleRule = "\xE2\x95\x90";  // double horizontal

// Columns in characters of 100 twips: 1 lead (1), 2 text (30), 3 note (4), 4 figure
// (20, figure width 10: two stops), 5 (4), 6 figure (20, figure width 7), 7 (4),
// 8 figure (20, figure width 13). Left edges 0, 100, 3100, 3500, 5500, 5900, 7900,
// 8300; the right end 10300.
std::string WideSettings(int lead = 1) {
  formatting::PageLayoutValues v;
  v.PageWidthKind = 'S';
  v.StandardColumns = 8;
  const int widths[] = {0, lead, 30, 4, 20, 4, 20, 4, 20};
  for (int k = 1; k <= 8; ++k) v.ColumnWidths[static_cast<size_t>(k)] = widths[k] * 100;
  v.FigureWidths[4] = 1000;
  v.FigureWidths[6] = 700;
  v.FigureWidths[8] = 1300;
  return formatting::StorePageSettings(formatting::NewLayoutPageSettings(), v, 100);
}

class WordOutputTest : public ::testing::Test, public testing::FormedAccountsRig {
 protected:
  void SetUp() override {
    formatting::SizeFormattingTables(state, 5, 8, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    state.ContentsCount = 4;
    // COVER, the footer FOOT, NOTES (numbered from 1) and FIXED.
    const char* names[] = {"", "COVER   ", "FOOT    ", "NOTES   ", "FIXED   "};
    const char types[] = {' ', 'P', 'F', static_cast<char>(91), 'P'};
    for (int k = 1; k <= 4; ++k) {
      state.Contents[k].LayoutFileName = names[k];
      state.Contents[k].PageType = types[k];
      state.Contents[k].PageSettings = WideSettings();
      state.Contents[k].FontSetCode = 2;
    }
    state.FormatName = "STAT";
    client.YearPrefix = "2412";
    client.ClientRef = "HARB";
    auto& program = f.program;
    program.fonts.FontSets.resize(10);
    program.fonts.FontSetNames.resize(10);
    program.fonts.AccountsCharWidth = 100;
    program.fonts.FontSets[2].FontName = "Arial";
    program.fonts.FontSets[2].FontSize = 10;
    program.fonts.FontSets[8].FontName = "Times";
    program.fonts.FontSets[8].FontSize = 14;
    program.fonts.FontSets[8].Colour = 0x0000FF;
    program.MaxPageWidth = 10300;
    program.settings.LeftMargins[3] = 1440;
    program.settings.RightMargins[3] = 1000;
    program.settings.TopMargins[3] = 700;
    program.settings.ClientDataPath = tmp.Root() + "/";
    std::filesystem::create_directories(tmp.Root() + "/HARB");
    f.ctx.Slot(formatting::kPageViewSlot).SlotRow = 1;
    measuring.charWidth = 100;
  }

  // Writes one line of entry 1 as page row 1 of a new document; returns the document.
  word::Document& WriteOne(const std::string& line, bool tables = false) {
    Pages({{1, line}}, {1});
    st.WordTableMode = tables;
    out.StartDocument();
    f.ctx.CurRow = 1;
    if (tables) {
      out.WriteWordLineTable();
    } else {
      out.WriteWordLineTabs();
    }
    return *st.WordDocument;
  }
  const word::Paragraph& Para(size_t i) { return std::get<word::Paragraph>(st.WordDocument->Body.at(i)); }

  std::string Path(const std::string& name) { return tmp.Root() + "/HARB/" + name; }

  RecordingProgress progress;
  platform::RecordingSurface measuring;
  platform::FakeProcessRunner process;
  RecordingPortal portal;
  WordOutputState st;
  WordOutput out{acc, f.ctx, st, WordOutputServices{progress, measuring, &process, &portal}};
};

// ---- tab mode ----

TEST_F(WordOutputTest, TabStopsFollowTheColumns) {
  WriteOne(Line({{2, "Sales"}}));
  const std::vector<word::TabStop> expected = {
      {3420, word::TabAlign::Right},    // the note column's right edge less 4 points
      {4420, word::TabAlign::Decimal},  // column 4's figure width, 4 points in
      {5420, word::TabAlign::Decimal},  // column 4's right edge less 4 points
      {5820, word::TabAlign::Right},    // column 5
      {7820, word::TabAlign::Decimal},  // column 6: figure width 7, one stop
      {8220, word::TabAlign::Right},
      {10220, word::TabAlign::Decimal},  // column 8: figure width 13, one stop
  };
  EXPECT_EQ(Para(0).Tabs, expected);
  // The paragraph typed after keeps them.
  EXPECT_EQ(st.WordDocument->LastParagraph().Tabs, expected);
}

TEST_F(WordOutputTest, TabCellsArePlacedByKindAndAlignment) {
  struct Case {
    std::vector<CellSpec> cells;
    std::string text;
  };
  const std::string rest4 = "\t\t\t\t";  // the separators after column 4
  const Case cases[] = {
      {{{2, "Sales"}, {4, "1,234", 3}}, "Sales\t\t1,234\t" + rest4},       // debit: inner stop
      {{{2, "Sales"}, {4, "(1,234)", 3}}, "Sales\t\t\t 1,234 " + rest4},  // credit: outer stop
      {{{2, "Sales"}, {4, "-1,234", 3}}, "Sales\t\t\t 1,234" + rest4},
      {{{2, "Sales"}, {4, "1,234", 0}}, "Sales\t\t\t1,234" + rest4},
      {{{2, "Sales"}, {4, "-"}}, "Sales\t\t\t" + kRule + kRule + kRule + kRule + kRule + kRule + rest4},
      {{{2, "Sales"}, {4, "="}}, "Sales\t\t\t" + kDoubleRule + kDoubleRule + kDoubleRule + kDoubleRule +
                                      kDoubleRule + kDoubleRule + rest4},
      {{{2, "Sales"}, {5, "-"}, {7, "="}}, "Sales\t\t\t-\t\t=\t"},
      {{{2, "Sales"}, {5, "--"}}, "Sales\t\t\t\t\t\t"},
      {{{2, "Sales"}, {6, "--"}}, "Sales\t\t\t\t" + kRule + kRule + kRule + kRule + kRule + kRule + "\t\t"},
      {{{2, "Page", 1}, {3, "12"}}, "Page\t12\t\t\t\t\t"},
      {{{2, "A_B"}, {6, "'123"}}, "A B\t\t\t\t123\t\t"},
      {{{2, "A__B"}, {6, "'1"}}, "A__B\t\t\t\t'1\t\t"},
      {{{2, "_A_B"}}, "_A_B\t\t\t\t\t\t"},
      {{{2, "Title", 2}, {4, "12"}}, "Title\t12"},  // a centred text column: no separators
      {{{2, "Sales"}, {4, "\x9C"}}, "Sales\t\t\xC2\xA3\t" + rest4},  // the currency mark, inner stop
      // Text brought in from the Database in a rule's shape is written as keyed.
      {{{2, core::AsBroughtText("--")}}, "--\t\t\t\t\t\t"},
      {{{2, core::AsBroughtText("---")}, {4, core::AsBroughtText("-")}}, "---\t\t\t-" + rest4},
      {{{2, "Sales"}, {6, core::AsBroughtText("=")}}, "Sales\t\t\t\t=\t\t"},
  };
  for (const Case& c : cases) {
    WriteOne(Line(c.cells));
    EXPECT_EQ(Para(0).Text(), c.text) << Line(c.cells);
  }
}

TEST_F(WordOutputTest, TabRuleStyleEmptyAndGraphLines) {
  word::Document& doc = WriteOne(Line({{2, "Total", 0, 1}, {4, "---"}, {6, "5"}}));
  EXPECT_TRUE(Para(0).HorizontalLine);
  const auto& runs = Para(0).Runs;
  ASSERT_FALSE(runs.empty());
  EXPECT_TRUE(runs.front().RunFont.Bold);
  EXPECT_FALSE(runs.back().RunFont.Bold);  // the style is put back after its cell
  EXPECT_FALSE(doc.SelectionFont.Bold);

  WriteOne(Line({{2, "Big", 0, 13}}));  // style 13: font set 8
  EXPECT_EQ(Para(0).Runs.front().RunFont.Name, "Times");
  EXPECT_EQ(st.WordDocument->SelectionFont.Name, "Arial");

  EXPECT_EQ(WriteOne("\x01").Body.size(), 2u);         // one empty paragraph
  EXPECT_EQ(WriteOne("\x03graph").Body.size(), 1u);    // nothing
}

TEST_F(WordOutputTest, FontSetCodeOutsideTheSetsTakesSetTwoInBothModes) {
  state.Contents[1].FontSetCode = 40;
  for (bool tables : {false, true}) {
    WriteOne(Line({{2, "Sales"}, {4, "1"}}), tables);
    EXPECT_EQ(st.LayoutFontSet, 2);
  }
}

// ---- the text column ----

TEST_F(WordOutputTest, TextColumnWrapsByMeasureWhenACellFollows) {
  struct Case {
    std::string text;
    std::vector<std::string> paragraphs;  // the texts of the paragraphs written
  };
  const std::string word35(35, 'X');
  const Case cases[] = {
      {std::string(50, 'a'), {std::string(50, 'a') + "\t\t\t1\t\t\t\t", ""}},  // no blank: never wrapped
      {"one two three four five six seven eight nine",
       {"one two three four five six", "\tseven eight nine\t\t\t1\t\t\t\t", ""}},
      {"ab " + word35, {"ab", "\t" + word35, "\t\t\t\t1\t\t\t\t", ""}},  // an over-wide last word alone
      {"Text\r\n", {"Text", "\t", "\t\t\t\t1\t\t\t\t", ""}},  // a trailing break: one more line
  };
  for (const Case& c : cases) {
    word::Document& doc = WriteOne(Line({{2, c.text}, {4, "1"}}));
    std::vector<std::string> texts;
    for (const auto& b : doc.Body) texts.push_back(std::get<word::Paragraph>(b).Text());
    EXPECT_EQ(texts, c.paragraphs) << c.text;
  }
}

TEST_F(WordOutputTest, TextColumnAloneIsWrappedByTheDocument) {
  word::Document& doc = WriteOne(Line({{2, "A centred heading of several words", 2}}));
  ASSERT_EQ(doc.Body.size(), 2u);
  EXPECT_EQ(Para(0).Alignment, word::Align::Centre);
  EXPECT_TRUE(Para(0).HangingToFirstTab);
  EXPECT_EQ(Para(1).Alignment, word::Align::Left);
  EXPECT_FALSE(Para(1).HangingToFirstTab);
  EXPECT_EQ(st.Choice, out.Columns().Count + 1);  // the column loop ended after the cell

  // No wrapping at a width of 400 twips or less.
  formatting::PageLayoutValues v;
  v.PageWidthKind = 'S';
  v.StandardColumns = 4;
  v.ColumnWidths = {0, 100, 400, 400, 2000};
  state.Contents[1].PageSettings = formatting::StorePageSettings(formatting::NewLayoutPageSettings(), v, 100);
  WriteOne(Line({{2, "a b c d e f"}, {4, "1"}}));
  EXPECT_EQ(Para(0).Text(), "a b c d e f\t\t1");
}

// ---- table mode ----
// The table tests give the lead column two characters, so that it is table column 1.
class WordTableTest : public WordOutputTest {
 protected:
  void SetUp() override {
    WordOutputTest::SetUp();
    for (int k = 1; k <= 4; ++k) state.Contents[k].PageSettings = WideSettings(2);
  }
  // Rows 1 .. rows written in table mode into a new document; the table they made.
  const word::Table& WriteTableRows(int rows) {
    st.WordTableMode = true;
    out.StartDocument();
    for (int r = 1; r <= rows; ++r) {
      f.ctx.CurRow = r;
      out.WriteWordLineTable();
    }
    out.EndWordTable();
    return std::get<word::Table>(st.WordDocument->Body.at(1));
  }
};

TEST_F(WordTableTest, TableColumnsSplitScaleAndMerge) {
  // A usable width of 9026 twips and pages up to 10000 twips wide: every layout is
  // scaled by 0.9026.
  f.program.settings.RightMargins[3] = 11907 - 1440 - 9026 + 120;
  f.program.MaxPageWidth = 10000;
  word::Document& doc = WriteOne(Line({{2, "Heading"}}), true);
  EXPECT_EQ(st.TableColumnCount, 9);
  const std::vector<int> columns(st.TableColumns.begin() + 1, st.TableColumns.begin() + 10);
  EXPECT_EQ(columns, (std::vector<int>{1, 2, 3, -4, 4, 5, 6, 7, 8}));
  const word::Table& t = *doc.OpenTable();
  EXPECT_EQ(t.Grid[6], 1805);  // column 6: 2000 twips of 10000 on 9026
  EXPECT_EQ(t.Grid[3], 903);   // half of column 4
  // Column 2's text with nothing after it spans the row, left-aligned.
  ASSERT_EQ(t.Rows[0].Cells.size(), 2u);
  EXPECT_EQ(t.Rows[0].Cells[1].Span, 8);
  EXPECT_EQ(t.Rows[0].Cells[1].Paragraphs[0].Text(), "Heading");
  EXPECT_TRUE(t.Rows[1].Cells[3].BottomAligned);  // the spare row carries the columns' formatting

  WriteOne(Line({{2, "Sales"}, {6, "5"}}), true);
  EXPECT_EQ(st.WordDocument->OpenTable()->Rows[0].Cells.size(), 9u);
}

TEST_F(WordTableTest, TableDebitCreditHalves) {
  struct Case {
    std::string text;
    int align;
    std::string first, second;
  };
  const Case cases[] = {
      {"1,234", 3, "1,234", ""}, {"(1,234)", 3, "", "1,234"}, {"-1,234", 3, "", " 1,234"},
      {"1,234", 0, "", "1,234"}, {"1,234", 1, "1,234", ""},
  };
  for (const Case& c : cases) {
    word::Document& doc = WriteOne(Line({{2, "Sales"}, {4, c.text, c.align}}), true);
    const word::Row& row = doc.OpenTable()->Rows[0];
    EXPECT_EQ(row.Cells[3].Paragraphs[0].Text(), c.first) << c.text;
    EXPECT_EQ(row.Cells[4].Paragraphs[0].Text(), c.second) << c.text;
  }
}

TEST_F(WordTableTest, TableMarksBecomeBordersAfterTheFirstRow) {
  Pages({{1, Line({{2, "Sales"}, {6, "-"}})},
         {1, Line({{2, "Costs"}, {6, "5"}})},
         {1, Line({{6, "="}, {8, "-"}})},
         {1, Line({{2, "Net"}, {4, "\xC4\xC4"}})},  // a leading rule character counts as "---"
         {1, Line({{6, "--"}})}},
        {5});
  const word::Table& t = WriteTableRows(5);
  ASSERT_EQ(t.Rows.size(), 3u);  // the rule-only rows are gone, the spare row too
  EXPECT_EQ(t.Rows[0].Cells[6].Paragraphs[0].Text(), "-");  // row 1: written as text
  // Row 3's marks sit under row 2.
  EXPECT_EQ(t.Rows[1].Cells[6].Bottom, word::Border::Double);
  EXPECT_EQ(t.Rows[1].Cells[8].Bottom, word::Border::Single);
  EXPECT_EQ(t.Rows[1].Cells[1].Bottom, word::Border::None);
  // "---" with text on the row: a border across the whole row.
  for (const word::Cell& c : t.Rows[2].Cells) EXPECT_EQ(c.Top, word::Border::Single);
  // "--" (a rule across the column, over a subtotal) is a single rule as well.
  EXPECT_EQ(t.Rows[2].Cells[6].Bottom, word::Border::Single);
  EXPECT_EQ(t.Rows[2].Cells[4].Bottom, word::Border::None);
  EXPECT_TRUE(std::holds_alternative<word::Paragraph>(st.WordDocument->Body.back()));
}

// Text brought in from the Database in a rule's shape is a name or an entry, written as
// keyed on any row: no border, and the row stays.
TEST_F(WordTableTest, BroughtTextInARulesShapeIsText) {
  Pages({{1, Line({{2, "Sales"}, {6, "5"}})},
         {1, Line({{2, core::AsBroughtText("--")}, {6, core::AsBroughtText("-")}})},
         {1, Line({{2, core::AsBroughtText("---")}, {6, core::AsBroughtText("=")}})}},
        {3});
  const word::Table& t = WriteTableRows(3);
  ASSERT_EQ(t.Rows.size(), 3u);
  EXPECT_EQ(t.Rows[1].Cells[1].Paragraphs[0].Text(), "--");
  EXPECT_EQ(t.Rows[1].Cells[6].Paragraphs[0].Text(), "-");
  EXPECT_EQ(t.Rows[2].Cells[1].Paragraphs[0].Text(), "---");
  EXPECT_EQ(t.Rows[2].Cells[6].Paragraphs[0].Text(), "=");
  for (const word::Row& row : t.Rows)
    for (const word::Cell& c : row.Cells) {
      EXPECT_EQ(c.Top, word::Border::None);
      EXPECT_EQ(c.Bottom, word::Border::None);
    }
}

TEST_F(WordTableTest, TableNeverStartsWithAnEmptyRow) {
  Pages({{1, "\x01"}, {1, Line({{2, "Sales"}, {6, "5"}})}}, {2});
  st.WordTableMode = true;
  out.StartDocument();
  f.ctx.CurRow = 1;
  out.WriteWordLineTable();
  EXPECT_EQ(st.WordTableRow, 0);
  f.ctx.CurRow = 2;
  out.WriteWordLineTable();
  out.EndWordTable();
  const word::Table& t = std::get<word::Table>(st.WordDocument->Body.at(1));
  ASSERT_EQ(t.Rows.size(), 1u);
  EXPECT_EQ(t.Rows[0].Cells[1].Paragraphs[0].Text(), "Sales");
}

TEST_F(WordTableTest, CellLineBreaksAndATableKeptTogether) {
  Pages({{1, Line({{2, "J Patel\r\nS Morgan"}, {6, "1"}})},
         {1, Line({{2, "1 Quay Street\rHarbour Town\nHT1 1AA"}, {6, "2"}})},
         {1, Line({{2, "Total"}, {6, "5"}})}},
        {3});
  const word::Table& t = WriteTableRows(3);
  ASSERT_EQ(t.Rows.size(), 3u);
  const word::Cell& names = t.Rows[0].Cells[1];
  ASSERT_EQ(names.Paragraphs.size(), 2u);
  EXPECT_EQ(names.Paragraphs[0].Text(), "J Patel");
  EXPECT_EQ(names.Paragraphs[1].Text(), "S Morgan");
  EXPECT_EQ(names.Paragraphs[1].Alignment, names.Paragraphs[0].Alignment);
  const word::Cell& office = t.Rows[1].Cells[1];
  ASSERT_EQ(office.Paragraphs.size(), 3u);
  EXPECT_EQ(office.Paragraphs[2].Text(), "HT1 1AA");
  // Every row is whole on its page and holds on to the next: only the last lets go.
  for (size_t r = 0; r < t.Rows.size(); ++r) {
    EXPECT_TRUE(t.Rows[r].CantSplit) << r;
    for (const word::Cell& c : t.Rows[r].Cells)
      for (const word::Paragraph& p : c.Paragraphs) EXPECT_EQ(p.KeepWithNext, r + 1 < t.Rows.size()) << r;
  }
}

TEST_F(WordOutputTest, TextColumnLineBreaksStartAtItsStop) {
  WriteOne(Line({{2, "J Patel\r\nS Morgan"}, {4, "1"}}));
  EXPECT_EQ(Para(0).Text(), "J Patel");
  EXPECT_EQ(Para(1).Text(), "\tS Morgan\t\t\t1\t\t\t\t");
  WriteOne(Line({{2, "Directors"}, {3, "a\r\nb"}}));  // other columns: a blank
  EXPECT_EQ(Para(0).Text(), "Directors\ta b\t\t\t\t\t");
}

// A centred note stands centred under its heading as the page view draws it: the row's
// note stop is moved to where the centred text ends (column 3 from 3100 to 3500, the
// text 100 wide, one bracket of 80 less), and the next row has the layout's stops again.
// A note on its natural side keeps the column's edge.
TEST_F(WordOutputTest, CentredNoteStandsCentredUnderItsHeading) {
  WriteOne(Line({{2, "Turnover"}, {3, "2", 2}, {4, "5"}}));
  ASSERT_FALSE(Para(0).Tabs.empty());
  EXPECT_EQ(Para(0).Tabs[0], (word::TabStop{3310, word::TabAlign::Right}));
  EXPECT_EQ(Para(0).Text(), "Turnover\t2\t\t5\t\t\t\t");
  EXPECT_EQ(Para(1).Tabs[0], (word::TabStop{3420, word::TabAlign::Right}));
  const std::string xml = st.WordDocument->Parts().at("word/document.xml");
  EXPECT_NE(xml.find("<w:tab w:val=\"right\" w:pos=\"3310\"/>"), std::string::npos);

  WriteOne(Line({{2, "Turnover"}, {3, "2"}, {4, "5"}}));
  EXPECT_EQ(Para(0).Tabs[0], (word::TabStop{3420, word::TabAlign::Right}));
  // A note wider than its column less the bracket goes against the edge.
  WriteOne(Line({{2, "Turnover"}, {3, "12345", 2}}));
  EXPECT_EQ(Para(0).Tabs[0], (word::TabStop{3420, word::TabAlign::Right}));
}

// ---- the driver ----

class WordDriverTest : public WordOutputTest {
 protected:
  // Page 1 COVER with its page references; page 2 NOTES (after the footer FOOT, whose
  // rows end pages 2 to 4); page 3 NOTES again; page 4 FIXED.
  void Accounts() {
    const std::string foot = Line({{2, "Page <P> of 4", 2}});
    Pages({{1, Line({{2, "Contents"}})},
           {1, Line({{2, "Notes <PNOTES> and <PNOTES-FIXED>; <B later <PFIXED>"}})},
           {3, Line({{2, "Note 1"}})},
           {-2, foot},
           {3, Line({{2, "Note 2"}})},
           {-2, foot},
           {4, Line({{2, "Fixed"}})},
           {-2, foot}},
          {2, 4, 6, 8});
  }
  void Run(bool tables, std::string name = "accs") {
    st.WordTableMode = tables;
    ui.lines.push_back(name);
    out.WriteAccountsToWord();
  }
};

// The bookmarks of the body, in order, with the page the document puts each on.
std::vector<std::string> Marks(const word::Document& doc) {
  std::vector<std::string> names;
  const auto pages = doc.BookmarkPages();
  auto add = [&](const word::Paragraph& p) {
    for (const auto& r : p.Runs)
      if (r.Kind == word::RunKind::Bookmark) names.push_back(r.Text + "@" + std::to_string(pages.at(r.Text)));
  };
  for (const auto& b : doc.Body) {
    if (const auto* p = std::get_if<word::Paragraph>(&b)) add(*p);
    else
      for (const auto& row : std::get<word::Table>(b).Rows)
        for (const auto& c : row.Cells)
          for (const auto& p2 : c.Paragraphs) add(p2);
  }
  return names;
}

std::string AllText(const word::Document& doc) {
  std::string t;
  for (const auto& b : doc.Body) {
    if (const auto* p = std::get_if<word::Paragraph>(&b)) t += p->Text() + "|";
    else
      for (const auto& row : std::get<word::Table>(b).Rows)
        for (const auto& c : row.Cells) t += c.Paragraphs[0].Text() + "|";
  }
  return t;
}

int PageBreaks(const word::Document& doc) {
  int n = 0;
  for (const auto& b : doc.Body)
    if (const auto* p = std::get_if<word::Paragraph>(&b)) {
      n += p->PageBreakBefore;
      for (const auto& r : p->Runs) n += r.Kind == word::RunKind::PageBreak;
    }
  return n;
}

TEST_F(WordDriverTest, SectionsFootersBookmarksAndReferences) {
  Accounts();
  for (bool tables : {false, true}) {
    SCOPED_TRACE(tables ? "tables" : "tabs");
    Run(tables, tables ? "accs t" : "accs");
    ASSERT_TRUE(ui.errors.empty());
    const word::Document& doc = *st.WordDocument;
    // A section for the footer layout passed before NOTES, which numbers from 1.
    ASSERT_EQ(doc.Sections.size(), 2u);
    EXPECT_TRUE(doc.Sections[0].TitlePage);  // the first footer row was met on page 2
    EXPECT_TRUE(doc.Sections[1].RestartNumbering);
    EXPECT_EQ(doc.Sections[1].StartNumber, 1);
    ASSERT_EQ(doc.Footers.size(), 1u);  // repeated footers skipped
    const auto& footer = doc.Footers[0];
    ASSERT_EQ(footer.size(), 2u);
    EXPECT_EQ(footer[1].Text(), "Page 1 of 4");
    EXPECT_EQ(footer[1].Runs[1].Kind, word::RunKind::PageField);
    EXPECT_EQ(footer[1].Alignment, word::Align::Centre);
    EXPECT_EQ(Marks(doc), (std::vector<std::string>{"COVERS@1", "COVERE@1", "NOTESS@1", "NOTESE@2", "FIXEDS@3",
                                                    "FIXEDE@3"}));
    EXPECT_EQ(PageBreaks(doc), 2);
    // A stray "<" leaves the search going.
    EXPECT_NE(AllText(doc).find("Notes 1 and 1-3; <B later 3"), std::string::npos) << AllText(doc);
    EXPECT_EQ(progress.ends, tables ? 2 : 1);
    EXPECT_EQ(st.TwipsPerPoint, 0);
    EXPECT_EQ(f.ctx.WinSlot, 1);
    EXPECT_EQ(f.ctx.draw.DrawnContents, 0);
  }
  EXPECT_EQ(progress.shown.front(), "Accounts transfering to Word...");
  ASSERT_EQ(process.calls.size(), 2u);
  EXPECT_EQ(process.calls[0].args, (std::vector<std::string>{Path("ACCS.docx")}));
  EXPECT_EQ(process.calls[1].args, (std::vector<std::string>{Path("ACCS T.docx")}));
  EXPECT_TRUE(portal.pushed.empty());
}

// With no desktop opener the saved document is still there, and the user is told so in
// plain words, as letters are, not by an error number.
TEST_F(WordDriverTest, AMissingOpenerIsReportedPlainlyAndTheFileStays) {
  Accounts();
  process.result = platform::StartResult{false, -1, "No such file or directory"};
  Run(false);
  ASSERT_TRUE(std::filesystem::exists(Path("ACCS.docx")));
  ASSERT_EQ(process.calls.size(), 1u);
  EXPECT_EQ(process.calls[0].program, platform::kUrlOpener);
  EXPECT_TRUE(ui.errors.empty());
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().prompt,
            "The document was written to:\r\n" + Path("ACCS.docx") + "\r\n\r\nNo program could open it.");
  EXPECT_EQ(ui.messages.back().title, "ACCS.docx");
  EXPECT_EQ(progress.ends, 1);
  EXPECT_FALSE(f.screen.busy);
}

using testsupport::Count;
using testsupport::Unzipped;

// The saved file read back as a word processor reads it: the directors on two lines,
// the single rule over the subtotal as well as the double one under the total, and the
// graph as a picture of the package.
TEST_F(WordDriverTest, TheFileHoldsTheLineBreaksTheRulesAndTheGraph) {
  if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  const std::string png = "\x89PNG\r\n\x1a\nthe graph";
  std::vector<std::pair<int, int>> asked;
  platform::RecordingSurface drawn;
  WordOutputServices services{progress, measuring, &process, &portal};
  services.picture = [&](int width, int height, const std::function<void(platform::Surface&)>& draw) {
    asked.emplace_back(width, height);
    draw(drawn);
    return png;
  };
  WordOutput writer{acc, f.ctx, st, services};
  Pages({{1, Line({{2, "Directors"}})},
         {1, Line({{2, "J Patel\r\nS Morgan"}})},
         {1, Line({{2, "Sales"}, {6, "7"}})},
         {1, Line({{6, "--"}})},
         {1, Line({{2, "Subtotal"}, {6, "7"}})},
         {1, Line({{6, "="}})},
         {1, "\x03" "2\x01"},  // a line graph's row
         {1, Line({{2, "After"}})}},
        {8});
  for (bool tables : {false, true}) {
    SCOPED_TRACE(tables ? "tables" : "tabs");
    asked.clear();
    st.WordTableMode = tables;
    ui.lines.push_back(tables ? "table" : "tabs");
    writer.WriteAccountsToWord();
    ASSERT_TRUE(ui.errors.empty());
    const std::string docx = Path(tables ? "TABLE.docx" : "TABS.docx");
    const std::string xml = Unzipped(docx, "word/document.xml");
    ASSERT_FALSE(xml.empty());
    // The names as two paragraphs, never run together.
    EXPECT_EQ(xml.find("J PatelS Morgan"), std::string::npos);
    const size_t patel = xml.find(">J Patel<"), morgan = xml.find(">S Morgan<");
    ASSERT_NE(patel, std::string::npos);
    ASSERT_NE(morgan, std::string::npos);
    EXPECT_NE(xml.substr(patel, morgan - patel).find("</w:p>"), std::string::npos);
    if (tables) {
      EXPECT_EQ(Count(xml, "<w:bottom w:val=\"single\""), 1u);
      EXPECT_EQ(Count(xml, "<w:bottom w:val=\"double\""), 1u);
      EXPECT_NE(xml.find("<w:cantSplit/>"), std::string::npos);
      EXPECT_NE(xml.find("<w:keepNext/>"), std::string::npos);
    } else {
      EXPECT_EQ(Count(xml, "\xE2\x94\x80"), 6u);  // six light horizontals
      EXPECT_EQ(Count(xml, "\xE2\x95\x90"), 6u);  // six double horizontals
    }
    // The graph: the layout's width (the test pages are 10300 twips, the text 9587)
    // by its row's height, scaled to the text width.
    ASSERT_EQ(asked, (std::vector<std::pair<int, int>>{{10300, 240}}));
    EXPECT_EQ(Count(xml, "<w:drawing>"), 1u);
    EXPECT_NE(xml.find("r:embed=\"rIdImage1\""), std::string::npos);
    EXPECT_NE(xml.find("<wp:extent cx=\"" + std::to_string(9587 * 635) + "\""), std::string::npos);
    EXPECT_EQ(Unzipped(docx, "word/media/image1.png"), png);
    EXPECT_NE(Unzipped(docx, "word/_rels/document.xml.rels").find("Target=\"media/image1.png\""), std::string::npos);
    EXPECT_NE(Unzipped(docx, "[[]Content_Types].xml").find("Extension=\"png\""), std::string::npos);
    EXPECT_LT(xml.find("<w:drawing>"), xml.find(">After<"));
  }
}

// Two layouts' tables one after the other: the paragraph that keeps them apart takes a
// line, so a blank last row of the first is dropped and the space between them stays one
// line, as on the page. A table that ends with text keeps every row.
TEST_F(WordDriverTest, OneBlankLineBetweenTwoTables) {
  for (bool blank : {true, false}) {
    SCOPED_TRACE(blank ? "blank last row" : "text last row");
    Pages({{3, Line({{2, "Note 1"}, {6, "5"}})},
           {3, blank ? std::string("\x01") : Line({{2, "Note 1 ends"}})},
           {4, Line({{2, "Fixed"}, {6, "7"}})}},
          {3});
    Run(true, blank ? "two b" : "two t");
    ASSERT_TRUE(ui.errors.empty());
    const word::Document& doc = *st.WordDocument;
    std::vector<size_t> tables;
    for (size_t i = 0; i < doc.Body.size(); ++i)
      if (std::holds_alternative<word::Table>(doc.Body[i])) tables.push_back(i);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[1], tables[0] + 2) << "more than one paragraph between the tables";
    const word::Table& first = std::get<word::Table>(doc.Body[tables[0]]);
    ASSERT_EQ(first.Rows.size(), blank ? 1u : 2u);
    // The last row left lets go of the next table.
    for (const word::Cell& c : first.Rows.back().Cells)
      for (const word::Paragraph& p : c.Paragraphs) EXPECT_FALSE(p.KeepWithNext);
    const std::string xml = doc.Parts().at("word/document.xml");
    EXPECT_EQ(Count(xml, "<w:tr>") + Count(xml, "<w:tr "), blank ? 2u : 3u);
  }
}

TEST_F(WordDriverTest, FirstFooterOnPageOneKeepsOneFirstPage) {
  Pages({{-2, Line({{2, "Foot"}})}, {1, Line({{2, "Body"}})}}, {2});
  Run(false);
  EXPECT_FALSE(st.WordDocument->Sections[0].TitlePage);
  EXPECT_EQ(st.WordDocument->Footers.at(0).back().Text(), "\tFoot");  // at the text column, a tab in
}

// A footer line in the body's places: its text where the text column starts (column 1
// is 100 wide), in its own style (italic), and the page number against its column's
// right-hand edge (3500) one bracket in, as the page view draws them on every page.
TEST_F(WordDriverTest, FooterStandsInTheColumnsOfItsLayout) {
  Pages({{1, Line({{2, "Body"}})}, {-2, Line({{2, "Harbour Lane", 0, 4}, {3, "<P>"}})}}, {2});
  for (bool tables : {false, true}) {
    SCOPED_TRACE(tables ? "tables" : "tabs");
    Run(tables, tables ? "foot t" : "foot");
    const word::Paragraph& p = st.WordDocument->Footers.at(0).back();
    EXPECT_EQ(p.Text(), "\tHarbour Lane\t1");
    EXPECT_EQ(p.Tabs, (std::vector<word::TabStop>{{100, word::TabAlign::Left}, {3420, word::TabAlign::Right}}));
    ASSERT_EQ(p.Runs.size(), 4u);
    EXPECT_TRUE(p.Runs[1].RunFont.Italic);
    EXPECT_FALSE(p.Runs[3].RunFont.Italic);  // the page number in its own column's style
    const std::string xml = st.WordDocument->Parts().at("word/footer1.xml");
    EXPECT_NE(xml.find("<w:tab w:val=\"left\" w:pos=\"100\"/><w:tab w:val=\"right\" w:pos=\"3420\"/>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<w:i/>"), std::string::npos);
    EXPECT_NE(xml.find("<w:ind w:left=\"100\" w:hanging=\"100\"/>"), std::string::npos);
  }
}

TEST_F(WordDriverTest, RowsWithoutAnEntryOnlyBeforeTheFirstBodyRow) {
  Pages({{0, ""}, {1, Line({{2, "Body"}})}, {0, ""}, {1, Line({{2, "More"}})}}, {4});
  Run(false);
  EXPECT_EQ(AllText(*st.WordDocument), "|Body\t\t\t\t\t\t|More\t\t\t\t\t\t||");
}

TEST_F(WordDriverTest, PortalPushLeavesOutPageOne) {
  Accounts();
  st.SendToPortal = -1;
  Run(false);
  const word::Document& doc = *st.WordDocument;
  EXPECT_EQ(AllText(doc).find("Contents"), std::string::npos);
  // No break before page 2, one before each later page; the cover's marks are not set.
  EXPECT_EQ(PageBreaks(doc), 2);
  EXPECT_EQ(Marks(doc).front(), "NOTESS@1");
  // The footer met on the document's first page is on that page.
  EXPECT_FALSE(doc.Sections[0].TitlePage);
  ASSERT_EQ(portal.pushed.size(), 1u);
  const std::string path = Path("ACCS.docx");
  EXPECT_EQ(portal.pushed[0], "Administrator,10,P-" + tmp.Root() + "/HARB," + path + "," + path + ",ADMINISTRATOR\r\n");
  EXPECT_EQ(st.SendToPortal, 0);
  EXPECT_TRUE(process.calls.empty());
}

TEST_F(WordDriverTest, NamesAreAskedAgainUntilSafe) {
  Accounts();
  ui.lines = {std::string("a.b"), std::string("../x"), std::string("a,b"), std::string("accs")};
  out.WriteAccountsToWord();
  EXPECT_EQ(ui.askedLines, (std::vector<std::string>{"2412STAT", "A.B", "../X", "A,B"}));
  EXPECT_TRUE(std::filesystem::exists(Path("ACCS.docx")));

  // Esc writes nothing; "Cancel" against the existing file asks again with the name.
  ui.askedLines.clear();
  ui.lines = {std::string("accs")};
  ui.choices = {1};
  const auto before = std::filesystem::last_write_time(Path("ACCS.docx"));
  const int shown = static_cast<int>(progress.shown.size());
  out.WriteAccountsToWord();
  EXPECT_EQ(ui.askedLines, (std::vector<std::string>{"2412STAT", "ACCS"}));
  EXPECT_EQ(std::filesystem::last_write_time(Path("ACCS.docx")), before);
  EXPECT_EQ(static_cast<int>(progress.shown.size()), shown);

  f.ctx.Slot(formatting::kPageViewSlot).SlotRow = 0;
  out.WriteAccountsToWord();
  EXPECT_EQ(ui.messages.back().prompt, "Firstly create accounts");
}

TEST_F(WordDriverTest, UnwritableFolderIsReportedAndNothingPushed) {
  Accounts();
  // The superuser writes into any folder: a folder in the file's place stands for one
  // that cannot be written.
  const bool root = ::geteuid() == 0;
  const std::string old = root ? Path("ACCS.docx/old") : Path("ACCS.docx");
  if (root) std::filesystem::create_directories(Path("ACCS.docx"));
  { std::ofstream(old) << "old"; }
  if (!root)
    std::filesystem::permissions(tmp.Root() + "/HARB", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  st.SendToPortal = -1;
  ui.choices = {2};
  Run(true);
  std::filesystem::permissions(tmp.Root() + "/HARB", std::filesystem::perms::owner_all);
  ASSERT_EQ(ui.errors.size(), 1u);
  std::ifstream in(old);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "old");
  EXPECT_TRUE(portal.pushed.empty());
  EXPECT_EQ(progress.ends, 1);
  EXPECT_FALSE(f.screen.busy);
}

TEST_F(WordDriverTest, AnErrorOnARowEndsTheRunWithoutAFile) {
  Accounts();
  state.LineTable[1503].Text = Line({{2, "Bad <PXYZ> code"}});
  Run(false);
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Path("ACCS.docx")));
  EXPECT_EQ(progress.ends, 1);
  EXPECT_FALSE(f.screen.busy);
  EXPECT_EQ(f.ctx.WinSlot, 1);
  EXPECT_TRUE(process.calls.empty());
}

}  // namespace
}  // namespace output

#include <gtest/gtest.h>

#include <map>

#include "ListTestSupport.h"
#include "listwin/ListPrinting.h"
#include "platform/RecordingPrinter.h"

namespace listwin {
namespace {

using platform::RecordingPrinter;
using platform::RecordingSurface;
using testing::ListFixture;
using testing::TestScreen;

// What the main window and the client store would answer, kept for the checks.
struct PrintHooks : DetachedListHooks {
  std::vector<std::string> shown;
  std::vector<double> fractions;
  int ended = 0;
  PrintedClient client{"ref1", "311224", "Acme Ltd"};
  void ShowProgress(ListContext&, const std::string& text) override { shown.push_back(text); }
  void UpdateProgressBar(ListContext&, double fraction) override { fractions.push_back(fraction); }
  void EndProgress(ListContext&) override { ++ended; }
  PrintedClient OpenClient(ListContext&) override { return client; }
  int PageCount() override { return 7; }
  // The layout editor draws its own lines.
  void DrawFormedLine(ListContext& ctx) override {
    if (ctx.draw.PrintingOn == 1) ctx.Printer->DrawText(ctx.program.settings.LeftMargins[2], ctx.draw.PrinterY,
                                                         "line " + std::to_string(ctx.CurRow));
  }
};

// A4 with data margins left 700, right 500, top 600 and bottom 878; the recording
// printer's lines are 240 high and its characters 100 wide, so the rows start at
// 600 + 7 x 240 = 2280 and the footer (two lines high) stands at 16838 - 878 - 480.
struct PrintFixture : ListFixture {
  PrintFixture() {
    auto& s = program.settings;
    s.LeftMargins[2] = 700;
    s.RightMargins[2] = 500;
    s.TopMargins[2] = 600;
    s.BottomMargins[2] = 878;
    s.PrintDateStamp = "N";
    s.PrintTimeStamp = "N";
    program.TodayShort = "14/12/26";
    ctx.hooks = &hooks;
    ctx.ListPrinter = &printer;
    ctx.PrintDialogs = &dialog;
    ctx.PrintClock = [] { return std::string("19:55"); };
    list.rows = 25;
    list.cell = [](int row, int col) {
      return row > 0 ? "r" + std::to_string(row) + "c" + std::to_string(col) : std::string();
    };
  }
  void Print() {
    ctx.WinSlot = list.slot;
    ctx.ScreenId = list.id;
    PrintCurrentList(ctx);
  }
  // The y of every text drawn on a sheet, by text.
  std::map<std::string, int> TextY(size_t sheet) const {
    std::map<std::string, int> out;
    for (const auto& t : printer.Texts(sheet)) out[t.text] = t.y;
    return out;
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (const auto& q : dialogs.asked) out.push_back(q.title);
    return out;
  }
  PrintHooks hooks;
  RecordingPrinter printer;
  ScriptedPrintDialog dialog;
  TestScreen list;
};

TEST(ListPrinting, LaysOutOnePageOfTwentyFiveRows) {
  PrintFixture f;
  f.Open(f.list);
  f.Print();

  ASSERT_EQ(f.printer.sheets.size(), 1u);
  EXPECT_EQ(f.printer.documentsEnded, 1);
  auto y = f.TextY(0);
  EXPECT_EQ(y["REF1 31/12/24  ACME LTD"], 600);
  EXPECT_EQ(y["(Tavora) "], 840);
  EXPECT_EQ(y["TEST LIST"], 1320);  // after an empty line
  EXPECT_EQ(y["Title"], 1800);      // after one more
  EXPECT_EQ(y["r1c1"], 2280);
  EXPECT_EQ(y["r25c2"], 2280 + 24 * 240);
  EXPECT_EQ(y["Page 1"], 16838 - 878 - 480);
  for (const auto& t : f.printer.Texts(0)) {
    EXPECT_EQ(t.bold, t.text == "Title" || t.text == "Entry") << t.text;
    if (t.text == "Page 1") {
      EXPECT_EQ(t.x + 600, 11906 - 500);  // ends at the right margin
    }
    if (t.text.rfind("REF1", 0) == 0 || t.text == "TEST LIST") {
      EXPECT_EQ(t.x, 700);
    }
  }

  EXPECT_EQ(f.dialog.pageCounts, std::vector<int>{-7});
  EXPECT_EQ(f.hooks.shown, std::vector<std::string>{"Printing..."});
  EXPECT_EQ(f.hooks.fractions, (std::vector<double>{0.4, 0.8, 1.0}));
  EXPECT_EQ(f.hooks.ended, 1);
  EXPECT_EQ(f.Titles(), std::vector<std::string>{"Printing"});
  EXPECT_EQ(f.dialogs.asked[0].prompt, "complete");
  EXPECT_EQ(f.dialog.restores, 1);
  EXPECT_EQ(f.ctx.draw.PrintingOn, 0);
  EXPECT_EQ(f.ctx.CurRow, 25);
  EXPECT_FALSE(f.screen.busy);
}

TEST(ListPrinting, ProductLineCarriesTheStampsAsSet) {
  struct Case {
    const char *date, *time, *line;
  };
  const Case cases[] = {
      {"N", "N", "(Tavora) "},
      {"Y", "N", "(Tavora  14/12/26) "},
      {"N", "Y", "(Tavora  19:55) "},
      {"Y", "Y", "(Tavora  14/12/26  19:55) "},
  };
  for (const Case& c : cases) {
    PrintFixture f;
    f.program.settings.PrintDateStamp = c.date;
    f.program.settings.PrintTimeStamp = c.time;
    EXPECT_EQ(ProductLine(f.ctx), c.line);
  }
}

TEST(ListPrinting, BreaksThePageWhenFourLinesWouldPassTheBottom) {
  PrintFixture f;
  f.list.rows = 60;
  f.Open(f.list);
  f.Print();

  ASSERT_EQ(f.printer.sheets.size(), 2u);
  // Row 54 at 15000 leaves exactly four lines to the bottom (15960); row 55 would not.
  auto first = f.TextY(0), second = f.TextY(1);
  EXPECT_EQ(first["r54c1"], 15000);
  EXPECT_EQ(first.count("r55c1"), 0u);
  EXPECT_EQ(first["Page 1"], 15480);
  EXPECT_EQ(second["REF1 31/12/24  ACME LTD"], 600);  // a new header
  EXPECT_EQ(second["Title"], 1800);
  EXPECT_EQ(second["r55c1"], 2280);
  EXPECT_EQ(second["Page 2"], 15480);
  EXPECT_EQ(f.printer.documentsEnded, 1);
  EXPECT_EQ(f.ctx.ListPageNumber, 3);
}

TEST(ListPrinting, CancelPrintsNothingAndSaysNothing) {
  PrintFixture f;
  f.Open(f.list);
  f.dialog.answers = {false};
  f.Print();
  EXPECT_TRUE(f.printer.sheets.empty());
  EXPECT_EQ(f.printer.endDocCalls, 0);
  EXPECT_TRUE(f.dialogs.asked.empty());
  EXPECT_TRUE(f.hooks.shown.empty());
  EXPECT_EQ(f.ctx.draw.PrintingOn, 0);
}

TEST(ListPrinting, WithoutAPrintDialogThePrintingSaysSoAndIsCancelled) {
  PrintFixture f;
  UnavailablePrintDialog unavailable;
  f.ctx.PrintDialogs = &unavailable;
  f.Open(f.list);
  f.Print();
  ASSERT_EQ(f.Titles(), std::vector<std::string>{"Printing"});
  EXPECT_EQ(f.dialogs.asked[0].prompt, "Printing is not available yet.");
  EXPECT_TRUE(f.printer.sheets.empty());
  EXPECT_EQ(f.ctx.draw.PrintingOn, 0);
}

TEST(ListPrinting, AWindowWithoutRowsIsNotPrinted) {
  PrintFixture f;
  f.list.rows = 0;
  f.Open(f.list);
  f.Print();
  EXPECT_TRUE(f.dialog.pageCounts.empty());
  EXPECT_TRUE(f.dialogs.asked.empty());
}

TEST(ListPrinting, ARunSharesOneDialogAndContinuesThePageNumbers) {
  PrintFixture f;
  f.Open(f.list);
  f.ctx.ListPageNumber = 0;  // the owner of the run starts it
  for (int list = 1; list <= 2; ++list) {
    f.ctx.PrintRunIndex = list;
    f.ctx.WinSlot = f.list.slot;
    f.ctx.ScreenId = f.list.id;
    RunPrintJob(f.ctx);
    ASSERT_EQ(f.ctx.draw.PrintingOn, 1);
    EndPrintJob(f.ctx);
  }
  EXPECT_EQ(f.dialog.pageCounts.size(), 1u);
  ASSERT_EQ(f.printer.sheets.size(), 2u);
  EXPECT_EQ(f.printer.documentsEnded, 2);  // each list is its own document
  EXPECT_EQ(f.TextY(0).count("Page 1"), 1u);
  EXPECT_EQ(f.TextY(1).count("Page 2"), 1u);
  EXPECT_TRUE(f.dialogs.asked.empty());  // the owner of the run reports
  EXPECT_EQ(f.dialog.restores, 0);
}

TEST(ListPrinting, OnlyCaptionAndLinesInTheLayoutEditorAndTwoSlashesWithNoYear) {
  PrintFixture f;
  // Slot 12 is declared by hand: its rows come from the layout editor's drawing.
  f.list.slot = 12;
  f.list.rows = 2;
  f.list.Register(f.ctx);
  ParsedColumns cols = ParseColumnSpec(f.list.columnSpec, 105);
  SlotTables& t = f.ctx.Slot(12);
  t.SlotColCount = cols.SlotColCount;
  t.SlotRowCount = 2;
  f.ctx.WinCaption = "Layout";
  f.Print();
  std::vector<std::string> texts;
  for (const auto& op : f.printer.Texts(0)) texts.push_back(op.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"LAYOUT", "line 1", "line 2", "Page 1"}));
  auto y = f.TextY(0);
  EXPECT_EQ(y["LAYOUT"], 600);
  EXPECT_EQ(y["line 1"], 1080);  // after one empty line

  // Editor mode has no year: the client line keeps the slashes.
  PrintFixture g;
  g.hooks.client = {"ed1", "", "Editor"};
  g.Open(g.list);
  g.Print();
  EXPECT_EQ(g.TextY(0).count("ED1 //  EDITOR"), 1u);
}

TEST(ListPrinting, NominalLedgerPrintsItsExtraRowAndControlRowsEndTheirLines) {
  PrintFixture f;
  f.list.slot = 6;
  f.list.rows = 3;
  f.list.cell = [&f](int row, int col) -> std::string {
    if (col != 1) return "";
    if (row == -2) {
      f.ctx.ControlRowUsed = 1;
      return "total";
    }
    if (row == -3) return "grand";
    return row > 0 ? "r" + std::to_string(row) : "";
  };
  f.Open(f.list);
  f.Print();
  auto y = f.TextY(0);
  EXPECT_EQ(y["r4"], 2280 + 3 * 240);  // the row after the last counted one
  EXPECT_EQ(y["total"], 2280 + 4 * 240);
  EXPECT_EQ(y["grand"], 2280 + 5 * 240);  // -2 set the flag, so its line ended
}

TEST(ListPrinting, AnErrorOnPageTwoIsReportedOnceAndIsNotComplete) {
  PrintFixture f;
  f.list.rows = 60;
  f.printer.failOnPage = 2;
  f.printer.failText = "Out of paper";
  f.Open(f.list);
  f.Print();
  ASSERT_EQ(f.Titles(), std::vector<std::string>{"Printer error"});
  EXPECT_EQ(f.dialogs.asked[0].prompt, " 482 Out of paper");
  EXPECT_EQ(f.printer.documentsEnded, 1);  // the document still ends
  EXPECT_EQ(f.dialog.restores, 1);
  EXPECT_EQ(f.ctx.draw.PrintingOn, 0);
  EXPECT_EQ(f.hooks.ended, 1);
  EXPECT_EQ(f.TextY(0).count("r54c1"), 1u);  // page 1 printed whole

  // Without trapping, the error ends the job and goes to the caller.
  PrintFixture g;
  g.program.TrapErrors = 0;
  g.list.rows = 60;
  g.printer.failOnPage = 2;
  g.Open(g.list);
  EXPECT_THROW(g.Print(), core::AppError);
  EXPECT_EQ(g.ctx.draw.PrintingOn, 0);
  EXPECT_EQ(g.hooks.ended, 1);
  EXPECT_EQ(g.dialog.restores, 1);
  EXPECT_TRUE(g.dialogs.asked.empty());
}

}  // namespace
}  // namespace listwin

// The trial balance of the demo client HARBOUR, opened as the program opens it (no
// display): every figure the window shows is the recompute's, to the penny.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "../listwin/ListTestSupport.h"
#include "HarbourClient.h"
#include "ScreenFakes.h"
#include "TestFolder.h"
#include "clientstore/Opening.h"
#include "clientstore/TBSummaryFile.h"
#include "core/Files.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "listwin/ListWindow.h"
#include "schedules/EntryEffect.h"
#include "schedules/Recompute.h"

namespace clientstore {
namespace {

using listwin::ListContext;

using NoWindows = testing::NoScheduleWindows;

// Opens the demo client in a temporary folder and registers the trial-balance screen on it, so the
// tests read cells from figures that came through the normal opening. The members are built in the
// order they are declared, so the client, state, prompts and links exist before the screen that
// takes them.
struct Harbour : listwin::testing::ListFixture {
  Harbour() {
    program.session.TbIncludeCfLock = 1;
    program.session.TbIncludeNonAccounting = 1;
    opener.Open(root.Path(), program, client);
    EXPECT_EQ(opener.host.mainShown, 1);
    ResetTrialBalanceForClient(state, ctx, client);
    RegisterTrialBalanceScreen(ctx, tb);
  }
  void Show(int column, int rowMode) {
    ctx.TbShownColumn = column;
    program.TbRowSelection = rowMode;
    // Column and row mode alone do not refresh a grid that is already built; the stale mark makes
    // OpenScreen form its rows again.
    ctx.TbGridStale = 1;
    listwin::OpenScreen(ctx, kTrialBalanceScreen);
  }
  std::string Text(int row, int col) { return listwin::CellText(ctx, row, col); }
  // Every code row's Dr and Cr cell against the figure of `column`.
  void ExpectFigures(int column) {
    const int rows = ctx.Slot(2).SlotRowCount;
    // Three of the rows are foot rows, so more than three means at least one code row is really
    // compared.
    ASSERT_GT(rows, 3);
    for (int row = 1; row <= rows; ++row) {
      const int code = tb.TbRowCode(row);
      // The foot rows carry the codes -1, -2 and -3 and have no figure of their own.
      if (code < 1) continue;
      const double f = core::TbValue(client.TbFigures, code, column);
      const std::string text = core::FixedDecimals(std::abs(f), 2, 100, 12);
      // The sign picks the column and the text is unsigned: -99.5 gives a single blank in Dr and
      // "99.50", padded to 12 places, in Cr. A zero figure leaves both cells empty, which is not
      // the same as a blank.
      EXPECT_EQ(Text(row, 5), f > 0 ? text : f < 0 ? " " : "") << code;
      EXPECT_EQ(Text(row, 6), f < 0 ? text : f > 0 ? " " : "") << code;
    }
  }
  testing::TempFolder root;
  ClientState client;
  testing::HarbourOpener opener;
  TrialBalanceState state;
  testing::ScriptedPrompts prompts;
  testing::RecordingLinks links;
  TrialBalanceScreen tb{client, state, prompts, links};
};

// The totals in pence over the accounting codes, debits and credits apart.
std::pair<long long, long long> PenceTotals(const ClientState& c, int column) {
  long long dr = 0, cr = 0;
  for (int code = 1; code <= 499; ++code) {
    // Each figure is rounded to whole pence before it is added, so no binary fractions build up:
    // -99.50 becomes -9950 and adds 9950 to the credits.
    const long long p = std::llround(core::TbValue(c.TbFigures, code, column) * 100);
    (p > 0 ? dr : cr) += std::llabs(p);
  }
  return {dr, cr};
}

long long Pence(const std::string& text) { return std::llround(core::Val(text) * 100); }

TEST(HarbourTrialBalance, FiguresAndTotalsAreTheRecomputesAndStayInStepAfterAChange) {
  Harbour h;
  h.Show(1, 3);
  EXPECT_EQ(h.ctx.WinCaption, "Trial balance");
  h.ExpectFigures(1);
  // The foot rows follow code 499; the non-accounting codes come after them.
  const int rows = h.ctx.Slot(2).SlotRowCount;
  int foot = 0;
  for (int row = 1; row <= rows; ++row)
    if (h.tb.TbRowCode(row) == -1) foot = row;
  // The row above the foot is read next, so there has to be one.
  ASSERT_GT(foot, 1);
  EXPECT_LE(h.tb.TbRowCode(foot - 1), 499);
  EXPECT_EQ(h.tb.TbRowCode(foot + 1), -2);
  EXPECT_EQ(h.tb.TbRowCode(foot + 2), -3);
  ASSERT_LT(foot + 2, rows) << "HARBOUR has figures on non-accounting codes";
  EXPECT_GT(h.tb.TbRowCode(foot + 3), 499);
  // The totals row must leave out the non-accounting codes, although their rows are in the same
  // grid.
  const auto [dr, cr] = PenceTotals(h.client, 1);
  EXPECT_EQ(Pence(h.Text(foot + 1, 5)), dr);
  EXPECT_EQ(Pence(h.Text(foot + 1, 6)), cr);
  EXPECT_EQ(h.Text(foot, 5), "-");
  // A total starts with its first digit, where the code rows pad their figures with leading
  // spaces.
  EXPECT_EQ(h.Text(foot + 1, 5).front() != ' ', true);

  // Change one entry's amount as the editor does, then let the window rebuild.
  NoWindows windows;
  schedules::ScheduleState s;
  s.CurrentSchedule = 1;
  schedules::LocateSchedule(h.client, s, windows);
  // The offset found by LocateSchedule turns row 3 of the schedule into an index in the client's
  // Entries table.
  const int row = s.ScheduleOffset + 3;
  // The entry's effect is taken out while the old amount still stands, then put back with the new
  // one. Changing the amount first would take out the wrong sum; in this order an entry of 100
  // leaves by 100 and returns as 223.45, a net 123.45.
  s.ApplyDirection = -1;
  schedules::ApplyEntry(h.client, s, 499, row);
  h.client.Tables.Entries[static_cast<size_t>(row)].Amount += 123.45;
  s.ApplyDirection = 1;
  schedules::ApplyEntry(h.client, s, 499, row);
  listwin::InvalidateTrialBalance(h.ctx);
  listwin::OpenScreen(h.ctx, kTrialBalanceScreen);
  // Keeps the rows as text before the recompute replaces the figures, so the step-by-step change
  // can be compared with a full rebuild.
  std::vector<std::string> shown;
  for (int r = 1; r <= h.ctx.Slot(2).SlotRowCount; ++r)
    shown.push_back(h.Text(r, 1) + "|" + h.Text(r, 5) + "|" + h.Text(r, 6));
  // A fresh recompute from the schedules gives what the window shows.
  h.opener.recompute->RecomputeTrialBalance(h.client);
  h.ctx.TbGridStale = 1;
  listwin::OpenScreen(h.ctx, kTrialBalanceScreen);
  // The loop below indexes the kept rows by the new row count, so the two sizes must agree first.
  ASSERT_EQ(static_cast<int>(shown.size()), h.ctx.Slot(2).SlotRowCount);
  for (int r = 1; r <= h.ctx.Slot(2).SlotRowCount; ++r)
    EXPECT_EQ(shown[static_cast<size_t>(r - 1)], h.Text(r, 1) + "|" + h.Text(r, 5) + "|" + h.Text(r, 6)) << r;
  h.ExpectFigures(1);
}

TEST(HarbourTrialBalance, ComparativeColumnShowsItsSummaryFile) {
  Harbour h;
  ASSERT_EQ(h.client.TBColumnFiles[2], "+2503TBC");
  h.Show(2, 3);
  EXPECT_EQ(h.ctx.WinCaption, "Trial balance: Comparative year 2");
  // The summary is read straight from disk, giving expected amounts that do not pass through the
  // window. The file's name is the column's Files text without its sign and with an S added.
  const TBSummary file = ParseTBSummaryFile(core::ReadWholeFile(h.root.File("HARBOUR/2503TBCS")), "2503TBCS", 3, 999);
  ASSERT_FALSE(file.Lines.empty());
  for (const TBSummaryLine& line : file.Lines) {
    // Stays 0 when no row carries the code, which the assertion below reports with that code.
    int row = 0;
    for (int r = 1; r <= h.ctx.Slot(2).SlotRowCount; ++r)
      if (h.tb.TbRowCode(r) == line.Code) row = r;
    ASSERT_GT(row, 0) << line.Code;
    const std::string text = core::FixedDecimals(std::abs(line.Amount), 2, 100, 12);
    EXPECT_EQ(h.Text(row, line.Amount > 0 ? 5 : 6), text) << line.Code;
  }
}

TEST(HarbourTrialBalance, CsvWithoutNonAccountingCodesHoldsOnlyTheCodeRows) {
  Harbour h;
  // With 2 the non-accounting codes are left out, so the foot rows come last and the final row is
  // -3.
  h.program.session.TbIncludeNonAccounting = 2;
  h.Show(1, 3);
  const int rows = h.ctx.Slot(2).SlotRowCount;
  EXPECT_EQ(h.tb.TbRowCode(rows), -3);
  h.prompts.choices = {2};
  h.ctx.CurRow = 1;
  listwin::SendEvent(h.ctx, "f4");
  const std::string csv = core::ReadWholeFile(h.root.File("HARBOUR/TB.CSV"));
  // One line for each code row: the three foot rows are not written.
  EXPECT_EQ(static_cast<int>(core::CountLines(csv)), rows - 3);
  EXPECT_EQ(csv.find("Missing"), std::string::npos);
}

}  // namespace
}  // namespace clientstore

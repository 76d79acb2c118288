// The summary of a schedule in a real list window (offscreen), saved as a picture.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <string>

#include "FormFixture.h"
#include "ScriptPrompts.h"
#include "schedules/CalculationsScreen.h"
#include "schedules/DataScheduleList.h"
#include "schedules/ScheduleSummary.h"
#include "support/QtTestSupport.h"
#include "support/QuietScheduleLinks.h"

// Under the leak checker: the font library keeps a cache it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace schedules {
namespace {

using clientstore::EntryRecord;
using testing::InkedPixels;

// The amount includes the VAT, and a negative amount cancels an earlier one on the same code.
EntryRecord Entry(int code, double amount, double vat = 0) {
  EntryRecord e;
  e.Code = static_cast<int16_t>(code);
  e.Amount = amount;
  e.Vat = vat;
  return e;
}

// Runs the summary through a real window to check title, row count and that something is painted;
// the exact figures are not compared here.
TEST(ScheduleSummaryForm, ASalesSummaryWithItsTotalsIsDrawn) {
  testing::ScheduleFormFixture f;
  listwin::ListContext& ctx = f.ctx;
  clientstore::ClientState& client = f.client;
  // Sales 1: VAT control 200, total control 110, two sales, a cancelled pair and a
  // figure of the third section.
  f.Name(110, "Trade debtors");
  f.Name(200, "VAT");
  f.Name(300, "Sales - shop");
  f.Name(350, "Sales - online");
  f.Name(360, "Carriage out");
  f.Name(500, "Staff numbers");
  // The first two records are the control records, VAT before total, with amounts of 0. The sales
  // entries must follow them.
  f.ShopTakings({Entry(200, 0), Entry(110, 0), Entry(300, 120, 20), Entry(300, 60, 10),
                 Entry(350, 0.25), Entry(360, 5), Entry(360, -5), Entry(500, 7.5)});
  auto& t = client.Tables;
  ScheduleState& schedule = f.schedule;

  // No key is pressed in this test, so the base class's own behaviour is enough for the menus.
  class NoPrompts : public clientstore::ListPrompts {} prompts;
  schedules::testing::QuietSummaryLinks links;
  SummaryScreens screens(client, schedule, prompts, links);
  RegisterScheduleSummary(ctx, screens);
  schedule.CurrentSchedule = 1;
  // Set by hand to the Sales type, matching the type letter D, because no list screen runs first
  // to choose it.
  t.CurrentScheduleType = 4;
  ctx.ScreenId = kScheduleSummaryScreen;
  ctx.ScreenKey = "open";
  listwin::DispatchScreen(ctx);
  // Lets Qt handle the pending layout and paint events before the window is looked at.
  QApplication::processEvents();

  listwin::FormPort* port = f.Port(kSummarySlot);
  // Stops the test here, since a null port or form would be dereferenced in the lines below.
  ASSERT_NE(port, nullptr);
  listwin::ListWindowForm* form = port->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Outer()->windowTitle(), "Sales 1  Shop takings  Summary");
  // Six code rows, with the cancelled code 360 among them, and three total rows.
  EXPECT_EQ(ctx.Slot(kSummarySlot).SlotRowCount, 9);

  const QImage picture = form->Outer()->grab().toImage();
  const std::string path = ::testing::TempDir() + "schedule_summary.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  std::printf("schedule summary picture: %s\n", path.c_str());
  // A low bar that tells a drawn window from an empty one; it does not prove the layout right. The
  // saved picture is for judging that by eye.
  EXPECT_GT(InkedPixels(picture), 1000);
}

// The Calculations screen with three lines, two of them on one target.
TEST(CalculationsForm, TheLinesAreDrawn) {
  testing::ScheduleFormFixture f;
  f.Name(500, "Corporation tax charge");
  f.Name(510, "Deferred tax");
  f.ShopTakings({Entry(200, 0), Entry(110, 0), Entry(300, 1200, 200)});
  auto& lines = f.client.Tables.CalcLines;
  // Two lines target code 500 and one formula reads it, so the order of the lines matters. The
  // screen lists lines, not codes, and therefore shows all three.
  for (auto [code, formula] : {std::pair{500, "C300*-0.19"}, std::pair{510, "C500/10"}, std::pair{500, "C500+15"}}) {
    clientstore::CalcLine line;
    line.Code = static_cast<int16_t>(code);
    line.Formula = formula;
    // Formulas are fixed-length fields padded with blanks; resize would cut a longer one.
    line.Formula.resize(clientstore::CalcLine::kFormulaLength, ' ');
    lines.push_back(line);
  }
  // The count is kept apart from the vector and has to be set by hand after the lines are added.
  f.client.Tables.CalcLineCount = 3;
  testing::ScriptDialogs quiet;
  NoFigureViews views;
  // Works out the results before the screen opens. 999 is the highest code and 998 the suspense
  // code.
  RecalcCurrentCalculations(f.client, 999, 998, views, quiet);

  testing::ScriptPrompts prompts;
  testing::CountingNotices notices;
  // Both recomputes do nothing, so the results worked out above are what the screen shows.
  class NoTrialBalance : public clientstore::TrialBalanceService {
    void RecomputeTrialBalance(clientstore::ClientState&) override {}
    void RecalcCurrentCalculations(clientstore::ClientState&) override {}
  } trialBalance;
  schedules::testing::QuietCalculationsLinks links;
  CalculationsScreen screen(f.client, f.schedule, trialBalance, prompts, notices, links);
  RegisterCalculationsScreen(f.ctx, screen);
  f.ctx.ScreenId = kCalculationsScreen;
  f.ctx.ScreenKey = "open";
  listwin::DispatchScreen(f.ctx);
  QApplication::processEvents();

  listwin::FormPort* port = f.Port(kCalculationsSlot);
  ASSERT_NE(port, nullptr);
  listwin::ListWindowForm* form = port->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Outer()->windowTitle(), "Calculations");
  EXPECT_EQ(f.ctx.Slot(kCalculationsSlot).SlotRowCount, 3);
  const QImage picture = form->Outer()->grab().toImage();
  const std::string path = testsupport::PicturePath("calculations_screen.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  std::printf("calculations picture: %s\n", path.c_str());
  // As for the summary, this only separates a painted window from a blank one.
  EXPECT_GT(InkedPixels(picture), 1000);
}

}  // namespace
}  // namespace schedules

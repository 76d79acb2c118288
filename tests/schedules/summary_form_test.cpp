// The summary of a schedule in a real list window (offscreen), saved as a picture.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <string>

#include "FormFixture.h"
#include "schedules/ScheduleSummary.h"

// Under the leak checker: the font library keeps a cache it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace schedules {
namespace {

using clientstore::EntryRecord;
using testing::InkedPixels;

EntryRecord Entry(int code, double amount, double vat = 0) {
  EntryRecord e;
  e.Code = static_cast<int16_t>(code);
  e.Amount = amount;
  e.Vat = vat;
  return e;
}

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
  f.ShopTakings({Entry(200, 0), Entry(110, 0), Entry(300, 120, 20), Entry(300, 60, 10),
                 Entry(350, 0.25), Entry(360, 5), Entry(360, -5), Entry(500, 7.5)});
  auto& t = client.Tables;
  ScheduleState& schedule = f.schedule;

  class NoPrompts : public clientstore::ListPrompts {} prompts;
  SummaryLinks links;
  SummaryScreens screens(client, schedule, prompts, links);
  RegisterScheduleSummary(ctx, screens);
  schedule.CurrentSchedule = 1;
  t.CurrentScheduleType = 4;
  ctx.ScreenId = kScheduleSummaryScreen;
  ctx.ScreenKey = "open";
  listwin::DispatchScreen(ctx);
  QApplication::processEvents();

  listwin::FormPort* port = f.Port(kSummarySlot);
  ASSERT_NE(port, nullptr);
  listwin::ListWindowForm* form = port->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Outer()->windowTitle(), "Sales 1  Shop takings  Summary");
  EXPECT_EQ(ctx.Slot(kSummarySlot).SlotRowCount, 9);

  const QImage picture = form->Outer()->grab().toImage();
  const std::string path = ::testing::TempDir() + "schedule_summary.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  std::printf("schedule summary picture: %s\n", path.c_str());
  EXPECT_GT(InkedPixels(picture), 1000);
}

}  // namespace
}  // namespace schedules

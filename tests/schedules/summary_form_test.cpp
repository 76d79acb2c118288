// The summary of a schedule in a real list window (offscreen), saved as a picture.

#include <gtest/gtest.h>

#include "support/QtTestSupport.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <string>

#include "../listwin/ListTestSupport.h"
#include "listwin/forms/ListWindowForm.h"
#include "schedules/Recompute.h"
#include "schedules/ScheduleFile.h"
#include "schedules/ScheduleSummary.h"
#include "ScriptDialogs.h"

// Under the leak checker: the font library keeps a cache it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace schedules {
namespace {

using clientstore::EntryRecord;

constexpr std::array<int16_t, 9> kRanges = {0, 300, 400, 800, 999, 998, 0, 0, 1};

EntryRecord Entry(int code, double amount, double vat = 0) {
  EntryRecord e;
  e.Code = static_cast<int16_t>(code);
  e.Amount = amount;
  e.Vat = vat;
  return e;
}

void Name(clientstore::ClientState& c, int code, const std::string& name) {
  c.CodeList[static_cast<size_t>(code)].name = name;
  c.CodeList[static_cast<size_t>(code)].name.resize(40, ' ');
}

// Counts the dark pixels of the picture.
int InkedPixels(const QImage& image) {
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128) ++inked;
    }
  return inked;
}

TEST(ScheduleSummaryForm, ASalesSummaryWithItsTotalsIsDrawn) {
  testsupport::MdiMainWindow window(900, 640);
  core::ProgramState program = testsupport::ProgramWithDataFont();
  program.ScheduleTypeNames = StandardScheduleTypeNames("QA");
  program.settings.AccountRanges = kRanges;
  program.settings.CodeWidth = 3;
  listwin::ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  listwin::RecordingKeySender keys;
  listwin::QtWindowHost host(window.area, 15, 15);
  listwin::ListContext ctx(program, listwin::ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr});
  host.Attach(ctx);

  // Sales 1: VAT control 200, total control 110, two sales, a cancelled pair and a
  // figure of the third section.
  clientstore::ClientState client;
  client.YearPrefix = "2503";
  client.TbFigures.Resize(999, 3);
  client.CodeList.resize(1000);
  Name(client, 110, "Trade debtors");
  Name(client, 200, "VAT");
  Name(client, 300, "Sales - shop");
  Name(client, 350, "Sales - online");
  Name(client, 360, "Carriage out");
  Name(client, 500, "Staff numbers");
  auto& t = client.Tables;
  t.Entries = {EntryRecord{}, Entry(200, 0), Entry(110, 0), Entry(300, 120, 20), Entry(300, 60, 10),
               Entry(350, 0.25), Entry(360, 5), Entry(360, -5), Entry(500, 7.5)};
  t.EntryCount = 8;
  t.Schedules.assign(2, clientstore::ScheduleRecord{});
  t.Schedules[1].TypeLetter = 'D';
  t.Schedules[1].Number = 1;
  t.Schedules[1].Name = "Shop takings";
  t.Schedules[1].Name.resize(22, ' ');
  t.Schedules[1].EntryCount = 8;
  t.ScheduleCount = 1;
  t.SummaryLedger.assign(2, clientstore::LedgerRecord{});
  t.CalcLines.assign(1, clientstore::CalcLine{});
  ScheduleState schedule;
  NoFigureViews views;
  testing::ScriptDialogs clientDialogs;
  RecomputeTrialBalance(client, kRanges, schedule, views, clientDialogs);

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

  auto* port = static_cast<listwin::FormPort*>(ctx.Window(kSummarySlot).port.get());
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

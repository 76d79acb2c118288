// The data schedule editor in a real list window (offscreen) on a VAT schedule: its
// entries, the two control rows in the foot strip and the status labels of the cursor
// row, saved as a picture (into the folder named by TAVORA_SHOTS when set).

#include <gtest/gtest.h>

#include "support/QtTestSupport.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "../listwin/ListTestSupport.h"
#include "listwin/ListWindow.h"
#include "listwin/forms/ListWindowForm.h"
#include "schedules/DataScheduleEditor.h"
#include "schedules/DataScheduleList.h"
#include "schedules/Recompute.h"
#include "schedules/ScheduleFile.h"
#include "ScriptDialogs.h"

namespace schedules {
namespace {

using clientstore::EntryRecord;

constexpr std::array<int16_t, 9> kRanges = {0, 300, 400, 800, 999, 998, 0, 0, 1};

EntryRecord Entry(float date, int code, double amount, double vat, const std::string& narrative) {
  EntryRecord e;
  e.Date = date;
  e.Code = static_cast<int16_t>(code);
  e.Amount = amount;
  e.Vat = vat;
  e.Narrative = narrative;
  e.Narrative.resize(EntryRecord::kNarrativeLength, ' ');
  return e;
}

void Name(clientstore::ClientState& c, int code, const std::string& name) {
  c.CodeList[static_cast<size_t>(code)].name = name;
  c.CodeList[static_cast<size_t>(code)].name.resize(40, ' ');
}

int InkedPixels(const QImage& image) {
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128) ++inked;
    }
  return inked;
}

class NoTrialBalance : public clientstore::TrialBalanceService {
 public:
  void RecomputeTrialBalance(clientstore::ClientState&) override {}
  void RecalcCurrentCalculations(clientstore::ClientState&) override {}
};

class NoNotices : public ChangeNotices {
 public:
  void MarkChanged() override {}
  void ClearRoundedColumn(int) override {}
  void InvalidateTrialBalance() override {}
  void InvalidateNominalLedger() override {}
  void UnloadSideWindows() override {}
};

class NoCells : public EditorCellAsker {
 public:
  std::optional<std::string> AskCell(listwin::ListContext&, const CellQuestion&) override { return std::nullopt; }
};

// The list window's hook as the program sets it: painting the editor's window
// refreshes its status labels.
class EditorHooks : public listwin::ListWindowHooks {
 public:
  explicit EditorHooks(DataScheduleEditor& editor) : editor_(editor) {}
  void ShowStatusLine(listwin::ListContext& ctx) override { editor_.ShowStatusLine(ctx); }

 private:
  DataScheduleEditor& editor_;
};

TEST(DataScheduleEditorForm, AVatScheduleWithItsControlRowsAndStatusLine) {
  testsupport::MdiMainWindow window(900, 640);
  core::ProgramState program = testsupport::ProgramWithDataFont();
  program.ScheduleTypeNames = StandardScheduleTypeNames("QA");
  program.settings.AccountRanges = kRanges;
  program.settings.CodeWidth = 3;
  program.VatLabel = "VAT";
  listwin::ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  listwin::RecordingKeySender keys;
  listwin::QtWindowHost host(window.area, 15, 15);
  listwin::ListContext ctx(program, listwin::ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr});
  host.Attach(ctx);

  // Sales 1 "Shop takings": VAT control 220, total control 110, three sales whose
  // effect the control records hold (sign -1: VAT 34.00, total -204.00).
  clientstore::ClientState client;
  client.YearPrefix = "2503";
  client.TbFigures.Resize(999, 3);
  client.CodeList.resize(1000);
  Name(client, 110, "Trade debtors");
  Name(client, 220, "VAT");
  Name(client, 350, "Sales - online");
  Name(client, 400, "Sales - shop");
  auto& t = client.Tables;
  t.Entries = {EntryRecord{},
               Entry(0, 220, 34, 0, "Shop takings"),
               Entry(0, 110, -204, 0, ""),
               Entry(250315, 400, 120, 20, "Till 1"),
               Entry(250316, 400, 60, 10, "Till 2"),
               Entry(250317, 350, 24, 4, "Online order 1041")};
  t.EntryCount = 5;
  t.Schedules.assign(2, clientstore::ScheduleRecord{});
  t.Schedules[1].TypeLetter = 'D';
  t.Schedules[1].Number = 1;
  t.Schedules[1].Name = "Shop takings";
  t.Schedules[1].Name.resize(22, ' ');
  t.Schedules[1].EntryCount = 5;
  t.ScheduleCount = 1;
  t.SummaryLedger.assign(1, clientstore::LedgerRecord{});
  t.CalcLines.assign(1, clientstore::CalcLine{});
  ScheduleState schedule;
  NoFigureViews views;
  testing::ScriptDialogs clientDialogs;
  RecomputeTrialBalance(client, kRanges, schedule, views, clientDialogs);

  ScheduleEditorFlags flags;
  NoTrialBalance trialBalance;
  class NoPrompts : public clientstore::ListPrompts {} prompts;
  NoCells cells;
  NoNotices notices;
  EditorLinks links;
  EditorCommands commands;
  DataScheduleEditor editor(client, schedule, flags, trialBalance, prompts, cells, notices, links, commands);
  EditorHooks hooks(editor);
  ctx.hooks = &hooks;
  RegisterDataScheduleEditor(ctx, editor);
  schedule.CurrentSchedule = 1;
  ctx.ScreenId = kScheduleEditorScreen;
  ctx.ScreenKey = "open";
  listwin::DispatchScreen(ctx);
  // The cursor to the second sale, as a key would put it.
  ctx.WinSlot = kScheduleEditorSlot;
  ctx.Slot(kScheduleEditorSlot).SlotScrollRow = 4;
  listwin::RepaintListWindow(ctx);
  QApplication::processEvents();

  auto* port = static_cast<listwin::FormPort*>(ctx.Window(kScheduleEditorSlot).port.get());
  ASSERT_NE(port, nullptr);
  listwin::ListWindowForm* form = port->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Outer()->windowTitle(), "Sales 1  Shop takings");
  const listwin::ListWindow& w = ctx.Window(kScheduleEditorSlot);
  EXPECT_TRUE(w.subtitleVisible);
  EXPECT_EQ(w.Panel[2].text, "  Sales - shop" + std::string(28, ' '));
  EXPECT_EQ(w.Panel[3].text, " tb: -150.00");
  // Both control rows are drawn in the foot strip: codes, amounts and their labels.
  EXPECT_GT(InkedPixels(port->subtitle.Image()), 300);

  const QImage picture = form->Outer()->grab().toImage();
  const char* shots = std::getenv("TAVORA_SHOTS");
  const std::string path = (shots ? std::string(shots) + "/" : ::testing::TempDir()) + "schedule_editor.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  std::printf("schedule editor picture: %s\n", path.c_str());
  EXPECT_GT(InkedPixels(picture), 1500);
}

}  // namespace
}  // namespace schedules

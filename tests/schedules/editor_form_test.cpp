// The data schedule editor in a real list window (offscreen) on a VAT schedule: its
// entries, the two control rows in the foot strip and the status labels of the cursor
// row, saved as a picture (into the folder named by TAVORA_SHOTS when set).

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "FormFixture.h"
#include "listwin/ListWindow.h"
#include "schedules/DataScheduleEditor.h"
#include "schedules/DataScheduleList.h"
#include "support/QuietScheduleLinks.h"

namespace schedules {
namespace {

using clientstore::EntryRecord;
using testing::InkedPixels;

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
class EditorHooks : public listwin::DetachedListHooks {
 public:
  std::string DescribeTag(const std::string& tag) override { return tag; }
  explicit EditorHooks(DataScheduleEditor& editor) : editor_(editor) {}
  void ShowStatusLine(listwin::ListContext& ctx) override { editor_.ShowStatusLine(ctx); }

 private:
  DataScheduleEditor& editor_;
};

TEST(DataScheduleEditorForm, AVatScheduleWithItsControlRowsAndStatusLine) {
  testing::ScheduleFormFixture f;
  listwin::ListContext& ctx = f.ctx;
  clientstore::ClientState& client = f.client;
  // Sales 1 "Shop takings": VAT control 220, total control 110, three sales whose
  // effect the control records hold (sign -1: VAT 34.00, total -204.00).
  f.Name(110, "Trade debtors");
  f.Name(220, "VAT");
  f.Name(350, "Sales - online");
  f.Name(400, "Sales - shop");
  f.ShopTakings({Entry(0, 220, 34, 0, "Shop takings"),
                 Entry(0, 110, -204, 0, ""),
                 Entry(250315, 400, 120, 20, "Till 1"),
                 Entry(250316, 400, 60, 10, "Till 2"),
                 Entry(250317, 350, 24, 4, "Online order 1041")});
  ScheduleState& schedule = f.schedule;

  ScheduleEditorFlags flags;
  NoTrialBalance trialBalance;
  class NoPrompts : public clientstore::ListPrompts {} prompts;
  NoCells cells;
  NoNotices notices;
  schedules::testing::QuietEditorLinks links;
  schedules::testing::QuietEditorCommands commands;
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

  listwin::FormPort* port = f.Port(kScheduleEditorSlot);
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
  const std::string path = testsupport::PicturePath("schedule_editor.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  std::printf("schedule editor picture: %s\n", path.c_str());
  EXPECT_GT(InkedPixels(picture), 1500);
}

}  // namespace
}  // namespace schedules

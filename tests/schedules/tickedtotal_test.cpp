// The bank ticked total: the whole-year computation over unposted entries and posted
// files, the running update as entries are ticked, unticked, added and removed, and
// the box's list of bank codes.

#include <gtest/gtest.h>

#include <cmath>

#include "../listwin/ListTestSupport.h"
#include "../support/TempFolder.h"
#include "BankYear.h"
#include "core/Numbers.h"
#include "core/Paths.h"
#include "schedules/PostedFiles.h"
#include "schedules/TickedTotal.h"

namespace schedules::testing {
namespace {

class RecordingView : public TickedTotalView {
 public:
  void ShowBox(const std::vector<std::string>& newItems, int newSelected) override {
    shown = true;
    items = newItems;
    selected = newSelected;
  }
  void HideBox() override {
    shown = false;
    items.clear();
  }
  bool shown = false;
  std::vector<std::string> items;
  int selected = -1;
};

struct TickedFixture : listwin::testing::ListFixture {
  TickedFixture() {
    program.settings.ClientDataPath = folder.Root();
    client.ClientRef = "C1";
    std::filesystem::create_directories(Folder());
    BuildBankYear(client);
    WriteRaw(Folder() + "2503H02", PostedPaymentsBytes());
    WriteRaw(Folder() + "MAR25S", PostedLedgerBytes());
  }
  std::string Folder() const { return core::ClientFilePath(folder.Root(), "C1", ""); }
  std::optional<double> Total() { return ComputeTickedTotalOf(ctx, client, Folder(), kBank); }

  testsupport::TempFolder folder;
  clientstore::ClientState client;
  ScheduleState schedule;
  ScheduleEditorFlags flags;
  RecordingView view;
  TickedTotalBox box{client, schedule, flags, program.session, view};
};

// Bank payments -100 -60 (gross), receipts +100, journal +100, sales -25, the posted
// payment -70 and the ledger file's ticked receipt +80.
TEST(TickedTotal, CoversUnpostedEntriesAndBothKindsOfPostedFile) {
  TickedFixture f;
  const auto total = f.Total();
  ASSERT_TRUE(total);
  EXPECT_DOUBLE_EQ(*total, 25);
  EXPECT_TRUE(f.dialogs.asked.empty());
}

TEST(TickedTotal, AnUnreadablePostedFileShowsItsMessageAndNoTotal) {
  struct Case {
    const char* name;
    std::function<void(TickedFixture&)> damage;
    std::string prompt;
  };
  const std::vector<Case> cases = {
      {"missing", [](TickedFixture& f) { std::filesystem::remove(f.Folder() + "MAR25S"); }, "MAR25S"},
      {"short", [](TickedFixture& f) { WriteRaw(f.Folder() + "2503H02", PostedPaymentsBytes().substr(0, 60)); },
       "2503H02"},
      {"count beyond the file",
       [](TickedFixture& f) {
         std::string b = PostedPaymentsBytes();
         const float lie = 40;
         std::memcpy(b.data(), &lie, 4);
         WriteRaw(f.Folder() + "2503H02", b);
       },
       "2503H02"},
      {"negative second-block count",
       [](TickedFixture& f) {
         std::string b = PostedLedgerBytes();
         const float lie = -7;
         std::memcpy(b.data() + 56, &lie, 4);
         WriteRaw(f.Folder() + "MAR25S", b);
       },
       "MAR25S"},
      {"ledger month 13", [](TickedFixture& f) { f.client.Tables.Schedules[6].Number = 2513; }, "2513S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TickedFixture f;
    c.damage(f);
    f.program.session.BankCode = kBank;
    f.box.ComputeTickedTotal(f.ctx);
    EXPECT_FALSE(f.Total());
    ASSERT_FALSE(f.dialogs.asked.empty());
    EXPECT_EQ(f.dialogs.asked[0].prompt, "File " + f.Folder() + c.prompt);
    EXPECT_EQ(f.flags.ShownBankCode, 0);
  }
}

// One entry at a time, each row of the table seen from the bank: the schedule's
// control code and sign decide the direction.
TEST(TickedTotal, AddTickedAmountFollowsTheScheduleControlAndSign) {
  struct Case {
    const char* name;
    int control, sign;
    clientstore::EntryRecord entry;
    double change;
  };
  const std::vector<Case> cases = {
      {"payment with the bank as control", kBank, 1, Dated(0, -300, 100), -100},
      {"entry coded to the bank itself, bank as control", kBank, 1, Dated(0, -kBank, 100), 0},
      {"receipt with the bank as control", kBank, -1, Dated(0, -400, 100), 100},
      {"journal debit on the bank", 0, 1, Dated(0, -kBank, 100), 100},
      {"sales entry on the bank", 0, -1, Dated(0, -kBank, 100), -100},
      {"entry on another code, no control", 0, 1, Dated(0, -300, 100), 0},
      {"gross: the VAT counts", kBank, 1, Dated(0, -300, 120, 20), -120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TickedFixture f;
    f.flags.ShownBankCode = kBank;
    f.schedule.TotalControlCode = c.control;
    f.schedule.EntrySign = c.sign;
    f.client.Tables.Entries[1] = c.entry;
    f.box.AddTickedAmount(f.ctx, 1, +1);
    EXPECT_DOUBLE_EQ(f.flags.TickedTotal, c.change);
    f.box.AddTickedAmount(f.ctx, 1, -1);
    EXPECT_DOUBLE_EQ(f.flags.TickedTotal, 0);
  }
}

// A run of ticks, unticks, added and removed entries, each reported to the running
// total as the editor reports it; the total then equals one computed from scratch.
TEST(TickedTotal, RunningTotalMatchesAFreshComputation) {
  TickedFixture f;
  f.box.Fill(f.ctx, {" 120   "}, true, kBank);
  ASSERT_EQ(f.flags.ShownBankCode, kBank);
  auto& e = f.client.Tables.Entries;
  // The Bank Payments schedule (slice rows 1 .. 6) is in the editor.
  f.schedule.TotalControlCode = kBank;
  f.schedule.EntrySign = 1;
  auto tick = [&](int row) {
    e[static_cast<size_t>(row)].Code = static_cast<int16_t>(-std::abs(e[static_cast<size_t>(row)].Code));
    f.box.AddTickedAmount(f.ctx, row, +1);
  };
  auto untick = [&](int row) {
    f.box.AddTickedAmount(f.ctx, row, -1);
    e[static_cast<size_t>(row)].Code = static_cast<int16_t>(std::abs(e[static_cast<size_t>(row)].Code));
  };
  tick(4);    // 40 on 310
  untick(3);  // 100 on 300
  untick(6);  // the entry on the bank itself
  // A ticked entry added at the end of the slice.
  e.insert(e.begin() + 7, Dated(250330, -330, 12.5));
  ++f.client.Tables.EntryCount;
  ++f.client.Tables.Schedules[1].EntryCount;
  f.box.AddTickedAmount(f.ctx, 7, +1);
  // A ticked entry removed, and one whose amount changes.
  f.box.AddTickedAmount(f.ctx, 5, -1);
  e.erase(e.begin() + 5);
  --f.client.Tables.EntryCount;
  --f.client.Tables.Schedules[1].EntryCount;
  f.box.AddTickedAmount(f.ctx, 4, -1);
  e[4].Amount = 41.25;
  f.box.AddTickedAmount(f.ctx, 4, +1);

  const auto fresh = f.Total();
  ASSERT_TRUE(fresh);
  EXPECT_NEAR(f.flags.TickedTotal, *fresh, 1e-9);
  EXPECT_EQ(f.view.items[static_cast<size_t>(f.view.selected)], " 120   " + core::AmountText(*fresh));
}

TEST(TickedTotalBox, ListsCodesAsTextAndRecomputesOnlyForAnotherCode) {
  TickedFixture f;
  f.box.Fill(f.ctx, {" 120   ", " 1100   ", " 130   "}, true, 0);
  EXPECT_EQ(f.view.items, (std::vector<std::string>{" 1100   ", " 120   ", " 130   "}));
  EXPECT_EQ(f.flags.ShownBankCode, 0);

  f.box.Combo1Click(f.ctx, 1);
  EXPECT_EQ(f.program.session.BankCode, kBank);
  EXPECT_EQ(f.view.items[1], " 120   " + core::AmountText(25));
  // The same code again: the stored total stays, though the data changed.
  f.client.Tables.Entries[3].Amount = 1000;
  f.box.Combo1Click(f.ctx, 1);
  EXPECT_DOUBLE_EQ(f.flags.TickedTotal, 25);
  // Another code: the old item gets its plain text back.
  f.box.Combo1Click(f.ctx, 2);
  EXPECT_EQ(f.view.items[1], " 120   ");
  EXPECT_EQ(f.flags.ShownBankCode, 130);

  f.box.HideTickedTotal();
  EXPECT_FALSE(f.view.shown);
  EXPECT_TRUE(f.box.Items().empty());
  EXPECT_EQ(f.flags.ShownBankCode, 0);
  f.box.AddTickedAmount(f.ctx, 3, +1);
  EXPECT_DOUBLE_EQ(f.flags.TickedTotal, 0);
}

}  // namespace
}  // namespace schedules::testing

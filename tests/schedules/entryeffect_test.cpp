/*
 * Checks how a schedule entry is carried into the trial balance and the control records, and what
 * the editor then shows or refuses. The tests that need a year load it from a fixture file, and
 * LocateSchedule or the test itself fills a ScheduleState with the offset, sign and control codes.
 * ApplyEntry works from that state, so it has to be filled first. The fake windows and dialogs
 * record calls, which lets rows, labels and messages be checked without a screen.
 */
#include <gtest/gtest.h>

#include "core/Error.h"
#include "core/Files.h"
#include "schedules/EntryEffect.h"
#include "schedules/ScheduleFile.h"

namespace schedules {
namespace {

using clientstore::ClientState;
using clientstore::EntryRecord;

// ApplyEntry gets this limit as an argument, so it has to stay equal to the 400 in Program(). Code
// 450 lies above it and therefore leaves the control records alone.
constexpr int kLastControlled = 400;  // AccountRanges element 2 of the fixture settings

core::ProgramState Program() {
  core::ProgramState p;
  p.settings.AccountRanges = {0, 300, 400, 800, 999, 999, 0, 0, 1};
  p.EntryCapacity = 600;
  p.TBColumns = 3;
  return p;
}

// The fixture year of DEMO3: Sales 1 (VAT control 200, total control 110), a posted
// journal and an empty bank payments schedule.
void OpenFixtureYear(ClientState& c) {
  // The same settings go to the reset and to the parser's capacities, so the client state and the
  // loaded tables are sized alike.
  core::ProgramState p = Program();
  clientstore::ResetClientState(c, p);
  c.Tables = clientstore::ParseMainYearFile(
      core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/clients/DEMO3/310325"), "310325",
      clientstore::CapacitiesOf(p), "DEMO3");
  // ScheduleTitle starts its file names with this prefix, as in 2503D03.
  c.YearPrefix = "2503";
}

// Stands in for the editor window. The row count that LocateSchedule sets is kept in rows, where
// ShowStatusLine can read it back.
class FakeWindows : public ScheduleWindows {
 public:
  bool IsSlotOpen(int slot) const override { return slot == kScheduleEditorSlot && editorOpen; }
  int SlotRowCount(int slot) const override { return rows[slot]; }
  void SetSlotRowCount(int slot, int lastRow) override { rows[slot] = lastRow; }
  void ClearFootStrip() override { painted.push_back(0); }
  // Row and position are packed into one number, so a single vector also keeps the order of the
  // calls: row 1 at position 2 would be stored as 8, and a clear as 0.
  void PaintFootRow(int row, int position) override { painted.push_back(row * 10 - position); }
  void SetToolbarLabels(const std::string& l1, const std::string& l2) override {
    label1 = l1;
    label2 = l2;
  }
  bool editorOpen = true;
  int rows[16] = {};
  std::vector<int> painted;
  std::string label1, label2;
};

// Records messages and beeps and answers 1 to a message, so a check that asked something can be
// told from one that returned 0 without asking.
class FakeDialogs : public clientstore::ClientDialogs {
 public:
  int ShowMessage(const std::string& prompt, int, const std::string& title, int help) override {
    messages.push_back({prompt, title, help});
    return 1;
  }
  clientstore::AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override {
    return {};
  }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int, int) override {
    return 0;
  }
  void Beep() override { ++beeps; }
  std::vector<clientstore::ClientMessage> messages;
  int beeps = 0;
};

// With sign -1 the net 100.00 goes to code 1 as -100.00, the VAT to code 200 as -20.00 and the
// gross to code 110 as +120.00, so the three movements sum to zero.
TEST(ApplyEntry, TheSalesExampleAndItsRemoval) {
  ClientState c;
  OpenFixtureYear(c);
  FakeWindows w;
  ScheduleState s;
  s.CurrentSchedule = 1;
  LocateSchedule(c, s, w);
  ASSERT_EQ(s.EntrySign, -1);
  ASSERT_EQ(s.VatControlCode, 200);
  ASSERT_EQ(s.TotalControlCode, 110);

  // A new entry of 120.00 with VAT 20.00 on code 1, added at the slice's end.
  c.Tables.Entries[6] = EntryRecord{250120, 1, 120.0, 20.0, std::string(34, ' ')};
  // The count must take in the new row before it is applied: the fixture year holds five entries,
  // and row 6 is refused while that is so.
  c.Tables.EntryCount = 6;
  s.ApplyDirection = 1;
  ApplyEntry(c, s, kLastControlled, 6);
  EXPECT_EQ(s.CodeNo, 1);
  EXPECT_DOUBLE_EQ(c.TbFigures.At(1, 1), -100.0);
  EXPECT_DOUBLE_EQ(c.TbFigures.At(200, 1), -20.0);
  EXPECT_DOUBLE_EQ(c.TbFigures.At(110, 1), 120.0);
  EXPECT_DOUBLE_EQ(c.Tables.Entries[1].Amount, 50.0);    // 30 + 20
  EXPECT_DOUBLE_EQ(c.Tables.Entries[2].Amount, -300.0);  // -180 - 120

  // Removal works from the entry as it stands in the table, so the record must still hold the
  // figures it was applied with. Here everything returns to its start, 30.00 and -180.00 on the
  // control records.
  s.ApplyDirection = -1;
  ApplyEntry(c, s, kLastControlled, 6);
  EXPECT_DOUBLE_EQ(c.TbFigures.At(1, 1), 0);
  EXPECT_DOUBLE_EQ(c.TbFigures.At(200, 1), 0);
  EXPECT_DOUBLE_EQ(c.TbFigures.At(110, 1), 0);
  EXPECT_DOUBLE_EQ(c.Tables.Entries[1].Amount, 30.0);
  EXPECT_DOUBLE_EQ(c.Tables.Entries[2].Amount, -180.0);
}

// ApplyDirection is left at its default, which adds. Entry 4 is 60.00 with VAT 10.00, so the
// controls go from 30 to 40 and from -180 to -240, and entry 5 then leaves them there.
TEST(ApplyEntry, TickedEntriesAndEntriesAboveTheSecondSection) {
  ClientState c;
  OpenFixtureYear(c);
  FakeWindows w;
  ScheduleState s;
  s.CurrentSchedule = 1;
  LocateSchedule(c, s, w);
  ApplyEntry(c, s, kLastControlled, 4);  // code -1: ticked, counts on code 1
  EXPECT_EQ(s.CodeNo, 1);
  EXPECT_DOUBLE_EQ(c.TbFigures.At(1, 1), -50.0);
  EXPECT_DOUBLE_EQ(c.TbFigures.At(200, 1), -10.0);

  ApplyEntry(c, s, kLastControlled, 5);  // code 450: only its own account moves
  EXPECT_DOUBLE_EQ(c.TbFigures.At(450, 1), -15.0);
  EXPECT_DOUBLE_EQ(c.TbFigures.At(200, 1), -10.0);
  EXPECT_DOUBLE_EQ(c.TbFigures.At(110, 1), 60.0);
  EXPECT_DOUBLE_EQ(c.Tables.Entries[1].Amount, 40.0);
  EXPECT_DOUBLE_EQ(c.Tables.Entries[2].Amount, -240.0);
}

// A tenth of a penny is added before flooring to whole pennies: -0.004 becomes -0.003 and floors
// to -0.01, while 0.009 becomes 0.010 and stays 0.01. The small addition keeps an amount a hair
// under a penny from losing that penny.
TEST(ApplyEntry, ControlAmountsAreFlooredAfterATenthOfAPenny) {
  struct Case {
    double before, vat;
    double after;
  };
  // Journal (sign +1) entry of amount 0 whose VAT moves the VAT-control amount.
  const Case cases[] = {{0, -0.004, -0.01}, {0, 0.004, 0.0}, {0, 0.009, 0.01}, {10.0, 0.333, 10.33}};
  for (const Case& k : cases) {
    ClientState c;
    OpenFixtureYear(c);
    ScheduleState s;
    s.ScheduleOffset = 0;
    s.VatControlCode = 200;
    s.TotalControlCode = 110;
    c.Tables.Entries[1].Amount = k.before;
    // Amount and VAT are equal, so the net is zero and the whole figure lands on the VAT control
    // record.
    c.Tables.Entries[3] = EntryRecord{0, 5, k.vat, k.vat, std::string(34, ' ')};
    ApplyEntry(c, s, kLastControlled, 3);
    EXPECT_DOUBLE_EQ(c.Tables.Entries[1].Amount, k.after) << k.vat;
  }
}

// The bad total control code has to be found before the first figure is written. Otherwise code 1
// and the VAT control would already have moved when the error is thrown.
TEST(ApplyEntry, ARowOrCodeOutsideTheTablesChangesNothing) {
  ClientState c;
  OpenFixtureYear(c);
  ScheduleState s;
  s.VatControlCode = 200;
  s.TotalControlCode = 5000;  // not an account
  EXPECT_THROW(ApplyEntry(c, s, kLastControlled, 3), core::AppError);
  EXPECT_THROW(ApplyEntry(c, s, kLastControlled, 0), core::AppError);
  EXPECT_THROW(ApplyEntry(c, s, kLastControlled, 6), core::AppError);
  EXPECT_EQ(c.TbFigures.At(1, 1), 0);
  EXPECT_EQ(c.TbFigures.At(200, 1), 0);
  EXPECT_EQ(c.Tables.Entries[1].Amount, 30.0);
}

// A schedule without entries still gets an offset, the end of the entries before it, so the
// editor's last row is 5 as well. Ledger lines are counted separately: the journal's two lines put
// schedule 3 at ledger offset 2. A schedule number past the last one throws.
TEST(LocateSchedule, SlicesBlocksAndTheEditorsLastRow) {
  ClientState c;
  OpenFixtureYear(c);
  FakeWindows w;
  ScheduleState s;
  s.CurrentSchedule = 2;  // the posted journal: no slice, a block of two lines
  c.Tables.CurrentScheduleType = 12;
  LocateSchedule(c, s, w);
  EXPECT_EQ(s.ScheduleOffset, 5);
  EXPECT_EQ(w.rows[kScheduleEditorSlot], 5);
  EXPECT_EQ(s.VatControlCode, 0);
  EXPECT_EQ(s.EntrySign, 1);
  LocateLedgerLines(c, s);
  EXPECT_EQ(s.LedgerOffset, 0);
  EXPECT_EQ(s.ScheduleLedgerCount, 2);
  s.CurrentSchedule = 3;
  LocateLedgerLines(c, s);
  EXPECT_EQ(s.LedgerOffset, 2);
  EXPECT_EQ(s.ScheduleLedgerCount, 0);
  s.CurrentSchedule = 4;
  EXPECT_THROW(LocateSchedule(c, s, w), core::AppError);
}

// The type sets the letter in the file name, type 8 giving H, and the number follows in two
// digits. The type is set by hand beside CurrentSchedule because choosing a schedule does not
// change it.
TEST(ScheduleTitle, CaptionAndFileName) {
  ClientState c;
  OpenFixtureYear(c);
  ScheduleState s;
  auto names = StandardScheduleTypeNames("QA");
  s.CurrentSchedule = 1;
  c.Tables.Schedules[1].Number = 3;
  EXPECT_EQ(ScheduleTitle(c, s, names), "03");
  EXPECT_EQ(s.ScheduleCaption, "Sales 3  Shop takings");
  EXPECT_EQ(s.ScheduleFileName, "2503D03");

  s.CurrentSchedule = 3;  // Bank Payments 12
  c.Tables.CurrentScheduleType = 8;
  c.Tables.Schedules[3].Number = 7;
  EXPECT_EQ(ScheduleTitle(c, s, names), "07");
  EXPECT_EQ(s.ScheduleCaption, "Bank Payments 7  Bank payments");
  EXPECT_EQ(s.ScheduleFileName, "2503H07");
}

// A non-zero total counts as out of balance only when there is no total control code to take it.
// The size limits apply even with such a code.
TEST(CheckControlTotals, GuardsLeavingASchedule) {
  struct Case {
    const char* what;
    int sign;
    int totalCode;
    double total, vat;
    const char* message;  // nullptr: may be left
  };
  // The widest amounts let through, 99999999.99 and -9999999.99, both take 11 characters, the
  // width of the control amount texts. That is why the negative limit is ten times smaller. The
  // sales case shows 12.34 for a stored -12.34 because the sign is applied first.
  const Case cases[] = {
      {"balanced", 1, 0, 0, 0, nullptr},
      {"journal out by 12.34", 1, 0, -12.34, 0, "Out of balance by:      -12.34"},
      {"sales out by 12.34", -1, 0, -12.34, 0, "Out of balance by:       12.34"},
      {"with a total control code", 1, 110, -12.34, 0, nullptr},
      {"a hundred million", 1, 110, 100000000.0, 0, "Control Total too large. Enter part/all in Data File."},
      {"a penny under a hundred million", 1, 110, 99999999.99, 0, nullptr},
      {"minus ten million", 1, 110, -10000000.0, 0, "Control Total too large. Enter part/all in Data File."},
      {"minus a penny under ten million", 1, 110, -9999999.99, 0, nullptr},
      {"VAT control too large", 1, 110, 0, 100000000.0, "Control Total too large. Enter part/all in Data File."},
  };
  for (const Case& k : cases) {
    ClientState c;
    OpenFixtureYear(c);
    FakeWindows w;
    FakeDialogs d;
    ScheduleState s;
    s.EntrySign = k.sign;
    s.TotalControlCode = k.totalCode;
    s.ScheduleCaption = "Journals 1  Year-end";
    c.Tables.Entries[2].Amount = k.total;
    c.Tables.Entries[1].Amount = k.vat;
    int choice = CheckControlTotals(c, s, w, d);
    if (!k.message) {
      EXPECT_EQ(choice, 0) << k.what;
      EXPECT_TRUE(d.messages.empty()) << k.what;
      continue;
    }
    EXPECT_EQ(choice, 1) << k.what;
    ASSERT_EQ(d.messages.size(), 1u) << k.what;
    EXPECT_EQ(d.messages[0].text, k.message) << k.what;
    EXPECT_EQ(d.messages[0].title, "Journals 1  Year-end");
    EXPECT_EQ(d.messages[0].helpTopic, 7240);
    EXPECT_EQ(d.beeps, 1);
  }
  ClientState c;
  OpenFixtureYear(c);
  FakeWindows closed;
  // With the editor closed there is nothing to leave, so even a total of -12.34 passes without a
  // message.
  closed.editorOpen = false;
  FakeDialogs d;
  ScheduleState s;
  c.Tables.Entries[2].Amount = -12.34;
  EXPECT_EQ(CheckControlTotals(c, s, closed, d), 0);
}

// A zero amount is shown as 11 blanks, not as 0.00, which keeps the column width. The leading 0 in
// the painted list shows that the strip is cleared before the two rows are drawn.
TEST(ShowControlRows, TextsOfTheTwoControlAmounts) {
  ClientState c;
  OpenFixtureYear(c);
  FakeWindows w;
  ScheduleState s;
  c.Tables.Entries[1].Amount = 0;
  ShowControlRows(c, s, w);
  EXPECT_EQ(s.TotalControlAmountText, "    -180.00");
  EXPECT_EQ(s.VatControlAmountText, std::string(11, ' '));
  EXPECT_EQ(w.painted, (std::vector<int>{0, -20, -11}));
}

// Row 4 holds the ticked code -1, so its account is looked up as 1. Row 6 lies past the last row
// and blanks both labels. Once an add list is running, its total replaces the account whichever
// row the cursor is on.
TEST(ShowStatusLine, AccountAndBalanceOrTheAddList) {
  ClientState c;
  OpenFixtureYear(c);
  c.CodeList[1].name = "Sales";
  c.TbFigures.Ref(1, 1) = -150;
  FakeWindows w;
  w.rows[kScheduleEditorSlot] = 5;
  ScheduleState s;
  ShowStatusLine(c, s, w, 4);
  EXPECT_EQ(s.CodeNo, 1);
  EXPECT_EQ(w.label1.substr(0, 7), "  Sales");
  EXPECT_NE(w.label2.find(" tb: "), std::string::npos);
  ShowStatusLine(c, s, w, 6);  // the spare row
  EXPECT_EQ(w.label1, "");
  EXPECT_EQ(w.label2, "");
  s.AddListRow = 3;
  s.AddListTotal = 12.5;
  ShowStatusLine(c, s, w, 4);
  EXPECT_EQ(w.label1, "  Add list");
  EXPECT_EQ(w.label2, "      12.50");
}

// Code 999 is checked because the last code passed in must itself be cleared. The call also leaves
// column 0 as the current one, where it was 1 before.
TEST(ClearSummaryColumn, ZeroesOnlyTheScratchColumn) {
  ClientState c;
  OpenFixtureYear(c);
  c.TbFigures.Ref(5, 0) = 3;
  c.TbFigures.Ref(999, 0) = 4;
  c.TbFigures.Ref(5, 1) = 7;
  c.TbColumn = 1;
  ClearSummaryColumn(c, 999);
  EXPECT_EQ(c.TbFigures.At(5, 0), 0);
  EXPECT_EQ(c.TbFigures.At(999, 0), 0);
  EXPECT_EQ(c.TbFigures.At(5, 1), 7);
  EXPECT_EQ(c.TbColumn, 0);
}

// The string records the calls in order, with R1 standing for the rounded column 1, so a dropped,
// added or reordered notice fails the test.
TEST(RefreshAfterChange, MakesEveryDependentViewStale) {
  struct Notices : ChangeNotices {
    void MarkChanged() override { calls += "M"; }
    void ClearRoundedColumn(int column) override { calls += "R" + std::to_string(column); }
    void InvalidateTrialBalance() override { calls += "T"; }
    void InvalidateNominalLedger() override { calls += "N"; }
    void UnloadSideWindows() override { calls += "U"; }
    std::string calls;
  } notices;
  RefreshAfterChange(notices);
  EXPECT_EQ(notices.calls, "MR1TNU");
}

}  // namespace
}  // namespace schedules

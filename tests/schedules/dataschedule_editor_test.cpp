// The data schedule editor driven through the list-window contract on a small open
// year, with every prompt scripted: layouts, row entry, F2, Delete, moves and the add
// list, each checked against the trial balance rebuilt from scratch.

#include "schedules/DataScheduleEditor.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "LifecycleFixture.h"
#include "core/Figures.h"
#include "core/Numbers.h"
#include "support/QuietEntryPopup.h"
#include "support/QuietScheduleLinks.h"

namespace schedules::testing {
namespace {

class ScriptedCells : public EditorCellAsker {
 public:
  std::optional<std::string> AskCell(ListContext& ctx, const CellQuestion& q) override {
    asked.push_back(q);
    rows.push_back(ctx.CurRow);
    if (onAsk) onAsk(q);
    if (replies.empty()) return std::nullopt;  // Esc
    std::optional<std::string> reply = replies.front();
    replies.pop_front();
    return reply;
  }
  std::deque<std::optional<std::string>> replies;
  std::vector<CellQuestion> asked;
  std::vector<int> rows;
  std::function<void(const CellQuestion&)> onAsk;  // what the user sees when asked
};

class RecordingEditorLinks : public schedules::testing::QuietEditorLinks {
 public:
  void ShowTickedTotal(const std::vector<std::string>& list, bool refill, int select) override {
    items = list;
    refilled = refill;
    selected = select;
    ++shown;
  }
  void AddTickedAmount(ListContext&, int row, int direction) override { ticked.push_back(row * direction); }
  std::vector<std::string> items;
  bool refilled = false;
  int selected = 0, shown = 0;
  std::vector<int> ticked;
};

constexpr std::nullopt_t kEsc = std::nullopt;

struct EditorFixture : LifecycleFixture {
  EditorFixture() {
    program.settings.VatRates = {0, 2000, 500};
    program.settings.CodeWidth = 3;
    client.CodeList.assign(1000, {});
    for (auto& c : client.CodeList) c.name = std::string(40, ' ');
    client.CodeList[400].name = "Sales of goods" + std::string(26, ' ');
    auto& e = client.Tables.Entries;
    e[3].Date = 250415;
    e[4].Date = 250420;
    e[7].Date = 250315;
    e[8].Date = 250320;
    RegisterDataScheduleEditor(ctx, editor);
  }
  // Opens schedule k of the directory in the editor.
  void OpenSchedule(int k) {
    schedule.CurrentSchedule = k;
    Event("open");
  }
  void Event(const std::string& key, int row = 0, int col = 1) { EditorEvent(ctx, key, row, col); }
  std::string Cell(int row, int col) const { return editor.CellText(row, col, false); }
  void Replies(std::initializer_list<std::optional<std::string>> r) { cells.replies.assign(r.begin(), r.end()); }
  const EntryRecord& At(int i) const { return client.Tables.Entries[static_cast<size_t>(i)]; }
  // The texts painted on the editor window's foot strip since it was last cleared, by
  // their line's top (rows are 270 twips high).
  std::map<int, std::vector<std::string>> FootStrip() {
    const auto& ops = Port(kScheduleEditorSlot).subtitle.ops;
    std::map<int, std::vector<std::string>> lines;
    for (const auto& op : ops) {
      if (op.kind == platform::RecordingSurface::Kind::Clear) lines.clear();
      if (op.kind == platform::RecordingSurface::Kind::Text) lines[op.y].push_back(op.text);
    }
    return lines;
  }

  // The texts the editor's grid shows now on row `row`, left to right: those drawn on
  // its band and not painted over since (the schedules here are short: no row scrolls).
  // A tick mark, drawn as two strokes, shows as "tick".
  std::vector<std::string> GridRow(int row) {
    const listwin::SlotTables& t = ctx.Slot(kScheduleEditorSlot);
    const int height = t.SlotRowHeight;
    const int top = (row - t.SlotTopRow) * height;
    std::map<int, std::string> shown;  // by x
    using Op = platform::RecordingSurface::Op;
    const Op* previous = nullptr;
    for (const Op& op : Port(kScheduleEditorSlot).grid.ops) {
      using Kind = platform::RecordingSurface::Kind;
      const bool inBand = op.y >= top && op.y < top + height;
      if (op.kind == Kind::Clear) shown.clear();
      if (op.kind == Kind::Fill && op.y <= top && op.y + op.y2 >= top + height) shown.clear();
      if (op.kind == Kind::Text && inBand) shown[op.x] = op.text;
      const bool stroke = op.kind == Kind::Line && op.x != op.x2 && op.y != op.y2;
      const bool secondStroke = stroke && previous && previous->x2 == op.x && previous->y2 == op.y;
      if (stroke && inBand && !secondStroke) shown[op.x] = "tick";
      previous = stroke ? &op : nullptr;
    }
    std::vector<std::string> texts;
    for (const auto& [x, text] : shown) texts.push_back(text);
    return texts;
  }

  EditorFlags flags;
  ScriptedCells cells;
  RecordingEditorLinks editorLinks;
  schedules::testing::QuietEditorCommands commands;
  DataScheduleEditor editor{client, schedule, flags, trialBalance, prompts, cells, notices, editorLinks, commands};
};

// ---- Opening and the cells ----

TEST(DataScheduleEditor, VatLayoutShowsEntriesAndFootRows) {
  EditorFixture f;
  f.OpenSchedule(2);
  EXPECT_EQ(f.ctx.WinCaption, "Sales 1");
  EXPECT_EQ(f.ctx.ColumnSpec, "L, ,1,L,Date,7,R,Acc,4,R,Total,10,R,VAT,9,R,Net,9,L,Tick,0,L,Narrative,31,");
  EXPECT_EQ(f.ctx.Slot(5).SlotFirstRow, 7);
  EXPECT_EQ(f.ctx.Slot(5).SlotRowCount, 8);
  const std::vector<std::string> row7 = {f.Cell(7, 1), f.Cell(7, 2), f.Cell(7, 3), f.Cell(7, 4),
                                         f.Cell(7, 5), f.Cell(7, 6), f.Cell(7, 7)};
  EXPECT_EQ(row7, (std::vector<std::string>{"150325", "400", "120.00", "20.00", "100.00", "", ""}));
  EXPECT_EQ(f.Cell(9, 3), "");  // the spare row
  // The window's foot strip: the total-control row, then the VAT-control row.
  EXPECT_EQ(f.FootStrip(), (std::map<int, std::vector<std::string>>{
                               {0, {" 100", "-180.00", "Control total"}},
                               {270, {" 220", "30.00", "Control total"}}}));
  EXPECT_EQ(f.Cell(-3, 5), "=");
  // Printing marks the control amounts and drops a zero VAT-control row.
  EXPECT_EQ(f.editor.CellText(-2, 3, true), "\\  ");
  f.client.Tables.Entries[5].Amount = 0;
  EXPECT_EQ(f.editor.CellText(-1, 5, true), "");
}

TEST(DataScheduleEditor, NoVatLayoutSplitsDebitsAndCreditsAndEscReturnsToTheList) {
  EditorFixture f;
  f.flags.TickColumnOn = -1;
  f.client.Tables.Entries[4].Code = -300;  // ticked
  f.OpenSchedule(1);
  EXPECT_EQ(f.ctx.ColumnSpec, "L, ,1,L,Date,7,R,Acc,5,R,Dr,11,R,Cr,11,L,Tick,4,L,Narrative,35,");
  EXPECT_EQ(f.Cell(3, 3), "    1000.00");
  EXPECT_EQ(f.Cell(3, 4), "");
  EXPECT_EQ(f.Cell(4, 3), "");
  EXPECT_EQ(f.Cell(4, 4), "    1000.00");
  EXPECT_EQ(f.Cell(4, 2), "300");
  EXPECT_EQ(f.Cell(4, 5), "TicK");
  EXPECT_EQ(f.Cell(-3, 3), "=");
  EXPECT_EQ(f.Cell(-1, 2), "");  // no VAT-control row without a VAT code
  f.Event("esc");
  EXPECT_EQ(f.ctx.ScreenId, kScheduleListScreen);
  EXPECT_EQ(f.ctx.Slot(kScheduleListSlot).SlotOpen, -1);
}

TEST(DataScheduleEditor, TickedTotalBoxListsUnpostedBankPaymentsControlCodes) {
  EditorFixture f;
  auto& t = f.client.Tables;
  // Turn Journals 1 into a Bank Payments schedule holding the last two records' place.
  t.Schedules[2].EntryCount = 2;
  t.Schedules[3] = Schedule('H', 1, 2, 0);
  t.Entries[7] = Entry(0, 0);
  t.Entries[8] = Entry(120, 0);
  f.flags.TickColumnOn = -1;
  f.OpenSchedule(3);
  EXPECT_EQ(f.editorLinks.shown, 1);
  EXPECT_TRUE(f.editorLinks.refilled);
  EXPECT_EQ(f.editorLinks.items, (std::vector<std::string>{" 120   "}));
  EXPECT_EQ(f.editorLinks.selected, 120);
}

// ---- Row entry ----

TEST(DataScheduleEditor, RowEntryKeysCalculatesCopiesAndReverses) {
  EditorFixture f;
  f.OpenSchedule(2);
  // Row 9: day 5 of the month above, 12+3*2, VAT at the standard rate of 20 %.
  // Row 10: everything copied, the amount reversed (its VAT too), the narrative kept.
  // Row 11: Esc at the date ends entry.
  f.Replies({"5", "400", "12+3*2", "v", "Cash", "", "", "-", "", "Refund", kEsc});
  f.Event("ins", 9);
  ASSERT_EQ(f.client.Tables.EntryCount, 10);
  EXPECT_EQ(f.client.Tables.Schedules[2].EntryCount, 6);
  EXPECT_EQ(f.At(9).Date, 250305.0f);
  EXPECT_EQ(f.At(9).Code, 400);
  EXPECT_DOUBLE_EQ(f.At(9).Amount, 30.00);
  EXPECT_DOUBLE_EQ(f.At(9).Vat, 5.00);
  EXPECT_EQ(f.At(9).Narrative.substr(0, 5), "Cash ");
  EXPECT_EQ(f.At(10).Date, 250305.0f);
  EXPECT_EQ(f.At(10).Code, 400);
  EXPECT_DOUBLE_EQ(f.At(10).Amount, -30.00);
  EXPECT_DOUBLE_EQ(f.At(10).Vat, -5.00);
  EXPECT_EQ(f.At(10).Narrative.substr(0, 7), "Refund ");
  // No VAT prompt after the reversed amount: the questions of row 10 are date, code,
  // amount, narrative twice (the copied narrative is asked again).
  std::vector<int> help;
  for (const auto& q : f.cells.asked) help.push_back(q.HelpId);
  EXPECT_EQ(help, (std::vector<int>{4055, 4057, 4060, 4065, 4068, 4055, 4057, 4060, 4068, 4068, 4055}));
  EXPECT_EQ(f.cells.asked[9].Text, "Cash");
  EXPECT_EQ(f.Cell(9, 5), "25.00");
  EXPECT_DOUBLE_EQ(f.At(5).Amount, 30.00);
  EXPECT_DOUBLE_EQ(f.At(6).Amount, -180.00);
  EXPECT_EQ(f.client.Tables.Schedules[2].Altered, 'A');
  f.ExpectSettled();
}

TEST(DataScheduleEditor, EscStepsBackOneColumnAndFromTheDateRemovesTheRow) {
  EditorFixture f;
  f.OpenSchedule(2);
  const auto before = f.client.Tables.Entries;
  // Date, code, Esc at the amount (back to the code), Esc at the code (back to the
  // date), Esc at the date.
  f.Replies({"1", "400", kEsc, kEsc, kEsc});
  f.Event("ins", 9);
  std::vector<int> help;
  for (const auto& q : f.cells.asked) help.push_back(q.HelpId);
  EXPECT_EQ(help, (std::vector<int>{4055, 4057, 4060, 4057, 4055}));
  EXPECT_EQ(f.client.Tables.EntryCount, 8);
  EXPECT_EQ(f.client.Tables.Schedules[2].EntryCount, 4);
  EXPECT_EQ(f.ctx.Slot(5).SlotRowCount, 8);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(f.At(i), before[static_cast<size_t>(i)]) << i;
}

TEST(DataScheduleEditor, InsertInTheMiddleMovesLaterRecordsAndKeepsTheTrialBalanceRight) {
  EditorFixture f;
  f.OpenSchedule(1);
  // Opening Balances, no VAT: date, code above section 2, amount, narrative.
  f.Replies({"", "900", "50", "B", kEsc});
  f.Event("ins", 4);
  EXPECT_EQ(f.client.Tables.EntryCount, 9);
  EXPECT_EQ(f.At(4).Code, 900);
  EXPECT_EQ(f.At(4).Date, 250415.0f);
  EXPECT_EQ(f.At(5).Code, 300);  // the row that stood at the cursor
  EXPECT_EQ(f.At(7).Code, 100);  // Sales 1's total control moved up too
  EXPECT_DOUBLE_EQ(f.Tb(900), 50);
  f.ExpectSettled();
}

TEST(DataScheduleEditor, DateCompletionFromTheRowAbove) {
  struct Case {
    std::vector<std::optional<std::string>> replies;
    float date;
    int beeps;
  };
  // Row 4 of Opening Balances, the row above dated 15 April 2025.
  const std::vector<Case> cases = {
      {{"5"}, 250405, 0},        {{"12"}, 250412, 0},  {{"612"}, 251206, 0}, {{"0612"}, 251206, 0},
      {{""}, 250415, 0},         {{"311226"}, 261231, 0}, {{"1234567", "7"}, 250407, 1},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.OpenSchedule(1);
    f.cells.replies.assign(c.replies.begin(), c.replies.end());
    const int beeps = f.screen.beeps;
    f.Event("f2", 4, 1);
    EXPECT_EQ(f.At(4).Date, c.date) << c.replies.front().value();
    EXPECT_EQ(f.screen.beeps - beeps, c.beeps) << c.replies.front().value();
  }
}

TEST(DataScheduleEditor, FirstRowDateNeedsSixDigitsAndStartsAtTheYearEnd) {
  EditorFixture f;
  f.OpenSchedule(1);
  f.Replies({"5", "010425"});
  f.Event("f2", 3, 1);
  EXPECT_EQ(f.cells.asked[0].Text, "310325");  // the year-end date as the default
  EXPECT_EQ(f.cells.asked.size(), 2u);
  EXPECT_EQ(f.At(3).Date, 250401.0f);
  // Esc there leaves the year-end date in the record.
  f.Replies({kEsc});
  f.Event("f2", 3, 1);
  EXPECT_EQ(f.At(3).Date, 250331.0f);
}

TEST(DataScheduleEditor, CodeRefusalsByLockTypeAndScheduleType) {
  struct Case {
    char scheduleType;  // the type letter given to Opening Balances 1
    char lock;          // of code 350
    int yearIndex;
    std::vector<listwin::ScriptedDialogs::Reply> dialogReplies;
    bool accepted;      // 350 stored, else the code stays 200
    std::string message;
  };
  using D = listwin::ScriptedDialogs;
  const std::vector<Case> cases = {
      {'A', 'C', 1, {}, false, " 350 is restricted|Code"},
      {'A', 'A', 1, {}, false, " 350 is restricted|Code"},
      {'A', 'O', 2, {}, false, " 350 is restricted|Code"},
      {'A', 'O', 1, {}, true, ""},
      {'A', 'L', 1, {D::Keys("{enter}")}, true, "Continue| 350 is restricted."},
      {'A', 'L', 1, {D::Keys("{esc}")}, false, "Continue| 350 is restricted."},
      {'A', 'U', 1, {}, true, ""},
      {'N', 'U', 1, {}, false, ""},  // Non-accounting Figures: only codes above section 2
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.client.Tables.Schedules[1].TypeLetter = c.scheduleType;
    f.client.CurrentYearIndex = c.yearIndex;
    f.client.CodeList[350].lockType = c.lock;
    f.Recompute();
    f.OpenSchedule(1);
    f.dialogs.replies.assign(c.dialogReplies.begin(), c.dialogReplies.end());
    f.Replies({"350", kEsc});
    f.Event("f2", 3, 2);
    const std::string label = std::string(1, c.scheduleType) + c.lock + std::to_string(c.yearIndex);
    EXPECT_EQ(std::abs(f.At(3).Code), c.accepted ? 350 : 200) << label;
    const auto messages = f.Messages();
    if (c.message.empty()) {
      EXPECT_TRUE(messages.empty()) << label;
    } else {
      ASSERT_FALSE(messages.empty()) << label;
      EXPECT_EQ(messages[0].substr(0, c.message.size()), c.message) << label;
    }
    f.ExpectSettled();
  }
}

TEST(DataScheduleEditor, CodeLimitsFollowTheScheduleType) {
  struct Case {
    char type;
    std::string code;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {'D', "400", true}, {'D', "401", false}, {'A', "999", true}, {'N', "999", true},
      {'N', "400", false}, {'D', "abc", false}, {'D', "0", false},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.client.Tables.Schedules[2].TypeLetter = c.type;
    f.Recompute();
    f.OpenSchedule(2);
    f.Replies({c.code, kEsc});
    const int beeps = f.screen.beeps;
    f.Event("f2", 7, 2);
    EXPECT_EQ(f.At(7).Code, c.accepted ? std::stoi(c.code) : 400) << c.type << c.code;
    EXPECT_EQ(f.screen.beeps - beeps, c.accepted ? 0 : 1) << c.type << c.code;
    f.ExpectSettled();
  }
}

TEST(DataScheduleEditor, TtlShowsTheSignedSumOfTheCodesAbove) {
  EditorFixture f;
  f.client.Tables.Entries[8].Amount = -60;
  f.client.Tables.Entries[8].Code = 350;
  f.Recompute();
  f.OpenSchedule(2);
  f.Replies({"", "ttl", kEsc, kEsc});
  f.Event("ins", 9);
  ASSERT_GE(f.cells.asked.size(), 3u);
  EXPECT_EQ(f.cells.asked[2].HelpId, 4057);
  EXPECT_EQ(f.cells.asked[2].Text, core::AmountText(400 - 350));
  EXPECT_EQ(f.client.Tables.EntryCount, 8);
}

TEST(DataScheduleEditor, VatAtARateAndRefusedRateNumbers) {
  struct Case {
    std::vector<std::optional<std::string>> replies;
    double vat;
    int beeps;
  };
  // Row 7 of Sales 1: amount 120.00. Rates: 1 = 20 %, 2 = 5 %.
  const std::vector<Case> cases = {
      {{"V"}, 20.00, 0},       {{"v2"}, 5.71, 0},         {{"V3", "V1"}, 20.00, 1},
      {{"V0", "7"}, 7.00, 1},  {{"10*2"}, 20.00, 0},      {{""}, 0, 0},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.OpenSchedule(2);
    f.cells.replies.assign(c.replies.begin(), c.replies.end());
    const int beeps = f.screen.beeps;
    f.Event("f2", 7, 4);
    EXPECT_DOUBLE_EQ(f.At(7).Vat, c.vat) << c.replies.front().value();
    EXPECT_EQ(f.screen.beeps - beeps, c.beeps) << c.replies.front().value();
    f.ExpectSettled();
  }
}

TEST(DataScheduleEditor, AmountRefusalsLeaveTheRecord) {
  EditorFixture f;
  f.OpenSchedule(2);
  f.Replies({"abc", "99999999999", "99"});
  f.Event("f2", 7, 3);
  EXPECT_DOUBLE_EQ(f.At(7).Amount, 99);
  const auto m = f.Messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0], "Entry is out of range|abc|7240");
  f.ExpectSettled();
}

// Figures keyed as UK users write them are held as meant; one the calculator cannot
// read whole is refused with a word and asked again, the record unchanged meanwhile.
TEST(DataScheduleEditor, AmountAndVatFiguresAreHeldAsWrittenOrRefused) {
  EditorFixture f;
  f.OpenSchedule(2);
  f.Replies({"9,99", "1,250.00"});
  f.Event("f2", 7, 3);
  EXPECT_DOUBLE_EQ(f.At(7).Amount, 1250);
  f.Replies({"xyz", "(1.50)"});
  f.Event("f2", 7, 4);
  EXPECT_DOUBLE_EQ(f.At(7).Vat, -1.5);
  const auto m = f.Messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0], core::UnreadFigureText("9,99") + "|Figure not entered|7240");
  EXPECT_EQ(m[1], core::UnreadFigureText("xyz") + "|Figure not entered|7240");
  f.ExpectSettled();
}

TEST(DataScheduleEditor, NarrativeAnswers) {
  struct Case {
    std::string above;  // row 7's narrative
    std::vector<std::optional<std::string>> replies;
    std::string stored;  // row 8's narrative, trailing blanks removed
    size_t questions;
  };
  const std::string longText(40, 'x');
  const std::vector<Case> cases = {
      {"", {"c"}, "Sales of goods", 1},
      {"", {"b"}, "", 1},
      {"", {""}, "", 1},                       // nothing above to copy: blank
      {"Till", {"", "Till 2"}, "Till 2", 2},   // copied, then asked again
      {"Till", {"", kEsc}, "Till", 2},         // Esc keeps the copy
      {"", {longText}, std::string(34, 'x'), 1},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.client.Tables.Entries[7].Narrative = c.above + std::string(34 - c.above.size(), ' ');
    f.client.Tables.Entries[8].Narrative = "Old" + std::string(31, ' ');
    f.OpenSchedule(2);
    f.cells.replies.assign(c.replies.begin(), c.replies.end());
    f.Event("f2", 8, 7);
    EXPECT_EQ(f.Cell(8, 7), c.stored) << c.stored;
    EXPECT_EQ(f.At(8).Narrative.size(), 34u);
    EXPECT_EQ(f.cells.asked.size(), c.questions) << c.stored;
  }
}

// ---- F2 ----

TEST(DataScheduleEditor, F2ThenEscLeavesEverythingExactlyAsBefore) {
  for (int col : {2, 3, 4}) {
    EditorFixture f;
    f.OpenSchedule(2);
    const std::vector<double> tb = LifecycleFixture::Column1(f.client);
    const EntryRecord vatControl = f.At(5), totalControl = f.At(6), entry = f.At(7);
    f.Replies({kEsc});
    f.Event("f2", 7, col);
    EXPECT_EQ(LifecycleFixture::Column1(f.client), tb) << col;
    EXPECT_EQ(f.At(5), vatControl) << col;
    EXPECT_EQ(f.At(6), totalControl) << col;
    EXPECT_EQ(f.At(7), entry) << col;
  }
}

TEST(DataScheduleEditor, F2ChangesMoveTheEffect) {
  EditorFixture f;
  f.OpenSchedule(2);
  f.Replies({"240"});
  f.Event("f2", 7, 3);
  EXPECT_DOUBLE_EQ(f.At(7).Amount, 240);
  EXPECT_DOUBLE_EQ(f.At(6).Amount, -300);
  f.ExpectSettled();
  f.Replies({"300"});
  f.Event("f2", 8, 2);
  EXPECT_EQ(f.At(8).Code, 300);
  f.ExpectSettled();
  EXPECT_DOUBLE_EQ(f.Tb(400), -(240 - 20));
  // The tick column reverses the tick and reports it to the ticked total.
  f.Event("f2", 8, 6);
  EXPECT_EQ(f.At(8).Code, -300);
  EXPECT_EQ(f.editorLinks.ticked, (std::vector<int>{8}));
  f.ExpectSettled();
  // A ticked entry's amount change takes it out of the ticked total and puts it back.
  f.Replies({"70"});
  f.Event("f2", 8, 3);
  EXPECT_EQ(f.editorLinks.ticked, (std::vector<int>{8, -8, 8}));
  EXPECT_EQ(f.At(8).Code, -300);
  f.ExpectSettled();
  // Every F2 change unloads the List of Data Schedules, rebuilt when next shown.
  EXPECT_NE(f.ctx.Slot(kScheduleListSlot).SlotOpen, -1);
}

TEST(DataScheduleEditor, LockedScheduleRefusesChanges) {
  EditorFixture f;
  f.client.Tables.Entries[6].Narrative = "L" + std::string(33, ' ');
  f.OpenSchedule(2);
  for (const char* key : {"ins", "f2", "del"}) f.Event(key, 7, 3);
  EXPECT_EQ(f.Messages(), (std::vector<std::string>(3, "Locked|Data Schedule|7210")));
  EXPECT_TRUE(f.cells.asked.empty());
  f.Event("U", 8);
  EXPECT_EQ(f.At(8).Amount, 60);
}

TEST(DataScheduleEditor, TooManyEntriesRefusesInsert) {
  EditorFixture f;
  f.program.EntryCapacity = 9;
  f.OpenSchedule(2);
  f.Event("ins", 9);
  EXPECT_EQ(f.Messages(), (std::vector<std::string>{"Too many entries-use Summary Ledger|Data Schedule|7220"}));
  EXPECT_EQ(f.client.Tables.EntryCount, 8);
}

// ---- The F4 item lists ----

TEST(DataScheduleEditor, PromptsCarryTheirF4Items) {
  EditorFixture f;
  f.OpenSchedule(2);
  f.flags.CodeColumnAuto = "";
  f.Replies({"", "400", "1", "", "", kEsc});
  f.Event("ins", 9);
  ASSERT_GE(f.cells.asked.size(), 5u);
  struct Expect {
    size_t count, enabled;
    std::string first, last;
  };
  const std::vector<Expect> expected = {
      {8, 7, "6 digits for full date", "Cancel automatic date column"},
      {5, 4, "List previously used codes (search text optional)", "Cancel automation of code column [C]"},
      {4, 4, "Figure or formula (sequential as you would a calculator)", "Reverse figure above [-]"},
      {4, 4, "Enter figure, formula, or nothing", "Automate VAT column at standard rate [A]"},
      {6, 5, "Narrative", "Cancel automation of narrative column"},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    const CellQuestion& q = f.cells.asked[i];
    EXPECT_EQ(static_cast<size_t>(q.F4Count), expected[i].count) << i;
    EXPECT_EQ(static_cast<size_t>(q.F4Enabled), expected[i].enabled) << i;
    ASSERT_EQ(q.F4Items.size(), expected[i].count) << i;
    EXPECT_EQ(q.F4Items.front(), expected[i].first) << i;
    EXPECT_EQ(q.F4Items.back(), expected[i].last) << i;
  }
  EXPECT_EQ(f.cells.asked[2].Prompt, "Enter Total Amount (Debits negative)");
  EXPECT_EQ(f.cells.asked[3].Prompt, "Enter VAT Amount");
}

TEST(DataScheduleEditor, FirstRowPromptsEnableFewerItems) {
  EditorFixture f;
  auto& t = f.client.Tables;
  // Journals 1, unposted, with its two control records only.
  t.Schedules[3].EntryCount = 2;
  t.Schedules[3].LedgerCount = 0;
  t.SummaryLedger.resize(1);
  t.LedgerCount = 0;
  t.Entries.resize(11);
  t.Entries[9] = Entry(0, 0);
  t.Entries[10] = Entry(0, 0);
  t.EntryCount = 10;
  f.Recompute();
  f.OpenSchedule(3);
  EXPECT_EQ(f.ctx.Slot(5).SlotRowCount, 10);
  f.Replies({"010325", "350", "10", "", kEsc});
  f.Event("ins", 11);
  ASSERT_EQ(f.cells.asked.size(), 5u);
  const std::vector<int> enabled = {f.cells.asked[0].F4Enabled, f.cells.asked[1].F4Enabled,
                                    f.cells.asked[2].F4Enabled, f.cells.asked[3].F4Enabled};
  EXPECT_EQ(enabled, (std::vector<int>{1, 2, 2, 1}));
  EXPECT_EQ(f.cells.asked[0].Text, "310325");
  EXPECT_EQ(f.cells.asked[2].Prompt, "Enter Total Amount (Credits negative)");
  EXPECT_EQ(f.At(11).Code, 350);
  f.ExpectSettled();
}

// ---- Automation ----

TEST(DataScheduleEditor, AutomatedColumnsAreFilledWithoutPromptsAndOutliveTheScreen) {
  EditorFixture f;
  f.OpenSchedule(2);
  // "A" at each prompt automates it; the narrative "A" then copies the one above.
  f.client.Tables.Entries[8].Narrative = "Till" + std::string(30, ' ');
  f.Replies({"A", "3", "A", "10", "A", "v", "A"});
  f.Event("ins", 9);
  EXPECT_EQ(f.flags.DateColumnAuto, "1");
  EXPECT_EQ(f.flags.CodeColumnAuto, "1");
  EXPECT_EQ(f.flags.VatColumnAuto, "1");
  EXPECT_EQ(f.flags.NarrativeColumnAuto, "1");
  // Row 10 asks only the amount; Esc there steps back through the code and the date
  // prompts, shown again on the way back, and the date Esc ends entry.
  EXPECT_EQ(f.client.Tables.EntryCount, 9);
  std::vector<int> help;
  for (const auto& q : f.cells.asked) help.push_back(q.HelpId);
  EXPECT_EQ(help, (std::vector<int>{4055, 4055, 4057, 4060, 4065, 4065, 4068, 4060, 4057, 4055}));
  EXPECT_DOUBLE_EQ(f.At(9).Vat, 1.66);
  EXPECT_EQ(f.At(9).Narrative.substr(0, 4), "Till");
  EXPECT_EQ(f.At(9).Date, 250303.0f);
  // "C" at the date prompt clears every flag.
  f.Replies({"C", kEsc});
  f.Event("f2", 9, 1);
  EXPECT_EQ(f.flags.DateColumnAuto + f.flags.CodeColumnAuto + f.flags.VatColumnAuto + f.flags.NarrativeColumnAuto,
            "");
}

// "A" and "C" at the VAT prompt set and clear the automation and ask again, in row
// entry as under F2; the figure then given is the row's.
TEST(DataScheduleEditor, VatAutomationKeysAskAgain) {
  struct Case {
    const char* name;
    std::string automationBefore;
    const char* event;
    std::vector<std::optional<std::string>> replies;
    std::vector<int> help;
    std::string automationAfter;
    double vat;
  } cases[] = {
      // Row 9 keyed: date, code, amount, then "A" and the figure, then the narrative;
      // Esc at the next row's date ends entry.
      {"A in row entry", "", "ins", {"5", "400", "12", "A", "2", "Till", kEsc},
       {4055, 4057, 4060, 4065, 4065, 4068, 4055}, "1", 2},
      {"a in row entry", "", "ins", {"5", "400", "12", "a", "", "Till", kEsc},
       {4055, 4057, 4060, 4065, 4065, 4068, 4055}, "1", 0},
      // Automated, the VAT prompt is passed over; Esc at the narrative shows it, where
      // "C" ends the automation and asks again.
      {"C in row entry", "1", "ins", {"5", "400", "12", kEsc, "C", "3", "Till", kEsc},
       {4055, 4057, 4060, 4068, 4065, 4065, 4068, 4055}, "", 3},
      {"A under F2", "", "f2", {"A", "4"}, {4065, 4065}, "1", 4},
      {"C under F2", "1", "f2", {"c", "V"}, {4065, 4065}, "", 20},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.OpenSchedule(2);
    f.flags.VatColumnAuto = c.automationBefore;
    f.cells.replies.assign(c.replies.begin(), c.replies.end());
    const int row = std::string(c.event) == "ins" ? 9 : 7;
    f.Event(c.event, row, 4);
    std::vector<int> help;
    for (const auto& q : f.cells.asked) help.push_back(q.HelpId);
    EXPECT_EQ(help, c.help) << c.name;
    EXPECT_EQ(f.flags.VatColumnAuto, c.automationAfter) << c.name;
    EXPECT_DOUBLE_EQ(f.At(row).Vat, c.vat) << c.name;
    // The second question offers the other automation item.
    ASSERT_GE(f.cells.asked.size(), 2u) << c.name;
    const CellQuestion& again = *std::find_if(f.cells.asked.rbegin(), f.cells.asked.rend(),
                                              [](const CellQuestion& q) { return q.HelpId == 4065; });
    EXPECT_EQ(again.F4Items.back(), c.automationAfter == "1" ? "Cancel automation of VAT column [C]"
                                                             : "Automate VAT column at standard rate [A]")
        << c.name;
    f.ExpectSettled();
  }
}

// ---- Painting a changed row ----

// An F2 change shows at once: the row is painted again from the stored entry, its
// total, VAT and net in step, and nothing of the old figure stays.
TEST(DataScheduleEditor, ChangedRowIsPaintedFromTheStoredEntry) {
  EditorFixture f;
  f.OpenSchedule(2);
  ASSERT_EQ(f.GridRow(7), (std::vector<std::string>{"15.03.25", "400", "120.00", "20.00", "100.00"}));
  f.Replies({"1500"});
  f.Event("f2", 7, 3);
  EXPECT_DOUBLE_EQ(f.At(7).Amount, 1500);
  EXPECT_EQ(f.GridRow(7), (std::vector<std::string>{"15.03.25", "400", "1500.00", "20.00", "1480.00"}));
  f.Replies({"Till 2"});
  f.Event("f2", 7, 7);
  EXPECT_EQ(f.GridRow(7).back(), "Till 2");
  // The tick column, on a layout without VAT.
  EditorFixture g;
  g.flags.TickColumnOn = -1;
  g.OpenSchedule(1);
  g.Event("f2", 3, 5);
  EXPECT_EQ(g.client.Tables.Entries[3].Code, -200);
  EXPECT_EQ(g.GridRow(3).back(), "tick");
  g.Event("f2", 3, 5);
  EXPECT_EQ(g.GridRow(3).back(), "1000.00");
}

// A new row shows each cell as soon as it is keyed, while the next is asked.
TEST(DataScheduleEditor, NewRowShowsItsCellsWhileItIsKeyed) {
  EditorFixture f;
  f.OpenSchedule(2);
  std::map<int, std::vector<std::string>> seen;  // by the question's help topic
  f.cells.onAsk = [&](const CellQuestion& q) { seen[q.HelpId] = f.GridRow(9); };
  f.Replies({"5", "400", "12", "v", "Cash", kEsc});
  f.Event("ins", 9);
  EXPECT_EQ(seen[4057], (std::vector<std::string>{"05.03.25"}));
  EXPECT_EQ(seen[4060], (std::vector<std::string>{"05.03.25", "400"}));
  EXPECT_EQ(seen[4065], (std::vector<std::string>{"05.03.25", "400", "12.00", "12.00"}));  // net of no VAT
  EXPECT_EQ(seen[4068], (std::vector<std::string>{"05.03.25", "400", "12.00", "2.00", "10.00"}));
  EXPECT_EQ(f.GridRow(9), (std::vector<std::string>{"05.03.25", "400", "12.00", "2.00", "10.00", "Cash"}));
}

// ---- Delete, moves and the add list ----

TEST(DataScheduleEditor, DeleteAsksForEachRowUntilNoneIsLeft) {
  EditorFixture f;
  f.OpenSchedule(2);
  f.prompts.choices = {2, 2, 2};
  f.Event("del", 7);
  EXPECT_EQ(f.prompts.menus.size(), 2u);  // not asked again on the spare row
  EXPECT_EQ(f.prompts.menus[0], "Delete line|No,Yes,|4250");
  EXPECT_EQ(f.client.Tables.EntryCount, 6);
  EXPECT_EQ(f.client.Tables.Schedules[2].EntryCount, 2);
  EXPECT_DOUBLE_EQ(f.At(5).Amount, 0);
  EXPECT_DOUBLE_EQ(f.At(6).Amount, 0);
  // The foot strip follows: both control rows painted again, their amounts now blank
  // (a padded figure too wide for its column is drawn without its leading blanks).
  const std::string blank;
  EXPECT_EQ(f.FootStrip(), (std::map<int, std::vector<std::string>>{{0, {" 100", blank, "Control total"}},
                                                                     {270, {" 220", blank, "Control total"}}}));
  f.ExpectSettled();
  // No keeps the row.
  EditorFixture g;
  g.OpenSchedule(2);
  g.prompts.choices = {1};
  g.Event("del", 7);
  EXPECT_EQ(g.client.Tables.EntryCount, 8);
}

TEST(DataScheduleEditor, UpAndDownSwapRowsAndBeepAtTheEnds) {
  EditorFixture f;
  f.OpenSchedule(2);
  const std::vector<double> tb = LifecycleFixture::Column1(f.client);
  f.Event("U", 7);
  f.Event("D", 8);
  f.Event("U", 9);
  EXPECT_EQ(f.screen.beeps, 3);
  f.Event("D", 7);
  EXPECT_DOUBLE_EQ(f.At(7).Amount, 60);
  EXPECT_DOUBLE_EQ(f.At(8).Amount, 120);
  EXPECT_EQ(f.ctx.CurRow, 8);
  EXPECT_EQ(LifecycleFixture::Column1(f.client), tb);
}

TEST(DataScheduleEditor, AddListGivesTheNextAmount) {
  EditorFixture f;
  f.OpenSchedule(2);
  f.Event("+", 9);  // the spare row: ignored
  EXPECT_EQ(f.schedule.AddListRow, 0);
  f.Event("+", 7);
  f.Event("-", 8);
  EXPECT_EQ(f.schedule.AddListRow, 7);
  EXPECT_DOUBLE_EQ(f.schedule.AddListTotal, 60);
  EXPECT_EQ(f.ctx.WinLabel1, "  Add list");
  EXPECT_EQ(f.ctx.Window(kScheduleEditorSlot).Panel[2].text, "  Add list");
  EXPECT_EQ(f.ctx.Window(kScheduleEditorSlot).Panel[3].text, "      60.00");
  // Row entry takes minus the total as the amount and ends the list.
  f.Replies({"", "400", "", "", kEsc});
  f.Event("ins", 9);
  EXPECT_DOUBLE_EQ(f.At(9).Amount, -60);
  EXPECT_EQ(f.schedule.AddListRow, 0);
  f.ExpectSettled();
  // Any event the editor does not handle ends the list.
  f.Event("+", 7);
  f.Event("rtn", 7);
  EXPECT_EQ(f.schedule.AddListRow, 0);
}

}  // namespace
}  // namespace schedules::testing

namespace schedules::testing {
namespace {

// The real cell entry popup, answered by a script of keys.
TEST(DataScheduleEditor, AsksThroughTheCellEntryPopup) {
  EditorFixture f;
  listwin::ScriptedPickList display;
  listwin::testing::QuietEntryPopupServices services;
  listwin::PromptVariables vars;
  listwin::PickList pick{f.ctx, vars, display, services};
  PickListCellAsker asker(pick, vars);
  DataScheduleEditor editor{f.client,  f.schedule,    f.flags,    f.trialBalance, f.prompts,
                            asker,     f.notices,     f.editorLinks, f.commands};
  RegisterDataScheduleEditor(f.ctx, editor);
  f.OpenSchedule(2);
  display.replies = {"Till 4{enter}", "{esc}"};
  f.Event("f2", 7, 7);
  EXPECT_EQ(f.At(7).Narrative.substr(0, 7), "Till 4 ");
  ASSERT_EQ(display.shown.size(), 1u);
  EXPECT_EQ(display.shown[0].maxLen, 34);
  EXPECT_EQ(vars.PromptText, "Enter Narrative");
  EXPECT_EQ(f.ctx.F4MenuItems[1], "Narrative");
  EXPECT_EQ(f.ctx.F4MenuCount, 6);
  EXPECT_EQ(f.ctx.F4MenuEnabled, 1);  // the first data row
  // Esc keeps the narrative.
  f.Event("f2", 7, 7);
  EXPECT_EQ(f.At(7).Narrative.substr(0, 7), "Till 4 ");
}

}  // namespace
}  // namespace schedules::testing

#include <gtest/gtest.h>

#include "ScriptDialogs.h"
#include "clientstore/MainYearFile.h"
#include "core/Error.h"
#include "core/Files.h"
#include "schedules/Recompute.h"

namespace schedules {
namespace {

using clientstore::ClientState;
using clientstore::EntryRecord;
using clientstore::LedgerRecord;
using clientstore::ScheduleRecord;
using testing::ScriptDialogs;

// Sections end at 300 and 400 (the last code feeding control records), highest code
// 999, suspense 998.
constexpr std::array<int16_t, 9> kRanges = {0, 300, 400, 800, 999, 998, 0, 0, 1};

EntryRecord Entry(int code, double amount, double vat = 0) {
  EntryRecord e;
  e.Code = static_cast<int16_t>(code);
  e.Amount = amount;
  e.Vat = vat;
  return e;
}

// Builds a year in memory, schedule by schedule, the way the main file holds it.
class Year {
 public:
  Year() {
    c.TbFigures.Resize(999, 3);
    c.Tables.Entries.assign(1, EntryRecord{});
    c.Tables.Schedules.assign(1, ScheduleRecord{});
    c.Tables.SummaryLedger.assign(1, LedgerRecord{});
    c.Tables.CalcLines.assign(1, clientstore::CalcLine{});
  }
  // An unposted schedule: the two control records, then its entries.
  Year& Unposted(int type, int period, int vatCode, int totalCode, std::vector<EntryRecord> entries) {
    auto& t = c.Tables;
    ScheduleRecord r;
    r.TypeLetter = clientstore::ScheduleTypeLetter(type);
    r.Period = static_cast<int16_t>(period);
    r.EntryCount = static_cast<int16_t>(entries.size() + 2);
    t.Entries.push_back(Entry(vatCode, 999.99, 1.5));  // stale values the recompute replaces
    t.Entries.push_back(Entry(totalCode, -999.99, 2.5));
    for (const EntryRecord& e : entries) t.Entries.push_back(e);
    t.EntryCount += r.EntryCount;
    Add(r);
    return *this;
  }
  Year& Posted(int type, int period, std::vector<LedgerRecord> lines) {
    ScheduleRecord r;
    r.TypeLetter = clientstore::ScheduleTypeLetter(type);
    r.Period = static_cast<int16_t>(period);
    r.LedgerCount = static_cast<int16_t>(lines.size());
    for (const LedgerRecord& l : lines) c.Tables.SummaryLedger.push_back(l);
    c.Tables.LedgerCount += r.LedgerCount;
    Add(r);
    return *this;
  }
  Year& Empty(int type) {
    ScheduleRecord r;
    r.TypeLetter = clientstore::ScheduleTypeLetter(type);
    Add(r);
    return *this;
  }
  void Recompute(int period = 0) {
    c.CurrentPeriod = period;
    RecomputeTrialBalance(c, kRanges, s, views, dialogs);
  }
  double Tb(int code) const { return c.TbFigures.At(code, 1); }
  const EntryRecord& Record(int i) const { return c.Tables.Entries[i]; }

  ClientState c;
  ScheduleState s;
  NoFigureViews views;
  ScriptDialogs dialogs;

 private:
  void Add(const ScheduleRecord& r) {
    c.Tables.Schedules.push_back(r);
    ++c.Tables.ScheduleCount;
  }
};

LedgerRecord Ledger(int code, double amount) { return {static_cast<int16_t>(code), amount}; }

// One entry of 120 gross with 20 VAT on code 1, VAT control 200, total control 110:
// net 100 to code 1, 20 to VAT control, -120 to total control, all times the sign.
TEST(RecomputeTrialBalance, SignsByScheduleType) {
  for (int type = 1; type <= 14; ++type) {
    Year y;
    y.Unposted(type, 0, 200, 110, {Entry(1, 120, 20)});
    y.Recompute();
    const int sign = (type == 2 || type == 4 || type == 5 || type == 6 || type == 10) ? -1 : 1;
    EXPECT_DOUBLE_EQ(y.Tb(1), sign * 100.0) << "type " << type;
    EXPECT_DOUBLE_EQ(y.Tb(200), sign * 20.0) << "type " << type;
    EXPECT_DOUBLE_EQ(y.Tb(110), sign * -120.0) << "type " << type;
    // The control records hold the schedule's own sense, whatever the sign.
    EXPECT_DOUBLE_EQ(y.Record(1).Amount, 20) << "type " << type;
    EXPECT_DOUBLE_EQ(y.Record(2).Amount, -120) << "type " << type;
    EXPECT_EQ(y.s.EntrySign, sign);
  }
}

// Five schedules of which three belong to period 3: every amount is a different
// power of ten, so each figure shows exactly which schedules counted and how.
void MakePeriodYear(Year& y) {
  y.Unposted(7, 0, 0, 0, {Entry(50, 1)})         // whole year
      .Unposted(7, 3, 0, 0, {Entry(50, 10)})     // period 3
      .Unposted(4, -3, 0, 0, {Entry(50, 100)})   // period 3 reversed, a Sales schedule
      .Unposted(7, 5, 0, 0, {Entry(50, 1000)})   // period 5
      .Posted(12, -3, {Ledger(50, 10000)})       // posted, period 3 reversed
      .Posted(12, 0, {Ledger(50, 100000)});      // posted, whole year
}

TEST(RecomputeTrialBalance, Periods) {
  struct Case {
    int period;
    double figure;
  } cases[] = {
      // Whole year: every schedule with its type's sign; a reversed period is not
      // reversed here. 1 + 10 - 100 + 1000 + 10000 + 100000.
      {0, 110911},
      // Period 3: 10, the Sales schedule reversed (+100), the posted block reversed.
      {3, 10 + 100 - 10000},
      {5, 1000},
      {4, 0},
  };
  for (const Case& c : cases) {
    Year y;
    MakePeriodYear(y);
    y.Recompute(c.period);
    EXPECT_DOUBLE_EQ(y.Tb(50), c.figure) << "period " << c.period;
  }
}

// Column 1 built afresh, for the year or for a period, has its rounding corrections
// worked out again at the next forming.
TEST(RecomputeTrialBalance, LeavesColumnOneToBeRoundedAgain) {
  class RoundingViews : public NoFigureViews {
   public:
    void ClearRoundedColumn(int column) override { roundedAgain.push_back(column); }
    std::vector<int> roundedAgain;
  };
  for (int period : {0, 3}) {
    Year y;
    MakePeriodYear(y);
    RoundingViews views;
    y.c.CurrentPeriod = period;
    RecomputeTrialBalance(y.c, kRanges, y.s, views, y.dialogs);
    ASSERT_FALSE(views.roundedAgain.empty()) << "period " << period;
    for (int column : views.roundedAgain) EXPECT_EQ(column, 1) << "period " << period;
  }
}

TEST(RecomputeTrialBalance, SchedulesOutsideThePeriodKeepTheirControlRecords) {
  Year y;
  y.Unposted(7, 5, 200, 110, {Entry(1, 12, 2)});
  y.Recompute(3);
  EXPECT_DOUBLE_EQ(y.Record(1).Amount, 999.99);  // untouched
  EXPECT_DOUBLE_EQ(y.Tb(1), 0);
}

TEST(RecomputeTrialBalance, ControlRules) {
  Year y;
  y.Unposted(7, 0, 200, 110,
             {Entry(1, 60, 10),       // controlled
              Entry(-2, 30, 5),       // ticked: counted under code 2
              Entry(400, 12, 2),      // the last controlled code
              Entry(401, 7, 1),       // above: only its net, no control
              Entry(1200, 3, 0)})     // beyond the code list: to suspense
      .Unposted(12, 0, 0, 0, {Entry(5, 9, 1)})   // no control codes: row 0
      .Unposted(8, 0, 200, 110, {})             // only its control records
      .Empty(9);
  y.Recompute();
  EXPECT_DOUBLE_EQ(y.Tb(1), 50);
  EXPECT_DOUBLE_EQ(y.Tb(2), 25);
  EXPECT_DOUBLE_EQ(y.Tb(400), 10);
  EXPECT_DOUBLE_EQ(y.Tb(401), 6);
  EXPECT_DOUBLE_EQ(y.Tb(998), 3);
  EXPECT_DOUBLE_EQ(y.Tb(5), 8);
  EXPECT_DOUBLE_EQ(y.Tb(200), 17);     // 10 + 5 + 2
  EXPECT_DOUBLE_EQ(y.Tb(110), -102);   // -(60 + 30 + 12)
  EXPECT_DOUBLE_EQ(y.Tb(0), 1 - 9);    // the journal's control amounts go to no account
  EXPECT_DOUBLE_EQ(y.Record(1).Amount, 17);
  EXPECT_DOUBLE_EQ(y.Record(2).Amount, -102);
  EXPECT_DOUBLE_EQ(y.Record(1).Vat, 0);
  EXPECT_DOUBLE_EQ(y.Record(2).Vat, 0);
  // The schedule with only control records: both amounts become 0.
  EXPECT_DOUBLE_EQ(y.Record(11).Amount, 0);
  EXPECT_DOUBLE_EQ(y.Record(12).Amount, 0);
  EXPECT_EQ(y.s.CurrentSchedule, 0);
  EXPECT_EQ(y.c.TbColumn, 1);
}

TEST(RecomputeTrialBalance, ClearsOldFiguresAndGivesTheSameTwice) {
  Year y;
  MakePeriodYear(y);
  y.c.TbFigures.Ref(77, 1) = 5;
  y.c.TbFigures.Ref(77, 2) = 6;
  y.Recompute();
  const double first = y.Tb(50);
  y.Recompute();
  EXPECT_DOUBLE_EQ(y.Tb(50), first);
  EXPECT_DOUBLE_EQ(y.Tb(77), 0);
  EXPECT_DOUBLE_EQ(y.c.TbFigures.At(77, 2), 6);  // other columns are not touched
}

TEST(RecomputeTrialBalance, KeyedAndPostedSalesLedgerGiveTheSameFigures) {
  Year keyed;
  keyed.Unposted(2, 0, 200, 110, {Entry(1, 120, 20), Entry(1, 60, 10)});
  keyed.Recompute();
  // Posting stores each code's amount times the schedule's sign (-1).
  Year posted;
  posted.Posted(2, 0, {Ledger(1, -150), Ledger(200, -30), Ledger(110, 180)});
  posted.Recompute();
  for (int code : {1, 110, 200}) EXPECT_DOUBLE_EQ(keyed.Tb(code), posted.Tb(code)) << code;
}

TEST(RecomputeTrialBalance, EndsWithTheCalculationLines) {
  Year y;
  y.Unposted(7, 0, 0, 0, {Entry(1, 80)});
  clientstore::CalcLine line;
  line.Code = 300;
  line.Formula = "C1*-.25";
  line.Formula.resize(31, ' ');
  y.c.Tables.CalcLines.push_back(line);
  y.c.Tables.CalcLineCount = 1;
  y.Recompute();
  EXPECT_DOUBLE_EQ(y.Tb(300), -20);
  EXPECT_DOUBLE_EQ(y.c.Tables.CalcLines[1].Result, -20);
}

TEST(RecomputeTrialBalance, RefusesADirectoryThatOverrunsItsTables) {
  Year y;
  y.Unposted(7, 0, 0, 0, {Entry(1, 80)});
  y.c.TbFigures.Ref(1, 1) = 42;
  y.c.Tables.Schedules[1].EntryCount = 9;
  EXPECT_THROW(y.Recompute(), core::AppError);
  EXPECT_DOUBLE_EQ(y.Tb(1), 42);  // nothing changed
}

// The fixture year DEMO3 worked out by hand: Sales 1 (sign -1) with entries of 120/20
// and 60/10 on code 1 and 15 on code 450 (above the controlled section), a posted
// journal 100 +50.25 / 840 -50.25, an empty bank payments schedule and the
// calculation line 300 = C1*0.2.
TEST(RecomputeTrialBalance, FixtureYear) {
  core::ProgramState p;
  p.settings.AccountRanges = kRanges;
  p.EntryCapacity = 600;
  p.TBColumns = 3;
  ClientState c;
  clientstore::ResetClientState(c, p);
  c.Tables = clientstore::ParseMainYearFile(
      core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/clients/DEMO3/310325"), "310325",
      clientstore::CapacitiesOf(p), "DEMO3");
  ScheduleState s;
  NoFigureViews v;
  ScriptDialogs d;
  RecomputeTrialBalance(c, kRanges, s, v, d);
  const std::pair<int, double> expected[] = {{1, -150}, {450, -15}, {200, -30},  {110, 180},
                                             {100, 50.25}, {840, -50.25}, {300, -30}};
  double total = 0;
  for (int code = 0; code <= 999; ++code) total += c.TbFigures.At(code, 1);
  double expectedTotal = 0;
  for (auto [code, figure] : expected) {
    EXPECT_DOUBLE_EQ(c.TbFigures.At(code, 1), figure) << code;
    expectedTotal += figure;
  }
  EXPECT_DOUBLE_EQ(total, expectedTotal);  // and nothing anywhere else
  EXPECT_DOUBLE_EQ(c.Tables.Entries[1].Amount, 30);
  EXPECT_DOUBLE_EQ(c.Tables.Entries[2].Amount, -180);
  EXPECT_DOUBLE_EQ(c.Tables.CalcLines[1].Result, -30);
  EXPECT_EQ(s.LedgerOffset, 2);
}

}  // namespace
}  // namespace schedules

namespace schedules {
namespace {

// Opening recomputes and then asks for the calculation lines again. The service leaves
// the second evaluation out only when it could change nothing, so column 1 and the
// lines' results are always those of two evaluations in a row; an out-of-range code
// (C0) then beeps once instead of twice.
TEST(TrialBalanceRecompute, OpeningGivesTheFiguresOfTwoEvaluations) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> lines;
    bool once;
  };
  const Case cases[] = {
      {"earlier results only", {{500, "C100*2+C0"}, {501, "C500+C200"}}, true},
      {"a line reading its own target", {{500, "C500+C100+C0"}}, false},
      {"a line reading a later target", {{500, "C501+C0"}, {501, "C100"}}, false},
      {"a later target also written earlier", {{501, "C100+C0"}, {500, "C501"}, {501, "C200"}}, true},
      {"a range over a later target", {{500, "C1:600+C0"}, {550, "C100"}}, false},
  };
  core::Settings settings;
  settings.AccountRanges = kRanges;
  for (const Case& k : cases) {
    for (bool changedBetween : {false, true}) {
      auto fill = [&](Year& y) {
        y.Posted(1, 0, {Ledger(100, 10), Ledger(200, 20), Ledger(500, 5), Ledger(501, 7), Ledger(550, 3)});
        for (const auto& [code, formula] : k.lines) {
          clientstore::CalcLine line;
          line.Code = static_cast<int16_t>(code);
          line.Formula = formula + std::string(31 - formula.size(), ' ');
          y.c.Tables.CalcLines.push_back(line);
          ++y.c.Tables.CalcLineCount;
        }
      };
      // Something keyed between the two calls changes code 100.
      auto between = [&](Year& y) {
        if (changedBetween) y.c.TbFigures.Ref(100, 1) += 1;
      };
      Year twice;
      fill(twice);
      RecomputeTrialBalance(twice.c, kRanges, twice.s, twice.views, twice.dialogs);
      between(twice);
      RecalcCurrentCalculations(twice.c, 999, 998, twice.views, twice.dialogs);

      Year opened;
      fill(opened);
      TrialBalanceRecompute service(settings, opened.s, opened.views, opened.dialogs);
      service.RecomputeTrialBalance(opened.c);
      between(opened);
      service.RecalcCurrentCalculations(opened.c);

      SCOPED_TRACE(std::string(k.name) + (changedBetween ? ", changed between" : ""));
      for (int code = 0; code <= 999; ++code) ASSERT_EQ(opened.Tb(code), twice.Tb(code)) << code;
      for (int i = 1; i <= opened.c.Tables.CalcLineCount; ++i)
        EXPECT_EQ(opened.c.Tables.CalcLines[i].Result, twice.c.Tables.CalcLines[i].Result) << i;
      EXPECT_EQ(opened.dialogs.beeps, k.once && !changedBetween ? 1 : 2);
      EXPECT_EQ(opened.c.TbColumn, 1);
    }
  }
}

}  // namespace
}  // namespace schedules

// The year-end on copies of the demo client HARBOUR and of the year-end fixture clients,
// opened and reopened as the program does it, with the lister's bank pass scripted.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>

#include "../listwin/ListTestSupport.h"
#include "HarbourClient.h"
#include "ScreenFakes.h"
#include "TestFolder.h"
#include "clientstore/YearEnd.h"
#include "core/FileOps.h"
#include "core/Files.h"
#include "core/Numbers.h"
#include "schedules/EntryEffect.h"
#include "schedules/EntryLister.h"
#include "schedules/ScheduleFile.h"
#include "support/QuietScheduleLinks.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;

using NoWindows = testing::NoScheduleWindows;

// Answers the date question from a script and records every message.
class ScriptDialogs : public testing::QuietDialogs {
 public:
  AskTextResult AskText(const std::string& prompt, const std::string& title, const std::string& def, int) override {
    asked.push_back(title + ": " + prompt + " [" + def + "]");
    if (answers.empty()) return {};
    AskTextResult r{1, answers.front()};
    answers.erase(answers.begin());
    return r;
  }
  int ShowMessage(const std::string& p, int buttons, const std::string& t, int topic) override {
    testing::QuietDialogs::ShowMessage(p, buttons, t, topic);
    return buttons == 4 ? yesNo : 1;
  }
  void Beep() override { ++beeps; }
  std::vector<std::string> answers, asked;
  int beeps = 0;
  int yesNo = 6;
};

struct Links : YearEndLinks {
  Links(testing::HarbourOpener& o, core::ProgramState& p, ClientState& c) : opener(o), program(p), client(c) {}
  int TotalControlCode(const ClientState& c, int i) override {
    schedules::ScheduleState s;
    s.CurrentSchedule = i;
    schedules::LocateSchedule(c, s, windows);
    return s.TotalControlCode;
  }
  std::vector<double> BankListBalances(ClientState&, int bankCode, int yearIndex) override {
    passes.push_back({bankCode, yearIndex});
    return bankBalances;
  }
  std::string ScheduleFileBytes(const std::vector<EntryRecord>& r) override { return schedules::ScheduleFileBytes(r); }
  void HideTickedTotal() override {}
  void EndManagementSession() override {}
  void Reopen() override {
    client.OpenRequest = 2;
    OpenClient(client, program, opener.host, *opener.recompute, opener.dialogs);
  }
  testing::HarbourOpener& opener;
  core::ProgramState& program;
  ClientState& client;
  NoWindows windows;
  std::vector<double> bankBalances;
  std::vector<std::pair<int, int>> passes;
};

using Snapshot = std::map<std::string, std::string>;
Snapshot Take(const std::string& folder) {
  Snapshot s;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != "L.TMP") s[e.path().filename().string()] = core::ReadWholeFile(e.path().string());
  return s;
}

struct YearEndRig {
  YearEndRig() {
    opener.Open(root.Path(), program, client);
    folder = root.Path() + "HARBOUR/";
  }
  // A fixture client, opened with the settings the fixtures are made for; its balance
  // sheet balances as it stands.
  explicit YearEndRig(const std::string& fixture) : program(testing::FixtureProgram()) {
    opener.OpenCopy(testing::FixtureClient(fixture), fixture, root.Path(), program, client);
    folder = root.Path() + fixture + "/";
    links.bankBalances = {100, -250, 500};  // an unticked total of -250, then the bank balance
  }
  void Run(int choice) { YearEnd(client, program, choice, links, *opener.recompute, dialogs); }
  double Tb(int code, int col = 1) const { return client.TbFigures.At(code, col); }
  std::string File(const std::string& name) const { return core::ReadWholeFile(folder + name); }
  testing::TempFolder root;
  core::ProgramState program;
  ClientState client;
  testing::HarbourOpener opener;
  ScriptDialogs dialogs;
  Links links{opener, program, client};
  std::string folder;
};

// The control file as its byte table gives it: name, count, index, then code and
// flag per year, each line ended by CR LF, numbers with a blank before and after.
std::string ControlBytes(const std::string& name, int count, int index, const std::vector<std::string>& codes) {
  std::string s = name + "\r\n " + std::to_string(count) + " \r\n " + std::to_string(index) + " \r\n";
  for (const std::string& c : codes) s += c + "\r\n 0 \r\n";
  return s;
}
std::string ControlBytes(int count, int index, const std::vector<std::string>& codes) {
  return ControlBytes("Harbour Lane Trading Ltd", count, index, codes);
}

TEST(YearEnd, NextIntoANewYearCarriesTheBalanceSheetAndPreviousStepsBack) {
  YearEndRig r;
  ASSERT_EQ(r.client.YearCode, "310325");
  const core::CodeList oldCodes = r.client.CodeList;
  const core::TbFigures oldTb = r.client.TbFigures;
  const Snapshot before = Take(r.folder);
  // Same month and year, then 30 February: asked again (a beep for the second).
  r.dialogs.answers = {"310325", "150325", "300226", "310326"};
  // The bank pass lists the unticked total (-250) and then the bank balance.
  r.links.bankBalances = {100, -250, 500};
  r.Run(1);
  ASSERT_EQ(r.dialogs.asked.size(), 4u);
  EXPECT_EQ(r.dialogs.asked[0], "Year-end date: Old year-end date  310325\r\nEnter new year-end date [310326]");
  EXPECT_EQ(r.dialogs.beeps, 1);

  EXPECT_EQ(core::ReadWholeFile(r.folder + "L1CTL"), ControlBytes(2, 2, {"310325", "310326"}));
  ASSERT_EQ(r.client.YearCode, "310326");
  for (const char* name : {"2603A01", "310326", "2603TBAS", "260331D"}) EXPECT_TRUE(fs::exists(r.folder + name)) << name;
  for (const auto& [name, bytes] : before) {
    if (name != "L1CTL") {
      EXPECT_EQ(core::ReadWholeFile(r.folder + name), bytes) << name;
    }
  }
  for (const auto& e : fs::directory_iterator(r.folder))
    EXPECT_EQ(e.path().string().find(".ye"), std::string::npos) << e.path();

  // The new year opens with schedule A 1 on top, its records dated by the old year-end,
  // and every balance-sheet figure that carries into itself carried.
  const MainYearTables& t = r.client.Tables;
  ASSERT_GE(t.ScheduleCount, 1);
  EXPECT_EQ(t.Schedules[1].TypeLetter, 'A');
  EXPECT_EQ(t.Schedules[1].Number, 1);
  const int records = t.Schedules[1].EntryCount;
  EXPECT_EQ(t.Entries[1].Date, static_cast<float>(records));
  EXPECT_EQ(t.Entries[2].Narrative.substr(0, 1), "L");
  EXPECT_EQ(t.Entries[3].Date, 250331.0f);
  // The bank of the Bank Payments schedule is split: its unticked items and the rest.
  ASSERT_EQ(r.links.passes, (std::vector<std::pair<int, int>>{{360, 1}}));
  const double bank = core::RoundAmount(oldTb.At(360, 1));
  int unticked = 0, rest = 0;
  for (int i = 3; i <= records; ++i) {
    const EntryRecord& e = t.Entries[static_cast<size_t>(i)];
    if (e.Code == 360 && e.Amount == -250 && e.Narrative.starts_with("Unticked ")) ++unticked;
    if (e.Code == -360 && std::abs(e.Amount - (bank + 250)) < 0.005) ++rest;
  }
  EXPECT_EQ(unticked, 1);
  EXPECT_EQ(rest, 1);
  EXPECT_NEAR(r.Tb(360), bank, 0.005);
  const std::vector<EntryRecord> file = schedules::ParseScheduleFile(
      core::ReadWholeFile(r.folder + "2603A01"), "2603A01", 1000);
  ASSERT_EQ(static_cast<int>(file.size()), records);
  EXPECT_EQ(file[2].Narrative.substr(0, 8), "Bal B/F ");
  double total = 0;
  for (int code = 300; code <= 499; ++code) {
    if (oldCodes[static_cast<size_t>(code)].cfCode != 0) continue;
    total += r.Tb(code);
  }
  double oldBs = 0;
  for (int code = 300; code <= 499; ++code)
    if (oldCodes[static_cast<size_t>(code)].cfCode == 0) oldBs += core::RoundAmount(oldTb.At(code, 1));
  EXPECT_NEAR(total, oldBs, 0.005);

  // Previous changes only the control file.
  const Snapshot next = Take(r.folder);
  r.Run(3);
  EXPECT_EQ(r.client.YearCode, "310325");
  const Snapshot back = Take(r.folder);
  for (const auto& [name, bytes] : next) {
    if (name != "L1CTL") {
      EXPECT_EQ(back.at(name), bytes) << name;
    }
  }
  EXPECT_EQ(back.at("L1CTL"), ControlBytes(2, 1, {"310325", "310326"}));

  // Next again goes into the held year without asking a date.
  r.dialogs.asked.clear();
  r.Run(1);
  EXPECT_TRUE(r.dialogs.asked.empty());
  EXPECT_EQ(r.client.YearCode, "310326");
  EXPECT_EQ(r.client.Tables.Schedules[1].EntryCount, records);  // replaced, not added to
}

// The demo client rolls into its next year as it stands, the bank pass made by the
// real entry lister over the saved year: its result is in the reserves by its
// calculation lines, so its balance-sheet codes balance; the new year opens with
// schedule 1 holding the balance sheet, the profit for the year carried into the
// reserve and the rounding codes carried into themselves.
TEST(YearEnd, DemoClientRollsIntoItsNextYear) {
  YearEndRig r;
  listwin::testing::ListFixture lists;
  lists.program.settings = r.program.settings;
  testing::ScriptedPrompts prompts;
  schedules::testing::QuietListerLinks listerLinks;
  schedules::EntryLister lister{r.client, prompts, listerLinks};
  struct ListingLinks : Links {
    using Links::Links;
    std::vector<double> BankListBalances(ClientState&, int bankCode, int yearIndex) override {
      passes.push_back({bankCode, yearIndex});
      listContext->program.session.ListerKind = 2;
      listContext->program.session.ListerVatMode = 1;
      lister->YearEndPass(*listContext, bankCode, yearIndex);
      std::vector<double> balances;
      for (int i = 1; i <= lister->State.ListerCount; ++i)
        balances.push_back(lister->State.ListerEntries[static_cast<size_t>(i)].Balance);
      return balances;
    }
    listwin::ListContext* listContext = nullptr;
    schedules::EntryLister* lister = nullptr;
  } links{r.opener, r.program, r.client};
  links.listContext = &lists.ctx;
  links.lister = &lister;

  const core::TbFigures old = r.client.TbFigures;
  std::map<int, double> expected;  // the opening balance of each code
  for (int code = 300; code <= 499; ++code) expected[code] = core::RoundAmount(old.At(code, 1));
  expected[490] += expected[491];
  expected[440] += expected[441];
  expected[491] = expected[441] = 0;
  expected[996] = old.At(996, 1);
  expected[997] = old.At(997, 1);
  ASSERT_NE(expected[996], 0);
  std::erase_if(expected, [](const auto& e) { return core::RoundAmount(e.second) == 0; });

  r.dialogs.answers = {"310326"};
  YearEnd(r.client, r.program, 1, links, *r.opener.recompute, r.dialogs);
  EXPECT_EQ(r.dialogs.shown,
            std::vector<std::string>{"Harbour Lane Trading Ltd: Create opening balances (schedule 1) for 310326"});
  ASSERT_EQ(r.client.YearCode, "310326");
  EXPECT_EQ(r.File("L1CTL"), ControlBytes(2, 2, {"310325", "310326"}));
  EXPECT_EQ(links.passes, (std::vector<std::pair<int, int>>{{360, 1}}));

  // Schedule 1, and nothing else, in the new year: its lines by code add up to the
  // balances carried, and to nothing in all.
  const MainYearTables& t = r.client.Tables;
  ASSERT_EQ(t.ScheduleCount, 1);
  EXPECT_EQ(t.Schedules[1].TypeLetter, 'A');
  EXPECT_EQ(t.Schedules[1].Number, 1);
  std::map<int, double> lines;
  double accounts = 0;
  for (int i = 3; i <= t.Schedules[1].EntryCount; ++i) {
    const EntryRecord& e = t.Entries[static_cast<size_t>(i)];
    EXPECT_EQ(e.Date, 250331.0f);
    lines[std::abs(e.Code)] += e.Amount;
    if (std::abs(e.Code) <= 499) accounts += e.Amount;
  }
  ASSERT_EQ(lines.size(), expected.size());
  for (const auto& [code, amount] : expected) EXPECT_NEAR(lines[code], amount, 0.005) << code;
  EXPECT_NEAR(accounts, 0, 0.005);
  // The new year's trial balance is the opening balances (its calculation lines have
  // no result yet).
  for (int code = 1; code <= 999; ++code) {
    const auto it = expected.find(code);
    EXPECT_NEAR(r.Tb(code), it == expected.end() ? 0 : it->second, 0.005) << code;
  }
}

// A held next year without its main file is made new; "No" to the opening balances
// removes their file and schedule 1; the year's Database is kept as it is.
TEST(YearEnd, HeldYearWithoutMainFileAndNoOpeningBalances) {
  YearEndRig r;
  r.dialogs.answers = {"310326"};
  r.Run(1);
  r.Run(3);
  fs::remove(r.folder + "310326");
  std::string database = core::ReadWholeFile(r.folder + "260331D");
  database.replace(database.find("Trading Ltd"), 11, "Trading PLC");
  core::WriteFileAtomically(r.folder + "260331D", database);
  r.dialogs.yesNo = 7;
  r.dialogs.shown.clear();
  r.Run(1);
  EXPECT_EQ(r.client.YearCode, "310326");
  ASSERT_GE(r.dialogs.shown.size(), 2u);
  EXPECT_EQ(r.dialogs.shown[0], "No Main File " + r.folder + "310326: Will make new");
  EXPECT_EQ(r.dialogs.shown[1], "Harbour Lane Trading Ltd: Create opening balances (schedule 1) for 310326");
  EXPECT_FALSE(fs::exists(r.folder + "2603A01"));
  EXPECT_EQ(r.client.Tables.ScheduleCount, 0);
  EXPECT_EQ(core::ReadWholeFile(r.folder + "260331D"), database);
}

// Opening records that do not fit into the entries go to the Summary Ledger as one
// line per code, bank codes unsplit.
TEST(YearEnd, OpeningBalancesThatDoNotFitGoToTheSummaryLedger) {
  YearEndRig r;
  r.dialogs.answers = {"310326"};
  r.Run(1);
  const int records = r.client.Tables.Schedules[1].EntryCount;
  const double bank = r.Tb(360);
  r.Run(3);
  r.program.EntryCapacity = records;  // the held year's file holds exactly its A 1
  r.dialogs.shown.clear();
  r.Run(1);
  ASSERT_EQ(r.client.YearCode, "310326");
  EXPECT_EQ(r.dialogs.shown.at(0), "Too many entries to place Opening Balances as a Data File: Will post as a Summary File");
  const ScheduleRecord& first = r.client.Tables.Schedules[1];
  EXPECT_EQ(first.EntryCount, 0);
  EXPECT_EQ(first.LedgerCount, records - 2);
  EXPECT_EQ(r.client.Tables.SummaryLedger[1].Code, 300);
  EXPECT_NEAR(r.Tb(360), bank, 0.005);
}

TEST(YearEnd, EmptyDateAnswerChangesNothing) {
  YearEndRig r;
  const Snapshot before = Take(r.folder);
  r.Run(1);
  EXPECT_EQ(Take(r.folder), before);
  EXPECT_EQ(r.client.YearCode, "310325");
  EXPECT_EQ(r.client.YearCount, 1);
}

// Each refusal shows its message, writes nothing and reopens the old year.
TEST(YearEnd, RefusalsLeaveEveryFileAndReopenTheOldYear) {
  struct Case {
    int code, carry;
    double shift;  // added to the code's figure before the year-end
    std::string title;
  } cases[] = {
      {320, -12, 0, "Year-end: Code 320   TB, C/F entry is =12"},
      {320, 600, 0, "Year-end: Code 320   TB, C/F entry is 600"},
      {320, 0, 0.01, "Closing Balance Sheet Difference  .01"},
      {600, 100, 0, "Code 600 c/f to out of range!"},
      {600, 1200, 0, "Code 600 c/f to out of range!"},
      {100, 400, 0, "Code 100 Any c/f must be to P&L a/c code!"},
  };
  for (const Case& c : cases) {
    YearEndRig r;
    const Snapshot before = Take(r.folder);
    r.client.CodeList[static_cast<size_t>(c.code)].cfCode = c.carry;
    r.client.TbFigures.Ref(c.code, 1) += c.shift;
    r.dialogs.answers = {"310326"};
    r.Run(1);
    ASSERT_FALSE(r.dialogs.shown.empty()) << c.title;
    EXPECT_EQ(r.dialogs.shown.back().substr(0, c.title.size() + 2), c.title + ": ") << c.title;
    EXPECT_EQ(Take(r.folder), before) << c.title;
    EXPECT_EQ(r.client.YearCode, "310325") << c.title;
  }
}

TEST(YearEnd, BalancesRoundedOneByOneBeforeTheyAreSummed) {
  ClientState c;
  core::Settings s;
  s.AccountRanges = {0, 2, 4, 5, 6, 0, 0, 0, 1};
  c.CodeList.resize(7);
  c.TbFigures.Resize(6, 3);
  c.TbFigures.Ref(3, 1) = 10.004;
  c.TbFigures.Ref(4, 1) = -10.004;
  EXPECT_FALSE(CarryBalanceSheet(c, s).has_value());
  c.TbFigures.Ref(4, 1) = -10.014;
  ASSERT_TRUE(CarryBalanceSheet(c, s).has_value());
}

// Two non-accounting codes into one: the later is carried. Accruals reverse what the
// schedule posted; P&L carries add up into their target.
TEST(YearEnd, OtherCarriesAccrualsAndProfitAndLoss) {
  ClientState c;
  core::Settings s;
  s.AccountRanges = {0, 3, 6, 8, 10, 0, 0, 0, 1};  // P&L 1-3, BS 4-6, other 7-10
  c.CodeList.resize(11);
  c.TbFigures.Resize(10, 3);
  c.CodeList[8].cfCode = 10;
  c.CodeList[9].cfCode = 10;
  c.TbFigures.Ref(8, 1) = 5;
  c.TbFigures.Ref(9, 1) = 7;
  c.CodeList[1].cfCode = 2;
  c.TbFigures.Ref(1, 0) = 30;
  c.TbFigures.Ref(2, 0) = 4;
  MainYearCapacities caps;
  caps.EntryCapacity = 10;
  caps.HighestCode = 10;
  c.Tables.SizeTo(caps);
  c.Tables.ScheduleCount = 1;
  c.Tables.Schedules[1].TypeLetter = 'K';  // creditors and accruals
  c.Tables.Schedules[1].EntryCount = 3;
  c.Tables.EntryCount = 3;
  c.Tables.Entries[1].Code = 5;
  c.Tables.Entries[1].Amount = 120;
  c.Tables.Entries[3].Code = 3;
  c.Tables.Entries[3].Amount = 120;
  c.Tables.Entries[3].Vat = 20;
  EXPECT_FALSE(CarryOtherBalances(c, s).has_value());
  EXPECT_EQ(c.TbFigures.At(10, 0), 7);
  EXPECT_EQ(c.TbFigures.At(1, 0), 0);
  EXPECT_EQ(c.TbFigures.At(2, 0), 34);
  EXPECT_EQ(c.TbFigures.At(3, 0), -100);
  EXPECT_EQ(c.TbFigures.At(5, 0), -120);
}

// Codes outside the table go where the recompute booked them: an accrual's account
// and control codes and a bank's control code to the suspense code (row 0 without
// one), never stopping the year-end.
TEST(YearEnd, AccrualAndBankCodesOutsideTheTableGoToSuspense) {
  struct BankLinks : YearEndLinks {
    int TotalControlCode(const ClientState&, int) override { return 14; }
    std::vector<double> BankListBalances(ClientState&, int code, int) override {
      listed.push_back(code);
      return {-250, 500};
    }
    std::string ScheduleFileBytes(const std::vector<EntryRecord>&) override { return {}; }
    void HideTickedTotal() override {}
    void EndManagementSession() override {}
    void Reopen() override {}
    std::vector<int> listed;
  };
  for (const int suspense : {9, 0}) {
    ClientState c;
    core::Settings s;
    s.AccountRanges = {0, 3, 6, 8, 10, static_cast<int16_t>(suspense), 0, 0, 1};  // P&L 1-3, BS 4-6
    c.CodeList.resize(11);
    c.TbFigures.Resize(10, 3);
    MainYearCapacities caps;
    caps.EntryCapacity = 10;
    caps.HighestCode = 10;
    c.Tables.SizeTo(caps);
    c.Tables.ScheduleCount = 2;
    c.Tables.Schedules[1].TypeLetter = 'K';  // creditors and accruals
    c.Tables.Schedules[1].EntryCount = 3;
    c.Tables.Schedules[2].TypeLetter = 'H';  // bank payments
    c.Tables.Schedules[2].EntryCount = 2;
    c.Tables.EntryCount = 5;
    c.Tables.Entries[1].Code = 15;  // the control codes, beyond the highest code
    c.Tables.Entries[1].Amount = 20;
    c.Tables.Entries[2].Code = 0;  // no total control code
    c.Tables.Entries[2].Amount = -120;
    c.Tables.Entries[3].Code = 12;
    c.Tables.Entries[3].Amount = 120;
    c.Tables.Entries[3].Vat = 20;
    ASSERT_FALSE(CarryOtherBalances(c, s).has_value()) << suspense;
    // 12 and 15 (less 100 and 20) on the suspense row, or with none on row 0, where the
    // missing control code's 120 goes back.
    if (suspense == 9) {
      EXPECT_EQ(c.TbFigures.At(9, 0), -120);
      EXPECT_EQ(c.TbFigures.At(0, 0), 120);
    } else {
      EXPECT_EQ(c.TbFigures.At(0, 0), 0);
    }

    BankLinks links;
    c.TbFigures.Ref(9, 0) = 500;
    const OpeningBalances o = WorkOutOpeningBalances(c, s, links, 1);
    if (suspense == 0) {
      EXPECT_TRUE(o.BankSplits.empty());
      EXPECT_TRUE(links.listed.empty());
      continue;
    }
    EXPECT_EQ(links.listed, std::vector<int>{14});  // the lister lists the schedule's own code
    ASSERT_EQ(o.BankSplits.size(), 1u);
    EXPECT_EQ(o.BankSplits[0].Code, 9);
    EXPECT_EQ(o.BankSplits[0].Unticked, -250);
    EXPECT_EQ(o.BankSplits[0].Rest, 750);
    EXPECT_EQ(o.OpeningFlags[9], -1);
    EXPECT_EQ(o.OpeningRecordCount, 4);
  }
}

// The opening-balances file of a client with one plain code and one split bank code,
// against the bytes of the schedule-file table written out by hand.
TEST(YearEnd, OpeningRecordsSplitTheBank) {
  ClientState c;
  c.CodeList.resize(4);
  c.CodeList[1].name = "Cash at bank";
  c.CodeList[2].name = "Share capital";
  c.TbFigures.Resize(3, 3);
  c.TbFigures.Ref(1, 0) = 500;
  c.TbFigures.Ref(2, 0) = -500;
  OpeningBalances o;
  o.OpeningFlags = {0, -1, 1, 0};
  o.BankSplits = {{1, -250, 750}};
  o.OpeningCodeCount = 2;
  o.OpeningRecordCount = 5;
  const std::vector<EntryRecord> main = OpeningRecords(c, o, "310323", false);
  ASSERT_EQ(main.size(), 5u);
  EXPECT_EQ(main[2].Narrative.substr(0, 9), "Unticked ");
  EXPECT_EQ(main[3].Narrative.substr(0, 13), "Cash at bank ");
  EXPECT_EQ(main[4].Narrative.substr(0, 14), "Share capital ");

  auto record = [](float date, int16_t code, double amount, const std::string& narrative) {
    std::string r(56, ' ');
    std::memcpy(r.data(), &date, 4);
    std::memcpy(r.data() + 4, &code, 2);
    const double vat = 0;
    std::memcpy(r.data() + 6, &amount, 8);
    std::memcpy(r.data() + 14, &vat, 8);
    r.replace(22, narrative.size(), narrative);
    return r;
  };
  const std::string expected = record(5, 0, 0, "") + record(0, 0, 0, "L") + record(230331, 1, -250, "Bal B/F") +
                               record(230331, -1, 750, "Bal B/F") + record(230331, 2, -500, "Bal B/F");
  EXPECT_EQ(schedules::ScheduleFileBytes(OpeningRecords(c, o, "310323", true)), expected);
}

// ---- The year-end fixture clients ------------------------------------------------
// YEND ends on 31/03/2023. Its balances carry as: 60 -15 (the accrued rent of 50 reversed
// and carried into 60), bank 310 500 (split by the lister's unticked -250), 320 1300,
// 341 to 352 as held, 380 -1785 (with 390 carried into it), 810 7 (802's staff count;
// 801 also carries into 810 but the higher code's figure wins). YEND-NEXT holds the
// files its year-end should write, made by hand by the fixture script.

std::string Expected(const std::string& name) { return testing::FixtureBytes("YEND-NEXT", name); }

struct OpeningLine {
  int code;
  double amount;
  std::string name;  // as the main year file holds it
};
const std::vector<OpeningLine>& OpeningLines() {
  static const std::vector<OpeningLine> lines = {
      {60, -15, "Rent and rates"},           {310, -250, "Unticked"},
      {-310, 750, "Bank current account"},   {320, 1300, "Trade debtors"},
      {341, 5000, "Freehold property cost"}, {342, -500, "Freehold property depreciation"},
      {343, 2000, "Plant cost"},             {344, -800, "Plant depreciation"},
      {345, 6000, "Motor vehicles cost"},    {346, -1500, "Motor vehicles depreciation"},
      {347, 900, "Stock"},                   {348, 120, "Prepayments"},
      {349, 35, "Cash in hand"},             {350, -2100, "Trade creditors"},
      {351, -455, "PAYE and NI"},            {352, -8700, "Directors loan account (Mr and Mrs"},
      {380, -1785, "Profit and loss reserve"}, {810, 7, "Staff brought forward"},
  };
  return lines;
}
// The opening balance of each code, bank lines together.
std::map<int, double> OpeningByCode() {
  std::map<int, double> m;
  for (const OpeningLine& l : OpeningLines()) m[std::abs(l.code)] += l.amount;
  return m;
}

TEST(YearEndFixture, NextWritesTheNewYearAndPreviousChangesOnlyTheControlFile) {
  YearEndRig r("YEND");
  ASSERT_EQ(r.client.YearCode, "310323");
  const Snapshot before = Take(r.folder);
  r.dialogs.answers = {"310324"};
  r.Run(1);
  EXPECT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.shown,
            std::vector<std::string>{"Year End Fixture Ltd: Create opening balances (schedule 1) for 310324"});
  EXPECT_EQ(r.links.passes, (std::vector<std::pair<int, int>>{{310, 1}}));

  EXPECT_EQ(r.File("2403A01"), Expected("2403A01"));
  EXPECT_EQ(r.File("2403TBAS"), Expected("2403TBAS"));
  EXPECT_EQ(r.File("L1CTL"), Expected("L1CTL"));
  for (const auto& [name, bytes] : before) {
    if (name != "L1CTL") {
      EXPECT_EQ(r.File(name), bytes) << name;
    }
  }

  // Reopened in the new year: A 1 alone in the directory, its lines named as the codes
  // (and "Unticked"), dated by the old year-end; column 1 holds the opening balances.
  ASSERT_EQ(r.client.YearCode, "310324");
  EXPECT_EQ(r.client.LockCreated(), 1);  // the year-end's own lock, kept through the reopening
  const MainYearTables& t = r.client.Tables;
  ASSERT_EQ(t.ScheduleCount, 1);
  EXPECT_EQ(t.Schedules[1].TypeLetter, 'A');
  EXPECT_EQ(t.Schedules[1].Number, 1);
  ASSERT_EQ(t.Schedules[1].EntryCount, 20);
  EXPECT_EQ(t.Entries[1].Date, 20.0f);
  EXPECT_EQ(t.Entries[2].Narrative.substr(0, 2), "L ");
  for (size_t i = 0; i < OpeningLines().size(); ++i) {
    const EntryRecord& e = t.Entries[i + 3];
    const OpeningLine& l = OpeningLines()[i];
    EXPECT_EQ(e.Code, l.code) << i;
    EXPECT_EQ(e.Amount, l.amount) << l.code;
    EXPECT_EQ(e.Date, 230331.0f) << l.code;
    EXPECT_EQ(e.Narrative, l.name + std::string(34 - l.name.size(), ' ')) << l.code;
  }
  const std::map<int, double> opening = OpeningByCode();
  for (int code = 1; code <= 999; ++code) {
    const auto it = opening.find(code);
    ASSERT_EQ(r.Tb(code), it == opening.end() ? 0.0 : it->second) << code;
  }
  EXPECT_EQ(r.Tb(390, 2), -785);  // the old year as the comparative

  const Snapshot next = Take(r.folder);
  r.Run(3);
  EXPECT_EQ(r.client.YearCode, "310323");
  for (const auto& [name, bytes] : next) {
    if (name != "L1CTL") {
      EXPECT_EQ(r.File(name), bytes) << name;
    }
  }
  EXPECT_EQ(r.File("L1CTL"), Expected("L1CTL.previous"));
}

// The new year's Database rolls its dated entries 2 to 7, unless entry 3 does not hold
// the old year.
TEST(YearEndFixture, DatabaseRollsIntoTheNewYear) {
  std::string otherText = testing::FixtureBytes("YEND", "230331D");
  const std::string entry3 = "\r\n 3 \r\n 3 \r\n2023\r\n";
  ASSERT_NE(otherText.find(entry3), std::string::npos);
  otherText.replace(otherText.find(entry3), entry3.size(), "\r\n 3 \r\n 3 \r\nthis year\r\n");
  const struct {
    const char* answer;
    bool otherEntry3;
    std::string file, expected;
  } cases[] = {
      {"310324", false, "240331D", Expected("240331D")},
      {"311223", false, "231231D", Expected("231231D")},
      {"310324", true, "240331D", otherText},
  };
  for (const auto& c : cases) {
    YearEndRig r("YEND");
    if (c.otherEntry3) r.client.Database.Rows[3].Text = "this year";
    r.dialogs.answers = {c.answer};
    r.Run(1);
    ASSERT_EQ(r.client.YearCode, c.answer);
    EXPECT_EQ(r.File(c.file), c.expected) << c.answer << " " << c.otherEntry3;
  }
}

// Into a held year of 590 records with room for 600: the 20 opening records do not fit,
// so A 1 is inserted as the Summary Ledger form (one line per code, the bank whole).
TEST(YearEndFixture, HeldYearWithoutRoomTakesTheSummaryLedgerForm) {
  YearEndRig r("YENDHELD");
  ASSERT_EQ(r.program.EntryCapacity, 600);
  r.Run(1);
  EXPECT_TRUE(r.dialogs.asked.empty());
  EXPECT_EQ(r.dialogs.shown,
            (std::vector<std::string>{
                "Year End Fixture Ltd: Create opening balances (schedule 1) for 310324",
                "Too many entries to place Opening Balances as a Data File: Will post as a Summary File"}));
  EXPECT_EQ(r.File("2403A01"), Expected("2403A01"));
  ASSERT_EQ(r.client.YearCode, "310324");
  const MainYearTables& t = r.client.Tables;
  ASSERT_EQ(t.ScheduleCount, 2);
  EXPECT_EQ(t.Schedules[1].TypeLetter, 'A');
  EXPECT_EQ(t.Schedules[1].EntryCount, 0);
  EXPECT_EQ(t.Schedules[1].LedgerCount, 17);
  EXPECT_EQ(t.Schedules[2].TypeLetter, 'D');
  EXPECT_EQ(t.Schedules[2].EntryCount, 590);
  std::vector<std::pair<int, double>> ledger, expected;
  for (int i = 1; i <= t.LedgerCount; ++i) ledger.emplace_back(t.SummaryLedger[i].Code, t.SummaryLedger[i].Amount);
  for (const auto& [code, amount] : OpeningByCode()) expected.emplace_back(code, amount);
  EXPECT_EQ(ledger, expected);
  // The held year's sales on top of the opening balances.
  EXPECT_EQ(r.Tb(1), -588);
  EXPECT_EQ(r.Tb(310), 500);
  EXPECT_EQ(r.Tb(320), 1300 + 588);
}

// Into a held year whose directory is full: the balances stay in their file only and
// the held main file is written back as it was.
TEST(YearEndFixture, FullDirectoryKeepsTheBalancesOnDiskOnly) {
  YearEndRig r("YENDFULL");
  r.Run(1);
  EXPECT_EQ(r.dialogs.shown, std::vector<std::string>{
                                 "Too many batches to insert Opening Balances: Will place Data File on disk only"});
  ASSERT_EQ(r.client.YearCode, "310324");
  EXPECT_EQ(r.File("2403A01"), Expected("2403A01"));
  EXPECT_EQ(r.File("310324"), testing::FixtureBytes("YENDFULL", "310324"));
  EXPECT_EQ(r.client.Tables.ScheduleCount, 250);
  EXPECT_EQ(r.client.Tables.Schedules[1].TypeLetter, 'L');
}

// With 20 years held the oldest leaves the list; its files stay in the folder.
TEST(YearEndFixture, TwentyYearsHeldDropTheOldestFromTheList) {
  YearEndRig r("YEND");
  std::vector<std::string> years;
  for (int yy = 4; yy <= 23; ++yy) years.push_back(yy < 10 ? "31030" + std::to_string(yy) : "3103" + std::to_string(yy));
  ASSERT_EQ(years.front(), "310304");
  core::WriteFileAtomically(r.folder + "L1CTL", ControlBytes("Year End Fixture Ltd", 20, 20, years));
  core::WriteFileAtomically(r.folder + "310304", "the oldest year's main file");
  core::WriteFileAtomically(r.folder + "0403TBAS", " 0 \r\n");
  r.links.Reopen();
  ASSERT_EQ(r.client.YearCount, 20);
  ASSERT_EQ(r.client.YearCode, "310323");

  r.dialogs.answers = {"310324"};
  r.Run(1);
  ASSERT_EQ(r.client.YearCode, "310324");
  years.erase(years.begin());
  years.push_back("310324");
  EXPECT_EQ(r.File("L1CTL"), ControlBytes("Year End Fixture Ltd", 20, 20, years));
  EXPECT_EQ(r.client.CurrentYearIndex, 20);
  EXPECT_EQ(r.File("310304"), "the oldest year's main file");
  EXPECT_EQ(r.File("0403TBAS"), " 0 \r\n");
  EXPECT_EQ(r.File("2403A01"), Expected("2403A01"));
}

}  // namespace
}  // namespace clientstore

// Management-account sessions over the three-year fixture client DEMO5: which
// schedules each type takes, the period figures of the two session columns, and the
// round trip that must give the year back exactly as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "../listwin/ListTestSupport.h"
#include "../support/TempFolder.h"
#include "CalcYear.h"
#include "ScriptDialogs.h"
#include "clientstore/Opening.h"
#include "core/Files.h"
#include "schedules/ManagementSession.h"
#include "schedules/Recompute.h"
#include "schedules/ScheduleFile.h"

namespace schedules::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::array<int16_t, 9> kRanges = {0, 300, 400, 800, 999, 999, 0, 0, 1};

class NoColumnTables : public MgmtColumnTables {
 public:
  void ResetColumnTables() override { ++resets; }
  int resets = 0;
};

std::map<std::string, std::string> FolderBytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = core::ReadWholeFile(e.path().string());
  return files;
}

struct SessionFixture : listwin::testing::ListFixture {
  explicit SessionFixture(const std::string& ref = "DEMO5", int years = 3) {
    program.ScheduleTypeNames = StandardScheduleTypeNames("QA");
    program.settings.AccountRanges = kRanges;
    program.settings.ClientDataPath = folder.Root();
    program.EntryCapacity = 1000;
    fs::copy(std::string(TAVORA_FIXTURES) + "/clients/" + ref, folder.Root() + ref);
    client.ClientRef = ref;
    client.YearCodes = {"", "310323", "310324", "310325"};
    if (years == 2) client.YearCodes = {"", "310324", "310325"};
    client.CurrentYearIndex = years;
    client.YearCode = "310325";
    client.YearPrefix = "2503";
    client.Tables = clientstore::ReadMainYearFile(folder.Root() + ref + "/310325", clientstore::CapacitiesOf(program), ref);
    client.TbFigures.Resize(999, 3);
    client.TBColumns = 3;
    client.TBColumnFiles.assign(4, "");
    client.TBYearOrder.assign(4, 0);
    ScheduleState s;
    RecomputeTrialBalance(client, kRanges, s, views, quiet);
    clientstore::LoadTrialBalances(client, program, quiet);
  }
  void Type(int type, int first, int last) {
    client.Settings.MgmtTypes[1][1] = type;
    client.Settings.MgmtTypes[static_cast<size_t>(type)][2] = first;
    client.Settings.MgmtTypes[static_cast<size_t>(type)][3] = last;
  }
  void Start() { MgmtStartSession(m); }
  void End() { MgmtEndSession(m); }
  double Tb(int code, int column) const { return client.TbFigures.At(code, column); }
  std::vector<std::string> Files(int k) const {
    std::vector<std::string> out;
    for (size_t r = 1; r < mgmt.MgmtSourceFiles.size(); ++r)
      if (!mgmt.MgmtSourceFiles[r][static_cast<size_t>(2 * k - 4)].empty())
        out.push_back(mgmt.MgmtSourceFiles[r][static_cast<size_t>(2 * k - 4)]);
    return out;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& q : dialogs.asked) out.push_back(q.prompt);
    for (const auto& q : quiet.messages) out.push_back(q.prompt);
    return out;
  }

  testsupport::TempFolder folder;
  clientstore::ClientState client;
  MgmtState mgmt;
  NoFigureViews views;
  ScriptDialogs quiet;
  NoColumnTables tables;
  MgmtContext m{ctx, client, mgmt, program.ScheduleTypeNames, views, quiet, tables};
};

// Which schedules a column takes, by session type, bounds and schedule type.
TEST(MgmtSession, ScheduleUseRules) {
  struct Case {
    int mgmtType, first, lo, hi, scheduleType, period;
    bool used, reversed;
  };
  const Case cases[] = {
      // types 1 and 2: whole-year and reversed schedules as they are; reserves only at hi
      {1, 0, 0, 5, 4, 0, true, false},     {1, 0, 0, 5, 4, -3, true, false},   {1, 0, 0, 5, 4, 6, false, false},
      {2, 0, 0, 5, 10, 3, false, false},   {2, 0, 0, 5, 11, 5, true, false},   {2, 0, 0, 5, 14, 5, true, false},
      // type 3, first 3, last 5: ordinary 4 and 5; reserves of 3 reversed, of 5 as they are
      {3, 3, 3, 5, 4, 3, false, false},    {3, 3, 3, 5, 4, 4, true, false},    {3, 3, 3, 5, 4, 5, true, false},
      {3, 3, 3, 5, 10, 3, true, true},     {3, 3, 3, 5, 10, 4, false, false},  {3, 3, 3, 5, 11, 5, true, false},
      {3, 3, 3, 5, 4, 0, false, false},    {3, 3, 3, 5, 4, 6, false, false},
      // a wrapped year's second part: lo 1 is not the configured first period
      {5, 10, 1, 2, 10, 1, true, false},   {5, 10, 1, 2, 4, 1, true, false},
      // type 4: ordinary 3 to 5, never reserves, never the whole year
      {4, 3, 3, 5, 4, 3, true, false},     {4, 3, 3, 5, 10, 5, false, false},  {4, 3, 3, 5, 4, 0, false, false},
      {6, 10, 10, kLastPeriod, 8, 51, true, false},
  };
  for (const Case& c : cases) {
    bool reversed = false;
    EXPECT_EQ(MgmtScheduleUsed(c.mgmtType, c.first, c.lo, c.hi, c.scheduleType, c.period, &reversed), c.used)
        << "type " << c.mgmtType << " schedule " << c.scheduleType << " period " << c.period;
    EXPECT_EQ(reversed, c.reversed) << "type " << c.mgmtType << " schedule " << c.scheduleType;
  }
}

// Type 3, periods 3 to 5: this year in column 2, last year in column 3, each with its
// own calculation lines; a reserves schedule on disk only is read from its file, a
// missing one is reported and contributes nothing.
TEST(MgmtSession, CreditBasedPeriodFigures) {
  SessionFixture f;
  f.Type(3, 3, 5);
  f.Start();
  EXPECT_EQ(f.mgmt.MgmtSession, 5);
  EXPECT_EQ(f.Files(2), (std::vector<std::string>{"2503D01", "2503H01", "2503J01 -", "2503K01", "2503K02"}));
  EXPECT_EQ(f.Files(3), (std::vector<std::string>{"2403D01", "2403J01 -"}));
  EXPECT_EQ(f.mgmt.MgmtSourceFiles[1][1], "Sales: April sales           ");
  const std::pair<int, double> column2[] = {{1, -100}, {5, 30}, {110, 75}, {200, -20}, {450, 75}, {500, -140}};
  for (auto [code, amount] : column2) EXPECT_EQ(f.Tb(code, 2), amount) << "code " << code;
  const std::pair<int, double> column3[] = {{1, -200}, {5, 40}, {110, 160}, {200, 0}, {600, -400}};
  for (auto [code, amount] : column3) EXPECT_EQ(f.Tb(code, 3), amount) << "code " << code;
  const auto messages = f.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "File " + f.folder.Root() + "DEMO5/2503K02");
}

// A wrapped range takes periods 10 to 99 of one year and 1 to 2 of the next; the
// earlier year's period 11 is not lost above 50 either way.
TEST(MgmtSession, WrappedRangeSpansTwoYears) {
  SessionFixture f;
  f.Type(4, 10, 2);
  f.Start();
  EXPECT_EQ(f.Files(2), (std::vector<std::string>{}));
  EXPECT_EQ(f.Files(3), (std::vector<std::string>{"2303D01"}));
  EXPECT_EQ(f.Tb(1, 3), -70);
  f.Type(4, 4, 4);
  f.Start();
  EXPECT_EQ(f.Files(2), (std::vector<std::string>{"2503D01"}));
  EXPECT_EQ(f.Files(3), (std::vector<std::string>{"2403D01"}));
}

// A missing earlier year is reported and contributes nothing; with no schedule used
// no session starts and the comparative columns are back as their files give them.
TEST(MgmtSession, MissingYearAndNothingUsed) {
  SessionFixture f("DEMO3", 2);
  const double comparative = f.Tb(1, 2);
  f.Type(3, 6, 8);
  f.Start();
  EXPECT_EQ(f.mgmt.MgmtSession, 0);
  ASSERT_FALSE(f.Messages().empty());
  EXPECT_EQ(f.Messages()[0], "File " + f.folder.Root() + "DEMO3/310324");
  EXPECT_EQ(f.Tb(1, 2), comparative);
  EXPECT_NE(comparative, 0);
}

// Every type, wrapped and not, started twice and ended: the client folder, the
// figures of every column, the entries, the calculation lines and the main file a
// save would write are exactly as before.
TEST(MgmtSession, RoundTripGivesTheYearBack) {
  SessionFixture f;
  const auto files = FolderBytes(f.folder.Root() + "DEMO5");
  const core::TbFigures figures = f.client.TbFigures;
  const auto tables = f.client.Tables;
  const std::string saved = clientstore::MainYearFileBytes(f.client.Tables, f.client.CurrentFormat);
  const std::vector<std::string> columnFiles = f.client.TBColumnFiles;
  for (int type = 1; type <= 6; ++type) {
    for (auto [first, last] : {std::pair{3, 5}, std::pair{10, 4}}) {
      SCOPED_TRACE("type " + std::to_string(type) + " first " + std::to_string(first));
      f.Type(type, first, last);
      f.Start();
      const core::TbFigures once = f.client.TbFigures;
      f.Start();
      for (int code = 0; code <= 999; ++code)
        for (int c = 1; c <= 3; ++c) ASSERT_EQ(f.Tb(code, c), once.At(code, c)) << code << "," << c;
      f.End();
      for (int code = 0; code <= 999; ++code)
        for (int c = 0; c <= 3; ++c) ASSERT_EQ(f.Tb(code, c), figures.At(code, c)) << code << "," << c;
      EXPECT_EQ(f.client.Tables.Entries, tables.Entries);
      EXPECT_EQ(f.client.Tables.CalcLines, tables.CalcLines);
      EXPECT_EQ(clientstore::MainYearFileBytes(f.client.Tables, f.client.CurrentFormat), saved);
      EXPECT_EQ(f.client.TBColumnFiles, columnFiles);
      EXPECT_EQ(f.mgmt.MgmtSession, 0);
    }
  }
  EXPECT_EQ(FolderBytes(f.folder.Root() + "DEMO5"), files);
  f.End();  // no session: nothing changes
  EXPECT_EQ(f.client.TBColumnFiles, columnFiles);
}

// The Calculations screen during a session only reads the year: opened and left with
// Esc, it leaves column 1 as it was and the session's columns as the start made them.
TEST(MgmtSession, CalculationsScreenLeavesTheYearAlone) {
  SessionFixture f;
  const core::TbFigures year = f.client.TbFigures;
  const auto lines = f.client.Tables.CalcLines;
  ScheduleState schedule;
  TrialBalanceRecompute recompute{f.program.settings, schedule, f.views, f.quiet};
  ScriptPrompts prompts;
  CalcLinks links;
  CountingNotices notices;
  CalculationsScreen calc{f.client, schedule, recompute, prompts, notices, links};
  RegisterCalculationsScreen(f.ctx, calc);
  f.ctx.RegisterScreen(kScheduleListScreen, [](listwin::ListContext&) {});
  for (int type : {1, 4}) {
    f.Type(type, 3, 5);
    f.Start();
    const core::TbFigures session = f.client.TbFigures;
    for (const char* key : {"open", "esc"}) {
      f.ctx.ScreenId = kCalculationsScreen;
      f.ctx.ScreenKey = key;
      listwin::DispatchScreen(f.ctx);
    }
    for (int code = 1; code <= 999; ++code) {
      ASSERT_EQ(f.Tb(code, 1), year.At(code, 1)) << code;
      for (int c = 2; c <= 3; ++c) ASSERT_EQ(f.Tb(code, c), session.At(code, c)) << code << "," << c;
    }
    EXPECT_EQ(f.client.Tables.CalcLines, lines);
    f.End();
  }
  EXPECT_EQ(notices.changes, 0);
}

}  // namespace
}  // namespace schedules::testing

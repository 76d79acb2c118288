// One scripted session on a copy of the fixture client DEMO3, from the List of Data
// Schedules through the editor, its commands and the summary screen to the ledger
// update and the deletes, with every dialog scripted and no display. After every step
// column 1 of the trial balance equals to the penny what the recompute builds from
// scratch; saving the client and opening it again gives the same figures.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "../listwin/ListTestSupport.h"
#include "../support/QuietClientHost.h"
#include "../support/TempFolder.h"
#include "LifecycleFixture.h"
#include "ScriptDialogs.h"
#include "clientstore/ClientLock.h"
#include "clientstore/Opening.h"
#include "core/Files.h"
#include "platform/Ui.h"
#include "schedules/ContextWindows.h"
#include "schedules/DataScheduleEditor.h"
#include "schedules/DataScheduleList.h"
#include "schedules/Recompute.h"
#include "schedules/ScheduleCommands.h"
#include "schedules/ScheduleFill.h"
#include "schedules/ScheduleLifecycle.h"
#include "schedules/ScheduleSummary.h"
#include "support/QuietScheduleLinks.h"

namespace schedules::testing {
namespace {

namespace fs = std::filesystem;
using listwin::ListContext;

std::string FixtureBytes(const std::string& relative) {
  return core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/" + relative);
}

// The windows around opening and saving: the client is opened by its reference.
class SessionHost : public clientstore::testing::QuietClientHost {
 public:
  void ReportFileError(const core::AppError& e) override { errors.push_back(e.number()); }
  void ReportError(const core::AppError& e, int) override { errors.push_back(e.number()); }
  std::vector<int> errors;
};

class SessionListLinks : public schedules::testing::LifecycleListLinks {
 public:
  explicit SessionListLinks(ScheduleFill& fill) : fill_(fill) {}
  bool FillEmptySchedule(ListContext& ctx) override {
    return fill_.FillEmptySchedule(ctx) == FillOutcome::BackToNumber;
  }

 private:
  ScheduleFill& fill_;
};

// The editor's F4 menu runs the commands on the editor's own switches.
class SessionCommands : public schedules::testing::QuietEditorCommands {
 public:
  SessionCommands(clientstore::ClientState& client, ScheduleState& schedule, EditorFlags& flags,
                  clientstore::ListPrompts& prompts)
      : client_(client), schedule_(schedule), flags_(flags), prompts_(prompts) {}
  void Menu(ListContext& ctx) override {
    ScheduleCommandContext c{client_, schedule_, flags_, prompts_, links_};
    ScheduleCommandMenu(ctx, c);
  }

 private:
  clientstore::ClientState& client_;
  ScheduleState& schedule_;
  EditorFlags& flags_;
  clientstore::ListPrompts& prompts_;
  schedules::testing::QuietCommandLinks links_;
};

// Two columns equal to the penny.
void ExpectSameFigures(const std::vector<double>& a, const std::vector<double>& b, const char* step) {
  ASSERT_EQ(a.size(), b.size()) << step;
  for (size_t code = 1; code < a.size(); ++code) EXPECT_LT(std::fabs(a[code] - b[code]), 0.005) << step << ": code " << code;
}

core::ProgramState SessionProgram(const std::string& dataPath) {
  core::ProgramState p;
  p.settings.ClientDataPath = dataPath;
  p.settings.CodeWidth = 3;
  p.settings.ProgramVersion = "QA";
  p.settings.AccountRanges = kRanges;
  p.settings.VatRates = {0, 2000, 500};
  p.settings.ScheduleControlCodes[4] = {200, 110};
  p.ScheduleTypeNames = StandardScheduleTypeNames("QA");
  p.EntryCapacity = 600;
  p.TBColumns = 5;
  p.UserRights = "5YYYYYY";
  p.session.DefaultCurrencyCode = "GBP";
  return p;
}

struct Session : listwin::testing::ListFixture {
  Session() {
    fs::copy(std::string(TAVORA_FIXTURES) + "/clients/DEMO3", folder.Root() + "DEMO3");
    fs::copy_file(std::string(TAVORA_FIXTURES) + "/ledger/MAR24S", folder.Root() + "DEMO3/MAR24S");
    const auto fonts = program.fonts;
    program = SessionProgram(folder.Root());
    program.fonts = fonts;
    Open(client);
    RegisterDataScheduleList(ctx, list);
    list.AttachLifecycle(lifecycle);
    links.lifecycle = &lifecycle;
    RegisterDataScheduleEditor(ctx, editor);
    RegisterScheduleSummary(ctx, summaries);
    RegisterSummaryScreen(ctx, summaries);
  }
  void Open(clientstore::ClientState& c) {
    c.ClientRef = "DEMO3";
    c.OpenRequest = 2;
    c.ModuleChoice = program.ModuleChoice = 1;
    clientstore::OpenClient(c, program, host, recompute, clientDialogs);
  }
  void OpenList() {
    ctx.ScreenId = kScheduleListScreen;
    ctx.ScreenKey = "open";
    listwin::DispatchScreen(ctx);
  }
  // The list row of heading `type`.
  int HeadingRow(int type) const {
    for (size_t row = 1; row < list.Rows.Rows.size(); ++row)
      if (list.Rows.Rows[row] == -type) return static_cast<int>(row);
    return 0;
  }
  void At(int row, const std::string& event) { ASSERT_TRUE(ListEventAt(ctx, row, event)) << "row " << row; }
  // An event of the editor at `row`.
  void Editor(const std::string& event, int row = 0) { EditorEvent(ctx, event, row); }
  // Column 1 as kept step by step equals to the penny what the recompute builds.
  void ExpectSettled(const char* step) const {
    clientstore::ClientState copy;
    LifecycleFixture::CopyYear(client, copy);
    ScheduleState s;
    NoFigureViews none;
    ScriptDialogs quiet;
    RecomputeTrialBalance(copy, kRanges, s, none, quiet);
    ExpectSameFigures(LifecycleFixture::Column1(client), LifecycleFixture::Column1(copy), step);
  }
  double Tb(int code) const { return client.TbFigures.At(code, 1); }
  std::vector<clientstore::LedgerRecord> Ledger() const { return LedgerOf(client); }
  static std::vector<clientstore::LedgerRecord> LedgerOf(const clientstore::ClientState& c) {
    const auto& t = c.Tables;
    return {t.SummaryLedger.begin() + 1, t.SummaryLedger.begin() + t.LedgerCount + 1};
  }
  std::vector<std::string> Directory() const {
    std::vector<std::string> out;
    for (int k = 1; k <= client.Tables.ScheduleCount; ++k) {
      const auto& s = client.Tables.Schedules[static_cast<size_t>(k)];
      out.push_back(std::string(1, s.TypeLetter) + std::to_string(s.Number) + " e" + std::to_string(s.EntryCount) +
                    " l" + std::to_string(s.LedgerCount));
    }
    return out;
  }
  std::string File(const std::string& name) const { return core::ReadWholeFile(folder.Root() + "DEMO3/" + name); }

  testsupport::TempFolder folder;
  clientstore::ClientState client;
  ScheduleState schedule;
  NoFigureViews views;
  ScriptDialogs clientDialogs;
  SessionHost host;
  TrialBalanceRecompute recompute{program.settings, schedule, views, clientDialogs};
  LifecyclePrompts prompts;
  CountingNotices notices;
  ContextWindows windows{ctx};
  NoSheet sheet;
  NoSheetTransfer transfer;
  platform::FakeMessageBox systemBox;
  ScheduleFill fill{client, schedule, prompts, clientDialogs, windows, notices, recompute, sheet, transfer, systemBox};
  SessionListLinks links{fill};
  DataScheduleList list{client, schedule, recompute, prompts, links};
  ScheduleLifecycle lifecycle{client, schedule, list, prompts, links, recompute, notices};
  EditorFlags flags;
  QueuedCells cells;
  schedules::testing::QuietEditorLinks editorLinks;
  SessionCommands commands{client, schedule, flags, prompts};
  DataScheduleEditor editor{client, schedule, flags, recompute, prompts, cells, notices, editorLinks, commands};
  schedules::testing::QuietSummaryLinks summaryLinks;
  SummaryScreens summaries{client, schedule, prompts, summaryLinks};
};

using Lines = std::vector<clientstore::LedgerRecord>;
using Names = std::vector<std::string>;

TEST(LifecycleSession, FromInsertToDeleteOnTheFixtureClient) {
  Session s;
  ASSERT_EQ(s.client.ClientName, "Demo Three Ltd");
  s.ExpectSettled("opened");
  // The fixture's own Sales 1 "Shop takings" becomes Sales 3, so that 1 is free; its
  // records must come through every step in order.
  s.client.Tables.Schedules[1].Number = 3;
  const std::vector<EntryRecord> shopTakings(s.client.Tables.Entries.begin() + 1, s.client.Tables.Entries.begin() + 6);
  s.OpenList();
  const int salesRow = s.HeadingRow(4) + 1;

  // Insert under the Sales heading: Sales 1 proposed, "New," with both control codes.
  s.prompts.lines = {"1", "200", "110"};
  s.clientDialogs.picks = {1};
  s.At(salesRow, "ins");
  EXPECT_EQ(s.prompts.asked, (Names{"New Data Schedule Number  1 - 99|3|1|4020", "VAT-column control code|4|200|4025",
                                    "Total-column control code|4|110|4025"}));
  EXPECT_EQ(s.clientDialogs.lists,
            Names{"Insert Data Schedule: Sales 1|Choose from the following possibilites:|New,Data schedule from disk,|1|4021"});
  EXPECT_EQ(s.Directory(), (Names{"D1 e2 l0", "D3 e5 l0", "L1 e0 l2", "H12 e0 l0"}));
  EXPECT_EQ(s.ctx.WinCaption, "Sales 1");
  s.ExpectSettled("insert");

  // Three entries: the first row's date proposed from the year end, then completed
  // from the row above; 12+3*2 with its VAT at the standard rate; "-" reversing it.
  s.cells.replies = {"310325", "5", "12+3*2", "V",   "Cash sales", "5", "5", "-",
                     "Refund", "28", "1", "240",  "V", "Till sales", std::nullopt};
  s.Editor("ins", s.schedule.ScheduleOffset + 3);
  ASSERT_FALSE(s.cells.defaults.empty());
  EXPECT_EQ(s.cells.defaults[0], "310325");
  EXPECT_EQ(s.Directory()[0], "D1 e5 l0");
  EXPECT_DOUBLE_EQ(s.client.Tables.Entries[1].Amount, 40);    // VAT control
  EXPECT_DOUBLE_EQ(s.client.Tables.Entries[2].Amount, -240);  // total control
  const std::pair<int, double> keyed[] = {{1, -350}, {5, 0}, {200, -70}, {110, 420}, {300, -70}};
  for (auto [code, figure] : keyed) EXPECT_NEAR(s.Tb(code), figure, 0.005) << code;
  s.ExpectSettled("keyed");

  // F4: Name, then Output; the file is exactly the hand-written one.
  s.prompts.menus.clear();
  s.prompts.choices = {5, 1, 3};
  s.prompts.lines = {"Till takings"};
  s.Editor("f4");
  s.Editor("f4");
  EXPECT_EQ(s.File("2503D01"), FixtureBytes("schedules/session/2503D01"));
  EXPECT_EQ(s.client.Tables.Schedules[1].Altered, ' ');
  s.ExpectSettled("output");

  // Summary: Output of the summary file, then Ledger. The block goes in first, the
  // later schedule's block after it; the slice leaves the entries, the later
  // schedule's records keeping their order; the figures stay as they were.
  const std::vector<double> beforePosting = LifecycleFixture::Column1(s.client);
  s.prompts.menus.clear();
  s.prompts.choices = {2, 1, 3, 1};
  s.Key(kSummarySlot, listwin::kKeyF1 + 3);
  EXPECT_EQ(s.prompts.menus, (Names{"Sales 1  Till takings  Summary|Print,Output,Ledger,|4110",
                                    "Output Summary File to disk: 2503D01S|Yes,No,|4120",
                                    "Sales 1  Till takings  Summary|Print,Output,Ledger,|4110",
                                    "2503D01S  Post to Summary Ledger|Yes,No,|4130"}));
  EXPECT_EQ(s.File("2503D01S"), FixtureBytes("schedules/session/2503D01S"));
  ASSERT_EQ(s.dialogs.asked.size(), 1u);
  EXPECT_EQ(s.dialogs.asked[0].prompt + "|" + s.dialogs.asked[0].title, "Complete|Post to Ledger");
  s.dialogs.asked.clear();
  EXPECT_EQ(s.Ledger(), (Lines{{1, -200}, {5, 0}, {110, 240}, {200, -40}, {100, 50.25}, {840, -50.25}}));
  EXPECT_EQ(s.Directory(), (Names{"D1 e0 l4", "D3 e5 l0", "L1 e0 l2", "H12 e0 l0"}));
  ASSERT_EQ(s.client.Tables.EntryCount, 5);
  EXPECT_EQ(std::vector<EntryRecord>(s.client.Tables.Entries.begin() + 1, s.client.Tables.Entries.begin() + 6),
            shopTakings);
  ExpectSameFigures(LifecycleFixture::Column1(s.client), beforePosting, "posted");
  s.ExpectSettled("posted");

  // A Sales Ledger schedule MAR24 from the posting file; the update run twice more.
  const int ledgerRow = s.HeadingRow(3);
  s.prompts.asked.clear();
  s.prompts.lines = {"MAR24"};
  s.At(ledgerRow, "ins");
  EXPECT_EQ(s.prompts.asked, Names{"Sales Ledger Period (MthYr)|5|JAN25|4022"});
  EXPECT_EQ(s.Directory(), (Names{"B2403 e0 l5", "D1 e0 l4", "D3 e5 l0", "L1 e0 l2", "H12 e0 l0"}));
  const Lines mar24 = {{100, 90},   {200, 150}, {220, -40},  {400, -150},  {998, -50},
                       {1, -200},   {5, 0},     {110, 240},  {200, -40},   {100, 50.25}, {840, -50.25}};
  EXPECT_EQ(s.Ledger(), mar24);
  EXPECT_NEAR(s.Tb(100), 140.25, 0.005);
  s.ExpectSettled("ledger schedule");
  const std::vector<double> once = LifecycleFixture::Column1(s.client);
  for (int run = 0; run < 2; ++run) {
    s.prompts.menus.clear();
    s.prompts.choices = {4};
    s.At(ledgerRow, "f4");
    EXPECT_EQ(s.prompts.menus, Names{"List of Data Schedules|Print,Full-print,Active-schedules,SL-Update,|4030"});
    EXPECT_EQ(s.Ledger(), mar24);
    ExpectSameFigures(LifecycleFixture::Column1(s.client), once, "update again");
    s.ExpectSettled("update again");
  }
  EXPECT_TRUE(s.dialogs.asked.empty());

  // A Journals 2 keyed, then emptied (the figures as before it) and removed. A code
  // above the second section is refused in a journal and asked again.
  const std::vector<double> beforeJournal = LifecycleFixture::Column1(s.client);
  const int journalRow = s.HeadingRow(13);
  s.prompts.asked.clear();
  s.prompts.lines = {"2", "", ""};
  s.At(journalRow, "ins");
  EXPECT_EQ(s.prompts.asked, (Names{"New Data Schedule Number  1 - 99|3|2|4020", "VAT-column control code|4||4025",
                                    "Total-column control code|4||4025"}));
  s.cells.replies = {"310325", "450", "5", "75", "Accrual", "31", "1", "-75", "Accrual", std::nullopt};
  s.cells.defaults.clear();
  const int beeps = s.screen.beeps;
  s.Editor("ins", s.schedule.ScheduleOffset + 3);
  EXPECT_EQ(s.screen.beeps, beeps + 1);
  ASSERT_GT(s.cells.defaults.size(), 2u);
  EXPECT_EQ(s.cells.defaults[2], "450");  // the code asked again
  EXPECT_TRUE(s.dialogs.asked.empty());
  EXPECT_EQ(s.Directory()[4], "L2 e4 l0");
  EXPECT_NEAR(s.Tb(5), 75, 0.005);
  EXPECT_NEAR(s.Tb(300), -85, 0.005);  // the calculation line follows code 1
  s.ExpectSettled("journal keyed");
  s.prompts.menus.clear();
  s.prompts.choices = {2, 2};
  s.At(journalRow, "del");
  EXPECT_EQ(s.prompts.menus, (Names{"Delete Schedule: Ensure file has been Output if required again|Cancel,Delete,|4035",
                                    "Delete Schedule|No,Yes,|4036"}));
  EXPECT_EQ(s.Directory()[4], "L2 e0 l0");
  ExpectSameFigures(LifecycleFixture::Column1(s.client), beforeJournal, "journal emptied");
  s.ExpectSettled("journal emptied");
  s.prompts.choices = {2};
  s.At(journalRow, "del");
  EXPECT_EQ(s.Directory(), (Names{"B2403 e0 l5", "D1 e0 l4", "D3 e5 l0", "L1 e0 l2", "H12 e0 l0"}));
  s.ExpectSettled("journal removed");

  // The posted Sales 1: un-posted to "Excl.", then removed.
  const int postedRow = s.HeadingRow(4) + 1;
  s.prompts.menus.clear();
  s.prompts.choices = {2};
  s.At(postedRow, "del");
  EXPECT_EQ(s.prompts.menus, Names{"Delete Schedule|No,Yes,|4036"});
  EXPECT_EQ(listwin::CellText(s.ctx, postedRow, 5), "Excl.");
  EXPECT_EQ(s.Ledger(), (Lines{{100, 90}, {200, 150}, {220, -40}, {400, -150}, {998, -50}, {100, 50.25},
                               {840, -50.25}}));
  const std::pair<int, double> unposted[] = {{1, -150}, {5, 0}, {110, 180}, {200, 120}, {300, -30}};
  for (auto [code, figure] : unposted) EXPECT_NEAR(s.Tb(code), figure, 0.005) << code;
  s.ExpectSettled("unposted");
  s.prompts.choices = {2};
  s.At(postedRow, "del");
  EXPECT_EQ(s.Directory(), (Names{"B2403 e0 l5", "D3 e5 l0", "L1 e0 l2", "H12 e0 l0"}));
  s.ExpectSettled("removed");

  // File > Save, and the client opened again gives the same figures.
  const std::vector<double> saved = LifecycleFixture::Column1(s.client);
  clientstore::SaveClientData(s.client, s.program, s.host, s.clientDialogs);
  EXPECT_TRUE(s.host.errors.empty());
  EXPECT_EQ(s.client.ChangeMark, " ");
  clientstore::ReleaseClientLock(s.client);
  clientstore::ClientState again;
  s.Open(again);
  ASSERT_EQ(again.ClientName, "Demo Three Ltd");
  ExpectSameFigures(LifecycleFixture::Column1(again), saved, "reopened");
  EXPECT_EQ(again.Tables.Schedules, s.client.Tables.Schedules);
  EXPECT_EQ(Session::LedgerOf(again), s.Ledger());
}

}  // namespace
}  // namespace schedules::testing

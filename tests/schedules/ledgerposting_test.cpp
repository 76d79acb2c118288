// Ledger posting files and the update of Sales and Purchase Ledger schedules: the
// reader fed sound, short, truncated and lying files, the condensing to one line per
// code in pence, and the update on the list with its refusals; column 1 of the trial
// balance always as the recompute builds it.

#include <cstring>
#include <filesystem>
#include <limits>

#include "LifecycleFixture.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/Paths.h"

namespace schedules::testing {
namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) {
  return core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/ledger/" + name);
}

std::string WithDate(std::string bytes, int record, float date) {
  std::memcpy(bytes.data() + (record - 1) * 56, &date, sizeof date);
  return bytes;
}

// The bytes with record `record`'s Amount (at 6) or Vat (at 14) replaced.
std::string WithAmount(std::string bytes, size_t record, double amount, size_t at = 6) {
  std::memcpy(bytes.data() + (record - 1) * 56 + at, &amount, sizeof amount);
  return bytes;
}

// MAR24S condensed for the sales ledger: one line per code, the posting on 12000 on
// the suspense code 998, code 0 of a head record never posted.
const std::vector<LedgerRecord> kMar24Lines = {{100, 90}, {200, 150}, {220, -40}, {400, -150}, {998, -50}};

TEST(LedgerPostingFile, ReadsBothBlocksOfTheFixture) {
  const std::vector<EntryRecord> r = ParseLedgerPostingFile(Fixture("MAR24S"), "MAR24S");
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ(r[0].Date, 5);
  EXPECT_EQ(r[0].Code, 100);
  EXPECT_EQ(r[1].Date, 9);
  EXPECT_EQ(r[4].Code, 12000);
  EXPECT_EQ(r[8].Code, -200);
  EXPECT_EQ(r[8].Amount, -50);
  EXPECT_EQ(r[2].Narrative, "Invoice 1001" + std::string(22, ' '));
  // Records after N, and a partial record, are not part of the file.
  EXPECT_EQ(ParseLedgerPostingFile(Fixture("MAR24S") + Fixture("APR24S") + "xyz", "MAR24S").size(), 9u);
}

TEST(LedgerPostingFile, ShortTruncatedAndLyingFilesAreRefused) {
  const std::string good = Fixture("MAR24S");
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one record", good.substr(0, 56)},
      {"truncated before N", good.substr(0, 8 * 56)},
      {"K negative", WithDate(good, 1, -1)},
      {"K of 1", WithDate(good, 1, 1)},
      {"K beyond N", WithDate(good, 1, 12)},
      {"no second block", WithDate(good, 2, 6)},
      {"N beyond the file", WithDate(good, 2, 10)},
      {"N negative", WithDate(good, 2, -9)},
      {"N not a number", WithDate(good, 2, std::numeric_limits<float>::quiet_NaN())},
      {"N huge", WithDate(good, 2, 3e9f)},
      {"an amount of infinity", WithAmount(good, 3, std::numeric_limits<double>::infinity())},
      {"a VAT not a number", WithAmount(good, 4, std::numeric_limits<double>::quiet_NaN(), 14)},
  };
  for (const auto& c : cases) {
    try {
      ParseLedgerPostingFile(c.bytes, "MAR24S");
      ADD_FAILURE() << c.what;
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrDamagedFile) << c.what;
      EXPECT_NE(e.text().find("MAR24S"), std::string::npos) << c.what;
    }
  }
  try {
    ReadLedgerPostingFile("/nonexistent/MAR24S");
    ADD_FAILURE();
  } catch (const core::AppError& e) {
    EXPECT_EQ(e.number(), core::kErrFileNotFound);
  }
}

TEST(LedgerPostingFile, CondensesOnceRoundedPerCode) {
  clientstore::ClientState c;
  c.TbFigures.Resize(999, 1);
  c.TbFigures.Ref(400, 0) = 77;  // stale scratch figures are cleared first
  const struct {
    std::vector<EntryRecord> records;
    int sign;
    std::vector<LedgerRecord> lines;
  } cases[] = {
      {{Entry(400, 0.004), Entry(400, 0.004)}, 1, {{400, 0}}},
      {{Entry(400, -0.004), Entry(-400, -0.004)}, 1, {{400, -0.01}}},
      {{Entry(400, 120, 20)}, -1, {{400, -100}}},
      {{Entry(400, 120, 20)}, 1, {{400, 100}}},
      {{Entry(0, 5), Entry(12000, 10), Entry(-32768, 1), Entry(500, 3), Entry(500, -3)}, 1,
       {{500, 0}, {998, 11}}},
  };
  for (const auto& k : cases) EXPECT_EQ(CondenseLedgerPostings(c, k.records, k.sign, 999, 998), k.lines);
  EXPECT_EQ(c.TbColumn, 0);
}

struct PostingFixture : LifecycleFixture {
  PostingFixture() { fs::create_directories(folder.Root() + "DEMO3"); }
  void Place(const std::string& name, const std::string& bytes) {
    core::WriteFileAtomically(folder.Root() + "DEMO3/" + name, bytes);
  }
  std::vector<LedgerRecord> Ledger() const {
    const auto& t = client.Tables;
    return {t.SummaryLedger.begin() + 1, t.SummaryLedger.begin() + t.LedgerCount + 1};
  }
  // "SL-Update" of the menu on the schedule at `row`.
  void MenuUpdate(int row) {
    prompts.choices = {4};
    At(row, "f4");
  }
};

TEST(LedgerPostingUpdate, ANewSalesLedgerScheduleIsPostedAndTheUpdateRepeats) {
  PostingFixture f;
  f.Place("MAR24S", Fixture("MAR24S"));
  f.prompts.lines = {"XYZ24", "MAR.5", "mar24"};
  f.At(4, "ins");  // the Purchase Ledger heading: the end of the Sales Ledger group
  EXPECT_EQ(f.prompts.asked.front(), "Sales Ledger Period (MthYr)|5|JAN25|4022");
  EXPECT_EQ(f.screen.beeps, 2);
  EXPECT_EQ(f.Types(), (std::vector<char>{'A', 'B', 'D', 'L', 'L', 'L'}));
  const ScheduleRecord& made = f.client.Tables.Schedules[2];
  EXPECT_EQ(made.Number, 2403);
  EXPECT_EQ(made.LedgerCount, 5);
  EXPECT_EQ(made.Name, std::string(22, ' '));
  EXPECT_EQ(f.schedule.ScheduleFileName, "MAR24S");
  std::vector<LedgerRecord> expected = kMar24Lines;
  expected.push_back({300, 25});
  expected.push_back({301, -25});
  EXPECT_EQ(f.Ledger(), expected);
  EXPECT_EQ(f.Tb(998), -50);
  EXPECT_EQ(f.Tb(100), 270);
  EXPECT_TRUE(f.Messages().empty());
  EXPECT_EQ(f.links.fills, 0);
  f.ExpectSettled();

  const std::vector<double> once = LifecycleFixture::Column1(f.client);
  for (int run = 0; run < 2; ++run) {
    f.MenuUpdate(4);
    EXPECT_EQ(f.Ledger(), expected);
    EXPECT_EQ(LifecycleFixture::Column1(f.client), once);
  }
  EXPECT_NE(f.prompts.menus.back().find("SL-Update,"), std::string::npos);
  f.ExpectSettled();

  // Deleting the posted month un-posts it to "Excl.", then removes it.
  f.prompts.choices = {2};
  f.At(4, "del");
  EXPECT_EQ(listwin::CellText(f.ctx, 4, 5), "Excl.");
  EXPECT_EQ(f.client.Tables.LedgerCount, 2);
  f.ExpectSettled();
  f.prompts.choices = {2};
  f.At(4, "del");
  EXPECT_EQ(f.Types(), (std::vector<char>{'A', 'D', 'L', 'L', 'L'}));
  f.ExpectSettled();
}

// A new month and a month posted again alike leave whatever was formed, rounded or
// listed from the old figures out of date; an update that posts nothing leaves it.
TEST(LedgerPostingUpdate, EveryPostingLeavesWhatWasFormedFromTheFiguresOutOfDate) {
  PostingFixture f;
  f.Place("MAR24S", Fixture("MAR24S"));
  f.prompts.lines = {"MAR24"};
  f.At(4, "ins");
  EXPECT_EQ(f.notices.unloads, 1) << "a new month";
  EXPECT_EQ(f.notices.cleared, std::vector<int>{1});
  f.MenuUpdate(4);
  EXPECT_EQ(f.notices.unloads, 2) << "the month posted again";
  EXPECT_EQ(f.notices.cleared, (std::vector<int>{1, 1}));
  const int changes = f.notices.changes;

  const int capacity = f.program.LedgerCapacity;
  f.program.LedgerCapacity = 7;
  f.MenuUpdate(4);  // the block does not fit
  f.program.LedgerCapacity = capacity;
  f.Place("MAR24S", Fixture("MAR24S").substr(0, 8 * 56));
  f.MenuUpdate(4);  // damaged
  fs::remove(f.folder.Root() + "DEMO3/MAR24S");
  f.MenuUpdate(4);  // missing
  EXPECT_EQ(f.Messages().size(), 3u);
  EXPECT_EQ(f.notices.unloads, 2);
  EXPECT_EQ(f.notices.cleared.size(), 2u);
  EXPECT_EQ(f.notices.changes, changes);
  f.ExpectSettled();
}

TEST(LedgerPostingUpdate, AMissingFileLeavesTheNewScheduleEmpty) {
  PostingFixture f;
  f.prompts.lines = {"MAR24"};
  f.At(4, "ins");
  EXPECT_EQ(f.Messages(), std::vector<std::string>{"File " + core::ClientFilePath(f.folder.Root(), "DEMO3", "MAR24S") +
                                                   "|File not found|4022"});
  EXPECT_EQ(f.Types(), (std::vector<char>{'A', 'B', 'D', 'L', 'L', 'L'}));
  EXPECT_EQ(listwin::CellText(f.ctx, 4, 5), "Excl.");
  f.ExpectSettled();
}

// A month another schedule of the same ledger holds is refused whatever case it is typed
// in (its file would be posted twice); Esc then removes the new row and leaves the
// postings. The other ledger's schedules do not hold the month.
TEST(LedgerPostingUpdate, AMonthTheLedgerAlreadyHoldsIsAskedAgain) {
  PostingFixture f;
  f.Place("MAR24S", Fixture("MAR24S"));
  f.Place("APR24S", Fixture("APR24S"));
  f.prompts.lines = {"MAR24"};
  f.At(4, "ins");  // rows: 3 the Sales Ledger heading, 4 MAR24, 5 the Purchase Ledger heading
  ASSERT_EQ(f.client.Tables.Schedules[2].Number, 2403);
  const std::vector<LedgerRecord> posted = f.Ledger();
  const std::vector<double> figures = LifecycleFixture::Column1(f.client);
  auto directory = [&f] {
    const auto& t = f.client.Tables;
    return std::vector<ScheduleRecord>(t.Schedules.begin() + 1, t.Schedules.begin() + t.ScheduleCount + 1);
  };
  const std::vector<ScheduleRecord> before = directory();
  const int rows = f.ctx.Slot(4).SlotRowCount;

  f.prompts.asked.clear();
  f.prompts.lines = {"mar24", "Mar24"};  // then Esc
  f.At(5, "ins");
  EXPECT_EQ(f.prompts.asked, (std::vector<std::string>{"Sales Ledger Period (MthYr)|5|APR24|4022",
                                                       "Sales Ledger Period (MthYr)|5|APR24|4022",
                                                       "Sales Ledger Period (MthYr)|5|APR24|4022"}));
  EXPECT_EQ(f.screen.beeps, 2);
  EXPECT_EQ(directory(), before);
  EXPECT_EQ(f.ctx.Slot(4).SlotRowCount, rows);
  EXPECT_EQ(f.Ledger(), posted);
  EXPECT_EQ(LifecycleFixture::Column1(f.client), figures);
  EXPECT_TRUE(f.Messages().empty());
  f.ExpectSettled();

  // Refused, then a month of its own: posted.
  f.prompts.lines = {"MAR24", "apr24"};
  f.At(5, "ins");
  EXPECT_EQ(f.screen.beeps, 3);
  EXPECT_EQ(f.Types(), (std::vector<char>{'A', 'B', 'B', 'D', 'L', 'L', 'L'}));
  EXPECT_EQ(f.client.Tables.Schedules[3].Number, 2404);
  EXPECT_EQ(f.client.Tables.Schedules[3].LedgerCount, 4);
  f.ExpectSettled();

  // The Purchase Ledger takes MAR24 (no file: it stays empty), then refuses it.
  f.prompts.lines = {"mar24"};
  f.At(7, "ins");  // rows: 6 the Purchase Ledger heading, 7 the Sales heading
  EXPECT_EQ(f.screen.beeps, 3);
  ASSERT_EQ(f.Types(), (std::vector<char>{'A', 'B', 'B', 'C', 'D', 'L', 'L', 'L'}));
  EXPECT_EQ(f.client.Tables.Schedules[4].Number, 2403);
  EXPECT_EQ(f.Messages().size(), 1u);
  EXPECT_NE(f.Messages().back().find("|File not found|4022"), std::string::npos);
  f.prompts.lines = {"MAR24"};
  f.At(8, "ins");
  EXPECT_EQ(f.screen.beeps, 4);
  EXPECT_EQ(f.Types(), (std::vector<char>{'A', 'B', 'B', 'C', 'D', 'L', 'L', 'L'}));
  EXPECT_EQ(f.Messages().size(), 1u);
  f.ExpectSettled();
}

TEST(LedgerPostingUpdate, CapacityEdgeForANewSchedule) {
  PostingFixture f;
  f.program.LedgerCapacity = 7;  // two lines in use: five short
  f.Place("MAR24S", Fixture("MAR24S"));
  f.Place("APR24S", Fixture("APR24S"));
  const std::vector<double> before = LifecycleFixture::Column1(f.client);
  f.prompts.lines = {"MAR24"};
  f.At(4, "ins");  // five codes: refused, and the new schedule goes again
  EXPECT_EQ(f.Messages(), std::vector<std::string>{"Summary Ledger is full|Cannot Post MAR24S|7060"});
  EXPECT_EQ(f.Types(), (std::vector<char>{'A', 'D', 'L', 'L', 'L'}));
  EXPECT_EQ(f.ctx.Slot(4).SlotRowCount, 19);
  EXPECT_EQ(f.client.Tables.LedgerCount, 2);
  EXPECT_EQ(LifecycleFixture::Column1(f.client), before);

  f.prompts.lines = {"APR24"};
  f.At(4, "ins");  // four codes: posted
  EXPECT_EQ(f.Messages().size(), 1u);
  EXPECT_EQ(f.client.Tables.Schedules[2].LedgerCount, 4);
  EXPECT_EQ(f.client.Tables.LedgerCount, 6);
  EXPECT_EQ(f.Tb(100), 230);
  f.ExpectSettled();
}

TEST(LedgerPostingUpdate, APostedMonthKeepsItsBlockWhenTheNewOneCannotBePosted) {
  PostingFixture f;
  f.Place("MAR24S", Fixture("MAR24S"));
  f.prompts.lines = {"MAR24"};
  f.At(4, "ins");
  const std::vector<LedgerRecord> posted = f.Ledger();
  const std::vector<double> figures = LifecycleFixture::Column1(f.client);

  // Full: the free lines plus the old block's are not enough for the new block.
  f.program.LedgerCapacity = 7;
  f.MenuUpdate(4);
  EXPECT_EQ(f.Messages().back(), "Summary Ledger is full|Cannot Post MAR24S|7060");
  // The same count fits once the old block's lines are free.
  f.program.LedgerCapacity = 8;
  f.MenuUpdate(4);
  EXPECT_EQ(f.Messages().size(), 1u);
  EXPECT_EQ(f.Ledger(), posted);

  // A damaged or vanished file.
  f.Place("MAR24S", Fixture("MAR24S").substr(0, 8 * 56));
  f.MenuUpdate(4);
  EXPECT_NE(f.Messages().back().find("|Damaged file"), std::string::npos);
  EXPECT_EQ(f.Messages().back().rfind("File ", 0), 0u);
  fs::remove(f.folder.Root() + "DEMO3/MAR24S");
  f.MenuUpdate(4);
  EXPECT_NE(f.Messages().back().find("|File not found|4030"), std::string::npos);

  EXPECT_EQ(f.Types(), (std::vector<char>{'A', 'B', 'D', 'L', 'L', 'L'}));
  EXPECT_EQ(f.Ledger(), posted);
  EXPECT_EQ(LifecycleFixture::Column1(f.client), figures);
  f.ExpectSettled();
}

}  // namespace
}  // namespace schedules::testing

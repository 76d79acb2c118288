// The demo client HARBOUR as it is shipped, taken on the roads where its files meet the
// program's own: a save and the schedules' Output leave the shipped files as they are,
// a posted schedule's entries are found by the nominal ledger in the session and after
// reopening, the year-end straight from the shipped year brings its comparatives, and
// the two iXBRL formats convert at roundings of a thousand. The conversions need the
// public releases that the conversion databases are imported from; they are skipped,
// naming the release, where the machine lacks it.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "AppDriver.h"
#include "core/Files.h"
#include "core/Numbers.h"
#include "core/Text.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kSchedules = schedules::kScheduleListSlot;
constexpr int kEntries = 5;  // the data schedule entries window
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kLedger = schedules::kNominalLedgerSlot;
constexpr int kNarrative = 5;  // the nominal ledger's narrative column
constexpr int kTrialBalance = 2;
constexpr int kIxbrlRow = 8;      // the Accounts Options row "iXBRL"

const std::string kShipped = std::string(TAVORA_DEMO) + "/clients/HARBOUR/";

// The demo's schedules that hold entries, by the name the List of Data Schedules shows,
// with the file their Output writes.
struct DemoSchedule {
  const char* name;
  const char* file;
};
const DemoSchedule kFilled[] = {
    {"Balances b/f", "2503A01"},  {"Sales invoices", "2503D01"},    {"Bank receipts", "2503E01"},
    {"Purchase invoices", "2503G01"}, {"Bank payments", "2503H01"}, {"Petty cash", "2503I01"},
    {"Year-end journals", "2503L01"}, {"Employees", "2503N01"},
};

class ShippedDemo : public AppRoad {
 protected:
  // The schedule of the List of Data Schedules named `name` opened in its entries window.
  void OpenSchedule(const std::string& name) {
    Activate(kSchedules);
    const int row = FindRow(kSchedules, 1, name);
    ASSERT_NE(row, 0) << "the List of Data Schedules has no " << name;
    CursorTo(row);
    Press("{ENTER}");
    ASSERT_EQ(ActiveSlot(), kEntries) << name;
  }

  // The open schedule posted to the Summary Ledger as a user posts it: F4 > Summary,
  // F4 > Ledger in the summary, Yes to the posting question.
  void PostOpenSchedule() {
    boxes->Type("Data Schedule:", "{RIGHT 2}{ENTER}");  // Summary
    Press("{F4}");
    boxes->Type("Summary", "{RIGHT 2}{ENTER}");  // Ledger
    boxes->Type("Post to Summary Ledger", "{ENTER}");
    boxes->Answer("Complete", "OK");
    Press("{F4}");
    EXPECT_EQ(boxes->Pending(), 0u) << "the posting did not go as a user's";
  }

  // Nominal > Display in full detail, every code, where each posted schedule is listed
  // from its own file.
  void ShowNominalLedger() {
    if (MenuEnabled(C::NominalFull)) Menu(C::NominalFull);
    app->program.session.NlFirstCode = 1;
    app->program.session.NlLastCode = 9999;
    Menu(C::NominalDisplay);
    ASSERT_TRUE(IsOpen(kLedger));
  }
};

// A save of the year as shipped rewrites its files with the bytes they hold, and writes
// none the demo lacks: the trial-balance summary a save writes is shipped with it.
TEST_F(ShippedDemo, ASaveLeavesEveryShippedFileAsItIs) {
  StartProgram();
  OpenClient();
  const std::map<std::string, std::string> opened = FolderFiles(install.ClientFolder());
  Menu(C::FileSave);
  const std::map<std::string, std::string> saved = FolderFiles(install.ClientFolder());
  const std::map<std::string, std::string> shipped = FolderFiles(kShipped);
  for (const auto& [name, bytes] : saved) {
    if (auto s = shipped.find(name); s != shipped.end()) EXPECT_TRUE(bytes == s->second) << name << " changed";
    else EXPECT_TRUE(opened.count(name)) << "the save wrote " << name << ", which the demo lacks";
  }
  EXPECT_TRUE(shipped.count("2503TBAS"));
}

// Output of every schedule that holds entries writes the file shipped beside it.
TEST_F(ShippedDemo, OutputWritesEachScheduleFileAsShipped) {
  StartProgram();
  OpenClient();
  const std::map<std::string, std::string> shipped = FolderFiles(kShipped);
  for (const DemoSchedule& schedule : kFilled) {
    OpenSchedule(schedule.name);
    if (HasFatalFailure()) return;
    boxes->Type("Data Schedule:", "{ENTER}");  // Output
    boxes->Type("Data Schedule:", "{ESC}");    // the menu again, Output preselected
    Press("{F4}");
    EXPECT_EQ(boxes->Pending(), 0u) << schedule.name;
    const std::string written = install.ClientFolder() + schedule.file;
    ASSERT_TRUE(fs::exists(written)) << schedule.name << " wrote no " << schedule.file;
    auto s = shipped.find(schedule.file);
    ASSERT_NE(s, shipped.end()) << schedule.file << " is not shipped";
    EXPECT_TRUE(core::ReadWholeFile(written) == s->second) << schedule.file << " differs from its Output";
    CloseWindow(kEntries);
  }
}

// Every schedule with entries posted, then the nominal ledger in full detail: each
// posted schedule's entries are read from its file, without a box, in the session and
// after the client is saved and opened again.
TEST_F(ShippedDemo, PostedSchedulesLeaveTheNominalLedgerWhole) {
  StartProgram();
  OpenClient();
  for (const DemoSchedule& schedule : kFilled) {
    OpenSchedule(schedule.name);
    if (HasFatalFailure()) return;
    PostOpenSchedule();
  }
  ASSERT_GT(app->client.Tables.LedgerCount, 2) << "nothing was posted";
  EXPECT_EQ(app->client.Tables.EntryCount, 0) << "a schedule kept its entries";

  ShowNominalLedger();
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  // The receipts' own lines, read from the posted file.
  EXPECT_NE(FindRow(kLedger, kNarrative, "Customer receipts"), 0) << "the posted receipts are not listed";

  Menu(C::FileSave);
  app->CloseListWindows();
  app->Close();
  app.reset();
  StartProgram();
  OpenClient();
  ShowNominalLedger();
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  EXPECT_NE(FindRow(kLedger, kNarrative, "Customer receipts"), 0) << "the posted receipts are not listed after reopening";
}

// Year-end > Next straight from the year as shipped, never saved: the new year's
// comparative column holds the old year's figures, as it does after a save.
TEST_F(ShippedDemo, YearEndWithoutASaveBringsTheComparatives) {
  StartProgram();
  OpenClient();
  const core::TbFigures closing = app->client.TbFigures;
  RollIntoNextYear();
  ASSERT_EQ(app->client.YearCode, "310326");
  const core::TbFigures& rolled = app->client.TbFigures;
  int compared = 0;
  for (int code = 1; code <= 999; ++code) {
    if (core::RoundAmount(closing.At(code, 1)) == 0) continue;
    EXPECT_NEAR(rolled.At(code, 2), closing.At(code, 1), 0.005) << "comparative of code " << code;
    ++compared;
  }
  EXPECT_GT(compared, 30);

  // Trial balance > Previous years > Comparative year 2 shows it: sales of 234,230.
  Menu(C::TbComparative2);
  const int sales = FindRow(kTrialBalance, 2, "Sales");
  ASSERT_NE(sales, 0) << "the trial balance shows no Sales";
  std::string row;
  for (int col = 1; col <= 8; ++col) row += Cell(kTrialBalance, sales, col) + "|";
  EXPECT_NE(row.find("234230.00"), std::string::npos) << row;
}

// The demo's two iXBRL formats converted with roundings to the nearest thousand pounds:
// the document is written for the right periods, the figures scaled, and passes the
// schema check. The dates are no figures, so the rounding never reaches their tags.
struct RoundedConversion {
  const char* format;
  const char* layout;    // the balance sheet's layout, where F4 is pressed
  const char* document;  // the document's name in the client folder
  const char* employees;  // the average number of employees, a count the rounding leaves whole
};

void PrintTo(const RoundedConversion& road, std::ostream* out) { *out << road.format; }

class ThousandsConversion : public AppRoad, public ::testing::WithParamInterface<RoundedConversion> {
 protected:
  void SetUp() override {
    std::string why;
    if (!install.InstallConversion(GetParam().format, why))
      GTEST_SKIP() << "No conversion databases: " << why;
  }
};

TEST_P(ThousandsConversion, WritesTheDocumentForItsPeriods) {
  const RoundedConversion& road = GetParam();
  StartProgram();
  OpenClient();
  OpenFormat(road.format);
  // Format Options: Roundings, Yes, to the nearest 1000; the accounts formed again.
  ASSERT_NO_FATAL_FAILURE(FormAgainInThousands());

  ASSERT_NE(PageViewAt(road.layout, "Stocks"), 0);
  Press("{F4}");
  ASSERT_EQ(Caption(1), "Accounts Options");
  CursorTo(kIxbrlRow);
  Press("{ENTER}");
  Settle(500);

  const std::string document = install.ClientFolder() + road.document;
  ASSERT_TRUE(fs::exists(document)) << "no document " << road.document;
  const std::string text = core::ReadWholeFile(document);
  for (const char* date : {"2023-04-01", "2024-03-31", "2024-04-01", "2025-03-31"})
    EXPECT_NE(text.find(date), std::string::npos) << "no period holds " << date;
  EXPECT_NE(text.find("scale='3'"), std::string::npos) << "the figures are not in thousands";
  const std::regex employees("<ix:nonFraction[^>]*name='" + std::string(road.employees) + "'[^>]*>4<");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(text, found, employees)) << "no employees filed as 4";
  EXPECT_EQ(found.str().find("scale='3'"), std::string::npos) << found.str();
  const std::string check = std::string(TAVORA_FIXTURES) + "/xbrl/check-ixbrl '" + document + "' >/dev/null 2>&1";
  const int status = std::system(check.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "check-ixbrl refuses " << road.document;
}

INSTANTIATE_TEST_SUITE_P(DemoFormats, ThousandsConversion,
                         ::testing::Values(RoundedConversion{"FRS102", "FBS", "31-03-2025XBRL.html",
                                                             "uk-core:AverageNumberEmployeesDuringPeriod"},
                                           RoundedConversion{"ABBR", "ABS", "31-03-2025ABBR.html",
                                                             "uk-gaap:AverageNumberEmployeesDuringPeriod"}),
                         [](const ::testing::TestParamInfo<RoundedConversion>& road) {
                           return std::string(road.param.format);
                         });

}  // namespace
}  // namespace apptest

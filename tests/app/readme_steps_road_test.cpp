// The README's steps for the new year before its accounts are filed, done word by word
// on a fresh copy of the demo for both tagged formats: the approval date keyed, and the
// new year's employees in a Non-accounting Figures schedule made where the README says
// (the demo's layouts need no tags copied to the previous year); the document then files
// them, and last year's figures as its comparatives with their own signs. Each road first
// finds in the README the words it follows, so that the README cannot drift from what the
// program does. The conversions need the public releases their databases are imported
// from; those roads are skipped, naming the release, where the machine lacks it.

#include <QApplication>
#include <QWidget>

#include <filesystem>
#include <set>

#include "AppDriver.h"
#include "core/Files.h"
#include "core/Text.h"
#include "core/TextFile.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kList = schedules::kScheduleListSlot;
constexpr int kEntries = schedules::kScheduleEditorSlot;
constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kApprovalEntry = 16;
constexpr const char* kApproved = "10 December 2026";
constexpr const char* kEmployees = "5";  // the new year's average number (the demo's year has 4)

class ReadmeRoad : public AppRoad {
 protected:
  // The format open, converted from the page view of `layout` (F4, the Accounts Options'
  // iXBRL row); the document's text, empty when none was written. The viewer is closed.
  std::string Convert(const std::string& layout, const std::string& document) {
    const std::string path = install.ClientFolder() + document;
    fs::remove(path);
    if (PageViewAt(layout, "Stocks") == 0) return {};
    ConvertToIxbrl();
    EXPECT_TRUE(fs::exists(path)) << "no document " << document;
    EXPECT_TRUE(!fs::exists(path) || PassesSchemaCheck(path)) << "check-ixbrl refuses " << document;
    return fs::exists(path) ? core::ReadWholeFile(path) : std::string();
  }

  // The List of Data Schedules' row of the heading `heading`.
  int HeadingRow(const std::string& heading) {
    for (int row = 1; row <= app->lists.Slot(kList).LastRow(); ++row)
      if (core::Trim(Cell(kList, row, 1)) == heading) return row;
    ADD_FAILURE() << "the List of Data Schedules has no heading " << heading;
    return 0;
  }

  // The new year's employees as the README's third step has them: Insert on the row just
  // below the "Non-accounting Figures" heading, the number proposed taken, and in the new
  // schedule's entries one entry keyed after Insert: the date proposed, code 500, the
  // number as the amount and a narrative; Esc at the next date.
  void KeyEmployees(const std::string& number) {
    const int heading = HeadingRow("Non-accounting Figures");
    ASSERT_NE(heading, 0);
    Activate(kList);
    CursorTo(heading + 1);
    const int schedules = app->client.Tables.ScheduleCount;
    const double before = app->client.TbFigures.At(500, 1);
    boxes->Type("New Data Schedule Number", "{ENTER}");
    Press("{INSERT}");
    ASSERT_EQ(boxes->Pending(), 0u) << "no number was asked";
    ASSERT_EQ(app->client.Tables.ScheduleCount, schedules + 1) << "no schedule was made";
    ASSERT_EQ(ActiveSlot(), kEntries) << "the new schedule's entries are not shown";
    // The entries' prompts stand in the window's prompt panel; their boxes show no text.
    for (const std::string& keys : {std::string("{ENTER}"), std::string("500{ENTER}"), number + "{ENTER}",
                                    std::string("Average number of employees{ENTER}"), std::string("{ESC}")})
      boxes->Type("", keys);
    Press("{INSERT}");
    ASSERT_EQ(boxes->Pending(), 0u) << "the entry was not asked as the README says";
    const int entry = FindRow(kEntries, 2, "500");
    ASSERT_NE(entry, 0) << "no entry of code 500";
    EXPECT_EQ(core::Trim(Cell(kEntries, entry, 1)), app->client.YearCode) << "the year-end, the date proposed";
    EXPECT_DOUBLE_EQ(app->client.TbFigures.At(500, 1), before + core::Val(number));
  }
};

struct YearEndFormat {
  const char* format;
  const char* layout;    // where F4 is pressed
  const char* document;  // the new year's document
  const char* employees;  // the element of the average number of employees
  const char* profit;     // the element of last year's profit (the reserve in the abbreviated accounts)
};

void PrintTo(const YearEndFormat& road, std::ostream* out) { *out << road.format; }

class ReadmeYearEnd : public ReadmeRoad, public ::testing::WithParamInterface<YearEndFormat> {
 protected:
  void SetUp() override {
    std::string why;
    if (!install.InstallConversion(GetParam().format, why)) GTEST_SKIP() << "No conversion databases: " << why;
  }
};

// Year-end > Next on the demo as shipped, then the README's two steps: the document
// converted in the new year files the number of employees keyed (ABBR's check has no
// warning of it left), the new approval date and last year's profit positive, as the
// comparative it is, with no tag copied; and the schema check passes.
TEST_P(ReadmeYearEnd, TheTwoStepsLeaveADocumentThatFilesTheNewYearAndItsComparatives) {
  const YearEndFormat& road = GetParam();
  ExpectReadmeSays("Two steps are the user's before the new year's accounts are filed");
  ExpectReadmeSays("The demo's tagged layouts need no tags copied to the previous year");
  ExpectReadmeSays("in Database > Entries, key the new year's date into entry 16");
  ExpectReadmeSays("put the cursor on the row just below the \"Non-accounting Figures\" heading");
  ExpectReadmeSays("press Insert, take the number proposed");
  ExpectReadmeSays("press Insert and key the date proposed (Enter), code 500, the number of employees as the "
                   "amount and a narrative, then Esc at the next date");

  StartProgram();
  OpenClient();
  RollIntoNextYear();
  ASSERT_EQ(app->client.YearCode, "310326");
  boxes->ClearStanding();

  // First: the approval date.
  KeyDatabaseText(kApprovalEntry, kApproved);
  if (HasFatalFailure()) return;
  // Second: the employees.
  Menu(C::DataScheduleList);
  KeyEmployees(kEmployees);
  if (HasFatalFailure()) return;

  OpenFormat(road.format);
  if (HasFatalFailure()) return;
  const std::string document = Convert(road.layout, road.document);
  ASSERT_FALSE(document.empty());
  EXPECT_TRUE(boxes->unexpected.empty()) << "the conversion warned: " << Describe(boxes->unexpected.front());
  const std::map<std::string, std::string> facts = NumericFacts(document);
  EXPECT_EQ(FiledForTheYear(facts, road.employees, "31032025"), kEmployees) << "the new year's employees";
  EXPECT_NE(document.find(kApproved), std::string::npos) << "the new approval date is not filed";
  EXPECT_EQ(document.find("15 December 2025"), std::string::npos) << "the old approval date is filed";
  // Last year's profit, a comparative now, filed positive.
  const std::string profit = facts.count(std::string(road.profit) + " FY31032025") ? std::string(road.profit) + " FY31032025"
                                                                                   : std::string(road.profit) + " FY31032025A";
  ASSERT_EQ(facts.count(profit), 1u) << "no " << profit;
  EXPECT_NE(facts.at(profit).front(), '-') << profit << " filed negative";
}

INSTANTIATE_TEST_SUITE_P(
    DemoFormats, ReadmeYearEnd,
    ::testing::Values(YearEndFormat{"FRS102", "FBS", "31-03-2026XBRL.html",
                                    "uk-core:AverageNumberEmployeesDuringPeriod", "uk-core:ProfitLoss"},
                      YearEndFormat{"ABBR", "ABS", "31-03-2026ABBR.html",
                                    "uk-gaap:AverageNumberEmployeesDuringPeriod", "uk-gaap:ProfitLossAccountReserve"}),
    [](const ::testing::TestParamInfo<YearEndFormat>& road) { return std::string(road.param.format); });

// Where the README says to press Insert for the employees, in the demo's year (which has
// its "Employees" schedule there) and in the next: a Non-accounting Figures schedule is
// made. Insert on the heading itself adds to the group above it, Calculations, which
// allows none: the README warns of it.
class ReadmeEmployeesSchedule : public ReadmeRoad, public ::testing::WithParamInterface<bool> {};

TEST_P(ReadmeEmployeesSchedule, InsertBelowTheHeadingMakesANonAccountingFiguresSchedule) {
  ExpectReadmeSays("Insert on the heading itself is refused with \"Only one Calculations Schedule allowed\"");
  StartProgram();
  OpenClient();
  if (GetParam()) {
    RollIntoNextYear();
    ASSERT_EQ(app->client.YearCode, "310326");
    boxes->ClearStanding();
    Menu(C::DataScheduleList);
  }
  const auto nonAccounting = [this] {
    const auto& t = app->client.Tables;
    int n = 0;
    for (int i = 1; i <= t.ScheduleCount; ++i) n += t.Schedules[static_cast<size_t>(i)].TypeLetter == 'N' ? 1 : 0;
    return n;
  };
  const int heading = HeadingRow("Non-accounting Figures");
  ASSERT_NE(heading, 0);
  const int schedules = app->client.Tables.ScheduleCount, before = nonAccounting();
  Activate(kList);
  CursorTo(heading);
  boxes->Answer("Only one Calculations Schedule allowed", "OK");
  Press("{INSERT}");
  EXPECT_EQ(boxes->Pending(), 0u) << "Insert on the heading was not refused";
  EXPECT_EQ(app->client.Tables.ScheduleCount, schedules);

  KeyEmployees(kEmployees);
  if (HasFatalFailure()) return;
  EXPECT_EQ(nonAccounting(), before + 1) << "not a Non-accounting Figures schedule";
}

INSTANTIATE_TEST_SUITE_P(Years, ReadmeEmployeesSchedule, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& year) {
                           return year.param ? std::string("NextYear") : "DemoYear";
                         });

}  // namespace
}  // namespace apptest

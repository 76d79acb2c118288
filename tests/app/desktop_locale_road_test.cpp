// Roads under the desktop locales users run: a Turkish desktop (whose C library has no
// small letter for "I") and a decimal comma. The toolkit sets the C library's locale
// from the desktop at start-up; here each road sets it as such a desktop would.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <QListWidget>

#include "AppDriver.h"
#include "core/Text.h"
#include "schedules/Transfer.h"
#include "schedules/forms/ExcelImport.h"
#include "support/BankWorkbook.h"
#include "support/ScopedLocale.h"

namespace apptest {
namespace {


class DesktopLocale : public AppRoad {};


// The spreadsheet transfer into a new Journals 98 from a workbook of whole numbers and
// pence, its columns mapped as a user clicks them: under a decimal-comma desktop and a
// Turkish one it posts what it posts under C.UTF-8.
class LocaleTransfer : public AppRoad, public ::testing::WithParamInterface<const char*> {};

TEST_P(LocaleTransfer, TheWorkbookPostsItsAmountsAsTheyStand) {
  testsupport::ScopedLocale desktop(GetParam());
  if (!desktop.ok) GTEST_SKIP() << desktop.why();
  StartProgram();
  OpenClient();
  // Three codes of the demo's code list that take postings.
  const std::vector<int> codes = OpenNamedCodes(app->client, 3);
  ASSERT_EQ(codes.size(), 3u);
  const struct {
    int code;
    const char* amount;
    double posted;
  } rows[] = {{codes[0], "500", 500},    {codes[1], "-20", -20},          {codes[2], "-482", -482},
              {codes[0], "500.25", 500.25}, {codes[1], "12", 12},           {codes[2], "-510.25", -510.25}};
  std::string sheet;
  for (size_t i = 0; i < std::size(rows); ++i)
    sheet += testsupport::BankRow(static_cast<int>(i + 1), rows[i].code, rows[i].amount, "Line " + std::to_string(i + 1));
  {
    std::ofstream out(install.ClientFolder() + "Bank.xlsx", std::ios::binary);
    out << testsupport::BankWorkbook(sheet);
  }

  ASSERT_NO_FATAL_FAILURE(ScriptJournalsFromBankWorkbook());
  boxes->Answer("Copy from which client", "Cancel");  // a new conversion file
  bool mapped = false;
  boxes->Then("", [&mapped](QWidget& window) {
    auto* form = dynamic_cast<schedules::ExcelImport*>(&window);
    ASSERT_NE(form, nullptr) << "not the transfer window";
    ASSERT_NO_FATAL_FAILURE(MapDateCodeDebitNarrative(*form));
    mapped = true;
    form->CmmMain[2]->click();  // "Transfer data"
  });
  Press("{INSERT}");
  Settle(300);
  EXPECT_TRUE(mapped) << "no transfer window";
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);

  const auto& t = app->client.Tables;
  int index = 0, first = 1;
  for (int i = 1; i <= t.ScheduleCount; ++i) {
    const auto& s = t.Schedules[static_cast<size_t>(i)];
    if (s.TypeLetter == 'L' && s.Number == 98) {
      index = i;
      break;
    }
    first += s.EntryCount;
  }
  ASSERT_NE(index, 0) << "no Journals 98";
  std::vector<std::pair<int, double>> posted;
  for (int e = 0; e < t.Schedules[static_cast<size_t>(index)].EntryCount; ++e) {
    const auto& entry = t.Entries[static_cast<size_t>(first + e)];
    if (std::find(codes.begin(), codes.end(), std::abs(entry.Code)) != codes.end())
      posted.push_back({entry.Code, entry.Amount});
  }
  std::vector<std::pair<int, double>> expected;
  for (const auto& r : rows) expected.push_back({r.code, r.posted});
  EXPECT_EQ(posted, expected) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Desktops, LocaleTransfer, ::testing::Values("C.UTF-8", "de_DE.UTF-8", "tr_TR.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           return name.substr(0, name.find('.')) == "C" ? std::string("C") : name.substr(0, 5);
                         });

// The button bar's Insert sends "{Insert}": under tr_TR it inserts a row, as it does
// under C.UTF-8, and never ends the program. On the List of Data Schedules the row is a
// new Journals 98, asked its number and control codes.
TEST_F(DesktopLocale, TheButtonBarsInsertInsertsARowUnderATurkishDesktop) {
  testsupport::ScopedLocale turkish("tr_TR.UTF-8");
  if (!turkish.ok) GTEST_SKIP() << turkish.why();
  StartProgram();
  OpenClient();
  const int slot = schedules::kScheduleListSlot;
  const int row = FindRow(slot, 1, "Year-end journals");
  ASSERT_NE(row, 0);
  CursorTo(row);
  const int before = app->lists.Slot(slot).SlotRowCount;
  boxes->Type("New Data Schedule Number", "98{ENTER}");
  boxes->Type("VAT-column control code", "{ENTER}");
  boxes->Type("Total-column control code", "{ENTER}");
  ClickButton(slot, "Insert");
  Settle(200);
  EXPECT_EQ(boxes->Pending(), 0u) << "the Insert asked nothing";
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
  EXPECT_EQ(app->lists.Slot(slot).SlotRowCount, before + 1);
  const auto& t = app->client.Tables;
  bool made = false;
  for (int i = 1; i <= t.ScheduleCount; ++i)
    made = made || (t.Schedules[static_cast<size_t>(i)].TypeLetter == 'L' && t.Schedules[static_cast<size_t>(i)].Number == 98);
  EXPECT_TRUE(made) << "no Journals 98";
}

}  // namespace
}  // namespace apptest

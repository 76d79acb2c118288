// Figures in the files a bank or a spreadsheet gives, transferred into a new Journals
// schedule: each is posted as meant ("CR" and "DR" as the side they name, a
// quoted "1,250.50", "(125)"), or the file is refused with a message naming its line or
// cell and nothing is transferred: an amount too large for any schedule ("1" and 308
// noughts, twenty 9s), a line whose unquoted "1,250.50" would move its cells, and a
// workbook formula saved without its value. What is posted opens in the entries window.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QListWidget>
#include <QPointer>

#include "AppDriver.h"
#include "core/Text.h"
#include "schedules/Transfer.h"
#include "schedules/forms/ExcelImport.h"
#include "support/BankWorkbook.h"

namespace apptest {
namespace {

class BroughtFigures : public AppRoad {
 protected:
  void SetUp() override {
    AppRoad::SetUp();
    StartProgram();
    OpenClient();
    codes = OpenNamedCodes(app->client, 2);
    ASSERT_EQ(codes.size(), 2u);
  }

  std::string Line(int code, const std::string& amount, const std::string& narrative) {
    return "31/03/2025," + std::to_string(code) + "," + amount + "," + narrative + "\r\n";
  }

  // Journals `number` inserted from the client folder's one CSV file (csv) or Bank.xlsx
  // (its whole used range), the CSV file's date, code, Dr and narrative columns mapped as
  // a user clicks them and "Transfer data" clicked. Each file nets to nothing as meant,
  // so that no control-code question comes. With `refusal`, that box is expected
  // instead; the user then leaves.
  void Transfer(int number, bool csv, const std::string& refusal) {
    boxes->Reset();
    std::filesystem::remove(install.ClientFolder() + "ExcelToTavora");
    Activate(schedules::kScheduleListSlot);
    const int row = FindRow(schedules::kScheduleListSlot, 1, "Year-end journals");
    ASSERT_NE(row, 0);
    CursorTo(row);
    boxes->Type("New Data Schedule Number", std::to_string(number) + "{ENTER}");
    boxes->Type("Choose from the following", "{END}{ENTER}");  // the file's kind, the last offered
    if (csv) {
      boxes->Type("Choose CSV file to be imported", "{ENTER}");
      ScriptMappedTransfer(refusal);
    } else {
      boxes->Type("Choose Excel file", "{ENTER}");
      boxes->Type("Range to transfer", "{ENTER}");
      if (!refusal.empty()) boxes->Answer(refusal, "OK");
    }
    if (!refusal.empty()) boxes->Answer("New Data Schedule Number", "Cancel");  // asked again; the user leaves
    Press("{INSERT}");
    Settle(300);
    EXPECT_EQ(boxes->Pending(), 0u) << "not all the boxes expected came";
    for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
    boxes->Reset();
  }

  // The amounts of Journals `number`'s entries on the two codes; nothing when
  // there is no such schedule.
  std::vector<double> Posted(int number) {
    std::vector<double> amounts;
    for (const auto& entry : JournalEntries(app->client, number))
      if (std::find(codes.begin(), codes.end(), std::abs(entry.Code)) != codes.end()) amounts.push_back(entry.Amount);
    return amounts;
  }

  // A schedule file of Journals `number` in the client folder.
  bool ScheduleFileWritten(int number) {
    const std::string suffix = "L" + std::to_string(number);
    for (const auto& entry : std::filesystem::directory_iterator(install.ClientFolder())) {
      const std::string name = entry.path().filename().string();
      if (name.size() == 7 && name.ends_with(suffix)) return true;
    }
    return false;
  }

  std::vector<int> codes;
};

TEST_F(BroughtFigures, EachFigureIsPostedAsMeantOrTheFileRefusedNamingItsLineOrCell) {
  const std::string huge = "1" + std::string(308, '0');
  const std::string nines(20, '9');
  const int a = codes[0], b = codes[1];
  const struct {
    const char* what;
    std::string csv;                    // empty: the workbook below
    std::string refusal;                // empty: posted
    std::vector<double> posted;
  } cases[] = {
      {"1 and 308 noughts", Line(a, "5", "Fee") + Line(b, huge, "Rent"),
       "Line 2 of the CSV file holds \"" + huge + "\" for Total (Dr): entry is out of range", {}},
      {"twenty 9s", Line(a, nines, "Rent") + Line(b, "5", "Fee"),
       "Line 1 of the CSV file holds \"" + nines + "\" for Total (Dr): entry is out of range", {}},
      {"an unquoted 1,250.50", Line(a, "5", "Fee") + Line(a, "1,250.50", "Rent May") + Line(b, "-6", "Back"),
       "Line 2 of the CSV file holds 5 cells where the file's other lines hold 4", {}},
      {"a formula without its value", "", "the cell C2 holds a formula saved without its value", {}},
      // Journals take credits negative.
      {"CR and DR", Line(a, "1250.50 CR", "Refund") + Line(b, "1250.50 DR", "Rent"), "", {-1250.5, 1250.5}},
      {"a quoted 1,250.50 and (1,250.50)", Line(a, "\"1,250.50\"", "Rent") + Line(b, "\"(1,250.50)\"", "Refund"),
       "", {1250.5, -1250.5}},
  };
  int number = 90;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++number;
    std::filesystem::remove(install.ClientFolder() + "bank.csv");
    std::filesystem::remove(install.ClientFolder() + "Bank.xlsx");
    if (!c.csv.empty()) {
      std::ofstream(install.ClientFolder() + "bank.csv", std::ios::binary) << c.csv;
    } else {
      // C2 holds a formula as a program that leaves values to the spreadsheet saves it.
      std::ofstream(install.ClientFolder() + "Bank.xlsx", std::ios::binary) << testsupport::BankWorkbook(
          testsupport::BankRow(1, a, "100", "Rent") +
          "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>31/03/2025</t></is></c><c r=\"B2\"><v>" +
          std::to_string(b) + "</v></c><c r=\"C2\"><f>-C1</f></c><c r=\"D2\" t=\"inlineStr\"><is><t>Back</t>"
          "</is></c></row>");
    }
    ASSERT_NO_FATAL_FAILURE(Transfer(number, !c.csv.empty(), c.refusal));
    EXPECT_EQ(Posted(number), c.posted);
    if (c.refusal.empty()) {
      EXPECT_TRUE(IsOpen(schedules::kScheduleEditorSlot)) << "the entries did not open";
      Press("{ESC}");  // back to the List of Data Schedules
    } else {
      EXPECT_FALSE(ScheduleFileWritten(number)) << "a schedule file was written";
    }
  }
}

}  // namespace
}  // namespace apptest

// Amounts in the files a user brings to the transfer into a new Journals 98: a CSV file
// and a workbook whose amounts are written with thousands commas or brackets post the
// figures meant; an amount written another way ("1.250,50", "9,99") refuses the file,
// naming its line or cell and what stands there, and nothing is transferred.

#include <algorithm>
#include <fstream>
#include <memory>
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

class BroughtAmounts : public AppRoad {
 protected:
  void SetUp() override {
    AppRoad::SetUp();
    StartProgram();
    OpenClient();
    codes = OpenNamedCodes(app->client, 2);
    ASSERT_EQ(codes.size(), 2u);
  }

  // Journals 98 inserted from the client folder's one CSV file (csv) or Bank.xlsx, its
  // columns mapped as a user clicks them (date, code, Dr, narrative) and "Transfer data"
  // clicked. With `refusal`, that box is expected, and the user then leaves the window.
  void Transfer(bool csv, const std::string& refusal = {}) {
    if (csv) {
      const int row = FindRow(schedules::kScheduleListSlot, 1, "Year-end journals");
      ASSERT_NE(row, 0);
      CursorTo(row);
      boxes->Type("New Data Schedule Number", "98{ENTER}");
      boxes->Type("Choose from the following", "{END}{ENTER}");  // CSV file
      boxes->Type("Choose CSV file to be imported", "{ENTER}");
    } else {
      ASSERT_NO_FATAL_FAILURE(ScriptJournalsFromBankWorkbook());
    }
    const std::shared_ptr<bool> mapped = ScriptMappedTransfer(refusal);
    if (!refusal.empty()) boxes->Answer("New Data Schedule Number", "Cancel");  // asked again; the user leaves
    Press("{INSERT}");
    Settle(300);
    EXPECT_TRUE(*mapped) << "no transfer window";
    EXPECT_EQ(boxes->Pending(), 0u) << "not all the boxes expected came";
    for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
    boxes->Reset();
  }

  // The amounts of Journals 98's entries on the two codes; nothing when there is no
  // such schedule.
  std::vector<double> Posted() {
    std::vector<double> amounts;
    for (const auto& entry : JournalEntries(app->client, 98))
      if (std::find(codes.begin(), codes.end(), std::abs(entry.Code)) != codes.end()) amounts.push_back(entry.Amount);
    return amounts;
  }

  void WriteCsv(const std::string& amount1, const std::string& amount2) {
    std::ofstream(install.ClientFolder() + "bank.csv", std::ios::binary)
        << "31/03/2025," << codes[0] << "," << amount1 << ",Rent\r\n"
        << "31/03/2025," << codes[1] << "," << amount2 << ",Rent back\r\n";
  }

  // A text cell in column C, as a workbook holds a figure typed with its separators.
  std::string TextAmountRow(int r, int code, const std::string& amount) {
    const std::string n = std::to_string(r);
    return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>31/03/2025</t></is></c><c r=\"B" + n +
           "\"><v>" + std::to_string(code) + "</v></c><c r=\"C" + n + "\" t=\"inlineStr\"><is><t>" + amount +
           "</t></is></c><c r=\"D" + n + "\" t=\"inlineStr\"><is><t>Rent</t></is></c></row>";
  }
  void WriteWorkbook(const std::string& amount1, const std::string& amount2) {
    std::ofstream(install.ClientFolder() + "Bank.xlsx", std::ios::binary)
        << testsupport::BankWorkbook(TextAmountRow(1, codes[0], amount1) + TextAmountRow(2, codes[1], amount2));
  }

  std::vector<int> codes;
};

// Each file nets to nothing read as meant, and also as the figures its leading digits
// make ("1.250,50" as 1.25), so that no control-code question comes either way and a
// misreading shows as what was posted.
TEST_F(BroughtAmounts, ACsvFilePostsUkFiguresAsMeantAndRefusesOthersNamingTheLine) {
  WriteCsv("-1.25", "\"1.250,50\"");
  ASSERT_NO_FATAL_FAILURE(Transfer(true, "Line 2 of the CSV file holds \"1.250,50\" for Total (Dr)"));
  EXPECT_TRUE(Posted().empty()) << "transferred all the same";

  WriteCsv("\"1,250.50\"", "\"-1,250.50\"");
  ASSERT_NO_FATAL_FAILURE(Transfer(true));
  EXPECT_EQ(Posted(), (std::vector<double>{1250.5, -1250.5}));
}

TEST_F(BroughtAmounts, AWorkbookTextCellPostsItsFigureAsMeantOrIsRefusedNamingTheCell) {
  WriteWorkbook("9,99", "-9");
  ASSERT_NO_FATAL_FAILURE(Transfer(false, "The cell C1 holds \"9,99\" for Total (Dr)"));
  EXPECT_TRUE(Posted().empty()) << "transferred all the same";

  WriteWorkbook("1,250", "-1,250");
  ASSERT_NO_FATAL_FAILURE(Transfer(false));
  EXPECT_EQ(Posted(), (std::vector<double>{1250, -1250}));
}

}  // namespace
}  // namespace apptest

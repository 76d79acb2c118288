// Texts brought in from a workbook by the spreadsheet transfer: a narrative holding a
// character the single-byte text cannot hold as itself ("Ł", or "œ", whose byte is the
// currency sign on the page) refuses the workbook with a message naming the cell and
// the character; nothing is transferred, so no narrative is held with "?" or prints a
// currency sign in the letter's place.

#include <fstream>
#include <vector>

#include <QListWidget>

#include "AppDriver.h"
#include "core/Encoding.h"
#include "core/Text.h"
#include "schedules/Transfer.h"
#include "schedules/forms/ExcelImport.h"
#include "support/BankWorkbook.h"

namespace apptest {
namespace {


class TransferredTexts : public AppRoad {
 protected:
  // Inserts Journals 98 from the client folder's Bank.xlsx, its whole used range; the
  // workbook is refused with a message showing `told`.
  void TransferRefusedWorkbook(const std::string& told) {
    ASSERT_NO_FATAL_FAILURE(ScriptJournalsFromBankWorkbook());
    boxes->Answer(told, "OK");
    boxes->Answer("New Data Schedule Number", "Cancel");  // asked again; the user leaves
    Press("{INSERT}");
    Settle(300);
  }

  // The narratives of Journals 98's entries; empty when there is no such schedule.
  std::vector<std::string> Journals98() {
    const auto& t = app->client.Tables;
    int first = 1;
    for (int i = 1; i <= t.ScheduleCount; ++i) {
      const auto& s = t.Schedules[static_cast<size_t>(i)];
      if (s.TypeLetter == 'L' && s.Number == 98) {
        std::vector<std::string> narratives;
        for (int e = 0; e < s.EntryCount; ++e)
          narratives.push_back(core::Trim(t.Entries[static_cast<size_t>(first + e)].Narrative));
        return narratives;
      }
      first += s.EntryCount;
    }
    return {};
  }
};

TEST_F(TransferredTexts, ANarrativeTheTextCannotHoldRefusesTheWorkbookNamingTheCell) {
  StartProgram();
  OpenClient();
  int code = 0;
  const auto& list = app->client.CodeList;
  for (int c = 100; c < static_cast<int>(list.size()) && code == 0; ++c)
    if (!core::Trim(list[static_cast<size_t>(c)].name).empty() && list[static_cast<size_t>(c)].lockType == ' ')
      code = c;
  ASSERT_NE(code, 0);
  const struct {
    const char* narrative;  // UTF-8, in the cell D2
    const char* told;       // Windows-1252
  } cases[] = {
      {"Cl\u0153ur Ltd", "character 3 of the cell D2 is the letter \"\x9C\""},
      {"\u0141\u00f3d\u017a office", "character 1 of the cell D2 is the character U+0141"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.narrative);
    boxes->Reset();
    {
      std::ofstream out(install.ClientFolder() + "Bank.xlsx", std::ios::binary);
      out << testsupport::BankWorkbook(testsupport::BankRow(1, code, "100", "Rent") +
                                       testsupport::BankRow(2, code, "-100", c.narrative));
    }
    TransferRefusedWorkbook(c.told);
    EXPECT_EQ(boxes->Pending(), 0u) << "the workbook was not refused naming the cell";
    for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
    for (const std::string& narrative : Journals98()) {
      EXPECT_EQ(narrative.find('?'), std::string::npos) << narrative;
      EXPECT_EQ(narrative.find('\x9C'), std::string::npos) << narrative;
    }
  }
}

}  // namespace
}  // namespace apptest

// Texts brought in by the spreadsheet transfer. From a workbook, a narrative holding a
// character the single-byte text cannot hold as itself ("Ł", or "œ", whose byte is the
// currency sign on the page) refuses the workbook with a message naming the cell and
// the character; nothing is transferred, so no narrative is held with "?" or prints a
// currency sign in the letter's place. From a CSV file, a narrative is posted as keyed
// whether the file is UTF-8 (with or without the byte order mark), UTF-16 (as
// spreadsheets save "Unicode text", or with commas, in either byte order) or
// Windows-1252, and bytes that are no UTF-8 in a UTF-8 file (one Windows-1252 byte among
// UTF-8 letters too) refuse it, naming the line and the character.

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <fstream>
#include <utility>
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

  // The narratives of Journals `number`'s entries; empty when there is no such schedule.
  std::vector<std::string> Journals98(int number = 98) {
    std::vector<std::string> narratives;
    for (const auto& entry : JournalEntries(app->client, number)) narratives.push_back(core::Trim(entry.Narrative));
    return narratives;
  }
};

TEST_F(TransferredTexts, ANarrativeTheTextCannotHoldRefusesTheWorkbookNamingTheCell) {
  StartProgram();
  OpenClient();
  const std::vector<int> codes = OpenNamedCodes(app->client, 1);
  ASSERT_EQ(codes.size(), 1u);
  const int code = codes[0];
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

// A code of the demo's code list that takes postings.
int PostableCode(const App& app) {
  const std::vector<int> codes = OpenNamedCodes(app.client, 1);
  return codes.empty() ? 0 : codes[0];
}

// Text whose characters are all in Latin-1 (U+0000 to U+00FF), each as the two bytes
// of its UTF-16 unit.
std::string Utf16(std::string_view latin1, bool bigEndian) {
  std::string bytes;
  for (const char c : latin1) {
    if (bigEndian) bytes += '\0';
    bytes += c;
    if (!bigEndian) bytes += '\0';
  }
  return bytes;
}

// A CSV file in the client folder transferred into a new Journals `number`: the date,
// code, amount and narrative columns mapped as a user clicks them, then "Transfer data".
// `refused`, when not empty, is the message the file is refused with instead (the number
// is then asked again, and the user leaves).
TEST_F(TransferredTexts, ACsvNarrativeIsPostedAsKeyedInEitherEncodingOrTheFileRefused) {
  StartProgram();
  OpenClient();
  const int code = PostableCode(*app);
  ASSERT_NE(code, 0);
  const std::string keyed = "Caf\xE9 M\xFC" "ller \x80" "5 fee";  // Windows-1252
  const std::string rent = "31/03/2025," + std::to_string(code) + ",-5.00,Rent\r\n";
  const std::string fee = "31/03/2025," + std::to_string(code) + ",5.00,";
  const std::string codeText = std::to_string(code);
  const struct {
    const char* kind;
    std::string bytes;
    std::string refused;
  } cases[] = {
      {"UTF-8 without the mark", fee + "Caf\xC3\xA9 M\xC3\xBCller \xE2\x82\xAC" "5 fee\r\n" + rent, ""},
      {"UTF-8 with the mark", "\xEF\xBB\xBF" + fee + "Caf\xC3\xA9 M\xC3\xBCller \xE2\x82\xAC" "5 fee\r\n" + rent, ""},
      {"Windows-1252", fee + keyed + "\r\n" + rent, ""},
      // "," written in two bytes: read as a separator, the amount would move a column.
      {"UTF-8 with an overlong comma", "\xEF\xBB\xBF" + rent + "31/03/2025," + codeText + ",5\xC0\xAC" "00,Fee\r\n",
       "Character " + std::to_string(14 + codeText.size()) + " of line 2 of the CSV file is the byte C0, which is not UTF-8"},
      // "é" saved as Windows-1252 among UTF-8 letters: read as Windows-1252, the whole
      // narrative would be "CafÃ© MÃ¼ller".
      {"UTF-8 without the mark, one Windows-1252 byte", rent + fee + "Caf\xE9 M\xC3\xBCller \xE2\x82\xAC" "5 fee\r\n",
       "Character " + std::to_string(21 + codeText.size()) +
           " of line 2 of the CSV file is the byte E9, which is not UTF-8 (the file holds UTF-8 on line 2"},
      // As a spreadsheet saves "Unicode text": the mark FF FE, Tabs, little-endian.
      {"UTF-16 Unicode text",
       "\xFF\xFE" + Utf16("31/03/2025\t" + codeText + "\t5.00\tCaf\xE9 M\xFCller ", false) + std::string("\xAC\x20", 2) +
           Utf16("5 fee\r\n31/03/2025\t" + codeText + "\t-5.00\tRent\r\n", false),
       ""},
      {"UTF-16 big-endian without the mark, commas",
       Utf16(rent + fee + "Caf\xE9 M\xFCller ", true) + std::string("\x20\xAC", 2) + Utf16("5 fee\r\n", true), ""},
      // "Ł" (U+0141) in the narrative of line 2.
      {"UTF-16 holding a letter the text cannot hold",
       Utf16(rent + fee, false) + std::string("\x41\x01", 2) + Utf16("ODZ\r\n", false),
       "Character " + std::to_string(18 + codeText.size()) +
           " of line 2 of the CSV file is the character U+0141, which text cannot hold as itself"},
  };
  int number = 90;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ++number;
    boxes->Reset();
    std::filesystem::remove(install.ClientFolder() + "bank.csv");
    std::filesystem::remove(install.ClientFolder() + "ExcelToTavora");
    std::ofstream(install.ClientFolder() + "bank.csv", std::ios::binary) << c.bytes;
    Activate(schedules::kScheduleListSlot);
    const int row = FindRow(schedules::kScheduleListSlot, 1, "Year-end journals");
    ASSERT_NE(row, 0);
    CursorTo(row);
    boxes->Type("New Data Schedule Number", std::to_string(number) + "{ENTER}");
    boxes->Type("Choose from the following", "{END}{ENTER}");  // "CSV file"
    boxes->Type("Choose CSV file to be imported", "{ENTER}");
    bool mapped = false;
    if (!c.refused.empty()) {
      boxes->Answer(c.refused, "OK");
      boxes->Answer("New Data Schedule Number", "Cancel");
    } else {
      boxes->Answer("Copy from which client", "Cancel");  // a new conversion file
      boxes->Always("Save conversion file", "No");
      boxes->Then("Firstly highlight a Mapping entry", [&mapped](QWidget& window) {
        auto* form = dynamic_cast<schedules::ExcelImport*>(&window);
        ASSERT_NE(form, nullptr) << "not the transfer window";
        ASSERT_NO_FATAL_FAILURE(MapDateCodeDebitNarrative(*form));
        mapped = true;
        form->CmmMain[2]->click();  // "Transfer data"
      });
    }
    Press("{INSERT}");
    Settle(300);
    boxes->ClearStanding();
    EXPECT_EQ(boxes->Pending(), 0u) << (!c.refused.empty() ? "the file was not refused naming the line" : "no transfer");
    for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
    if (!c.refused.empty()) {
      EXPECT_EQ(Journals98(number), std::vector<std::string>{}) << "something was transferred";
      // The schedules are there to work on as before.
      ASSERT_NO_FATAL_FAILURE(OpenScheduleEntries("Year-end journals"));
      CloseWindow(schedules::kScheduleEditorSlot);
      continue;
    }
    EXPECT_TRUE(mapped) << "no transfer window";
    const std::vector<std::string> narratives = Journals98(number);
    EXPECT_NE(std::find(narratives.begin(), narratives.end(), keyed), narratives.end())
        << "not posted as keyed: " << ::testing::PrintToString(narratives);
    // The new schedule's entries open, the narrative shown as keyed.
    ASSERT_TRUE(IsOpen(schedules::kScheduleEditorSlot)) << "the new schedule's entries are not shown";
    bool shown = false;
    for (int col = 1; col <= 8 && !shown; ++col) shown = FindRow(schedules::kScheduleEditorSlot, col, keyed) != 0;
    EXPECT_TRUE(shown) << "the entries window does not show the narrative as keyed";
    // Leave the schedule editor the transfer opened.
    CloseWindow(schedules::kScheduleEditorSlot);
  }
}

}  // namespace
}  // namespace apptest

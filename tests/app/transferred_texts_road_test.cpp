// Texts brought in from a workbook by the spreadsheet transfer: a narrative holding a
// character the single-byte text cannot hold as itself ("Ł", or "œ", whose byte is the
// currency sign on the page) refuses the workbook with a message naming the cell and
// the character; nothing is transferred, so no narrative is held with "?" or prints a
// currency sign in the letter's place.

#include <zip.h>

#include <fstream>
#include <vector>

#include <QListWidget>

#include "AppDriver.h"
#include "core/Encoding.h"
#include "core/Text.h"
#include "schedules/Transfer.h"
#include "schedules/forms/ExcelImport.h"

namespace apptest {
namespace {

// A workbook of one sheet named "Bank", its rows given as <row> elements, packed with
// libzip.
std::string BankWorkbook(const std::string& rows) {
  const std::string ns = " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
                         " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"xl/workbook.xml",
       "<?xml version=\"1.0\"?><workbook" + ns + "><sheets><sheet name=\"Bank\" sheetId=\"1\" r:id=\"rId1\"/>"
       "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml",
       "<?xml version=\"1.0\"?><worksheet" + ns + "><sheetData>" + rows + "</sheetData></worksheet>"}};
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  zip_source_keep(buffer);
  for (const auto& [name, data] : parts)
    zip_file_add(zip, name.c_str(), zip_source_buffer(zip, data.data(), data.size(), 0), ZIP_FL_ENC_UTF_8);
  zip_close(zip);
  zip_source_open(buffer);
  zip_source_seek(buffer, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(buffer);
  zip_source_seek(buffer, 0, SEEK_SET);
  std::string bytes(static_cast<size_t>(size), '\0');
  zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

// Row r: a date, account code `code`, an amount and a narrative (UTF-8).
std::string Row(int r, int code, const char* amount, const std::string& narrative) {
  const std::string n = std::to_string(r);
  return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>31/03/2025</t></is></c><c r=\"B" + n +
         "\"><v>" + std::to_string(code) + "</v></c><c r=\"C" + n + "\"><v>" + amount + "</v></c><c r=\"D" + n +
         "\" t=\"inlineStr\"><is><t>" + narrative + "</t></is></c></row>";
}

class TransferredTexts : public AppRoad {
 protected:
  // Inserts Journals 98 from the client folder's Bank.xlsx, its whole used range; the
  // workbook is refused with a message showing `told`.
  void TransferRefusedWorkbook(const std::string& told) {
    const int row = FindRow(schedules::kScheduleListSlot, 1, "Year-end journals");
    ASSERT_NE(row, 0);
    CursorTo(row);
    boxes->Type("New Data Schedule Number", "98{ENTER}");
    boxes->Type("Choose from the following", "{DOWN}{ENTER}");  // "Highlighted area from Excel"
    boxes->Type("Choose Excel file", "{ENTER}");
    boxes->Type("Range to transfer", "{ENTER}");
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
      out << BankWorkbook(Row(1, code, "100", "Rent") + Row(2, code, "-100", c.narrative));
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

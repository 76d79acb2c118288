#pragma once
// Workbooks packed in the tests from hand-written XML parts with libzip: the parts as
// stored entries, and a one-sheet workbook named "Bank" of the rows given.

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Packs (name, data) parts as zip entries; any range of such pairs.
template <typename Parts>
std::string PackedZip(const Parts& parts) {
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

// A workbook of one sheet named "Bank", its rows given as <row> elements.
inline std::string BankWorkbook(const std::string& rows) {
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
  return PackedZip(parts);
}

// Row r of a bank sheet: a date, account code `code`, an amount and a narrative (UTF-8).
inline std::string BankRow(int r, int code, const std::string& amount, const std::string& narrative) {
  const std::string n = std::to_string(r);
  return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>31/03/2025</t></is></c><c r=\"B" + n +
         "\"><v>" + std::to_string(code) + "</v></c><c r=\"C" + n + "\"><v>" + amount + "</v></c><c r=\"D" + n +
         "\" t=\"inlineStr\"><is><t>" + narrative + "</t></is></c></row>";
}

}  // namespace testsupport

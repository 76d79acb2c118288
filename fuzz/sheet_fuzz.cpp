// Any bytes as a workbook a user brings to the transfer, in two ways: the bytes as the
// file itself, and (far more often past the zip container) split at NUL bytes into the
// worksheet, shared strings, styles and workbook parts of a workbook packed around
// them. The reader either refuses the workbook with the program's error or gives, for
// each sheet's used range, rows and cells of the range's shape whose texts never hold a
// line break or the row store's "|".

#include <zip.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "platform/Sheet.h"
#include "support/BankWorkbook.h"

namespace {

using platform::sheet::CellRange;
using platform::sheet::Workbook;

const char kNs[] = " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
                   " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

std::string Rels() {
  std::string rels =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  const std::array<std::pair<const char*, const char*>, 3> targets = {
      {{"worksheet", "worksheets/sheet1.xml"}, {"sharedStrings", "sharedStrings.xml"}, {"styles", "styles.xml"}}};
  int id = 0;
  for (const auto& [type, target] : targets)
    rels += "<Relationship Id=\"rId" + std::to_string(++id) +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type + "\" Target=\"" +
            target + "\"/>";
  return rels + "</Relationships>";
}

void ReadEverySheet(const std::string& bytes) {
  try {
    const Workbook book = Workbook::Parse(bytes, "fuzz.xlsx");
    for (const std::string& name : book.SheetNames()) {
      const CellRange used = book.UsedRange(name);
      if (used.Rows() == 0) continue;
      // Within what a transfer reads; a larger range is refused by the reader itself.
      if (static_cast<long long>(used.Rows()) * used.Columns() > 100000) continue;
      const auto rows = book.CellTexts(used);
      if (rows.size() != static_cast<size_t>(used.Rows())) std::abort();
      for (const auto& row : rows) {
        if (row.size() != static_cast<size_t>(used.Columns())) std::abort();
        for (const std::string& cell : row)
          if (cell.find_first_of("|\r\n") != std::string::npos) std::abort();
      }
    }
  } catch (const core::AppError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadEverySheet(bytes);

  std::vector<std::string> pieces(1);
  for (const char c : bytes) {
    if (c == '\0' && pieces.size() < 4)
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  pieces.resize(4);
  if (pieces[3].empty())
    pieces[3] = std::string("<?xml version=\"1.0\"?><workbook") + kNs +
                "><sheets><sheet name=\"Bank\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  const std::vector<std::pair<std::string, std::string>> parts = {{"xl/workbook.xml", pieces[3]},
                                                                  {"xl/_rels/workbook.xml.rels", Rels()},
                                                                  {"xl/worksheets/sheet1.xml", pieces[0]},
                                                                  {"xl/sharedStrings.xml", pieces[1]},
                                                                  {"xl/styles.xml", pieces[2]}};
  ReadEverySheet(testsupport::PackedZip(parts));
  return 0;
}

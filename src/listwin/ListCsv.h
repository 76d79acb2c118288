#pragma once
// `ListCsvFile`: the current list window as comma-separated text, one line per data row
// from the window's first row to its last, CR LF line ends, no heading line. The bytes
// are the system's single-byte text as the screens answer it (a pound sign is A3).
// A cell is transformed in this order: a rule "-" becomes empty; in slots 1 and 5 a
// column-1 date ddmmyy or dmmyy gets its slashes; "TicK" becomes "Y"; a cell holding a
// double quote, a comma, a carriage return or a line feed is quoted, with its double
// quotes doubled and its line breaks kept inside the quotes.

#include <string>

#include "core/FileOps.h"
#include "listwin/Contract.h"

namespace listwin {

// The text of one cell as the file holds it.
std::string CsvCell(std::string text, int slot, int col);

// The file's bytes for the window in WinSlot. In the trial-balance slot 2 showing
// figures with non-accounting codes excluded, the window's last three rows (its totals)
// are left out. CurRow is restored.
std::string ListCsvText(ListContext& ctx);

// `SaveListCsv`: writes the file at fullPath beside the old one and renames it over,
// then shows "CSV file saved" with the path. Throws core::AppError when the file cannot
// be written; the old file is then left as it was and nothing is shown.
void SaveListCsv(ListContext& ctx, const std::string& fullPath);
void SaveListCsv(ListContext& ctx, const std::string& fullPath, core::FileOps& ops);

}  // namespace listwin

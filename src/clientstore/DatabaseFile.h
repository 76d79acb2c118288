#pragma once
// The year's Database file ("yymmdd" + "D"): numbered titles and texts used by the
// accounts. Each kept entry is five text lines: its number, its title, the number
// twice more, and its text, in which a line break is the character with code 1.

#include <string>
#include <string_view>
#include <vector>

namespace clientstore {

struct DatabaseRow {
  std::string Title;
  std::string Text;  // a line break inside the entry is the character with code 1
  bool operator==(const DatabaseRow&) const = default;
};

// The client Database as the row store holds it: row n = entry n, rows 1 ..
// DatabaseRowCount present (rows between entries empty); element 0 is not used.
struct ClientDatabase {
  std::vector<DatabaseRow> Rows = std::vector<DatabaseRow>(1);
  int DatabaseRowCount = 0;
  bool operator==(const ClientDatabase&) const = default;
};

// Entries 1 .. rowLimit - 1 are kept (rowLimit is DatabaseRowLimit, 200); others are
// skipped. DatabaseRowCount is the highest entry kept, so no entry is lost when the
// file is not in ascending order. Throws AppError 53 when the file is missing and
// kErrDamagedFile when it ends inside an entry or is larger than kDatabaseFileLimit.
ClientDatabase ReadDatabaseFile(const std::string& path, int rowLimit);
ClientDatabase ParseDatabaseFile(std::string_view bytes, const std::string& name, int rowLimit);

// Writes entries in ascending number, leaving out those whose title and text are both
// empty. A line break in a title or text (which would split the entry's lines) is
// stored as the character with code 1. An entry numbered rowLimit or above, which the
// reader would drop at the next opening, is refused (kErrDamagedFile) rather than
// written and lost; the old file stays as it was.
void WriteDatabaseFile(const std::string& path, const ClientDatabase& database, int rowLimit);
std::string DatabaseFileBytes(const ClientDatabase& database, int rowLimit);

}  // namespace clientstore

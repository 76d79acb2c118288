/*
 * Converts the Database between its five-line text entries and rows indexed by entry number.
 * Reading goes from ReadDatabaseFile to ParseDatabaseFile, which places entries by their number
 * rather than by their position in the file. Writing goes through DatabaseFileBytes, which builds
 * the complete contents before WriteDatabaseFile touches the disk.
 */
#include "clientstore/DatabaseFile.h"

#include <algorithm>
#include <cmath>

#include "clientstore/TextNumbers.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/TextFile.h"

namespace clientstore {
namespace {

// A CR LF pair becomes one character with code 1, because its CR is skipped; a lone CR or LF
// becomes one as well. Thus "a", CR, LF, "b" comes out three characters long.
std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += (c == '\r' || c == '\n') ? '\x01' : c;
  }
  return out;
}

// The number of lines up to the last one that is not blank: blank lines at the end
// of the file are no entry.
size_t LinesInUse(std::string_view bytes) {
  size_t last = bytes.find_last_not_of(" \r\n");
  if (last == std::string_view::npos) return 0;
  return core::CountLines(bytes.substr(0, bytes.find_first_of("\r\n", last)));
}

}  // namespace

ClientDatabase ParseDatabaseFile(std::string_view bytes, const std::string& name, int rowLimit) {
  core::TextFileReader in(bytes);
  ClientDatabase db;
  std::vector<DatabaseRow> rows(static_cast<size_t>(std::max(rowLimit, 1)));
  int highest = 0;
  const size_t inUse = LinesInUse(bytes);
  while (in.LineCount() - in.LinesLeft() < inUse) {
    auto number = in.Number();
    auto title = in.Line();
    auto again = in.Line();
    auto again2 = in.Line();
    auto text = in.Line();
    if (!text)
      throw core::AppError(core::kErrDamagedFile,
                           "Damaged file " + name + ": it ends inside entry" + core::NumberText(*number));
    double n = std::floor(*number);
    // Tested while still a double, so a huge number is skipped before the conversion to int could
    // overflow. With a limit of 200, 199.5 is floored to 199 and kept, and 200 is passed over.
    if (n < 1 || n >= rowLimit) continue;
    int row = static_cast<int>(n);
    // When a number occurs twice, the later entry replaces the earlier one.
    rows[row] = DatabaseRow{std::move(*title), std::move(*text)};
    if (row > highest) highest = row;
  }
  rows.resize(static_cast<size_t>(highest) + 1);
  db.Rows = std::move(rows);
  db.DatabaseRowCount = highest;
  return db;
}

ClientDatabase ReadDatabaseFile(const std::string& path, int rowLimit) {
  return ParseDatabaseFile(core::ReadWholeFile(path, core::kDatabaseFileLimit), path, rowLimit);
}

std::string DatabaseFileBytes(const ClientDatabase& db, int rowLimit) {
  core::TextFileWriter out;
  int last = std::min<int>(db.DatabaseRowCount, static_cast<int>(db.Rows.size()) - 1);
  for (int n = 1; n <= last; ++n) {
    const DatabaseRow& row = db.Rows[n];
    // Skipped before the limit is tested, so empty rows beyond the limit do not stop the write.
    // The gap in the numbers is harmless, as the reader goes by the number.
    if (row.Title.empty() && row.Text.empty()) continue;
    if (n >= rowLimit)
      throw core::AppError(core::kErrDamagedFile, "Database entry" + core::NumberText(static_cast<long long>(n)) +
                                                      " is beyond the last entry" +
                                                      core::NumberText(static_cast<long long>(rowLimit - 1)));
    std::string number = PrintedNumber(static_cast<long long>(n));
    out.Line(number);
    out.Line(OneLine(row.Title));
    out.Line(number);
    out.Line(number);
    out.Line(OneLine(row.Text));
  }
  return out.Bytes();
}

void WriteDatabaseFile(const std::string& path, const ClientDatabase& database, int rowLimit) {
  core::WriteFileAtomically(path, DatabaseFileBytes(database, rowLimit));
}

}  // namespace clientstore

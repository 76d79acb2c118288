/*
 * Turns the parsed UK-GAAP schemas into tables in memory, then writes them in one transaction into
 * a copy of the tag database. kElementSets decides which schema feeds which table, and
 * UkGaapTagTables makes the rows without touching a file. WriteUkGaapTagTablesBeside calls it
 * first, so a missing schema throws before a working copy exists; after that it clears, copies,
 * opens and fills the copy. An SQLite error leaves through Fail, and the catch block there closes
 * and removes the copy before the exception goes on.
 */
#include "taxtree/import/TagTables.h"

#include <sqlite3.h>
#include <unistd.h>

#include <unordered_map>

#include "core/Ascii.h"
#include "core/Error.h"
#include "core/HeldFolders.h"
#include "platform/Database.h"
#include "taxtree/import/WorkingCopy.h"

namespace taxtree::import {
namespace {

struct ElementSetSource {
  const char* table;
  const char* schemaStem;  // nullptr: no schema of the release feeds the set
  const char* groupTable;  // the set's tuple tables, nullptr for none
  const char* memberTable;
};

// The order here is the order of the sets in the result and of the group ids: the tuples of
// uk-gaap are numbered before those of uk-direp.
constexpr ElementSetSource kElementSets[] = {
    {"MinTaggingGAAP", "uk-gaap", "groupgaap", "Tuplegaap"},
    {"MinTaggingBUS", "uk-bus", nullptr, nullptr},
    {"MinTaggingDIR", "uk-direp", "groupdir", "Tupledir"},
    {"MinTaggingAu", "uk-aurep", nullptr, nullptr},
    {"MinTaggingDPL", nullptr, nullptr, nullptr},
};

// "xbrli:monetaryItemType" -> "Monetary", "uk-types:fixedItemType" -> "Fixed"; the
// importer's own words for the kinds it names ("Domain") stay as they are.
std::string SetType(const std::string& type) {
  // Without a colon rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  std::string local = type.substr(type.rfind(':') + 1);
  constexpr std::string_view kItemType = "ItemType";
  // The strict comparison keeps a type named just "ItemType" from shrinking to nothing.
  if (local.size() > kItemType.size() && local.ends_with(kItemType)) local.resize(local.size() - kItemType.size());
  if (!local.empty()) local[0] = core::AsciiUpper(local[0]);
  return local;
}

const Schema& SchemaOf(const std::map<std::string, Schema>& schemas, const std::string& stem) {
  const std::string name = stem + "-" + kUkGaapDate + ".xsd";
  const auto found = schemas.find(name);
  if (found == schemas.end())
    throw core::AppError(core::kErrFileNotFound, "the UK-GAAP release has no " + name);
  return found->second;
}

// The message is taken from the open handle, so this must be called before db is closed. A null db
// means SQLite could not allocate even the handle.
[[noreturn]] void Fail(sqlite3* db, const std::string& path, const std::string& what) {
  const std::string message =
      db != nullptr ? platform::WhyDatabaseFailed(db, sqlite3_errcode(db), path) : "out of memory";
  throw core::AppError(core::kErrDeviceIo, path + ": " + message + " (" + what + ")");
}

void Exec(sqlite3* db, const std::string& path, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db, path, sql);
}

void WriteTable(sqlite3* db, const std::string& path, const TagTable& table) {
  const std::string quoted = "[" + table.name + "]";
  // Column entries carry name and type and go into CREATE as they stand, while INSERT names no
  // columns: a row must hold its texts in column order.
  std::string create = "CREATE TABLE " + quoted + " (";
  std::string insert = "INSERT INTO " + quoted + " VALUES (";
  for (size_t i = 0; i < table.columns.size(); ++i) {
    create += (i ? ", " : "") + table.columns[i];
    insert += i ? ", ?" : "?";
  }
  // Dropping a table drops its indexes too, which frees the index names made again below.
  Exec(db, path, "DROP TABLE IF EXISTS " + quoted);
  Exec(db, path, create + ")");
  for (const std::string& column : table.indexed)
    Exec(db, path, "CREATE INDEX [" + table.name + "-" + column + "] ON " + quoted + " ([" + column + "])");
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &stmt, nullptr) != SQLITE_OK) Fail(db, path, insert);
  for (const std::vector<std::string>& row : table.rows) {
    // A stepped statement takes no new bindings until it is reset. The reset keeps the old values,
    // so a row needs one text for every column.
    sqlite3_reset(stmt);
    // Numbers are bound as text too; the affinity of an INTEGER column stores "12" as the integer
    // 12.
    for (size_t i = 0; i < row.size(); ++i)
      sqlite3_bind_text(stmt, static_cast<int>(i + 1), row[i].data(), static_cast<int>(row[i].size()),
                        SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      // Finalized before Fail throws, since an open statement would keep the caller's
      // sqlite3_close from closing the database.
      sqlite3_finalize(stmt);
      Fail(db, path, insert);
    }
  }
  sqlite3_finalize(stmt);
}

}  // namespace

std::vector<TagTable> UkGaapTagTables(const std::map<std::string, Schema>& schemas) {
  const std::vector<std::string> setColumns{"Tag TEXT", "Type TEXT", "PeriodType TEXT", "TupleID INTEGER"};
  std::vector<TagTable> sets, tuples;
  int nextGroup = 0;  // group ids run on across both tuple sets
  for (const ElementSetSource& source : kElementSets) {
    TagTable set{source.table, setColumns, {}, {}, ""};
    if (!source.schemaStem) {
      sets.push_back(std::move(set));
      continue;
    }
    const Schema& schema = SchemaOf(schemas, source.schemaStem);
    set.sourceFile = std::string(source.schemaStem) + "-" + kUkGaapDate + ".xsd";
    // The first tuple of this schema that holds an item of this schema is its group.
    std::unordered_map<std::string, int> groupOf;
    if (source.groupTable) {
      TagTable groups{source.groupTable, {"GroupID INTEGER", "TupleGroup TEXT"}, {"GroupID"}, {}, set.sourceFile};
      TagTable members{source.memberTable, {"GroupID INTEGER", "refno INTEGER", "Tuple TEXT"}, {"GroupID"}, {},
                       set.sourceFile};
      for (const SchemaElement& e : schema.elements) {
        if (!e.isTuple) continue;
        // With three tuples in uk-gaap, the first one of uk-direp gets id 4.
        const std::string group = std::to_string(++nextGroup);
        groups.rows.push_back({group, e.name});
        int refno = 0;
        for (const auto& [ns, local] : e.tupleMembers) {
          members.rows.push_back({group, std::to_string(++refno), local});
          // The member row above is written whatever the namespace, but a name from another
          // namespace must not claim this schema's item. emplace leaves an existing entry alone,
          // so an item held by groups 2 and 5 keeps 2.
          if (ns == schema.targetNamespace) groupOf.emplace(local, nextGroup);
        }
      }
      tuples.push_back(std::move(groups));
      tuples.push_back(std::move(members));
    }
    for (const SchemaElement& e : schema.elements) {
      if (e.isTuple || e.isAbstract || e.name.empty()) continue;
      const auto group = groupOf.find(e.name);
      set.rows.push_back({e.name, SetType(e.type.value_or("")), e.period.value_or(""),
                          std::to_string(group == groupOf.end() ? 0 : group->second)});
    }
    sets.push_back(std::move(set));
  }
  // The tuple tables follow the five sets, as groupgaap, Tuplegaap, groupdir, Tupledir; [Dim]
  // comes last.
  sets.insert(sets.end(), std::make_move_iterator(tuples.begin()), std::make_move_iterator(tuples.end()));
  sets.push_back({"Dim", {"value TEXT", "Dimension TEXT", "tag TEXT"}, {}, {}, ""});
  return sets;
}

std::string WriteUkGaapTagTablesBeside(const std::string& tagDatabasePath,
                                       const std::map<std::string, Schema>& schemas, ImportReport& report) {
  const std::vector<TagTable> tables = UkGaapTagTables(schemas);
  const std::string path = tagDatabasePath + ".new~import";
  // What a killed run left is never taken into the new copy: a journal of the old copy
  // played into this one would corrupt it.
  StartWorkingCopyAfresh(path);
  CopyIntoWorkingCopy(tagDatabasePath, path);  // a new file when there is no tag database
  sqlite3* db = nullptr;
  try {
    // Through the checked file layer: no journal it did not make is played in.
    platform::ForgetDatabaseFailure();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        platform::FileLayerName(/*readOnly=*/false)) != SQLITE_OK)
      Fail(db, path, "open");
    Exec(db, path, "BEGIN");
    for (const TagTable& table : tables) WriteTable(db, path, table);
    Exec(db, path, "COMMIT");
    if (sqlite3_close(db) != SQLITE_OK) Fail(db, path, "close");
    db = nullptr;
  } catch (...) {
    // Closing with the transaction still open rolls it back; with a null db it does nothing.
    sqlite3_close(db);
    ::unlink(core::ReachPath(path).c_str());
    throw;
  }
  for (const TagTable& table : tables)
    report.lines.push_back(std::string(kTagDatabaseFileName) + " [" + table.name + "]: " +
                           (table.sourceFile.empty() ? "empty, no file of the release feeds it"
                                                     : std::to_string(table.rows.size()) + " rows from " +
                                                           table.sourceFile));
  return path;
}

}  // namespace taxtree::import

/*
 * Reads the taxonomy database through statements prepared on one read-only connection. Open starts
 * from a closed state, connects, then prepares a SELECT for each label and definition set; Rows
 * hands out a set's own statement rewound, while Query copies the rows of other statements out and
 * keeps those statements by their SQL text. CloseTree releases the kept statements and the sets
 * before the connection they were prepared on.
 */
#include "taxtree/TaxonomyData.h"

#include "core/Error.h"
#include "core/Paths.h"

namespace taxtree {

TaxonomySet::TaxonomySet(std::string name, std::string table, std::vector<std::string> columns)
    : name_(std::move(name)), table_(std::move(table)), columns_(std::move(columns)) {}

void TaxonomySet::Open(const platform::Database& connection) {
  // The table and column names are this set's own constants, never outside input.
  std::string sql = "SELECT ";
  // The separator goes before every column but the first: columns ID and Name of table T give
  // "SELECT ID, Name FROM [T] ORDER BY ID".
  for (std::size_t i = 0; i < columns_.size(); ++i) sql += (i ? ", " : "") + columns_[i];
  sql += " FROM [" + table_ + "] ORDER BY ID";
  try {
    statement_ = connection.Prepare(sql);
  } catch (const core::AppError& e) {
    // Only 3001 gains the set and table names; other errors, such as 3704 for a closed connection,
    // keep their number.
    if (e.number() != 3001) throw;
    throw core::AppError(3078, name_ + " cannot read the table [" + table_ + "]: " + e.text());
  }
}

// The set has one statement, so a second call rewinds the reading of whoever still steps through
// the first.
platform::Statement& TaxonomySet::Rows() {
  statement_.Reset();
  return statement_;
}

namespace {

std::vector<TaxonomySet> MakeSets(const std::vector<SetSpec>& specs) {
  std::vector<TaxonomySet> sets;
  sets.reserve(specs.size());
  for (const SetSpec& spec : specs) sets.emplace_back(spec.name, spec.table, spec.columns);
  return sets;
}

}  // namespace

TaxonomyData::TaxonomyData(const TreeVariant& variant)
    : databaseName_(variant.database),
      labelSets_(MakeSets(variant.labelSets)), definitionSets_(MakeSets(variant.definitionSets)) {}

void TaxonomyData::Open(const std::string& treeDataPath) {
  // Kept statements belong to the old connection, so they must go before another is opened.
  CloseTree();
  const std::string path = core::JoinPath(treeDataPath, databaseName_);
  std::string reason;
  // A missing file is caught before connecting, so its message carries no bracketed reason.
  if (!core::FileExists(path) || !connection_.Open(path, /*readOnly=*/true, &reason))
    throw core::AppError(3024, "Could not find file '" + path + "'." +
                                   (reason.empty() ? "" : " (" + reason + ")"));
  try {
    OpenLabelSets();
    InitialiseDefinitionSets();
  } catch (...) {
    CloseTree();
    throw;
  }
}

void TaxonomyData::OpenLabelSets() {
  for (TaxonomySet& set : labelSets_) set.Open(connection_);
}

void TaxonomyData::CloseLabelSets() {
  for (TaxonomySet& set : labelSets_) set.Close();
}

void TaxonomyData::InitialiseDefinitionSets() {
  for (TaxonomySet& set : definitionSets_) set.Open(connection_);
}

void TaxonomyData::CloseDefinitionSets() {
  for (TaxonomySet& set : definitionSets_) set.Close();
}

std::vector<TaxonomyData::Row> TaxonomyData::Query(const std::string& sql, const std::vector<std::string>& params) {
  if (!connection_.IsOpen()) throw core::AppError(3704, "Operation is not allowed when the object is closed.");
  auto found = prepared_.find(sql);
  // Prepare runs before the insertion, so SQL that fails to prepare leaves no entry behind.
  if (found == prepared_.end()) found = prepared_.emplace(sql, connection_.Prepare(sql)).first;
  platform::Statement& statement = found->second;
  // Clears what an earlier run left if it threw halfway through its rows.
  statement.Reset();
  // Parameters are numbered from 1: params[0] binds to place 1.
  for (std::size_t i = 0; i < params.size(); ++i) statement.BindText(static_cast<int>(i) + 1, params[i]);
  std::vector<Row> rows;
  const int columns = statement.ColumnCount();
  while (statement.Step()) {
    Row row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c) row.push_back(statement.Column(c));
    rows.push_back(std::move(row));
  }
  statement.Reset();
  return rows;
}

void TaxonomyData::CloseTree() {
  prepared_.clear();
  CloseLabelSets();
  CloseDefinitionSets();
  connection_.Close();
}

}  // namespace taxtree

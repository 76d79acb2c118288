#pragma once
// The control's read-only connection to the taxonomy database and the sets it holds
// open for its life: its variant's label sets and three definition sets. Each set is a
// prepared statement over one table, read in `ID` order; a missing table or column
// fails when its set is opened, with the set and the table named.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Database.h"
#include "taxtree/TreeVariant.h"

namespace taxtree {

// The database the FRS 102 controls read, in the tree data folder. There is no other
// form of it; the older UK-GAAP control reads its own (TreeVariant::database).
inline constexpr const char* kTaxonomyDatabaseName = "TreecodesFRS102.sqlite";

// One set: a name, its table and the columns it reads.
class TaxonomySet {
 public:
  TaxonomySet(std::string name, std::string table, std::vector<std::string> columns);
  // Prepares the set's statement. Throws AppError 3078 naming the set and the table
  // when the table or a column is missing, and 3704 when the connection is closed.
  void Open(const platform::Database& connection);
  void Close() { statement_.Close(); }
  bool IsOpen() const { return statement_.IsOpen(); }
  const std::string& Name() const { return name_; }
  const std::string& Table() const { return table_; }
  const std::vector<std::string>& Columns() const { return columns_; }
  // The statement, rewound to its first row. Throws AppError 3704 when the set is closed.
  platform::Statement& Rows();

 private:
  std::string name_, table_;
  std::vector<std::string> columns_;
  platform::Statement statement_;
};

enum LabelSetIndex : int {
  kCoreLabelSet, kBusLabelSet, kDirepLabelSet, kAurepLabelSet, kAccrepLabelSet,
  kCountriesLabelSet, kCurrenciesLabelSet, kLanguagesLabelSet,
  kDplFrcLabelSet, kDplLabelSet,  // the detailed profit-and-loss control's only
};
enum DefinitionSetIndex : int { kCoreDefinitionSet, kCurrenciesDefinitionSet, kCountriesDefinitionSet };

class TaxonomyData {
 public:
  explicit TaxonomyData(const TreeVariant& variant = Frs102Variant());
  ~TaxonomyData() { CloseTree(); }

  // Opens the connection on the variant's database in `treeDataPath`, then the label sets and the
  // definition sets. On any failure everything this call opened is closed again and the
  // error is thrown: 3024 naming the file for a missing or unreadable database, or the
  // failing set's error.
  void Open(const std::string& treeDataPath);
  void OpenLabelSets();
  void CloseLabelSets();
  void InitialiseDefinitionSets();
  void CloseDefinitionSets();
  // Closes the sets and the connection; with nothing open it does nothing.
  void CloseTree();

  bool IsOpen() const { return connection_.IsOpen(); }
  using Row = std::vector<std::optional<std::string>>;
  // The rows of one of the control's own fixed statements, with `params` bound in
  // order. Each statement is prepared once and kept until the database closes. Throws
  // AppError 3704 when the database is closed, 3001 when the statement fails.
  std::vector<Row> Query(const std::string& sql, const std::vector<std::string>& params);
  const platform::Database& Connection() const { return connection_; }
  TaxonomySet& LabelSet(LabelSetIndex which) { return labelSets_[which]; }
  TaxonomySet& DefinitionSet(DefinitionSetIndex which) { return definitionSets_[which]; }
  const std::vector<TaxonomySet>& LabelSets() const { return labelSets_; }
  const std::vector<TaxonomySet>& DefinitionSets() const { return definitionSets_; }

 private:
  std::string databaseName_;
  platform::Database connection_;
  std::vector<TaxonomySet> labelSets_;
  std::vector<TaxonomySet> definitionSets_;
  std::unordered_map<std::string, platform::Statement> prepared_;
};

}  // namespace taxtree

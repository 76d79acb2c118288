#pragma once
// A taxonomy database written row by row with bound values, for the panel, the walk
// and the loaders: every table the control reads (ID and Field1..Field21, the reference
// tables to Field27), a standard set of rows (`WriteStandardTaxonomy`), and whatever a
// test adds beside them.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Ui.h"
#include "support/TempFolder.h"
#include "taxtree/ControlMembers.h"
#include "taxtree/TreeControl.h"

struct sqlite3;

namespace treetest {

inline constexpr const char* kCoreDefinitions = "frc-core-2023-01-01-definition";
inline constexpr const char* kBusDefinitions = "bus-2023-01-01-definition";
inline constexpr const char* kStandardRole = "http://www.xbrl.org/2003/role/label";
inline constexpr const char* kBasicRole = "http://example.org/cd/roles/Hypercube-Basic";
inline constexpr const char* kBasicRoleWww = "http://www.example.org/cd/roles/Hypercube-Basic";
inline constexpr const char* kCrossRole = "http://example.org/fr/core/roles/Cross-References";
inline constexpr const char* kNotesRole = "http://example.org/fr/core/roles/Notes";

class TaxonomyRows {
 public:
  using Value = std::optional<std::string>;
  // Makes "TreecodesFRS102.sqlite" in `folder` with every table empty.
  explicit TaxonomyRows(const std::string& folder);
  ~TaxonomyRows();
  TaxonomyRows(const TaxonomyRows&) = delete;
  TaxonomyRows& operator=(const TaxonomyRows&) = delete;

  // A row with the given ID (0: the next one) and values in numbered Field columns.
  void Row(const std::string& table, long long id, const std::vector<std::pair<int, Value>>& values);
  // A core arc: role, order, from and to; `segment` marks an element's hypercube link.
  void CoreArc(long long id, const std::string& role, const Value& from, const Value& to,
               const std::string& order = "1.0", bool segment = false);
  // A bus arc; `hypercube` marks an element's hypercube link.
  void BusArc(long long id, const std::string& role, const Value& from, const Value& to, bool hypercube = false);
  // A label of layout A ("-label" tables with the id in Field6 and role in Field7), or
  // of layout B (currencies and languages: id in Field5, role in Field6).
  void Label(const std::string& part, const std::string& id, const Value& text, const std::string& role = kStandardRole);
  // An element row: name in Field14 and the given columns.
  void Element(const std::string& part, const std::string& name, const std::vector<std::pair<int, Value>>& values);
  void Exec(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
};

// The standard rows (see the .cpp for the shapes they give), references included.
void WriteStandardTaxonomy(TaxonomyRows& rows);
// The reference rows alone.
void WriteReferences(TaxonomyRows& rows);
// The tree file lines that go with them.
std::vector<std::string> StandardTreeLines();

// The keys of a dimension tree in collection order, each with a "+" when ticked, and
// its depth as leading dots: ".core_ClassA+".
std::vector<std::string> DimOutline(const taxtree::TreeNodes& dims);

// A started control (image tree) with its own members over the standard taxonomy and
// whatever `extra` adds to it.
struct ControlRig {
  testsupport::TempFolder folder;
  platform::FakeMessageBox messages;
  taxtree::ControlMembers members;
  taxtree::TreeControlFRS102 control{messages, members};

  explicit ControlRig(const std::function<void(TaxonomyRows&)>& extra = {});
  // The node of `TrAssets` with this key.
  int Node(const std::string& key) const;
  // The keys of `trDim` in collection order, each with a "+" when ticked, and its
  // depth as leading dots: ".core_ClassA+".
  std::vector<std::string> DimTree() const;
  std::vector<std::string> DimKeys() const;
};

}  // namespace treetest

#pragma once
// The dimension tree `trDim` of the selected element: the labels of its members, the
// walk up the definition tables to the element's hypercubes, and the loaders that add
// each dimension's domain. Every element name reaches the database as a bound value.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Ui.h"
#include "taxtree/TaxonomyData.h"
#include "taxtree/TreeNodes.h"
#include "taxtree/TreeVariant.h"

namespace taxtree {

// ---------------------------------------------------------------------------------
// Labels.

// One row of a label prefix table: the label table and the columns its lookups read.
struct LabelPrefix {
  const char* prefix;      // up to and including the first "_"
  const char* table;       // null: no lookup
  const char* idColumn;
  const char* roleColumn;
  bool secondId;           // also try the id followed by "_lbl_1"
  const char* fixedText;   // answered without a lookup, or null
};

struct LabelPrefixTable {
  std::vector<LabelPrefix> rows;
  bool reportUnknownPrefix;  // show the element name in a message box first
};

const LabelPrefixTable& Frs102LabelPrefixes();
// The detailed profit-and-loss control's prefixes.
const LabelPrefixTable& DplLabelPrefixes();
// The UK-GAAP 2009 control's prefixes.
const LabelPrefixTable& UkGaapLabelPrefixes();

// The standard label of `element` (role, then any role, then "_lbl_1" where the row
// says so), as stored; empty when there is none, when the name has no "_" or when its
// prefix is not in the table. Database failures pass to the caller.
std::string GetLabel(TaxonomyData& data, const std::string& element, const LabelPrefixTable& prefixes,
                     platform::MessageBox* messages = nullptr);

// Whether a member's label marks the dimension's default member, in any letter case.
bool IsDefaultLabel(const std::string& text);

// ---------------------------------------------------------------------------------
// The walk and the loaders.

// Roles of the core definition table, told by the path their URIs end with, so that
// both host forms of the published URIs (and a rebuilt database) are recognised.
inline constexpr const char* kHypercubeBasicRolePath = "/cd/roles/Hypercube-Basic";
inline constexpr const char* kCrossReferencesRolePath = "/fr/core/roles/Cross-References";
bool IsHypercubeBasicRole(const std::string& role);
bool IsCrossReferencesRole(const std::string& role);

// One taxonomy part's definition table as the walk reads it.
struct DefinitionPart {
  const char* prefix;           // found anywhere in the element name
  const char* table;
  const char* toColumn;
  const char* fromColumn;
  const char* markerColumn;     // with `markerValue`: the row links an element to its hypercube
  const char* markerValue;
  const char* dimensionColumn;  // the dimension in the hypercube's own rows
  bool rolesFiltered;           // parent rows are chosen by role (the core table)
};
const std::vector<DefinitionPart>& DefinitionParts();

// One domain loader: the table and columns it reads and how it fails.
struct DomainLoader {
  const char* name;
  const char* chosenBy;         // found anywhere in the dimension name; first match wins
  const char* table;
  const char* fromColumn;
  const char* toColumn;
  // With a single row starting at the dimension, the range runs to the last row of
  // that row's role (a table with a role column) or to the table's last row (null).
  const char* roleColumn;
  bool reportsFailure;          // a message box with the failure, or a silent end
};
const std::vector<DomainLoader>& DomainLoaders();

class DimensionTree {
 public:
  using LabelLookup = std::function<std::string(const std::string& element)>;
  DimensionTree(TaxonomyData& data, TreeNodes& trDim, platform::MessageBox& messages, LabelLookup label,
                const TreeVariant& variant = Frs102Variant());

  // Empties `trDim` and loads the dimensions of `element` (cut before any "#"): a first
  // pass from the variant's start (the element itself, through every role but
  // Hypercube-Basic and Cross-References, for the FRS 102 control), then, when that
  // finds nothing, one pass from the element through Hypercube-Basic. An element met
  // again in a pass ends that pass. A failing query ends the walk with the error;
  // loaded nodes stay.
  void BuildDimensionTree(const std::string& element);
  // One step up: "True" when a hypercube was found (its dimensions are loaded), the
  // parent to go on from, or empty.
  std::string FindHypercube(const std::string& element, bool basicRole);
  // Hands a dimension to the loader its name chooses; nothing for no match.
  void LoadDimension(const std::string& dimension);
  // Adds the domain of `dimension` with `loader`. Failures end the load: reported as
  // the loader says, the nodes so far kept.
  void Load(const DomainLoader& loader, const std::string& dimension);

  // Runs before each dimension is handed to its loader; for tests.
  std::function<void(const std::string& dimension)> beforeLoad;

 private:
  bool HypercubeTest(const DefinitionPart& part, const std::string& element);
  void LoadRows(const std::vector<TaxonomyData::Row>& rows);

  TaxonomyData& data_;
  TreeNodes& trDim_;
  platform::MessageBox& messages_;
  LabelLookup label_;
  const TreeVariant& variant_;
};

}  // namespace taxtree

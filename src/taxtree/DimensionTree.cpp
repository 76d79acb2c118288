/*
 * Finds the dimensions that apply to an element and loads their members into the dimension tree,
 * with labels looked up by element prefix. BuildDimensionTree climbs from child to parent through
 * the definition tables, one FindHypercube call per step, until a step answers True or no parent
 * is left. On the way HypercubeTest recognises an element with a hypercube and passes its
 * dimensions to LoadDimension, which picks a loader. Load then works out a range of row IDs and
 * LoadRows rebuilds the nesting from the order of those rows. The tables near the top drive all
 * this, and their column names go straight into the SQL, so they must remain constants.
 */
#include "taxtree/DimensionTree.h"

#include <array>
#include <exception>

#include "core/Error.h"
#include "core/Text.h"
#include "taxtree/TreeBuilder.h"

namespace taxtree {
namespace {

constexpr const char* kStandardLabelRole = "http://www.xbrl.org/2003/role/label";
// The [default] in this text makes IsDefaultLabel true, so a member labelled with it starts
// ticked.
constexpr const char* kNotApplicable = "Not applicable [default]";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A column that is absent and one that is null both read as empty text, so callers cannot tell
// them apart.
std::string Value(const TaxonomyData::Row& row, std::size_t column) {
  return column < row.size() && row[column] ? *row[column] : std::string();
}

std::string CutAtHash(const std::string& key) { return key.substr(0, key.find('#')); }

}  // namespace

// ---------------------------------------------------------------------------------
// Labels.

namespace {

// The rows both controls share: the five parts with layout A labels, then currencies
// and languages with layout B.
std::vector<LabelPrefix> SharedLabelPrefixes() {
  // The bus_ row is the only one here that sets the flag for a second id, which lets GetLabel try
  // the _1 ending as well.
  return {
      {"core_", "frc-core-2023-01-01-label", "Field6", "Field7", false, nullptr},
      {"bus_", "bus-2023-01-01-label", "Field6", "Field7", true, nullptr},
      {"direp_", "direp-2023-01-01-label", "Field6", "Field7", false, nullptr},
      {"aurep_", "aurep-2023-01-01-label", "Field6", "Field7", false, nullptr},
      {"accrep_", "accrep-2023-01-01-label", "Field6", "Field7", false, nullptr},
      {"curr_", "currencies-2023-01-01-label", "Field5", "Field6", false, nullptr},
      {"lang_", "languages-2023-01-01-label", "Field5", "Field6", false, nullptr},
      {"common_", nullptr, nullptr, nullptr, false, kNotApplicable},
  };
}

// GetLabel stops at the first row with a matching prefix, so an added row cannot override a shared
// one.
LabelPrefixTable WithRows(std::vector<LabelPrefix> more, bool reportUnknownPrefix) {
  std::vector<LabelPrefix> rows = SharedLabelPrefixes();
  rows.insert(rows.end(), more.begin(), more.end());
  return {std::move(rows), reportUnknownPrefix};
}

}  // namespace

const LabelPrefixTable& Frs102LabelPrefixes() {
  static const LabelPrefixTable table =
      WithRows({{"countries_", "countries-2023-01-01-label", "Field6", "Field7", false, nullptr}}, false);
  return table;
}

// Both country prefixes read the same table. This is the one label table that asks for unknown
// prefixes to be reported.
const LabelPrefixTable& DplLabelPrefixes() {
  static const LabelPrefixTable table = WithRows(
      {
          {"countries_", "uk-countries-2009-09-01-label", "Field5", "Field6", false, nullptr},
          {"uk-countries_", "uk-countries-2009-09-01-label", "Field5", "Field6", false, nullptr},
          {"dpl_", "dpl-2013-10-01-label", "Field6", "Field7", false, nullptr},
          {"dpl-frc_", "dpl-frc-2015-02-14-label", "Field6", "Field7", false, nullptr},
          {"uk-common_", nullptr, nullptr, nullptr, false, kNotApplicable},
      },
      true);
  return table;
}

// Built without the shared rows, as its prefixes all begin with uk-. Here uk-common_ has a label
// table, where the table above gives it a fixed text.
const LabelPrefixTable& UkGaapLabelPrefixes() {
  static const LabelPrefixTable table{
      {
          {"uk-gaap_", "Uk-gaap-2009-09-01-label", "Field6", "Field7", false, nullptr},
          {"uk-bus_", "Uk-bus-2009-09-01-label", "Field6", "Field7", false, nullptr},
          {"uk-direp_", "Uk-direp-2009-09-01-label", "Field6", "Field7", false, nullptr},
          {"uk-aurep_", "Uk-aurep-2009-09-01-label", "Field6", "Field7", false, nullptr},
          {"uk-countries_", "Uk-countries-2009-09-01-label", "Field6", "Field7", false, nullptr},
          {"uk-curr_", "Uk-currencies-2009-09-01-label", "Field6", "Field7", false, nullptr},
          {"uk-exch_", "Uk-exchanges-2009-09-01-label", "Field6", "Field7", false, nullptr},
          {"uk-lang_", "Uk-languages-2009-09-01-label", "Field6", "Field7", false, nullptr},
          {"uk-common_", "Uk-common-2009-09-01-label", "Field6", "Field7", false, nullptr},
      },
      false};
  return table;
}

std::string GetLabel(TaxonomyData& data, const std::string& element, const LabelPrefixTable& prefixes,
                     platform::MessageBox* messages) {
  // The prefix runs up to and including the first underscore and must equal a row's prefix in
  // full, so dpl-frc_Item is not taken by the dpl_ row. An element without an underscore gets an
  // empty label and no message.
  const std::size_t underscore = element.find('_');
  if (underscore == std::string::npos) return {};
  const std::string prefix = element.substr(0, underscore + 1);
  for (const LabelPrefix& row : prefixes.rows) {
    if (prefix != row.prefix) continue;
    if (row.fixedText) return row.fixedText;
    // Table and column names are this table's constants; the element is bound.
    const std::string select = std::string("SELECT Field4 FROM [") + row.table + "] WHERE " + row.idColumn + " = ?";
    const std::string id = element + "_lbl";
    // Up to three tries, each looser than the last. For bus_Name they are bus_Name_lbl with the
    // standard role, bus_Name_lbl with any role, and bus_Name_lbl_1 with any role. Ordering by ID
    // makes the choice repeatable when several rows match.
    auto rows = data.Query(select + " AND " + row.roleColumn + " = ? ORDER BY ID LIMIT 1", {id, kStandardLabelRole});
    if (rows.empty()) rows = data.Query(select + " ORDER BY ID LIMIT 1", {id});
    if (rows.empty() && row.secondId) rows = data.Query(select + " ORDER BY ID LIMIT 1", {id + "_1"});
    return rows.empty() ? std::string() : Value(rows.front(), 0);
  }
  if (prefixes.reportUnknownPrefix && messages) messages->Show(element, platform::kButtonsOk, kControlTitle);
  return {};
}

bool IsDefaultLabel(const std::string& text) { return Contains(core::UpperCase(text), "[DEFAULT]"); }

// ---------------------------------------------------------------------------------
// The walk.

bool IsHypercubeBasicRole(const std::string& role) { return EndsWith(role, kHypercubeBasicRolePath); }
bool IsCrossReferencesRole(const std::string& role) { return EndsWith(role, kCrossReferencesRolePath); }

// The core_ row alone has its parents filtered by role; the others take each parent row they find.
const std::vector<DefinitionPart>& DefinitionParts() {
  static const std::vector<DefinitionPart> parts{
      {"core_", "frc-core-2023-01-01-definition", "Field18", "Field16", "Field12", "segment", "Field18", true},
      {"bus_", "bus-2023-01-01-definition", "Field17", "Field15", "Field10", "TRUE", "Field17", false},
      {"direp_", "direp-2023-01-01-definition", "Field16", "Field14", "Field10", "TRUE", "Field16", false},
      {"aurep_", "aurep-2023-01-01-definition", "Field13", "Field11", "Field10", "TRUE", "Field15", false},
      {"accrep_", "accrep-2023-01-01-definition", "Field13", "Field11", "Field10", "TRUE", "Field15", false},
  };
  return parts;
}

// LoadDimension takes the first row whose text occurs anywhere in the dimension's name, so the
// order matters. A row with no role column has its range closed by the end of the table instead of
// the end of the role.
const std::vector<DomainLoader>& DomainLoaders() {
  static const std::vector<DomainLoader> loaders{
      {"LoadCoreDimension", "core_", "frc-core-2023-01-01-definition", "Field16", "Field18", "Field6", true},
      {"LoadBusinessDimension", "bus", "bus-2023-01-01-definition", "Field15", "Field17", "Field6", true},
      {"LoadCountryDimension", "countries_", "countries-2023-01-01-definition", "Field11", "Field13", nullptr, true},
      {"LoadCurrencyDimension", "curr_", "currencies-2023-01-01-definition", "Field11", "Field12", nullptr, false},
      {"LoadExchangeDimension", "common_", "Uk-exchanges-2023-01-01-definition", "Field11", "Field12", nullptr, false},
      {"LoadLanguageDimension", "lang_", "languages-2023-01-01-definition", "Field11", "Field12", nullptr, true},
  };
  return loaders;
}

DimensionTree::DimensionTree(TaxonomyData& data, TreeNodes& trDim, platform::MessageBox& messages,
                             LabelLookup label, const TreeVariant& variant)
    : data_(data), trDim_(trDim), messages_(messages), label_(std::move(label)), variant_(variant) {}

void DimensionTree::BuildDimensionTree(const std::string& element) {
  trDim_.Clear();
  const std::string start = CutAtHash(element);
  bool basicRole = variant_.walkStartsInBasicRole;
  bool fellBack = false;
  // Each pass remembers where it has been, so a cycle in the rows ends the pass.
  std::unordered_set<std::string> visited;
  // Takes one step up. A parent already visited is turned into empty text, which ends the pass:
  // with A under B and B under A, the walk goes A, B and then stops instead of circling.
  auto step = [&](const std::string& from) {
    visited.insert(from);
    std::string next = FindHypercube(from, basicRole);
    if (next != "True" && visited.count(next)) next.clear();
    return next;
  };
  std::string current = variant_.walkStart ? variant_.walkStart : start;
  while (current != "True" && !current.empty()) {
    current = step(current);
    // The first dead end gets one more pass, this time in the basic role and from the clicked
    // element itself, even if the variant began elsewhere. The visited set must be emptied first,
    // or the second pass would stop at elements seen in the first. A second dead end finishes the
    // walk.
    if (current.empty() && !fellBack) {
      fellBack = true;
      basicRole = true;
      visited.clear();
      current = step(start);
    }
  }
}

std::string DimensionTree::FindHypercube(const std::string& element, bool basicRole) {
  const DefinitionPart* part = nullptr;
  // The first row whose prefix occurs in the element decides. A row without a part ends the walk
  // at once by loading its own dimension, or the element itself if the row's text is empty.
  for (const WalkRow& row : variant_.walk) {
    if (!Contains(element, row.prefix)) continue;
    if (!row.part) {
      LoadDimension(*row.loads ? std::string(row.loads) : element);
      return "True";
    }
    for (const DefinitionPart& p : variant_.parts)
      if (std::string(p.prefix) == row.part) part = &p;
    break;
  }
  if (!part) return {};

  // Field8 holds the arc order as text ("1.5", "10"): ordered as a number.
  const std::string sql = std::string("SELECT ") + part->fromColumn + (part->rolesFiltered ? ", Field6" : "") +
                          " FROM [" + part->table + "] WHERE " + part->toColumn + " = ? ORDER BY " +
                          (variant_.parentsByArcOrder ? "CAST(Field8 AS REAL) DESC, ID" : "ID");
  // The rows are filtered here and not in the SQL because the roles are recognised by their
  // endings. Cross-reference rows are dropped in both passes; of the rest, a pass keeps only those
  // on its own side of the basic role.
  std::vector<TaxonomyData::Row> parents;
  for (TaxonomyData::Row& row : data_.Query(sql, {element})) {
    if (part->rolesFiltered) {
      const std::string role = Value(row, 1);
      if (IsCrossReferencesRole(role) || IsHypercubeBasicRole(role) != basicRole) continue;
    }
    parents.push_back(std::move(row));
  }
  // At the top of an unfiltered part the element itself may carry the hypercube, so it is tested
  // before the walk gives up.
  if (parents.empty()) return !part->rolesFiltered && HypercubeTest(*part, element) ? "True" : "";
  std::string result;
  // Each parent is tested, and those with a hypercube load their dimensions, but the last one
  // decides where the walk goes. Sorted by descending arc order, parents with 10 and 1.5 are tried
  // in that order, so the one with 1.5 has the final say.
  for (const TaxonomyData::Row& row : parents) {
    const std::string parent = Value(row, 0);
    result = HypercubeTest(*part, parent) ? "True" : parent;
  }
  return result;
}

// More than a test: on success it also loads the dimensions. The element's first marked row leads
// to the hypercube, and the rows starting from that hypercube name the dimensions. It answers true
// even if no such rows exist.
bool DimensionTree::HypercubeTest(const DefinitionPart& part, const std::string& element) {
  const std::string from = std::string(" FROM [") + part.table + "] WHERE " + part.fromColumn + " = ?";
  const auto link = data_.Query(std::string("SELECT ") + part.toColumn + from + " AND " + part.markerColumn +
                                    " = ? ORDER BY ID LIMIT 1",
                                {element, part.markerValue});
  if (link.empty()) return false;
  const auto dimensions =
      data_.Query(std::string("SELECT ") + part.dimensionColumn + from + " ORDER BY ID", {Value(link.front(), 0)});
  for (const TaxonomyData::Row& row : dimensions) LoadDimension(Value(row, 0));
  return true;
}

// The hook runs before a loader is chosen, so it also sees dimensions that no loader takes.
void DimensionTree::LoadDimension(const std::string& dimension) {
  if (beforeLoad) beforeLoad(dimension);
  for (const DomainLoader& loader : variant_.loaders) {
    if (!Contains(dimension, loader.chosenBy)) continue;
    Load(loader, dimension);
    return;
  }
}

// ---------------------------------------------------------------------------------
// The loaders.

void DimensionTree::Load(const DomainLoader& loader, const std::string& dimension) {
  try {
    const std::string table = std::string("[") + loader.table + "]";
    // Two rows are enough: the first opens the range and the second, if there is one, closes it.
    const auto starts = data_.Query(std::string("SELECT ID") + (loader.roleColumn ? ", " : "") +
                                        (loader.roleColumn ? loader.roleColumn : "") + " FROM " +
                                        table + " WHERE " + loader.fromColumn + " = ? ORDER BY ID LIMIT 2",
                                    {dimension});
    if (starts.empty()) return;
    const std::string first = Value(starts[0], 0);
    std::string last;
    if (starts.size() == 2) {
      // The range stops just before the dimension's next row: starts at 120 and 300 give 120 to
      // 299.
      last = std::to_string(std::stoll(Value(starts[1], 0)) - 1);
    } else if (loader.roleColumn) {
      const auto end = data_.Query("SELECT MAX(ID) FROM " + table + " WHERE " + loader.roleColumn + " = ?",
                                   {Value(starts[0], 1)});
      // MAX over no rows yields a null, in which case the range shrinks to the first row alone.
      last = end.empty() || !end[0][0] ? first : *end[0][0];
    } else {
      const auto end = data_.Query("SELECT MAX(ID) FROM " + table, {});
      last = end.empty() || !end[0][0] ? first : *end[0][0];
    }
    // The bounds are passed as text, so the casts make the comparison with ID numeric.
    LoadRows(data_.Query(std::string("SELECT ") + loader.fromColumn + ", " + loader.toColumn + " FROM " +
                                     table + " WHERE ID >= CAST(? AS INTEGER) AND ID <= CAST(? AS INTEGER) ORDER BY ID",
                                 {first, last}));
  } catch (const std::exception& e) {
    // The error ends here, so the remaining dimensions still load, and rows added before the
    // failure stay in the tree.
    if (loader.reportsFailure) messages_.Show(e.what(), platform::kButtonsOk, variant_.title);
  }
}

// Depth is not stored in the rows but read from their sequence. A row that starts from the
// previous target goes one level down, one with the same source stays, and any other goes one
// level up. So D to M, M to A, M to B, D to N puts M at the top, A and B under it, and N at the
// top again.
void DimensionTree::LoadRows(const std::vector<TaxonomyData::Row>& rows) {
  constexpr int kDeepest = 10;
  std::int32_t level = 0;
  std::int32_t renames = 0;
  std::string previousFrom, previousTo;
  // Holds the latest node of each level from 0 to 9, which is the parent for the next level down;
  // -1 means none yet.
  std::array<int, kDeepest> lastAtLevel;
  lastAtLevel.fill(-1);
  for (const TaxonomyData::Row& row : rows) {
    const std::string from = Value(row, 0);
    if (from == previousTo)
      ++level;
    else if (level != 0 && from != previousFrom)
      --level;
    // Leaving here also keeps previousFrom and previousTo as they were, so the next row is
    // compared with the last row that got through.
    if (!row[1]) continue;  // a null target changes the level only
    const std::string& to = *row[1];
    // Rows deeper than level 10 add no node but still move the level, so that later rows come back
    // to the right depth.
    if (level <= kDeepest) {
      const int parent = level == 0 ? -1 : lastAtLevel[level - 1];
      const bool placed = level == 0 ? !trDim_.HasKey(to) : trDim_.Exists(parent);
      if (level == 0 && !placed) continue;  // met before at the top: skipped like a null target
      if (placed) {
        const std::string text = label_(to);
        // Below the top a member may appear again under another parent, so its key gets a number
        // until it is free: X, then X#1. The counter is shared by all members of one load, so a
        // repeated Y next becomes Y#2.
        std::string key = to;
        while (trDim_.HasKey(key)) key = to + "#" + std::to_string(++renames);
        const int id = trDim_.Add(parent, key, text);
        TreeNode& node = trDim_.Node(id);
        node.image = "A2";
        // A default member starts ticked without running the one-member rule.
        node.checked = IsDefaultLabel(text);
        // A node at level 10 is added but not remembered, since the array ends at 9 and nothing is
        // placed beneath it.
        if (level < kDeepest) lastAtLevel[level] = id;
      }
    }
    previousFrom = from;
    previousTo = to;
  }
}

}  // namespace taxtree

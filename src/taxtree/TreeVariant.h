#pragma once
// What tells the tree controls apart: the FRS 102 control, the detailed profit-and-loss
// (DPL) control and the older UK-GAAP and DPL controls run the same routines over the
// rows of one of these tables. Everything that differs between them lives here and
// nowhere else.

#include <cstdint>
#include <string>
#include <vector>

#include "taxtree/TreeControlState.h"

namespace taxtree {

struct LabelPrefixTable;
struct DefinitionPart;
struct DomainLoader;
struct ElementTable;

// One recordset the control holds open for its life: its name, table and columns.
struct SetSpec {
  const char* name;
  const char* table;
  std::vector<std::string> columns;
};

// One row of the walk step: an element whose name holds `prefix` either takes the
// table step on `part`, or hands `loads` (empty: the element itself) to the dispatcher
// and ends the walk with "True".
struct WalkRow {
  const char* prefix;
  const char* part;   // the prefix of a DefinitionPart, or null
  const char* loads;  // with no part: the dimension to load, "" for the element itself
};

// A reference label at its design place.
struct ReferenceLabel {
  const char* name;
  TwipsRect rect;
};

// One member id of a control whose ids are its own: the id it publishes, and the FRS
// 102 control's id of the member with the same role.
struct MemberId {
  std::int32_t own;
  std::int32_t frs102;
};

struct TreeVariant {
  const char* progId;
  const char* title;            // the title of the control's message boxes
  const char* database;         // the taxonomy database in the data folder
  const char* plainTreeFile;    // read by BuildTree
  const char* pictureTreeFile;  // read by BuildImageTree
  const char* searchFile;       // read by the search

  std::vector<SetSpec> labelSets;       // opened in this order
  std::vector<SetSpec> definitionSets;  // core, currencies, countries
  const LabelPrefixTable& labels;       // how GetLabel finds a label
  std::vector<ElementTable> elementTables;  // GetTagInfo's rows, first match wins

  std::vector<WalkRow> walk;            // the walk step's rows, first match wins
  std::vector<DefinitionPart> parts;    // the definition tables the walk steps through
  bool parentsByArcOrder;               // parents taken by descending arc order, else in ID order
  std::vector<DomainLoader> loaders;    // the dispatcher's rows, first match wins
  // Where every walk starts, and in which role: null starts at the element.
  const char* walkStart;
  bool walkStartsInBasicRole;

  // The node click clears the panel and `trDim` for a "[head..." key.
  bool headingClearsPanel;
  // The panel shows all references in the one pair, joined line by line.
  bool joinsReferences;
  // The reference labels at their design places; the second pair only where it exists.
  std::vector<ReferenceLabel> referenceLabels;

  // Member ids from `firstShiftedId` on are those of the FRS 102 control plus `idShift`.
  std::int32_t firstShiftedId;
  std::int32_t idShift;
  // Members of the FRS 102 control that this control does not have.
  std::vector<std::int32_t> absentMembers;
  // Not empty: the control publishes only these ids, each for the FRS 102 member of the
  // same role (the shift above is then not used).
  std::vector<MemberId> ownIds;
  // The panel offers a boolean element's value ("True", "False") and holds its type in
  // capitals, "BOOLEAN"; else the type stays "boolean" and no value is offered.
  bool offersBooleanValue;

  // The FRS 102 member id that `dispatchId` names on this control, or 0 for none.
  std::int32_t Frs102Id(std::int32_t dispatchId) const;
};

const TreeVariant& Frs102Variant();
const TreeVariant& DplVariant();
// The older controls: the UK-GAAP 2009 tree, and the detailed profit-and-loss tree
// under the ids of the older detailed control.
const TreeVariant& UkGaapVariant();
const TreeVariant& OlderDplVariant();

// The element every walk of the DPL control starts from.
inline constexpr const char* kDplWalkStart = "dpl_ItemsInheritingDetailedProfitLossDimensions";
inline constexpr const char* kDplTreeControlProgId = "ArbolexFRS102DPL.TreeControlFRS102DPL";
inline constexpr const char* kUkGaapTreeControlProgId = "Arbolex.TreeControl";
inline constexpr const char* kOlderDplTreeControlProgId = "ArbolexDPL.TreeControl";
// The UK-GAAP control's database and tree file, as the importer writes them.
inline constexpr const char* kUkGaapDatabaseName = "Treecodes.sqlite";
inline constexpr const char* kUkGaapTreeFileName = "TreeViewUKGAAP.csv";

}  // namespace taxtree

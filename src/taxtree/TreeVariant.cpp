/*
 * Describes each variant of the tree control as one constant table of file names, database tables,
 * columns, label places and member ids, so that the same control code can serve them all. The
 * helpers build the lists that variants have in common, and the variant functions fill in what
 * differs. Each variant is built on the first call of its function and then lives to the end of
 * the program, which lets a control hold a plain reference to it. Frs102Id translates a control's
 * own dispatch identifier to the FRS 102 one that the shared code works with.
 */
#include "taxtree/TreeVariant.h"

#include <algorithm>

#include "taxtree/DimensionTree.h"
#include "taxtree/TagPanel.h"
#include "taxtree/TaxonomyData.h"
#include "taxtree/TreeControl.h"

namespace taxtree {
namespace {

// The two column choices for label tables: LayoutA passes over Field5, LayoutB takes three
// neighbouring columns. The choice goes with the table, as the countries set shows: its LayoutA in
// the FRS 102 control becomes LayoutB in the detailed one.
std::vector<std::string> LayoutA() { return {"Field4", "Field6", "Field7"}; }
std::vector<std::string> LayoutB() { return {"Field4", "Field5", "Field6"}; }

// The label sets both controls open, the countries set in the control's own form.
std::vector<SetSpec> LabelSets(SetSpec countries) {
  return {{"CoreLabelSet", "frc-core-2023-01-01-label", LayoutA()},
          {"BusLabelSet", "bus-2023-01-01-label", LayoutA()},
          {"DirepLabelSet", "direp-2023-01-01-label", LayoutA()},
          {"AurepLabelSet", "aurep-2023-01-01-label", LayoutA()},
          {"AccrepLabelSet", "accrep-2023-01-01-label", LayoutA()},
          std::move(countries),
          {"CurrenciesLabelSet", "currencies-2023-01-01-label", LayoutB()},
          {"LanguagesLabelSet", "languages-2023-01-01-label", LayoutB()}};
}

// The countries table named here is also given to Loaders by both callers; change the two
// together, or the definition set and the country dimension read different tables.
std::vector<SetSpec> DefinitionSets(const char* countriesTable) {
  return {{"CoreDefinitionSet", "frc-core-2023-01-01-definition", {"ID", "Field6", "Field16", "Field18"}},
          {"CurrenciesDefinitionSet", "currencies-2023-01-01-definition", {"ID", "Field11", "Field12"}},
          {"CountriesDefinitionSet", countriesTable, {"ID", "Field11", "Field13"}}};
}

// The walk rows both controls share, before their own.
std::vector<WalkRow> TableSteps() {
  return {{"core_", "core_", nullptr},
          {"bus_", "bus_", nullptr},
          {"direp_", "direp_", nullptr},
          {"aurep_", "aurep_", nullptr},
          {"accrep_", "accrep_", nullptr}};
}

template <typename T>
std::vector<T> Plus(std::vector<T> rows, std::initializer_list<T> more) {
  // The new rows go after the shared ones, whose order stays as it was. The list is taken by
  // value, so the caller's own copy is not changed.
  rows.insert(rows.end(), more);
  return rows;
}

// The FRS 102 loaders with the countries loader reading `countriesTable`.
std::vector<DomainLoader> Loaders(const char* countriesTable) {
  // Works on its own copy of the shared loaders and finds the countries one by the text of its
  // name. If that name changed in DomainLoaders, no row would match and the loader would silently
  // keep its default table.
  std::vector<DomainLoader> loaders = DomainLoaders();
  for (DomainLoader& loader : loaders)
    if (std::string(loader.name) == "LoadCountryDimension") loader.table = countriesTable;
  return loaders;
}

// The older controls' ids and the FRS 102 members they stand for. The detailed one has
// its tuple members 1 higher and those from its close member on 2 higher, and two
// members of its own.
std::vector<MemberId> OlderIds(bool detailed) {
  const std::int32_t t = detailed ? 1 : 0, s = detailed ? 2 : 0;
  // The same number can mean different members on different controls: 0x60030008 is SetYear here
  // but InitialiseDefinitionSets on the FRS 102 control, so an id must pass through this table
  // before it is compared with dispid. With the offsets, SetTuplegroup is 0x60030012 on the plain
  // control and 0x60030013 on the detailed one, and CloseTree is 0x60030023 and 0x60030025.
  std::vector<MemberId> ids{
      {0x40030003, dispid::sSelectedTag}, {0x40030004, dispid::sFullpath},
      {0x40030005, dispid::sType},        {0x40030007, dispid::iSelectedYear},
      {0x4003000D, dispid::bminSet},      {0x40030011, dispid::bTuple},
      {0x60030001, dispid::setColour},    {0x60030005, dispid::InitialiseData},
      {0x60030006, dispid::SetDataPath},  {0x60030008, dispid::SetYear},
      {0x60030009, dispid::Setcurrency},  {0x6003000A, dispid::Getcurrency},
      {0x60030012 + t, dispid::SetTuplegroup}, {0x60030013 + t, dispid::GetTuplegroup},
      {0x60030023 + s, dispid::CloseTree},     {0x60030026 + s, dispid::getReverse},
      {0x60030027 + s, dispid::SetReverse},    {0x60030028 + s, dispid::GetDimensions},
      {0x60030029 + s, dispid::SetTag},        {0x6003002A + s, dispid::SetDimensions},
  };
  if (detailed) {
    ids.push_back({0x40030014, dispid::bDetailedItems});
    ids.push_back({0x60030045, dispid::SetSearchText});
  }
  return ids;
}

}  // namespace

// Answers 0 for an id that names no member of this variant. A variant with its own id table is
// answered from that table alone: the shift and the absent members below are not consulted, and an
// id outside the table is refused. Without such a table, an unknown id can pass through as it is,
// so a result other than 0 does not prove that the member exists.
std::int32_t TreeVariant::Frs102Id(std::int32_t dispatchId) const {
  if (!ownIds.empty()) {
    for (const MemberId& id : ownIds)
      if (id.own == dispatchId) return id.frs102;
    return 0;
  }
  std::int32_t id = dispatchId;
  // In the detailed control the shift is 2 and the first shifted id is 0x60030029, so the test
  // begins at 0x60030027. That id and 0x60030028 answer 0, 0x60030029 becomes 0x60030027
  // (CloseTree), and lower ids stay unchanged.
  if (idShift != 0 && dispatchId >= firstShiftedId - idShift) {
    // Ids between the unshifted and the shifted first id name nothing here.
    if (dispatchId < firstShiftedId) return 0;
    id = dispatchId - idShift;
  }
  // The absent members are compared after the shift, so they are listed by their FRS 102 ids. In
  // the detailed control 0x60030043 becomes 0x60030041, which is ClearInfo and listed there, and
  // so answers 0.
  return std::find(absentMembers.begin(), absentMembers.end(), id) == absentMembers.end() ? id : 0;
}

const TreeVariant& Frs102Variant() {
  // The values are matched to the fields of TreeVariant by position, so a field added or moved
  // there must be added or moved in each full list here.
  static const TreeVariant variant{
      kTreeControlProgId,
      "ArbolexFRS102",
      kTaxonomyDatabaseName,
      "TreeViewFRS102.csv",
      "TreeViewFRS102.csv",
      "TreeViewFRS102.csv",
      LabelSets({"CountriesLabelSet", "countries-2023-01-01-label", LayoutA()}),
      DefinitionSets("countries-2023-01-01-definition"),
      Frs102LabelPrefixes(),
      Frs102ElementTables(),
      Plus(TableSteps(), {WalkRow{"countries_", nullptr, ""}, WalkRow{"curr_", nullptr, ""}}),
      DefinitionParts(),
      true,
      Loaders("countries-2023-01-01-definition"),
      nullptr,
      false,
      true,
      false,
      {{"lblReference", {6825, 2730, 915, 1155}},
       {"lblReferenceValue", {7800, 2730, 1650, 1170}},
       {"lblReference2", {9540, 2730, 915, 1170}},
       {"lblReferenceValue2", {10560, 2730, 1710, 1170}}},
      0,
      0,
      {dispid::bDetailedItems, dispid::SetSearchText},
      {},
      true,
  };
  return variant;
}

// Starts from the shared FRS 102 lists and appends the rows for the dpl_ and dpl-frc_ elements, so
// a change to a shared list reaches this control too. The countries come from the uk-countries
// tables in the label sets, the definition sets and the loader alike. Both prefixes have an
// element table and a loader, but only dpl_ has a definition part. Two reference labels take the
// place of four.
const TreeVariant& DplVariant() {
  static const TreeVariant variant{
      kDplTreeControlProgId,
      "ArbolexFRS102DPL",
      kTaxonomyDatabaseName,
      "TreeViewFRS102DPL.csv",
      "TreeViewFRS102DPLProper.csv",
      "TreeViewFRS102DPL.csv",
      Plus(LabelSets({"CountriesLabelSet", "uk-countries-2009-09-01-label", LayoutB()}),
           {SetSpec{"DplFrcLabelSet", "dpl-frc-2015-02-14-label", LayoutA()},
            SetSpec{"DplLabelSet", "dpl-2013-10-01-label", LayoutA()}}),
      DefinitionSets("uk-countries-2009-09-01-definition"),
      DplLabelPrefixes(),
      Plus(Frs102ElementTables(),
           {ElementTable{"dpl_", "dpl-2013-10-01", "Field20", "Field21", "Field22", "Field16"},
            ElementTable{"dpl-frc_", "dpl-frc-2015-02-14", "Field14", "Field15", "Field16", "Field10"}}),
      Plus(TableSteps(), {WalkRow{"dpl_", "dpl_", nullptr}, WalkRow{"dpl-frc_", nullptr, kDplWalkStart},
                          WalkRow{"countries_", nullptr, ""}, WalkRow{"curr_", nullptr, ""}}),
      Plus(DefinitionParts(), {DefinitionPart{"dpl_", "dpl-2013-10-01-definition", "Field17", "Field15", "Field11",
                                              "TRUE", "Field17", false}}),
      false,
      Plus(Loaders("uk-countries-2009-09-01-definition"),
           {DomainLoader{"LoadDplDimension", "dpl_", "dpl-2013-10-01-definition", "Field15", "Field17", "Field6",
                         true},
            DomainLoader{"LoadDplFrcDimension", "dpl-frc_", "dpl-frc-2015-02-14-definition", "Field11", "Field13",
                         "Field5", true}}),
      kDplWalkStart,
      true,
      false,
      true,
      {{"lblReference", {6825, 2730, 1695, 1170}}, {"lblReferenceValue", {8715, 2730, 3270, 1170}}},
      dispid::CloseTree + 2,
      2,
      {dispid::ClearInfo, dispid::GetTRUEReferenceInfo, dispid::bDetailedItems, dispid::SetSearchText},
      {},
      true,
  };
  return variant;
}

namespace {

// One UK-GAAP part's definition table as the walk reads it; the hypercube flag is
// "TRUE" on an element's "all" arc.
DefinitionPart UkGaapPart(const char* prefix, const char* table, const char* from, const char* to,
                          const char* flag) {
  // The arguments come in the order from, to, while the row wants to first and repeats it near the
  // end. For uk-gaap_ the from column is Field17 and the to column Field19, so the row holds
  // Field19, Field17, Field10, "TRUE", Field19.
  return {prefix, table, to, from, flag, "TRUE", to, false};
}

}  // namespace

// Writes out its own tables instead of extending the FRS 102 ones, and takes only the reference
// labels from Frs102Variant, which is built first if it was not yet in use. Its ids are resolved
// by OlderIds, so the zero shift and the empty list of absent members play no part. The countries
// have a walk row and a loader but neither an element table nor a definition part.
const TreeVariant& UkGaapVariant() {
  static const TreeVariant variant{
      kUkGaapTreeControlProgId,
      "Arbolex",
      kUkGaapDatabaseName,
      kUkGaapTreeFileName,
      kUkGaapTreeFileName,
      kUkGaapTreeFileName,
      {{"GaapLabelSet", "Uk-gaap-2009-09-01-label", LayoutA()},
       {"BusLabelSet", "Uk-bus-2009-09-01-label", LayoutA()},
       {"DirepLabelSet", "Uk-direp-2009-09-01-label", LayoutA()},
       {"AurepLabelSet", "Uk-aurep-2009-09-01-label", LayoutA()},
       {"CountriesLabelSet", "Uk-countries-2009-09-01-label", LayoutA()}},
      {{"GaapDefinitionSet", "Uk-gaap-2009-09-01-definition", {"ID", "Field6", "Field17", "Field19"}},
       {"BusDefinitionSet", "Uk-bus-2009-09-01-definition", {"ID", "Field6", "Field15", "Field17"}},
       {"CountriesDefinitionSet", "Uk-countries-2009-09-01-definition", {"ID", "Field11", "Field13"}}},
      UkGaapLabelPrefixes(),
      {ElementTable{"uk-gaap_", "Uk-gaap-2009-09-01", "Field18", "Field20", "Field21"},
       ElementTable{"uk-bus_", "Uk-bus-2009-09-01", "Field18", "Field20", "Field21"},
       ElementTable{"uk-direp_", "Uk-direp-2009-09-01", "Field18", "Field20", "Field21"},
       ElementTable{"uk-aurep_", "Uk-aurep-2009-09-01", "Field18", "Field20", "Field21"}},
      {{"uk-gaap_", "uk-gaap_", nullptr},
       {"uk-bus_", "uk-bus_", nullptr},
       {"uk-direp_", "uk-direp_", nullptr},
       {"uk-aurep_", "uk-aurep_", nullptr},
       {"uk-countries_", nullptr, ""}},
      {UkGaapPart("uk-gaap_", "Uk-gaap-2009-09-01-definition", "Field17", "Field19", "Field10"),
       UkGaapPart("uk-bus_", "Uk-bus-2009-09-01-definition", "Field15", "Field17", "Field10"),
       UkGaapPart("uk-direp_", "Uk-direp-2009-09-01-definition", "Field12", "Field14", "Field10"),
       UkGaapPart("uk-aurep_", "Uk-aurep-2009-09-01-definition", "Field10", "Field12", "Field8")},
      false,
      {{"LoadGaapDimension", "uk-gaap_", "Uk-gaap-2009-09-01-definition", "Field17", "Field19", "Field6", true},
       {"LoadBusinessDimension", "uk-bus_", "Uk-bus-2009-09-01-definition", "Field15", "Field17", "Field6", true},
       {"LoadCountryDimension", "uk-countries_", "Uk-countries-2009-09-01-definition", "Field11", "Field13",
        "Field6", true}},
      nullptr,
      false,
      true,
      false,
      Frs102Variant().referenceLabels,
      0,
      0,
      {},
      OlderIds(false),
      false,
  };
  return variant;
}

const TreeVariant& OlderDplVariant() {
  static const TreeVariant variant = [] {
    // A copy of the detailed variant, changed before it becomes constant, so later changes to
    // DplVariant carry over except for the fields set here. The shift and the absent members are
    // copied as well but have no effect once ownIds is filled: bDetailedItems is listed as absent,
    // yet 0x40030014 still reaches it, and CloseTree answers to 0x60030025 instead of 0x60030029.
    TreeVariant older = DplVariant();
    older.progId = kOlderDplTreeControlProgId;
    older.title = "ArbolexDPL";
    older.ownIds = OlderIds(true);
    older.offersBooleanValue = false;
    return older;
  }();
  return variant;
}

}  // namespace taxtree

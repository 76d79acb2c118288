/*
 * Walks a member name step by step up the 2009 definition tables to its dimension, and ties that
 * walk to the FRS 102 context builders. FindDimension picks the table by the prefix it finds
 * inside the key, and UkGaapFlavour packs it with BoundQName and the access to the tag database.
 * The context functions at the end pass their arguments on with that flavour. A step reports
 * through its return value, `found` and `memberName`; GaapStep and BusStep set `found` but do not
 * clear it, so a walk must start with it false.
 */
#include "ixbrl/ukgaap/Dimensions.h"

#include "core/Error.h"
#include "core/Text.h"
#include "platform/Database.h"

namespace ixbrl::ukgaap {

namespace {

using frs102::DefinitionRows;
using frs102::kDimensionDomain;

bool Contains(const std::string& upper, std::string_view part) {
  return upper.find(part) != std::string::npos;
}

// The key is compared without regard to case: the walk hands it in upper case.
std::string GaapStep(const platform::Database& db, const std::string& key, bool& found,
                     std::string& memberName, bool firstStep) {
  const std::string table = "Uk-gaap-2009-09-01-definition";
  const std::string columns = "[Field17] AS Parent, [Field19] AS Child";
  // A row with the key as child of a dimension-domain arc settles the step at once: its parent is
  // the dimension. Without this query the key's first row could be another kind of arc.
  platform::Recordset domain = DefinitionRows(
      db, table, columns, "[Field16] = ? AND [Field19] = ? COLLATE NOCASE", {kDimensionDomain, key});
  if (!domain.Eof()) {
    if (firstStep) memberName = domain.Text("Child");
    found = true;
    return domain.Text("Parent");
  }
  platform::Recordset arcs = DefinitionRows(db, table, columns, "[Field19] = ? COLLATE NOCASE", {key});
  if (arcs.Eof()) return {};
  if (firstStep) memberName = arcs.Text("Child");
  const std::string parent = arcs.Text("Parent");
  // The key's own arc did not name a dimension, so its parent is tested: if the parent's first row
  // is a dimension-domain arc, the parent is the dimension, else the walk goes on from it. The
  // match is exact because the spelling comes from the table itself.
  platform::Recordset from =
      DefinitionRows(db, table, "[Field16] AS Arcrole", "[Field17] = ?", {parent});
  if (!from.Eof() && from.Text("Arcrole") == kDimensionDomain) found = true;
  return parent;
}

// The walk of GaapStep over a table whose columns sit two fields earlier, without its first query:
// the key's first row alone gives the parent.
std::string BusStep(const platform::Database& db, const std::string& key, bool& found,
                    std::string& memberName, bool firstStep) {
  const std::string table = "Uk-bus-2009-09-01-definition";
  platform::Recordset arcs = DefinitionRows(db, table, "[Field15] AS Parent, [Field17] AS Child",
                                            "[Field17] = ? COLLATE NOCASE", {key});
  if (arcs.Eof()) return {};
  if (firstStep) memberName = arcs.Text("Child");
  const std::string parent = arcs.Text("Parent");
  platform::Recordset from = DefinitionRows(db, table, "[Field14] AS Arcrole", "[Field15] = ?", {parent});
  if (!from.Eof() && from.Text("Arcrole") == kDimensionDomain) found = true;
  return parent;
}

}  // namespace

std::string BoundQName(const std::string& name) {
  // Only the first separator splits: "UK-BUS.Director" gives "uk-bus:Director", the prefix lowered
  // and the rest in its own case. A name with no separator, or nothing after it, gives "".
  const size_t split = name.find_first_of(":_.");
  if (split == std::string::npos || split + 1 >= name.size()) return {};
  const std::string prefix = core::LowerCase(name.substr(0, split));
  for (const char* bound : kBoundPrefixes)
    if (prefix == bound) return prefix + ":" + name.substr(split + 1);
  return {};
}

std::string FindDimension(const platform::Database& db, const std::string& key, bool& found,
                          std::string& memberName, bool firstStep) {
  static const frs102::ReportTable kDirep{"Uk-direp-2009-09-01-definition", "field12", "field14"};
  static const frs102::ReportTable kAurep{"Uk-aurep-2009-09-01-definition", "Field10", "Field12"};
  const std::string upper = core::UpperCase(key);
  if (Contains(upper, "UK-GAAP_")) return GaapStep(db, key, found, memberName, firstStep);
  if (Contains(upper, "UK-BUS_")) return BusStep(db, key, found, memberName, firstStep);
  // ReportStep gets neither `found` nor `memberName`, so a step through either report table leaves
  // both as they were.
  if (Contains(upper, "UK-DIREP_")) return frs102::ReportStep(db, kDirep, key);
  if (Contains(upper, "UK-AUREP_")) return frs102::ReportStep(db, kAurep, key);
  // A country the table does not list has no context: its member would name nothing.
  if (Contains(upper, "UK-COUNTRIES_"))
    return frs102::ListStep(db, "Uk-countries-2009-09-01-definition", "Field13",
                            "uk-countries_CountriesDimension", key, found, memberName);
  return {};
}

const frs102::DimensionFlavour& UkGaapFlavour() {
  static const frs102::DimensionFlavour flavour{
      FindDimension, BoundQName, "Dim",
      [](const ConversionState& state) -> const platform::Database& {
        // Looked up on each call, not kept in the flavour, which outlives a run while the driver
        // closes the connection at its end.
        if (!state.TagConnection || !state.TagConnection->IsOpen())
          throw core::AppError(core::kErrInvalidCall, "The tag database is not open.");
        return *state.TagConnection;
      },
      "uk-bus:EntityOfficersDimension"};
  return flavour;
}

std::string AddDimensionContext(ConversionState& state, const std::string& memberText, int position,
                                bool duration, bool atStart, bool previous) {
  return frs102::AddDimensionContextWith(UkGaapFlavour(), state, memberText, position, duration,
                                         atStart, previous);
}

std::string GetDPLDimension(ConversionState& state, ConversionUi& ui, const std::string& memberText,
                            int position, bool duration, bool atStart, bool previous) {
  return frs102::GetDPLDimensionWith(UkGaapFlavour(), state, ui, memberText, position, duration,
                                     atStart, previous);
}

std::string AddStartPeriodContext(ConversionState& state, ConversionUi& ui,
                                  const std::string& memberText, int position, bool duration,
                                  bool atStart, bool previous) {
  return frs102::AddStartPeriodContextWith(UkGaapFlavour(), state, ui, memberText, position,
                                           duration, atStart, previous);
}

}  // namespace ixbrl::ukgaap

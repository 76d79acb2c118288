/*
 * Turns the member text of a fact into the id of a context, written through the registries of the
 * conversion state. The text is split at "!"; a member then climbs the definition tables step by
 * step until a step reports a dimension, while a detailed profit-and-loss member is looked up in a
 * single table. Both routes put the names under declared prefixes and end in
 * AddDimensionalContext. What differs between flows arrives as a DimensionFlavour, and the FRS 102
 * functions at the end pass their own. The taxonomy connection must be open before a member is
 * looked up.
 */
#include "ixbrl/frs102/Dimensions.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/Text.h"
#include "ixbrl/Helpers.h"
#include "platform/Database.h"

namespace ixbrl::frs102 {

namespace {

// No hierarchy of the taxonomy is anywhere near this deep; a longer walk is a fault of
// the tables.
constexpr int kMaxWalkSteps = 64;

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

platform::Recordset Rows(const platform::Database& db, const std::string& table,
                         const std::string& columns, const std::string& where,
                         const std::vector<std::string>& params) {
  return DefinitionRows(db, table, columns, where, params);
}

// Looks first for a dimension-domain arc with the element as child, because the parent of such an
// arc is the dimension itself. Failing that, it takes the first arc above the element and either
// finds the dimension through a second lookup or returns the parent for the next step.
std::string CoreStep(const platform::Database& db, const std::string& element, bool& found,
                     std::string& memberName, bool firstStep) {
  const std::string table = "frc-core-2023-01-01-definition";
  const std::string columns = "[Field16] AS Parent, [Field18] AS Child, [Field15] AS Arcrole";
  // The element arrives in upper case while the table has mixed case, so the child is compared
  // without regard to case; the arcrole has to match exactly.
  platform::Recordset domain =
      Rows(db, table, columns, "[Field15] = ? AND [Field18] = ? COLLATE NOCASE",
           {kDimensionDomain, element});
  if (!domain.Eof()) {
    // Later steps stand on ancestors of the member, so taking the name there would replace the
    // member with one of its parents.
    if (firstStep) memberName = domain.Text("Child");
    found = true;
    return domain.Text("Parent");
  }
  platform::Recordset arcs = Rows(db, table, columns, "[Field18] = ? COLLATE NOCASE", {element});
  if (arcs.Eof()) return {};
  const std::string child = arcs.Text("Child");
  if (firstStep) memberName = child;
  // This lookup matches Field17, not the Child column, and judges by its first row in table order.
  platform::Recordset second =
      Rows(db, table, columns, "[Field17] = ? COLLATE NOCASE", {child});
  if (!second.Eof() && second.Text("Arcrole") == kDimensionDomain) {
    found = true;
    return second.Text("Parent");
  }
  return arcs.Text("Parent");
}

// Climbs by the first arc above the element, then decides from the first row under the same
// parent: if that row is a dimension-domain arc, the parent is the dimension and the walk is over.
std::string BusStep(const platform::Database& db, const std::string& element, bool& found,
                    std::string& memberName, bool firstStep) {
  const std::string table = "bus-2023-01-01-definition";
  const std::string columns = "[Field15] AS Parent, [Field17] AS Child, [Field14] AS Arcrole";
  platform::Recordset arcs = Rows(db, table, columns, "[Field17] = ? COLLATE NOCASE", {element});
  if (arcs.Eof()) return {};
  if (firstStep) memberName = arcs.Text("Child");
  const std::string parent = arcs.Text("Parent");
  // The parent is the table's own spelling here, so an exact comparison is enough.
  platform::Recordset siblings = Rows(db, table, columns, "[Field15] = ?", {parent});
  if (!siblings.Eof() && siblings.Text("Arcrole") == kDimensionDomain) {
    found = true;
    // DeclaredQName has an entry for "uk-bus" too, so "uk-bus_EntityOfficersDimension" still
    // becomes "uk-bus:EntityOfficersDimension".
    return "uk-" + parent;
  }
  return parent;
}

struct Dimension {
  std::string dimension;  // empty when the walk found none
  std::string member;
};

// Walks from member M (as the accounts write it) up to its dimension.
Dimension WalkToDimension(const DimensionFlavour& flavour, const platform::Database& db,
                          const std::string& member) {
  Dimension result;
  result.member = member;
  // The steps recognise a table by its prefix with an underscore: "bus.Frs102" is walked as
  // "BUS_FRS102".
  std::string element = core::UpperCase(member);
  ReplaceAll(element, ".", "_");
  bool found = false;
  bool firstStep = true;
  std::unordered_set<std::string> seen;
  while (!element.empty() && !found) {
    // Without this check, two elements that are each other's parent would keep the walk going for
    // ever.
    if (!seen.insert(element).second)
      throw core::AppError(core::kErrInvalidCall,
                           "The taxonomy's definition tables loop at " + element + " (member " +
                               member + ").");
    // The element was inserted just above, so 64 elements get a step and the 65th throws.
    if (seen.size() > static_cast<size_t>(kMaxWalkSteps))
      throw core::AppError(core::kErrInvalidCall,
                           "The dimension of member " + member + " lies deeper than any hierarchy of the taxonomy.");
    // The previous step may have returned the table's mixed case, and a step expects upper case.
    // The member name goes in by reference, so the first step can put the table's spelling in
    // place of the accounts' one.
    element = flavour.step(db, core::UpperCase(element), found, result.member, firstStep);
    firstStep = false;
  }
  if (!found || element.empty()) return {};
  result.dimension = element;
  return result;
}

// The segment line of a member; a dimension or member under no declared prefix gives
// an empty line, which is left out.
contexts::ExplicitMember MemberLine(const DimensionFlavour& flavour, const Dimension& d,
                                    int position) {
  std::string member = d.member;
  // When no step supplied the table's spelling, the member still has the dot of the accounts, at
  // which DeclaredQName would not split.
  ReplaceAll(member, ".", "_");
  member = flavour.qname(member);
  const std::string dimension = flavour.qname(d.dimension);
  // Tested before the position is added: an empty member with "2" behind it would no longer look
  // empty.
  if (member.empty() || dimension.empty()) return {};
  // At position 2, "uk-bus:Director" becomes "uk-bus:Director2"; position 0 leaves the name as it
  // is.
  if (position != 0) member += std::to_string(position);
  return {dimension, member};
}

// A duration wins: atStart chooses between the two instants and has no effect otherwise.
contexts::PeriodKind KindOf(bool duration, bool atStart) {
  if (duration) return contexts::PeriodKind::Duration;
  return atStart ? contexts::PeriodKind::StartInstant : contexts::PeriodKind::EndInstant;
}

// Returns at least one entry, which lets the callers read members[0] unchecked. "A!B" gives "A"
// and "B", "A!" gives "A" and an empty text, and the empty text gives one empty entry.
std::vector<std::string> SplitMembers(const std::string& text) {
  std::vector<std::string> members;
  size_t from = 0;
  while (true) {
    const size_t bang = text.find('!', from);
    members.push_back(text.substr(from, bang == std::string::npos ? bang : bang - from));
    if (bang == std::string::npos) return members;
    from = bang + 1;
  }
}

// T upper-cased without its leading "PREV" for the previous period, else unchanged.
std::string PeriodMemberText(const std::string& text, bool previous) {
  if (!previous) return text;
  std::string upper = core::UpperCase(text);
  // Searching backwards from position 0 tests the start of the text alone, so a "PREV" further in
  // stays.
  if (upper.rfind("PREV", 0) == 0) upper.erase(0, 4);
  return upper;
}

// AddDimensionContextWith calls this before its first walk, and the FRS 102 flavour also hands it
// out as the place of the detailed table, so both routes stop here when the connection is missing
// or closed.
const platform::Database& Taxonomy(const ConversionState& state) {
  if (!state.TaxonomyConnection || !state.TaxonomyConnection->IsOpen())
    throw core::AppError(core::kErrInvalidCall, "The taxonomy database is not open.");
  return *state.TaxonomyConnection;
}

struct DplRow {
  bool found = false;
  std::string dimension;
  std::string tag;
};

DplRow FindDplRow(const DimensionFlavour& flavour, ConversionState& state,
                  const std::string& member) {
  std::string value = member;
  ReplaceAll(value, "DPL.", "");
  value = core::UpperCase(value);
  // Both sides are compared in upper case, and where several rows share a value the first in table
  // order counts. The statement text stays behind in the state.
  state.SqlText = "SELECT [Dimension], [tag] FROM [" + flavour.dplTable +
                  "] WHERE UPPER([value]) = ? ORDER BY rowid";
  platform::Recordset rows = flavour.dplDatabase(state).Query(state.SqlText, {value});
  if (rows.Eof()) return {};
  DplRow row{true, rows.Text("Dimension"), rows.Text("tag")};
  // A row without its dimension or member, or one under a prefix the document does
  // not declare, would give a context that names nothing.
  row.found = !flavour.qname(row.dimension).empty() && !flavour.qname(row.tag).empty();
  return row;
}

}  // namespace

// Cannot report a dimension, having no found flag: a report member gets one only if its climb
// reaches an element that CoreStep, BusStep or ListStep handles. The empty text for a flagged
// parent ends the walk without a dimension.
std::string ReportStep(const platform::Database& db, const ReportTable& t,
                       const std::string& element) {
  const std::string columns = std::string("[") + t.parent + "] AS Parent";
  platform::Recordset arcs =
      Rows(db, t.name, columns, std::string("[") + t.child + "] = ? COLLATE NOCASE", {element});
  if (arcs.Eof()) return {};
  const std::string parent = arcs.Text("Parent");
  platform::Recordset flagged =
      Rows(db, t.name, columns,
           std::string("[") + t.child + "] = ? COLLATE NOCASE AND [Field10] = 'TRUE'", {parent});
  return flagged.Eof() ? parent : std::string();
}

std::string ListStep(const platform::Database& db, const char* table, const char* column,
                     const char* dimension, const std::string& element, bool& found,
                     std::string& memberName) {
  platform::Recordset rows =
      Rows(db, table, std::string("[") + column + "] AS Member",
           std::string("[") + column + "] = ? COLLATE NOCASE", {element});
  if (rows.Eof()) return {};
  // Set whatever step the walk is on, since a list ends the walk at once. The table's spelling
  // matters because XML names are case-sensitive: "COUNTRIES_ENGLAND" has to be written as
  // "England".
  memberName = rows.Text("Member");
  found = true;
  return dimension;
}

// Only params are bound as values; table, columns and where become part of the statement, so they
// must be fixed texts of the program and not texts from the accounts. The order by rowid matters
// because the steps read just the first row, which would otherwise be left to the database.
platform::Recordset DefinitionRows(const platform::Database& db, const std::string& table,
                                   const std::string& columns, const std::string& where,
                                   const std::vector<std::string>& params) {
  return db.Query("SELECT " + columns + " FROM [" + table + "] WHERE " + where + " ORDER BY rowid",
                  params);
}

const DimensionFlavour& Frs102Flavour() {
  // The values follow the order of the fields in DimensionFlavour. The officers' dimension has a
  // colon because it is compared with the table's own text, before any prefix is mapped.
  static const DimensionFlavour flavour{
      FindDimensionFRS102, DeclaredQName, "dpl-dimensions", Taxonomy, "bus:EntityOfficersDimension"};
  return flavour;
}

// The values are matched by position, so their order has to follow the members of ContextInputs;
// swapping the two period texts would still compile.
contexts::ContextInputs ContextInputsOf(ConversionState& s) {
  return {s.EntityIdentifier,  s.PeriodStart,      s.PeriodEnd,
          s.PrevPeriodStart,   s.PrevPeriodEnd,    s.ResourcesText,
          s.ContextRegistry,   s.DplContextsAdded, s.PrevDplContextsAdded,
          s.PrevContextsAdded};
}

// Splits at the first ":" or "_" only, so further underscores stay in the local name. The prefix
// is matched whole and without regard to case, while the local name keeps its case:
// "BUS_Director1" gives "uk-bus:Director1".
std::string DeclaredQName(const std::string& name) {
  static const std::pair<const char*, const char*> kPrefixes[] = {
      {"core", "uk-core"},   {"bus", "uk-bus"},           {"direp", "uk-direp"},
      {"aurep", "uk-aurep"}, {"accrep", "uk-accrep"},     {"countries", "uk-countries"},
      {"curr", "uk-curr"},   {"dpl", "dpl-core"},         {"uk-core", "uk-core"},
      {"uk-bus", "uk-bus"},  {"uk-direp", "uk-direp"},    {"uk-aurep", "uk-aurep"},
      {"uk-accrep", "uk-accrep"}, {"uk-countries", "uk-countries"}, {"uk-curr", "uk-curr"},
      {"dpl-core", "dpl-core"}, {"dpl-frc", "dpl-frc"}};
  const size_t split = name.find_first_of(":_");
  if (split == std::string::npos) return name;
  const std::string prefix = core::LowerCase(name.substr(0, split));
  std::string local = name.substr(split + 1);
  for (const auto& [from, to] : kPrefixes)
    if (prefix == from) return std::string(to) + ":" + local;
  return name;
}

std::string FindDimensionFRS102(const platform::Database& db, const std::string& element,
                                 bool& found, std::string& memberName, bool firstStep) {
  const std::string upper = core::UpperCase(element);
  static const ReportTable kDirep{"direp-2023-01-01-definition", "Field14", "Field16"};
  static const ReportTable kAurep{"aurep-2023-01-01-definition", "Field11", "Field13"};
  static const ReportTable kAccrep{"accrep-2023-01-01-definition", "Field11", "Field13"};
  // The tests look anywhere in the name, not just at its start, so the first one that holds
  // chooses the table and their order counts.
  if (Contains(upper, "CORE_")) return CoreStep(db, element, found, memberName, firstStep);
  if (Contains(upper, "BUS_")) return BusStep(db, element, found, memberName, firstStep);
  if (Contains(upper, "DIREP_")) return ReportStep(db, kDirep, element);
  if (Contains(upper, "AUREP_")) return ReportStep(db, kAurep, element);
  if (Contains(upper, "ACCREP_")) return ReportStep(db, kAccrep, element);
  if (Contains(upper, "COUNTRIES_"))
    return ListStep(db, "countries-2023-01-01-definition", "Field13",
                    "countries_CountriesRegionsDimension", element, found, memberName);
  if (Contains(upper, "CURR_"))
    return ListStep(db, "currencies-2023-01-01-definition", "Field12", "curr_CurrenciesDimension",
                    element, found, memberName);
  return {};
}

// The first member decides: without a dimension for it the result is empty before any context is
// written. Further members that have none are left out, and the context is built from the rest.
std::string AddDimensionContextWith(const DimensionFlavour& flavour, ConversionState& state,
                                    const std::string& memberText, int position, bool duration,
                                    bool atStart, bool previous) {
  contexts::ContextInputs in = ContextInputsOf(state);
  // The prefix is removed from the joined text before the split, so only the first member can lose
  // a "PREV".
  const std::vector<std::string> members = SplitMembers(PeriodMemberText(memberText, previous));
  // Answered before the database is asked for, so this case works without an open taxonomy.
  if (members[0] == "STARTPERIOD") return contexts::AddStartPeriodContext(in, previous);

  const platform::Database& db = Taxonomy(state);
  const Dimension first = WalkToDimension(flavour, db, members[0]);
  if (first.dimension.empty()) return {};
  std::vector<contexts::ExplicitMember> lines = {MemberLine(flavour, first, position)};
  if (lines[0].member.empty()) return {};
  for (size_t i = 1; i < members.size(); ++i) {
    const Dimension further = WalkToDimension(flavour, db, members[i]);
    if (further.dimension.empty()) continue;
    // Position 0, because the number belongs to the first member alone.
    contexts::ExplicitMember line = MemberLine(flavour, further, 0);
    if (!line.member.empty()) lines.push_back(std::move(line));
  }
  const contexts::PeriodKind kind = KindOf(duration, atStart);
  // The id is formed from the text as the caller gave it, including a "Prev" in front and members
  // that were left out above.
  return contexts::AddDimensionalContext(
      in, contexts::DimensionalContextId(memberText, position, kind, previous), lines, kind,
      previous);
}

std::string GetDPLDimensionWith(const DimensionFlavour& flavour, ConversionState& state,
                                ConversionUi& ui, const std::string& memberText, int position,
                                bool duration, bool atStart, bool previous) {
  const std::vector<std::string> members = SplitMembers(PeriodMemberText(memberText, previous));
  // Set before the lookup, so it holds even if the member is not found; UsesDplConcepts reads it
  // when the document's schema references are chosen.
  state.DplDimensionUsed = true;
  const DplRow first = FindDplRow(flavour, state, members[0]);
  if (!first.found) {
    ui.MessageBox(members[0], 0, "");
    return {};
  }
  std::string member = flavour.qname(first.tag);
  // Only officers are numbered by name. In another dimension the member stays as it is, though the
  // position still goes into the context id.
  if (position != 0 && first.dimension == flavour.officerDimension)
    member += std::to_string(position);
  std::vector<contexts::ExplicitMember> lines = {{flavour.qname(first.dimension), member}};
  for (size_t i = 1; i < members.size(); ++i) {
    const DplRow further = FindDplRow(flavour, state, members[i]);
    // A further member without a usable row is left out with no message, unlike the first.
    if (further.found)
      lines.push_back({flavour.qname(further.dimension), flavour.qname(further.tag)});
  }
  contexts::ContextInputs in = ContextInputsOf(state);
  const contexts::PeriodKind kind = KindOf(duration, atStart);
  return contexts::AddDimensionalContext(
      in, contexts::DimensionalContextId(memberText, position, kind, previous), lines, kind,
      previous);
}

std::string AddStartPeriodContextWith(const DimensionFlavour& flavour, ConversionState& state,
                                      ConversionUi& ui, const std::string& memberText,
                                      int position, bool duration, bool atStart, bool previous) {
  // Compared after the prefix is removed, so "PrevStartPeriod" qualifies for the previous period.
  // That path leaves DplDimensionUsed as it was.
  if (PeriodMemberText(memberText, previous) != "STARTPERIOD")
    return GetDPLDimensionWith(flavour, state, ui, memberText, position, duration, atStart,
                               previous);
  contexts::ContextInputs in = ContextInputsOf(state);
  return contexts::AddStartPeriodContext(in, previous);
}

std::string AddDimensionContextFRS102(ConversionState& state, const std::string& memberText,
                                      int position, bool duration, bool atStart, bool previous) {
  return AddDimensionContextWith(Frs102Flavour(), state, memberText, position, duration, atStart,
                                 previous);
}

std::string GetDPLDimensionFRS102(ConversionState& state, ConversionUi& ui,
                                  const std::string& memberText, int position, bool duration,
                                  bool atStart, bool previous) {
  return GetDPLDimensionWith(Frs102Flavour(), state, ui, memberText, position, duration, atStart,
                             previous);
}

std::string AddStartPeriodContextFRS102(ConversionState& state, ConversionUi& ui,
                                        const std::string& memberText, int position,
                                        bool duration, bool atStart, bool previous) {
  return AddStartPeriodContextWith(Frs102Flavour(), state, ui, memberText, position, duration,
                                   atStart, previous);
}

}  // namespace ixbrl::frs102

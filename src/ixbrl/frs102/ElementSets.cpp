/*
 * Loads seven tables of the taxonomy database into memory and looks up element names in them.
 * OpenElementSets runs a fixed query for each set and leaves the recordsets in the state; the
 * constructor copies their rows and indexes them by lower-case name, so later searches touch no
 * recordset. SetOfNamespace turns an anchor's namespace into a set, and Find then returns the
 * taxonomy's own spelling with the data type and period type. The definition table, the recordset
 * list and ElementSetId must keep one order.
 */
#include "ixbrl/frs102/ElementSets.h"

#include "core/Error.h"
#include "core/Text.h"
#include "platform/Database.h"

namespace ixbrl::frs102 {

namespace {

struct SetDefinition {
  const char* ns;
  const char* searchPrefix;
  const char* query;
};

// Indexed by ElementSetId. The source columns differ from table to table, so the aliases give the
// constructor the same three names to read.
const SetDefinition kSets[7] = {
    {"uk-core", "core_",
     "SELECT [Field14] AS [Tag],[Field18] AS [Type], [Field21] AS [PeriodType],0 AS [TupleID] "
     "FROM [frc-core-2023-01-01] WHERE [Field18] NOT IN "
     "('Domain','heading','grouping','guidance','anyURI')"},
    {"uk-bus", "bus_",
     "SELECT [Field14] AS [Tag],[Field18] AS [Type], [Field20] AS [PeriodType],0 AS [TupleID] "
     "FROM [bus-2023-01-01] WHERE [Field18] NOT IN "
     "('Domain','heading','grouping','guidance','anyURI')"},
    {"uk-direp", "direp_",
     "SELECT [Field14] AS [Tag],[Field18] AS [Type],[field21] AS [PeriodType],0 AS [TupleID] "
     "FROM [direp-2023-01-01] WHERE [Field18] NOT IN "
     "('Domain','heading','grouping','guidance','anyURI')"},
    {"uk-aurep", "aurep_",
     "SELECT [Field14] AS [Tag],[Field18] AS [Type],[Field20] AS [PeriodType],0 AS [TupleID] "
     "FROM [aurep-2023-01-01] WHERE [Field18] NOT IN "
     "('Domain','heading','grouping','guidance','anyURI')"},
    {"uk-accrep", "accrep_",
     "SELECT [Field14] AS [Tag],[Field18] AS [Type],[Field19] AS [PeriodType],0 AS [TupleID] "
     "FROM [accrep-2023-01-01] WHERE [Field18] NOT IN "
     "('Domain','heading','grouping','guidance','anyURI')"},
    {"dpl-core", "dpl_",
     "SELECT [Field16] AS [Tag],[Field20] AS [Type],[Field22] AS [PeriodType],0 AS [TupleID] "
     "FROM [dpl-2013-10-01] WHERE [Field20] NOT IN "
     "('Domain','heading','grouping','guidance','anyURI')"},
    {"dpl-frc", "dpl-frc_",
     "SELECT [Field10] AS [Tag],[Field14] AS [Type],[Field16] AS [PeriodType],0 AS [TupleID] "
     "FROM [dpl-frc-2015-02-14] WHERE [Field14] NOT IN "
     "('Domain','heading','grouping','guidance','anyURI')"},
};

// Returns a reference, so that OpenElementSets can fill an empty slot in the state itself.
std::unique_ptr<platform::Recordset>& RecordsetOf(ConversionState& state, size_t set) {
  std::unique_ptr<platform::Recordset>* recordsets[7] = {
      &state.ElementsCore,   &state.ElementsBus, &state.ElementsDirep, &state.ElementsAurep,
      &state.ElementsAccrep, &state.ElementsDpl, &state.ElementsDplFrc};
  return *recordsets[set];
}

}  // namespace

void OpenElementSets(ConversionState& state) {
  for (size_t i = 0; i < 7; ++i) {
    std::unique_ptr<platform::Recordset>& recordset = RecordsetOf(state, i);
    // A recordset the state still holds is reused, so a second call queries nothing while the sets
    // stay open.
    if (recordset) continue;
    if (!state.TaxonomyConnection || !state.TaxonomyConnection->IsOpen())
      throw core::AppError(core::kErrInvalidCall, "The taxonomy database is not open.");
    state.SqlText = kSets[i].query;
    recordset = std::make_unique<platform::Recordset>(state.TaxonomyConnection->Query(state.SqlText));
  }
}

ElementSets::ElementSets(ConversionState& state) {
  OpenElementSets(state);
  for (size_t i = 0; i < 7; ++i) {
    platform::Recordset& rs = *RecordsetOf(state, i);
    Set& set = sets_[i];
    set.rows.reserve(rs.RecordCount());
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      set.rows.push_back({rs.Text("Tag"), rs.Text("Type"), rs.Text("PeriodType")});
      // The first row of a name wins, as a forward search from the first row finds it.
      set.firstByLowerTag.emplace(core::LowerCase(set.rows.back().tag), set.rows.size() - 1);
    }
    // The recordset belongs to the state, so its cursor goes back to the first row instead of
    // staying at the end.
    rs.MoveFirst();
  }
}

std::optional<ElementSetId> ElementSets::SetOfNamespace(const std::string& ns) {
  for (size_t i = 0; i < 7; ++i)
    if (ns == kSets[i].ns) return static_cast<ElementSetId>(i);
  return std::nullopt;
}

const ElementRow* ElementSets::Lookup(ElementSetId id, const std::string& tag) const {
  const Set& set = sets_[static_cast<size_t>(id)];
  const auto it = set.firstByLowerTag.find(core::LowerCase(tag));
  return it == set.firstByLowerTag.end() ? nullptr : &set.rows[it->second];
}

std::optional<FoundElement> ElementSets::Find(ElementSetId id, const std::string& element) const {
  const std::string prefix = kSets[static_cast<size_t>(id)].searchPrefix;
  const ElementRow* row = Lookup(id, prefix + element);
  if (!row) return std::nullopt;
  // "TURNOVER" in the core set is sought as "core_turnover"; a row spelled "core_Turnover" then
  // gives the name "Turnover".
  return FoundElement{row->tag.substr(prefix.size()), row->type, row->periodType};
}

std::optional<FoundElement> ElementSets::FindInBusWithoutPrefix(const std::string& element) const {
  // Here the caller's name must carry the prefix itself: "BUS_X" matches the tag "bus_X" and gives
  // "X". The four characters cut off are "bus_", and a tag no longer than that gives an empty
  // name.
  const ElementRow* row = Lookup(ElementSetId::Bus, element);
  if (!row) return std::nullopt;
  return FoundElement{row->tag.size() > 4 ? row->tag.substr(4) : std::string(), row->type,
                      row->periodType};
}

}  // namespace ixbrl::frs102

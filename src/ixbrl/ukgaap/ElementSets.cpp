/*
 * Reads five tag tables into memory when constructed and answers element lookups from them. The
 * constructor runs one query per table, and the order of the tables fixes the index by which Find
 * and FindDetailed pick a set. Both go through Lookup, which finds the row position under the
 * lower-cased name and returns a copy of the row, or nothing.
 */
#include "ixbrl/ukgaap/ElementSets.h"

#include "core/Error.h"
#include "core/Text.h"
#include "core/TextFile.h"

namespace ixbrl::ukgaap {

FactKind KindOfType(const std::string& type) {
  const std::string t = core::LowerCase(type);
  if (t == "monetary" || t == "shares") return FactKind::Numeric;
  if (t == "string") return FactKind::Text;
  if (t == "fixed") return FactKind::Fixed;
  if (t == "date") return FactKind::Date;
  if (t == "boolean") return FactKind::Boolean;
  if (t == "decimal" || t == "percent") return FactKind::Ratio;
  return FactKind::Other;
}

UkElementSets::UkElementSets(ConversionState& state) {
  if (!state.TagConnection || !state.TagConnection->IsOpen())
    throw core::AppError(core::kErrInvalidCall, "The tag database is not open.");
  // The position of a name is its index in sets_: Find reads 0 to 3 and FindDetailed 4, so
  // reordering the list would make lookups answer from the wrong table.
  static const char* const kTables[5] = {"MinTaggingGAAP", "MinTaggingBUS", "MinTaggingDIR",
                                         "MinTaggingAu", "MinTaggingDPL"};
  for (int i = 0; i < 5; ++i) {
    state.SqlText = std::string("SELECT [Tag], [Type], [PeriodType], [TupleID] FROM [") + kTables[i] +
                    "] ORDER BY rowid";
    platform::Recordset rows = state.TagConnection->Query(state.SqlText);
    Set& set = sets_[i];
    set.rows.reserve(rows.RecordCount());
    for (; !rows.Eof(); rows.MoveNext()) {
      UkElement row{rows.Text("Tag"), rows.Text("Type"), rows.Text("PeriodType"),
                    static_cast<int64_t>(core::Val(rows.Text("TupleID")))};
      // Emplace leaves an existing key alone, so a repeated tag keeps its first row. It has to run
      // before push_back, while size() is still the index the row will get and row.tag is not yet
      // moved away.
      set.firstByLowerTag.emplace(core::LowerCase(row.tag), set.rows.size());
      set.rows.push_back(std::move(row));
    }
  }
}

std::optional<UkElement> UkElementSets::Lookup(const Set& set, const std::string& element) const {
  const auto it = set.firstByLowerTag.find(core::LowerCase(element));
  if (it == set.firstByLowerTag.end()) return std::nullopt;
  return set.rows[it->second];
}

std::optional<UkElement> UkElementSets::Find(ElementSet set, const std::string& element) const {
  switch (set) {
    case ElementSet::GAAP: return Lookup(sets_[0], element);
    case ElementSet::BUS: return Lookup(sets_[1], element);
    case ElementSet::DIR: return Lookup(sets_[2], element);
    case ElementSet::Au: return Lookup(sets_[3], element);
    case ElementSet::None: break;
  }
  return std::nullopt;
}

std::optional<UkElement> UkElementSets::FindDetailed(const std::string& element) const {
  return Lookup(sets_[4], element);
}

}  // namespace ixbrl::ukgaap

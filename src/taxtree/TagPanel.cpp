/*
 * Fills the panel state for a selected element and holds the choices of year, currency, boolean
 * and tuple group. The element name picks a table by prefix, one row of it becomes a bar-separated
 * text, and populating splits that text into labels and decides which controls show. References
 * are read separately, so an exception in either lookup does not stop the other. Labels,
 * visibility and choices live in the shared state object, and a year click populates again for the
 * selected element.
 */
#include "taxtree/TagPanel.h"

#include <exception>

#include "core/Error.h"
#include "core/Text.h"
#include "taxtree/ControlLayout.h"

namespace taxtree {
namespace {

// The search resumes where the erased part stood, so a match formed across that point is not seen:
// removing "ab" from "aabb" leaves "ab".
void RemoveAll(std::string& text, const std::string& part) {
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

std::string Trimmed(const std::optional<std::string>& value) { return core::FieldText(value); }

}  // namespace

// Order matters, since the first prefix found anywhere in the name decides. A null entry marks a
// table without a balance column.
const std::vector<ElementTable>& Frs102ElementTables() {
  static const std::vector<ElementTable> tables{
      {"core_", "frc-core-2023-01-01", "Field18", "Field20", "Field21"},
      {"bus_", "bus-2023-01-01", "Field18", nullptr, "Field20"},
      {"direp_", "direp-2023-01-01", "Field18", "Field20", "Field21"},
      {"accrep_", "accrep-2023-01-01", "Field18", nullptr, "Field19"},
      {"aurep_", "aurep-2023-01-01", "Field18", "Field19", "Field20"},
  };
  return tables;
}

// For example, "xbrli:monetaryItemType" becomes "monetary".
std::string ShownType(const std::string& type) {
  std::string shown = type;
  for (const char* part : {"ItemType", "xbrli:", "types:"}) RemoveAll(shown, part);
  return shown;
}

std::string TagPanel::GetTagInfo(const std::string& sTag) {
  if (state_.ImageStyle == 0) state_.trDimImagesAttached = false;
  if (state_.ImageStyle == 1) state_.trDimImagesAttached = true;
  for (const ElementTable& t : variant_.elementTables) {
    if (sTag.find(t.prefix) == std::string::npos) continue;
    // Table and column names are this table's constants; the element is bound.
    const std::string sql = std::string("SELECT ") + t.typeColumn + ", " +
                            (t.balanceColumn ? t.balanceColumn : "NULL") + ", " + t.periodColumn + " FROM [" +
                            t.table + "] WHERE " + t.nameColumn + " = ? ORDER BY ID LIMIT 1";
    const auto rows = data_.Query(sql, {sTag});
    if (rows.empty()) return {};
    const auto& row = rows.front();
    // The period has to stay the third part in both layouts: "type||period" splits into three
    // parts, "type|balance|period|" into four with an empty last one.
    if (!t.balanceColumn) return Trimmed(row[0]) + "||" + Trimmed(row[2]);
    return Trimmed(row[0]) + "|" + Trimmed(row[1]) + "|" + Trimmed(row[2]) + "|";
  }
  // Countries, currencies, the common and language parts carry no attributes; an
  // unknown part has none either, and says so by the empty panel.
  return {};
}

void TagPanel::PopulateInfo(const std::string& sTag) {
  std::string info;
  try {
    info = GetTagInfo(sTag);
  } catch (const std::exception&) {
  }
  // The FRS 102 panel hides its pairs before anything else; the joined pair keeps
  // the previous element's references until this element has tag information.
  if (!variant_.joinsReferences) state_.referencesShown.fill(false);
  std::vector<std::string> lines;
  bool linesRead = false;
  try {
    lines = members_.GetReferenceInfo(sTag);
    linesRead = true;
  } catch (const std::exception&) {
  }
  // Without a bar, as after a failed query or an unmatched name, the type, period and balance
  // labels stay as the previous element left them, and so do the currency and tuple controls.
  if (info.find('|') == std::string::npos) return;
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t bar; (bar = info.find('|', start)) != std::string::npos; start = bar + 1)
    parts.push_back(info.substr(start, bar - start));
  parts.push_back(info.substr(start));
  // The bar tested for above guarantees at least two parts, so indexes 0 and 1 exist.
  const std::string& type = parts[0];
  state_.lblTaginfo[0] = ShownType(type);
  state_.sType = state_.lblTaginfo[0];
  // A control without a value list leaves the type as shown: its hosts tag a boolean
  // element from the cell's own text.
  state_.booleanShown = state_.sType == "boolean" && variant_.offersBooleanValue;
  if (state_.booleanShown) state_.sType = "BOOLEAN";
  // Tests the stored type, because the shown form has already lost its prefix and suffix.
  ShowCurrency(type == "xbrli:monetaryItemType");
  const std::string period = parts.size() > 2 ? parts[2] : std::string();
  const std::string upper = core::UpperCase(period);
  state_.lblTaginfo[1] = upper == "DURATION" ? "Duration" : upper == "INSTANT" ? "Instant" : period;
  ShowTupleGroup(state_.bTuple);
  state_.lblTaginfo[2] = parts[1];
  if (variant_.joinsReferences) ShowJoinedReferences(linesRead ? &lines : nullptr);
}

void TagPanel::ShowJoinedReferences(const std::vector<std::string>* lines) {
  std::string joined;
  if (lines)
    for (std::size_t i = 0; i < lines->size(); ++i) joined += (i ? " " : "") + (*lines)[i];
  state_.referencesShown[0] = state_.referencesShown[1] = !joined.empty();
  // This return also keeps a null or empty list away from the `size() - 1` below.
  if (joined.empty()) return;
  std::string names, values;
  // The last element is taken as the closing one and is not shown. With "Type|Standard",
  // "Number|102" and "", `last` is 2, and the names become "Type" and "Number" with one line break
  // between them.
  const std::size_t last = lines->size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    const std::string& line = (*lines)[i];
    if (line.empty()) continue;
    const std::size_t bar = line.find('|');
    const std::string name = line.substr(0, bar);
    std::string value;
    if (bar != std::string::npos) {
      const std::size_t next = line.find('|', bar + 1);
      value = line.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
    }
    // A blank value drops its name too, which keeps the two captions level line by line.
    if (core::Trim(value).empty()) continue;
    names += name;
    values += value;
    if (i + 1 != last) {
      names += "\r\n";
      values += "\r\n";
    }
  }
  state_.referenceCaptions[0] = names;
  state_.referenceCaptions[1] = values;
}

// The reference captions, `sType` and the year, currency, boolean and tuple choices are left as
// they are.
void TagPanel::ClearInfo() {
  state_.referencesShown.fill(false);
  state_.lblTaginfo = {};
  state_.booleanShown = false;
  state_.currencyShown = false;
  state_.tupleShown = false;
}

// Zero means no group chosen yet, so the first showing picks group 1; hiding keeps the choice for
// the next showing.
void TagPanel::ShowTupleGroup(bool visible) {
  state_.tupleShown = visible;
  if (visible && state_.CboTuple == 0) state_.CboTuple = 1;
}

void TagPanel::ShowCurrency(bool visible) {
  state_.currencyShown = visible;
  state_.reverseShown = visible;
}

void TagPanel::OptYearClick(int index) {
  state_.OptYear = index;
  state_.iSelectedYear = static_cast<std::int16_t>(index);
  if (!state_.sSelectedTag.empty()) PopulateInfo(state_.sSelectedTag);
}

void TagPanel::SetYear(std::int16_t iYear) {
  const int index = iYear == 1 ? 1 : 0;
  // Has to be worked out before `OptYear` is overwritten. Values other than 1 mean index 0, so
  // passing 2 while index 0 is set triggers no new lookup.
  const bool change = state_.OptYear != index;
  state_.OptYear = index;
  state_.iSelectedYear = static_cast<std::int16_t>(index);
  if (change) OptYearClick(index);
}

// An unknown code replaces the earlier choice with "GBP" and is reported by the false result.
bool TagPanel::Setcurrency(const std::string& sCurrString) {
  const bool known = IsCurrencyCode(sCurrString);
  state_.Cbocurrency = known ? sCurrString : "GBP";
  return known;
}

std::string TagPanel::Getcurrency() const { return state_.Cbocurrency.empty() ? "GBP" : state_.Cbocurrency; }

// Other texts leave the earlier choice in place, and the result is true either way.
bool TagPanel::SetBoolean(const std::string& sBool) {
  const std::string lower = core::LowerCase(sBool);
  if (lower == "f" || lower == "false") state_.cboBoolean = "False";
  if (lower == "t" || lower == "true") state_.cboBoolean = "True";
  return true;
}

std::string TagPanel::GetBoolean() const { return state_.cboBoolean.empty() ? "False" : state_.cboBoolean; }

// Groups run from 1 to 30; a number outside that range throws before the state changes.
void TagPanel::SetTuplegroup(std::int16_t iTupleGroup) {
  if (iTupleGroup < 1 || iTupleGroup > 30)
    throw core::AppError(380, "Invalid property value: there is no tuple group " + std::to_string(iTupleGroup) + ".");
  state_.CboTuple = iTupleGroup;
}

std::int16_t TagPanel::GetTuplegroup() const {
  if (state_.CboTuple == 0) throw core::AppError(380, "Invalid property value: no tuple group is chosen.");
  return static_cast<std::int16_t>(state_.CboTuple);
}

}  // namespace taxtree

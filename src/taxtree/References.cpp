#include "taxtree/References.h"

#include <array>
#include <optional>

#include "core/Text.h"
#include "taxtree/TaxonomyData.h"

namespace taxtree {
namespace {

// One taxonomy part's reference table and the columns read from it, by the number of
// their `FieldN` column. `[Field8]` is every table's reference key.
struct ReferencePart {
  const char* prefix;
  const char* table;
  int elementColumn;
  int linkColumn;
  int kindCheckColumn;
  std::vector<int> referenceColumns;  // the first, `[Field9]`, is the kind of the reference
};

// The twelve reference columns of a core reference. Bus references are read with them
// too: the core rules that serve both read columns beyond the bus table's first five.
const std::vector<int> kCoreColumns{9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

const std::vector<ReferencePart>& ReferenceParts() {
  static const std::vector<ReferencePart> parts{
      {"core_", "frc-core-2023-01-01-reference", 23, 24, 26, kCoreColumns},
      {"bus_", "bus-2023-01-01-reference", 16, 17, 19, kCoreColumns},
      {"accrep_", "accrep-2023-01-01-reference", 14, 15, 17, {9, 11, 12}},
      {"aurep_", "aurep-2023-01-01-reference", 22, 23, 25, {9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"direp_", "direp-2023-01-01-reference", 24, 25, 27, {9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
  };
  return parts;
}

// The accountants' and auditors' names sit in the business part of the tree but their
// references are kept with the reports they appear in; the auditors' test comes second
// and so wins when a name holds both.
const ReferencePart* FindReferencePart(const std::string& sTag) {
  const std::size_t bar = sTag.find('_');
  std::string prefix = bar == std::string::npos ? std::string() : core::LowerCase(sTag.substr(0, bar + 1));
  if (sTag.find("bus_NameEntityAccountants") != std::string::npos) prefix = "accrep_";
  if (sTag.find("bus_NameEntityAuditors") != std::string::npos) prefix = "aurep_";
  for (const ReferencePart& part : ReferenceParts())
    if (prefix == part.prefix) return &part;
  return nullptr;
}

// A reference row by column number: null where the database holds null or the column
// was not read.
using ReferenceRow = std::array<std::optional<std::string>, 28>;

std::string Column(int number) { return "Field" + std::to_string(number); }

// The reference rows whose key `[Field8]` equals `key`, lowest `ID` first; `firstOnly`
// stops at the first. Table and column names are the part's constants; the key is bound.
std::vector<ReferenceRow> ReadReferenceRows(TaxonomyData& data, const ReferencePart& part, const std::string& key,
                                            bool firstOnly) {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < part.referenceColumns.size(); ++i)
    sql += (i ? ", " : "") + Column(part.referenceColumns[i]);
  sql += std::string(" FROM [") + part.table + "] WHERE Field8 = ? ORDER BY ID" + (firstOnly ? " LIMIT 1" : "");
  std::vector<ReferenceRow> rows;
  for (const TaxonomyData::Row& found : data.Query(sql, {key})) {
    ReferenceRow row;
    for (std::size_t i = 0; i < part.referenceColumns.size(); ++i) row[part.referenceColumns[i]] = found[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

// The first value of one column on the rows of `table` where `whereColumn` equals
// `value`, lowest `ID` first; nothing when no row matches.
std::optional<std::optional<std::string>> FirstValue(TaxonomyData& data, const std::string& table,
                                                     const std::string& column, const std::string& whereColumn,
                                                     const std::string& value) {
  const auto rows = data.Query(
      "SELECT " + column + " FROM [" + table + "] WHERE " + whereColumn + " = ? ORDER BY ID LIMIT 1", {value});
  if (rows.empty()) return std::nullopt;
  return rows.front()[0];
}

// One line of a reference: a part name and the column whose value follows it.
struct ReferenceLine {
  const char* name;
  int column;
};

// One way of showing a reference: it applies when the reference's name (`[Field11]`)
// is one of `names` (any name when there are none), every column in `present` holds a
// value (an empty text counts) and every column in `null` holds none.
struct ReferenceCase {
  std::vector<std::string> names;
  std::vector<int> present;
  std::vector<int> null;
  std::vector<ReferenceLine> lines;
};
using ReferenceRule = std::vector<ReferenceCase>;

const ReferenceCase* FindReferenceCase(const ReferenceRule& rule, const ReferenceRow& row) {
  for (const ReferenceCase& c : rule) {
    bool holds = c.names.empty();
    for (const std::string& name : c.names) holds = holds || row[11] == name;
    for (int column : c.present) holds = holds && row[column].has_value();
    for (int column : c.null) holds = holds && !row[column].has_value();
    if (holds) return &c;
  }
  return nullptr;
}

// The rules both forms share. The lines' form spells one direp part name in lower case.
const ReferenceRule kAccrepRule{{{}, {}, {}, {{"Name", 11}, {"Paragraph", 12}}}};

const ReferenceRule kAurepRule{
    {{}, {}, {19}, {{"Name", 11}, {"Number", 12}, {"Paragraph", 14}}},
    {{}, {19, 17}, {}, {{"Name", 11}, {"Number", 12}, {"Schedule", 17}, {"Year", 19}}},
    {{}, {19, 15}, {17}, {{"Name", 11}, {"Section", 15}, {"Year", 19}}},
    {{}, {19}, {17, 15}, {{"Name", 11}, {"Number", 12}, {"Paragraph", 14}, {"Year", 19}}},
};

ReferenceRule DirepRule(const char* paragraphOnly) {
  return {
      {{}, {}, {11, 17, 18, 19}, {{"Name", 15}}},
      {{}, {17}, {11, 18, 19}, {{"Name", 15}, {paragraphOnly, 17}}},
      {{}, {11}, {}, {{"Name", 15}, {"Appendix", 11}, {"Example", 13}, {"Number", 16}}},
      {{}, {19}, {}, {{"Name", 15}, {"Number", 16}, {"Paragraph", 17}, {"Schedule", 19}, {"Year", 21}}},
      {{}, {}, {}, {{"Name", 15}, {"Paragraph", 17}, {"Section", 18}, {"Year", 21}}},
  };
}

// The lines' rules by part; core's serves bus references too.
const ReferenceRule& LinesRule(const std::string& prefix) {
  static const ReferenceRule core{
      {{}, {15, 16}, {}, {{"Name", 11}, {"Paragraph", 14}, {"Section", 15}, {"Part", 16}, {"Year", 20}}},
      {{}, {15}, {16}, {{"Name", 11}, {"Number", 12}, {"Paragraph", 14}, {"Section", 15}}},
      {{}, {16}, {15},
       {{"Name", 11}, {"Number", 12}, {"Section", 15}, {"Part", 16}, {"Schdule", 18}, {"Year", 20}}},
      {{}, {}, {15, 16}, {{"Name", 11}, {"Number", 12}, {"Paragraph", 14}}},
  };
  static const ReferenceRule direp = DirepRule("paragraph");
  if (prefix == "accrep_") return kAccrepRule;
  if (prefix == "aurep_") return kAurepRule;
  if (prefix == "direp_") return direp;
  return core;
}

// The panel's rules by part. Core and bus references are shown by their name; a name
// not listed has no case.
const ReferenceRule& PanelRule(const std::string& prefix) {
  static const ReferenceRule named{
      {{"CA"}, {20, 15}, {14}, {{"Name", 11}, {"Section", 15}, {"Year", 20}}},
      {{"CA"}, {15}, {20, 14}, {{"Name", 11}, {"Section", 15}, {"Part", 16}}},
      {{"CA"}, {20, 15, 14}, {16}, {{"Name", 11}, {"Paragraph", 14}, {"Section", 15}, {"Year", 20}}},
      {{"CA"}, {}, {18}, {{"Name", 11}, {"Paragraph", 14}, {"Section", 15}, {"Part", 16}, {"Year", 20}}},
      {{"CA"}, {}, {}, {{"Name", 11}, {"Schedule", 18}, {"Year", 20}}},
      {{"FRS", "IAS", "IFRIC", "SIC"}, {}, {}, {{"Name", 11}, {"Number", 12}, {"Paragraph", 14}}},
      {{"IFRS"}, {14}, {}, {{"Name", 11}, {"Number", 12}, {"Paragraph", 14}}},
      {{"IFRS"}, {}, {}, {{"Name", 11}, {"Number", 12}}},
      {{"SI"}, {}, {14, 15, 16}, {{"Name", 11}, {"Number", 12}, {"Schedule", 18}, {"Year", 20}}},
      {{"SI"}, {14}, {}, {{"Name", 11}, {"Number", 12}, {"Paragraph", 14}, {"Schedule", 18}, {"Year", 20}}},
      {{"SI"}, {}, {},
       {{"Name", 11}, {"Number", 12}, {"Section", 15}, {"Part", 16}, {"Schedule", 18}, {"Year", 20}}},
      {{"Listing Rules"}, {}, {}, {{"Name", 11}, {"Paragraph", 14}}},
  };
  static const ReferenceRule direp = DirepRule("Paragraph");
  if (prefix == "accrep_") return kAccrepRule;
  if (prefix == "aurep_") return kAurepRule;
  if (prefix == "direp_") return direp;
  return named;
}

// "Type|" and the type text of the reference's kind, or an empty text when the kind is
// not among the part's kinds or has no type text.
std::string TypeLine(TaxonomyData& data, const ReferencePart& part, const std::optional<std::string>& kind) {
  if (!kind) return {};
  const std::string check = Column(part.kindCheckColumn);
  const auto checked = FirstValue(data, part.table, check, check, *kind);
  if (!checked || !*checked) return {};
  const auto type = FirstValue(data, "ref-2023-01-01", "Field8", "Field7", **checked);
  if (!type) return {};
  return "Type|" + type->value_or("");
}

}  // namespace

std::vector<std::string> ReferenceLines(TaxonomyData& data, const std::string& sTag) {
  if (sTag.empty()) return {};
  const ReferencePart* part = FindReferencePart(sTag);
  if (!part) return {""};
  const auto link = FirstValue(data, part->table, Column(part->linkColumn), Column(part->elementColumn), sTag);
  // A null link matches no key.
  if (!link || !*link) return {};
  const std::vector<ReferenceRow> rows = ReadReferenceRows(data, *part, **link, /*firstOnly=*/true);
  if (rows.empty()) return {};
  const ReferenceRow& row = rows.front();
  std::vector<std::string> lines{TypeLine(data, *part, row[9])};
  // Every part's rule ends in a case that always holds.
  if (const ReferenceCase* c = FindReferenceCase(LinesRule(part->prefix), row))
    for (const ReferenceLine& line : c->lines)
      lines.push_back(std::string(line.name) + "|" + row[line.column].value_or(""));
  lines.emplace_back();
  return lines;
}

std::string ReferenceTypeName(const std::string& kind) {
  static const std::pair<const char*, const char*> names[] = {
      {"standard", "Standard"},   {"companiesact", "Companies Act"}, {"auditregs", "Audit Regulations"},
      {"fullfrs101", "Full/FRS101"}, {"frs102", "FRS 102"},        {"frs101", "FRS 101"},
      {"full", "Full"},
  };
  const std::string lower = core::LowerCase(kind);
  for (const auto& [word, name] : names)
    if (lower.find(word) != std::string::npos) return name;
  return {};
}

std::vector<std::string> GetReferenceInfo(TaxonomyData& data, TreeControlState& state, const std::string& sTag) {
  if (sTag.empty()) return {};
  const ReferencePart* part = FindReferencePart(sTag);
  if (!part) return {""};
  const ReferenceRule& rule = PanelRule(part->prefix);
  const std::vector<ReferenceRow> rows = ReadReferenceRows(data, *part, sTag + "_ref", /*firstOnly=*/false);
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const ReferenceRow& row = rows[index];
    const ReferenceCase* c = FindReferenceCase(rule, row);
    // A row with no way of showing shows nothing, rather than the row before it again;
    // it still takes its place, so the row after it goes to the second pair.
    if (!c) continue;
    // A null kind has no type name, like a kind that names none.
    std::string labelText = "Type", valueText = ReferenceTypeName(row[9].value_or(""));
    for (const ReferenceLine& line : c->lines) {
      labelText += std::string("\r\n") + line.name;
      valueText += "\r\n" + row[line.column].value_or("");
    }
    const std::size_t pair = index == 0 ? 0 : 2;
    state.referenceCaptions[pair] = labelText;
    state.referenceCaptions[pair + 1] = valueText;
    state.referencesShown[pair] = state.referencesShown[pair + 1] = true;
  }
  return {};
}

}  // namespace taxtree

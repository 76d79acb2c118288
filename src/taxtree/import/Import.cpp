/*
 * Turns the files of a taxonomy release folder into SQLite databases and line-based tree files.
 * Static specifications say which source file fills which table and which numbered field takes
 * which value. Schemas are read first, because the linkbase reader takes the element index made
 * from them; the tables follow, and the label tables collect on the way the standard labels that
 * the tree lines need last. Source data passes through sparse rows indexed by kind of value, which
 * the writer spreads over a table's fields. New files are written beside the old ones and renamed
 * over them at the end.
 */
#include "taxtree/import/Import.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "core/Ascii.h"
#include "core/Encoding.h"
#include "core/Error.h"
#include "core/FileOps.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/Paths.h"
#include "platform/Database.h"
#include "taxtree/import/Linkbases.h"
#include "taxtree/import/TagTables.h"
#include "taxtree/import/TreeOrder.h"
#include "taxtree/import/WorkingCopy.h"

namespace taxtree::import {
namespace {

// What a column holds.
enum class V {
  // The enumerators double as indexes into a Row, so their order is free, but Count has to stay
  // last: it gives the row its length.
  ElementId, Type, Balance, Period,
  LabelText, LabelName, LabelRole,
  LinkRole, Order, ContextElement, AllFlag, Arcrole, From, To,
  RefElement, RefLink, RefKind, RefKey, RefRole,
  Name, Number, Paragraph, Section, Part, Schedule, Year, Appendix, Example,
  RoleUri, RoleDefinition,
  Count
};

// Decides how a source file is read and which function makes its rows. Elements and RoleTypes come
// from schemas that were read beforehand; the other three are linkbases, read when their table's
// turn comes.
enum class Kind { Elements, Labels, Definitions, References, RoleTypes };

// Sends one value of a row to one numbered field. Two columns may name the same field, if their
// values do not meet on one row, and one value may go to two fields, as To does with 13 and 15 in
// the aurep definitions.
struct Column {
  int field;         // FieldN
  V value;
  bool indexed;      // the readers filter on it
  const char* readBy;
};

// The release a table comes from: the main one, or one with a date of its own.
enum class Source { Main, Dpl, DplFrc, UkCountries };

// Ties a table to the file that fills it. The table's name is fixed while the file's name follows
// the release: with the date 2014-09-01, stem "frc-core" and suffix "-label.xml" the file is
// frc-core-2014-09-01-label.xml, yet its rows go to the table frc-core-2023-01-01-label.
struct TableSpec {
  const char* table;   // named as the readers' queries name it, whatever the release date
  Kind kind;
  const char* stem;    // the file's name is stem + "-" + date + suffix
  const char* suffix;
  std::vector<Column> columns;
  Source source = Source::Main;
};

// The date of a release with a date of its own, as its file names carry it.
const char* SourceDate(Source source) {
  switch (source) {
    case Source::Dpl: return "2013-10-01";
    case Source::DplFrc: return "2015-02-14";
    case Source::UkCountries: return "2009-09-01";
    // The main release has no fixed date. Callers have to take the date of the running import for
    // it, as dateOf in ImportFrcRelease does.
    case Source::Main: break;
  }
  return "";
}

// These texts tell a maintainer which reader depends on a column's place. They are not written to
// the database.
constexpr const char* kPanel = "tag attribute panel";
constexpr const char* kConversion = "conversion element sets";
constexpr const char* kLabels = "label lookup";
constexpr const char* kWalk = "dimension walk of both controls";
constexpr const char* kConversionWalk = "conversion dimension walk";
constexpr const char* kLoaders = "domain loaders";
constexpr const char* kReferences = "reference panel and reference lines";

// The two label layouts differ in where the name and the role stand: fields 6 and 7 here, 5 and 6
// in LabelColumnsB. The text is in field 4 in both.
std::vector<Column> LabelColumnsA() {
  return {{4, V::LabelText, false, kLabels}, {6, V::LabelName, true, kLabels}, {7, V::LabelRole, true, kLabels}};
}
std::vector<Column> LabelColumnsB() {
  return {{4, V::LabelText, false, kLabels}, {5, V::LabelName, true, kLabels}, {6, V::LabelRole, true, kLabels}};
}
// The reference key and role, then the parts at the given fields, then the element,
// link and kind-check columns.
std::vector<Column> ReferenceColumns(std::vector<std::pair<int, V>> parts, int element, int link, int kind) {
  // The key and the role stand in fields 8 and 9 of every reference table; the other places move
  // from table to table. The columns need not be in field order, because the writer binds by field
  // number.
  std::vector<Column> columns{{8, V::RefKey, true, kReferences}, {9, V::RefRole, false, kReferences}};
  for (auto [field, value] : parts) columns.push_back({field, value, false, kReferences});
  columns.push_back({element, V::RefElement, true, kReferences});
  columns.push_back({link, V::RefLink, false, kReferences});
  columns.push_back({kind, V::RefKind, true, kReferences});
  return columns;
}

// Every table the importer writes, its source file and its columns. Columns not listed
// stay NULL.
const std::vector<TableSpec>& Tables() {
  // Built once, on the first call. The order of the label tables matters in one way: the first
  // standard label met for an element is the one kept for the tree lines, so an earlier label file
  // wins over a later one.
  static const std::vector<TableSpec> tables = [] {
    const std::vector<std::pair<int, V>> coreParts{{11, V::Name}, {12, V::Number}, {14, V::Paragraph},
        {15, V::Section}, {16, V::Part}, {18, V::Schedule}, {20, V::Year}};
    return std::vector<TableSpec>{
        {"frc-core-2023-01-01", Kind::Elements, "frc-core", ".xsd",
         {{14, V::ElementId, true, kPanel}, {18, V::Type, false, kConversion}, {20, V::Balance, false, kPanel},
          {21, V::Period, false, kConversion}}},
        {"bus-2023-01-01", Kind::Elements, "bus", ".xsd",
         {{14, V::ElementId, true, kPanel}, {18, V::Type, false, kConversion}, {20, V::Period, false, kConversion}}},
        {"direp-2023-01-01", Kind::Elements, "direp", ".xsd",
         {{14, V::ElementId, true, kPanel}, {18, V::Type, false, kConversion}, {20, V::Balance, false, kPanel},
          {21, V::Period, false, kConversion}}},
        {"aurep-2023-01-01", Kind::Elements, "aurep", ".xsd",
         {{14, V::ElementId, true, kPanel}, {18, V::Type, false, kConversion}, {19, V::Balance, false, kPanel},
          {20, V::Period, false, kConversion}}},
        {"accrep-2023-01-01", Kind::Elements, "accrep", ".xsd",
         {{14, V::ElementId, true, kPanel}, {18, V::Type, false, kConversion}, {19, V::Period, false, kConversion}}},
        // The detailed profit-and-loss parts have release dates of their own; a release
        // without them gives the empty tables the conversion's element sets open.
        {"dpl-2013-10-01", Kind::Elements, "dpl", ".xsd",
         {{16, V::ElementId, true, kConversion}, {20, V::Type, false, kConversion},
          {21, V::Balance, false, kPanel}, {22, V::Period, false, kConversion}}, Source::Dpl},
        {"dpl-frc-2015-02-14", Kind::Elements, "dpl-frc", ".xsd",
         {{10, V::ElementId, true, kConversion}, {14, V::Type, false, kConversion},
          {15, V::Balance, false, kPanel}, {16, V::Period, false, kConversion}}, Source::DplFrc},
        {"frc-core-2023-01-01-label", Kind::Labels, "frc-core", "-label.xml", LabelColumnsA()},
        {"bus-2023-01-01-label", Kind::Labels, "bus", "-label.xml", LabelColumnsA()},
        {"direp-2023-01-01-label", Kind::Labels, "direp", "-label.xml", LabelColumnsA()},
        {"aurep-2023-01-01-label", Kind::Labels, "aurep", "-label.xml", LabelColumnsA()},
        {"accrep-2023-01-01-label", Kind::Labels, "accrep", "-label.xml", LabelColumnsA()},
        {"countries-2023-01-01-label", Kind::Labels, "countries", "-label.xml", LabelColumnsA()},
        {"currencies-2023-01-01-label", Kind::Labels, "currencies", "-label.xml", LabelColumnsB()},
        {"languages-2023-01-01-label", Kind::Labels, "languages", "-label.xml", LabelColumnsB()},
        {"dpl-2013-10-01-label", Kind::Labels, "dpl", "-label.xml", LabelColumnsA(), Source::Dpl},
        {"dpl-frc-2015-02-14-label", Kind::Labels, "dpl-frc", "-label.xml", LabelColumnsA(), Source::DplFrc},
        {"uk-countries-2009-09-01-label", Kind::Labels, "uk-countries", "-label.xml", LabelColumnsB(),
         Source::UkCountries},
        {"frc-core-2023-01-01-definition", Kind::Definitions, "frc-core", "-definition.xml",
         {{6, V::LinkRole, true, kWalk}, {8, V::Order, false, kWalk}, {12, V::ContextElement, false, kWalk},
          {15, V::Arcrole, false, kConversionWalk}, {16, V::From, true, kLoaders},
          {18, V::To, true, kWalk}}},
        {"bus-2023-01-01-definition", Kind::Definitions, "bus", "-definition.xml",
         {{6, V::LinkRole, true, kLoaders}, {8, V::Order, false, kWalk}, {10, V::AllFlag, false, kWalk},
          {14, V::Arcrole, false, kConversionWalk}, {15, V::From, true, kLoaders}, {17, V::To, true, kWalk}}},
        {"direp-2023-01-01-definition", Kind::Definitions, "direp", "-definition.xml",
         {{6, V::LinkRole, false, kWalk}, {8, V::Order, false, kWalk}, {10, V::AllFlag, false, kWalk},
          {14, V::From, true, kWalk}, {16, V::To, true, kWalk}}},
        {"aurep-2023-01-01-definition", Kind::Definitions, "aurep", "-definition.xml",
         {{6, V::LinkRole, false, kWalk}, {8, V::Order, false, kWalk}, {10, V::AllFlag, false, kWalk},
          {11, V::From, true, kWalk}, {13, V::To, true, kWalk}, {15, V::To, false, kWalk}}},
        {"accrep-2023-01-01-definition", Kind::Definitions, "accrep", "-definition.xml",
         {{6, V::LinkRole, false, kWalk}, {8, V::Order, false, kWalk}, {10, V::AllFlag, false, kWalk},
          {11, V::From, true, kWalk}, {13, V::To, true, kWalk}, {15, V::To, false, kWalk}}},
        {"currencies-2023-01-01-definition", Kind::Definitions, "currencies", "-definition.xml",
         {{11, V::From, true, kLoaders}, {12, V::To, false, kLoaders}}},
        {"countries-2023-01-01-definition", Kind::Definitions, "countries", "-definition.xml",
         {{11, V::From, true, kLoaders}, {13, V::To, false, kLoaders}}},
        {"languages-2023-01-01-definition", Kind::Definitions, "languages", "-definition.xml",
         {{11, V::From, true, kLoaders}, {12, V::To, false, kLoaders}}},
        {"Uk-exchanges-2023-01-01-definition", Kind::Definitions, "uk-exchanges", "-definition.xml",
         {{11, V::From, false, kLoaders}, {12, V::To, false, kLoaders}}},
        {"dpl-2013-10-01-definition", Kind::Definitions, "dpl", "-definition.xml",
         {{6, V::LinkRole, true, kLoaders}, {11, V::AllFlag, false, kWalk}, {15, V::From, true, kWalk},
          {17, V::To, true, kWalk}}, Source::Dpl},
        {"dpl-frc-2015-02-14-definition", Kind::Definitions, "dpl-frc", "-definition.xml",
         {{5, V::LinkRole, true, kLoaders}, {11, V::From, true, kLoaders}, {13, V::To, false, kLoaders}},
         Source::DplFrc},
        {"uk-countries-2009-09-01-definition", Kind::Definitions, "uk-countries", "-definition.xml",
         {{11, V::From, true, kLoaders}, {13, V::To, false, kLoaders}}, Source::UkCountries},
        {"frc-core-2023-01-01-reference", Kind::References, "frc-core", "-reference.xml",
         ReferenceColumns(coreParts, 23, 24, 26)},
        // The business table's element column shares Field16 with the part "Part";
        // they never meet on one row (arc rows and reference rows are apart).
        {"bus-2023-01-01-reference", Kind::References, "bus", "-reference.xml",
         ReferenceColumns(coreParts, 16, 17, 19)},
        {"aurep-2023-01-01-reference", Kind::References, "aurep", "-reference.xml",
         ReferenceColumns({{11, V::Name}, {12, V::Number}, {14, V::Paragraph}, {15, V::Section},
                           {17, V::Schedule}, {19, V::Year}}, 22, 23, 25)},
        {"direp-2023-01-01-reference", Kind::References, "direp", "-reference.xml",
         ReferenceColumns({{11, V::Appendix}, {13, V::Example}, {15, V::Name}, {16, V::Number},
                           {17, V::Paragraph}, {18, V::Section}, {19, V::Schedule}, {21, V::Year}}, 24, 25, 27)},
        {"accrep-2023-01-01-reference", Kind::References, "accrep", "-reference.xml",
         ReferenceColumns({{11, V::Name}, {12, V::Paragraph}}, 14, 15, 17)},
        {"ref-2023-01-01", Kind::RoleTypes, "ref", ".xsd",
         {{7, V::RoleUri, true, kReferences}, {8, V::RoleDefinition, false, kReferences}}},
    };
  }();
  return tables;
}

// The UK-GAAP taxonomy database: the 2009 definition linkbases, each with the columns
// the UK-GAAP conversion's dimension walk reads, at the places it reads them, and the
// link role and the hypercube flag that the UK-GAAP tree control's walk reads beside
// them; then the element and label tables of the tree control's attribute panel and
// member labels.
constexpr const char* kUkGaapWalk = "UK-GAAP conversion dimension walk";
constexpr const char* kUkGaapControl = "UK-GAAP tree control";
// One layout serves all four UK-GAAP element tables, unlike the FRC ones, where the places of
// type, balance and period shift between tables.
std::vector<Column> UkGaapElementColumns() {
  return {{14, V::ElementId, true, kUkGaapControl}, {18, V::Type, false, kUkGaapControl},
          {20, V::Balance, false, kUkGaapControl}, {21, V::Period, false, kUkGaapControl}};
}
// Holds just Elements, Labels and Definitions. The switch in StageUkGaapRelease relies on that:
// its default branch reads any other kind as a definition linkbase. The source member keeps its
// default, since that function applies one date to the whole list.
const std::vector<TableSpec>& UkGaapTables() {
  static const std::vector<TableSpec> tables{
      {"Uk-gaap-2009-09-01-definition", Kind::Definitions, "uk-gaap", "-definition.xml",
       {{6, V::LinkRole, true, kUkGaapControl}, {10, V::AllFlag, false, kUkGaapControl},
        {16, V::Arcrole, false, kUkGaapWalk}, {17, V::From, true, kUkGaapWalk}, {19, V::To, true, kUkGaapWalk}}},
      {"Uk-bus-2009-09-01-definition", Kind::Definitions, "uk-bus", "-definition.xml",
       {{6, V::LinkRole, true, kUkGaapControl}, {10, V::AllFlag, false, kUkGaapControl},
        {14, V::Arcrole, false, kUkGaapWalk}, {15, V::From, true, kUkGaapWalk}, {17, V::To, true, kUkGaapWalk}}},
      {"Uk-direp-2009-09-01-definition", Kind::Definitions, "uk-direp", "-definition.xml",
       {{6, V::LinkRole, true, kUkGaapControl}, {10, V::AllFlag, false, kUkGaapWalk},
        {12, V::From, true, kUkGaapWalk}, {14, V::To, true, kUkGaapWalk}}},
      {"Uk-aurep-2009-09-01-definition", Kind::Definitions, "uk-aurep", "-definition.xml",
       {{6, V::LinkRole, true, kUkGaapControl}, {8, V::AllFlag, false, kUkGaapControl},
        {10, V::From, true, kUkGaapWalk}, {12, V::To, true, kUkGaapWalk}}},
      {"Uk-countries-2009-09-01-definition", Kind::Definitions, "uk-countries", "-definition.xml",
       {{6, V::LinkRole, true, kUkGaapControl}, {11, V::From, true, kUkGaapWalk}, {13, V::To, true, kUkGaapWalk}}},
      {"Uk-gaap-2009-09-01", Kind::Elements, "uk-gaap", ".xsd", UkGaapElementColumns()},
      {"Uk-bus-2009-09-01", Kind::Elements, "uk-bus", ".xsd", UkGaapElementColumns()},
      {"Uk-direp-2009-09-01", Kind::Elements, "uk-direp", ".xsd", UkGaapElementColumns()},
      {"Uk-aurep-2009-09-01", Kind::Elements, "uk-aurep", ".xsd", UkGaapElementColumns()},
      {"Uk-gaap-2009-09-01-label", Kind::Labels, "uk-gaap", "-label.xml", LabelColumnsA()},
      {"Uk-bus-2009-09-01-label", Kind::Labels, "uk-bus", "-label.xml", LabelColumnsA()},
      {"Uk-direp-2009-09-01-label", Kind::Labels, "uk-direp", "-label.xml", LabelColumnsA()},
      {"Uk-aurep-2009-09-01-label", Kind::Labels, "uk-aurep", "-label.xml", LabelColumnsA()},
      {"Uk-countries-2009-09-01-label", Kind::Labels, "uk-countries", "-label.xml", LabelColumnsA()},
      // The members of the currency, stock exchange and language dimensions, and the
      // common "not applicable" member: their labels name them in the tree and the
      // member tree.
      {"Uk-currencies-2009-09-01-label", Kind::Labels, "uk-currencies", "-label.xml", LabelColumnsA()},
      {"Uk-exchanges-2009-09-01-label", Kind::Labels, "uk-exchanges", "-label.xml", LabelColumnsA()},
      {"Uk-languages-2009-09-01-label", Kind::Labels, "uk-languages", "-label.xml", LabelColumnsA()},
      {"Uk-common-2009-09-01-label", Kind::Labels, "uk-common", "-label.xml", LabelColumnsA()},
  };
  return tables;
}

// Assumed for a label that names no role, and the one role whose texts are collected for the tree
// lines.
constexpr const char* kStandardLabelRole = "http://www.xbrl.org/2003/role/label";
// Assumed for a reference that names no role.
constexpr const char* kDefaultReferenceRole = "http://www.xbrl.org/2003/role/reference";
// Arcs with this arcrole are the ones that get the flag, and the context element if they have one,
// in a definition row.
constexpr const char* kAllArcrole = "http://xbrl.org/int/dim/arcrole/all";
constexpr const char* kPresentationRefRole = "http://www.xbrl.org/2003/role/presentationLinkbaseRef";
// Steps at depths 0 to 10 are written, so a tree file has up to eleven levels. The same number
// sizes the array of ancestors in TreeLines.
constexpr int kDeepestTreeLine = 10;

using Cell = std::variant<std::string, double>;
using Row = std::array<std::optional<Cell>, static_cast<size_t>(V::Count)>;

// An empty optional leaves the cell without a value, and the writer then stores NULL. So a label
// that has no text becomes NULL in its table, not an empty string.
void Set(Row& row, V value, std::optional<Cell> cell) { row[static_cast<size_t>(value)] = std::move(cell); }

std::string Lower(std::string text) {
  for (char& c : text) c = core::AsciiLower(c);
  return text;
}

// "YYYY-MM-DD" in digits.
bool IsDate(const std::string& text) {
  // The loop checks the characters that are there and the length is checked at the end: "2014"
  // passes the loop and fails on its length. This tests the form alone, so "2014-99-99" counts as
  // a date.
  for (size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 4 || i == 7;
    if (dash ? text[i] != '-' : !core::IsAsciiDigit(text[i])) return false;
  }
  return text.size() == 10;
}

// The release's files by lower-case name; the folder layout differs between releases.
class ReleaseFiles {
 public:
  // Errors go into ec instead of being thrown. A folder that cannot be opened gives an empty
  // collection, and the callers turn that into an error naming the folder.
  explicit ReleaseFiles(const std::string& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> all;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec)) all.push_back(it->path());
    }
    // Directory iteration has no set order, and emplace keeps the first path of two with the same
    // lower-case name. Sorting first makes that choice the same on every run: a/x.xsd wins over
    // b/X.xsd.
    std::sort(all.begin(), all.end());
    for (const auto& path : all) byName_.emplace(Lower(path.filename().string()), path.string());
  }
  // The case of the name does not matter, so "FRS-102-2014-09-01.xsd" also finds
  // frs-102-2014-09-01.xsd. The path returned keeps its case on disk, as a case-sensitive file
  // system needs.
  std::optional<std::string> Find(const std::string& name) const {
    auto it = byName_.find(Lower(name));
    if (it == byName_.end()) return std::nullopt;
    return it->second;
  }
  // The date in the entry point's name ("FRS-102-2014-09-01.xsd"), else in the core
  // schema's; empty when neither is there.
  std::string DateFromNames() const {
    // All names are tried against the first prefix before the second is looked at, so an entry
    // point wins over a core schema with another date. Names come in order, so of two dates under
    // one prefix the earlier is returned.
    for (const std::string prefix : {"frs-102-", "frc-core-"}) {
      for (const auto& [name, path] : byName_) {
        // The 14 is ten characters of date and four of ".xsd": "frs-102-2014-09-01.xsd" has 8 + 14
        // = 22. Testing the length first keeps the later offsets within the name and shuts out
        // longer names such as those of label files.
        if (name.size() == prefix.size() + 14 && name.rfind(prefix, 0) == 0 &&
            name.compare(name.size() - 4, 4, ".xsd") == 0 && IsDate(name.substr(prefix.size(), 10))) {
          return name.substr(prefix.size(), 10);
        }
      }
    }
    return "";
  }
  // Schemas of the release date, in name order.
  std::vector<std::string> Schemas(const std::string& date) const {
    // The date may stand anywhere in the name. An empty date would match every schema, which is
    // why ImportFrcRelease tests for a missing date before it calls this.
    std::vector<std::string> paths;
    for (const auto& [name, path] : byName_) {
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xsd") == 0 && name.find(date) != std::string::npos) {
        paths.push_back(path);
      }
    }
    return paths;
  }
  bool Empty() const { return byName_.empty(); }
  // The files whose lower-case name ends with `end`, in name order.
  std::vector<std::string> EndingWith(const std::string& end) const {
    // The names compared are already in lower case and `end` is taken as it comes, so `end` has to
    // be given in lower case.
    std::vector<std::string> paths;
    for (const auto& [name, path] : byName_)
      if (name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0)
        paths.push_back(path);
    return paths;
  }

 private:
  // Lower-case file name to the path as it is on disk. The map's sorting is what gives the methods
  // above their name order.
  std::map<std::string, std::string> byName_;
};

// A label without a language counts as English. "en" and "en-GB" are accepted, while "eng" is not,
// because the hyphen is part of the test.
bool IsEnglish(const Resource& resource) {
  if (!resource.lang) return true;
  std::string lang = Lower(*resource.lang);
  return lang == "en" || lang.rfind("en-", 0) == 0;
}

// One row an element, in the schema's order. Attributes the element does not have stay unset and
// reach the table as NULL.
std::vector<Row> ElementRows(const Schema& schema) {
  std::vector<Row> rows;
  for (const SchemaElement& e : schema.elements) {
    Row row;
    Set(row, V::ElementId, e.id);
    if (e.type) Set(row, V::Type, *e.type);
    if (e.balance) Set(row, V::Balance, *e.balance);
    if (e.period) Set(row, V::Period, *e.period);
    rows.push_back(std::move(row));
  }
  return rows;
}

// One row per element-label relationship in English. The label's name is made from the
// element id: releases name their label resources in ways of their own.
std::vector<Row> LabelRows(const Linkbase& linkbase, std::unordered_map<std::string, std::string>& standardLabels) {
  std::vector<Row> rows;
  for (const ExtendedLink& link : linkbase.links) {
    for (const LinkArc& arc : link.arcs) {
      for (const std::string& id : arc.fromIds) {
        for (const Resource* label : arc.toResources) {
          if (!IsEnglish(*label)) continue;
          std::string role = label->role.value_or(kStandardLabelRole);
          // emplace keeps the first text found for an element, across all label files that share
          // this map. A label without text is kept as an empty one here, although its table row
          // gets NULL.
          if (role == kStandardLabelRole) standardLabels.emplace(id, label->text.value_or(""));
          Row row;
          Set(row, V::LabelText, label->text);
          // For the element id core_Equity the name is core_Equity_lbl. Labels of one element in
          // several roles share that name, so a reader needs the role as well to pick one.
          Set(row, V::LabelName, id + "_lbl");
          Set(row, V::LabelRole, role);
          rows.push_back(std::move(row));
        }
      }
    }
  }
  return rows;
}

// Two lists in step: the same index gives a relationship and its arc. The arc pointers lead into
// the Linkbase that was passed in, so they hold only while it lives; callers that pass a temporary
// use the relationships alone.
struct LinkRelationships {
  std::vector<Relationship> relationships;
  std::vector<const LinkArc*> arcs;  // the arc behind each relationship
};

// An arc can join several elements at either end, and every pair becomes a relationship: one
// source and three targets give three relationships, all pointing to the same arc. Both lists must
// grow together here, since DefinitionRows uses one index for both.
LinkRelationships Relationships(const Linkbase& linkbase) {
  LinkRelationships out;
  for (const ExtendedLink& link : linkbase.links) {
    for (const LinkArc& arc : link.arcs) {
      for (const std::string& from : arc.fromIds) {
        for (const std::string& to : arc.toIds) {
          out.relationships.push_back({link.role, arc.arcrole, from, to, arc.order, arc.prohibited, arc.priority});
          out.arcs.push_back(&arc);
        }
      }
    }
  }
  return out;
}

// Writes the definition arcs in the order of the tree walk, not of the file. The writer numbers
// rows as they come, so ID order in the table is tree order.
std::vector<Row> DefinitionRows(const Linkbase& linkbase) {
  LinkRelationships all = Relationships(linkbase);
  std::vector<Row> rows;
  for (const TreeStep& step : TreeOrder(all.relationships)) {
    // A negative index marks a step that no relationship led to. It has no arc, so there is no row
    // to write, and using it as an index would run outside the lists.
    if (step.relationship < 0) continue;
    const Relationship& r = all.relationships[static_cast<size_t>(step.relationship)];
    const LinkArc& arc = *all.arcs[static_cast<size_t>(step.relationship)];
    bool isAll = r.arcrole == kAllArcrole;
    Row row;
    Set(row, V::LinkRole, r.role);
    Set(row, V::Order, r.order);
    // An "all" arc without a context element still gets its flag in the next line, with NULL for
    // the context. Arcs of other arcroles leave both cells NULL.
    if (isAll && arc.contextElement) Set(row, V::ContextElement, *arc.contextElement);
    if (isAll) Set(row, V::AllFlag, std::string("TRUE"));
    Set(row, V::Arcrole, r.arcrole);
    Set(row, V::From, r.from);
    Set(row, V::To, r.to);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Names are matched exactly, case included. A part with another name gives nullopt, and
// ReferenceRows then leaves it out.
std::optional<V> PartValue(const std::string& name) {
  static const std::unordered_map<std::string, V> parts{{"Name", V::Name}, {"Number", V::Number},
      {"Paragraph", V::Paragraph}, {"Section", V::Section}, {"Part", V::Part}, {"Schedule", V::Schedule},
      {"Year", V::Year}, {"Appendix", V::Appendix}, {"Example", V::Example}};
  auto it = parts.find(name);
  if (it == parts.end()) return std::nullopt;
  return it->second;
}

// A row per roleRef (its role in the kind-check column), then per arc a row naming the
// element and its reference link, and a row per reference of it.
std::vector<Row> ReferenceRows(const Linkbase& linkbase) {
  std::vector<Row> rows;
  for (const std::string& role : linkbase.roleRefs) {
    Row row;
    Set(row, V::RefKind, role);
    rows.push_back(std::move(row));
  }
  for (const ExtendedLink& link : linkbase.links) {
    for (const LinkArc& arc : link.arcs) {
      for (const std::string& id : arc.fromIds) {
        // The made-up key joins the two sorts of row: an element with two references on one arc
        // gives one arc row holding core_Equity_ref as its link and two reference rows holding it
        // as their key. An arc without references still gives its arc row.
        Row arcRow;
        Set(arcRow, V::RefElement, id);
        Set(arcRow, V::RefLink, id + "_ref");
        rows.push_back(std::move(arcRow));
        for (const Resource* reference : arc.toResources) {
          Row row;
          Set(row, V::RefKey, id + "_ref");
          Set(row, V::RefRole, reference->role.value_or(kDefaultReferenceRole));
          for (const auto& [name, value] : reference->parts) {
            // A part name that comes twice in one reference keeps its last value, as Set
            // overwrites. A value the table has no column for, such as Part in the aurep
            // references, is set here but not written.
            if (auto part = PartValue(name)) Set(row, *part, value);
          }
          rows.push_back(std::move(row));
        }
      }
    }
  }
  return rows;
}

std::vector<Row> RoleTypeRows(const Schema& schema) {
  std::vector<Row> rows;
  for (const RoleType& role : schema.roleTypes) {
    Row row;
    Set(row, V::RoleUri, role.uri);
    Set(row, V::RoleDefinition, role.definition);
    rows.push_back(std::move(row));
  }
  return rows;
}

// The highest field number, not the number of columns. The currencies definitions use fields 11
// and 12, so that table gets twelve fields and the first ten stay NULL.
int FieldCount(const TableSpec& spec) {
  int count = 0;
  for (const Column& c : spec.columns) count = std::max(count, c.field);
  return count;
}

// The SQLite file being written; removed again unless it is finished.
class DatabaseWriter {
 public:
  // One transaction runs from here to Finish, so the tables and the import information are
  // committed together or not at all.
  explicit DatabaseWriter(std::string path) : path_(std::move(path)) {
    // The CREATE TABLE statements fail on a table that is already there, so writing has to begin
    // on a fresh file even if a stopped import left one under this name.
    StartWorkingCopyAfresh(path_);
    // Through the checked file layer: no journal it did not make is played in.
    platform::ForgetDatabaseFailure();
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        platform::FileLayerName(/*readOnly=*/false)) != SQLITE_OK) {
      Fail("cannot create");
    }
    Exec("BEGIN");
  }
  ~DatabaseWriter() {
    // Closing comes before the unlink and rolls back a transaction that is still open. After
    // Finish the handle is null, for which sqlite3_close does nothing, and the file stays for the
    // caller to rename.
    sqlite3_close(db_);
    if (!finished_) ::unlink(core::ReachPath(path_).c_str());
  }
  void Exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
  }
  // Makes the table, its indexes and its rows. The fields are declared without a type, so SQLite
  // converts nothing: text stays text and the order stays a floating-point number.
  void WriteTable(const TableSpec& spec, const std::vector<Row>& rows) {
    int fields = FieldCount(spec);
    std::string quoted = "\"" + std::string(spec.table) + "\"";
    std::string create = "CREATE TABLE " + quoted + " (ID INTEGER PRIMARY KEY";
    std::string insert = "INSERT INTO " + quoted + " VALUES (?";
    // Both statements grow in the same loop because the INSERT names no columns: its placeholders
    // must match the table's columns in number and order. Two fields give "VALUES (?, ?, ?)", the
    // first placeholder being the ID.
    for (int f = 1; f <= fields; ++f) {
      create += ", Field" + std::to_string(f);
      insert += ", ?";
    }
    Exec(create + ")");
    std::unordered_set<int> indexed;
    for (const Column& c : spec.columns) {
      // The test of `indexed` has to come first. In the business reference table Part and
      // RefElement share field 16 and only the second is indexed; if the set were filled first,
      // Part would claim the field and the index would not be made. The set itself stops a second
      // index of the same name, which SQLite would refuse.
      if (c.indexed && indexed.insert(c.field).second) {
        std::string field = "Field" + std::to_string(c.field);
        Exec("CREATE INDEX \"" + std::string(spec.table) + "-" + field + "\" ON " + quoted + " (" + field + ")");
      }
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, (insert + ")").c_str(), -1, &stmt, nullptr) != SQLITE_OK) Fail(insert);
    long long id = 0;
    for (const Row& row : rows) {
      sqlite3_reset(stmt);
      // sqlite3_reset keeps the bound values. Without clearing them, a cell that is absent in this
      // row would be stored with the value of the row before.
      sqlite3_clear_bindings(stmt);
      // IDs start at 1 and follow the order of the rows, which carries the tree order of
      // definitions into the table.
      sqlite3_bind_int64(stmt, 1, ++id);
      for (const Column& c : spec.columns) {
        const auto& cell = row[static_cast<size_t>(c.value)];
        if (!cell) continue;  // a field two values share keeps the one present
        if (const auto* text = std::get_if<std::string>(&*cell)) {
          // Parameter 1 is the ID, so FieldN is parameter N + 1: Field4 binds to parameter 5.
          sqlite3_bind_text(stmt, c.field + 1, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
          sqlite3_bind_double(stmt, c.field + 1, std::get<double>(*cell));
        }
      }
      if (sqlite3_step(stmt) != SQLITE_DONE) {
        // The statement is finalized before Fail, because Fail throws and sqlite3_close refuses to
        // close a connection that still has a statement.
        sqlite3_finalize(stmt);
        Fail(insert);
      }
    }
    sqlite3_finalize(stmt);
  }
  // One row a table or tree file: its name, source file, release date and rows.
  void WriteImportInfo(const std::vector<std::array<std::string, 4>>& info) {
    // Has to run before Finish, which commits and closes. The row count arrives as decimal text,
    // and std::stoll throws if it is not a number.
    Exec(std::string("CREATE TABLE ") + kImportInfoTable +
         " (ID INTEGER PRIMARY KEY, TableName TEXT, SourceFile TEXT, ReleaseDate TEXT, Rows INTEGER)");
    sqlite3_stmt* stmt = nullptr;
    std::string insert = std::string("INSERT INTO ") + kImportInfoTable + " VALUES (NULL, ?, ?, ?, ?)";
    if (sqlite3_prepare_v2(db_, insert.c_str(), -1, &stmt, nullptr) != SQLITE_OK) Fail(insert);
    for (const auto& [table, file, date, rows] : info) {
      // The bindings need no clearing here, since all four parameters are bound anew for every
      // row.
      sqlite3_reset(stmt);
      sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      // A NULL source file tells a table or tree that had no file in the release from one whose
      // file gave no rows.
      if (file.empty()) sqlite3_bind_null(stmt, 2);
      else sqlite3_bind_text(stmt, 2, file.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 3, date.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(stmt, 4, std::stoll(rows));
      if (sqlite3_step(stmt) != SQLITE_DONE) {
        sqlite3_finalize(stmt);
        Fail(insert);
      }
    }
    sqlite3_finalize(stmt);
  }
  // finished_ is set last. If the commit or the close fails, Fail throws with it still false, and
  // the destructor of the writer removes the file. Clearing db_ keeps that destructor from closing
  // the handle twice.
  void Finish() {
    Exec("COMMIT");
    if (sqlite3_close(db_) != SQLITE_OK) Fail("close");
    db_ = nullptr;
    finished_ = true;
  }
  const std::string& Path() const { return path_; }

 private:
  // SQLite leaves the handle null when it could not get memory for it, so there is no connection
  // to ask and the message is fixed. Otherwise the connection must still be open when this is
  // called.
  [[noreturn]] void Fail(const std::string& what) {
    std::string message =
        db_ != nullptr ? platform::WhyDatabaseFailed(db_, sqlite3_errcode(db_), path_) : "out of memory";
    throw core::AppError(core::kErrDeviceIo, path_ + ": " + message + " (" + what + ")");
  }
  std::string path_;
  sqlite3* db_ = nullptr;
  bool finished_ = false;
};

// A tree text as the tree file holds it: "|", CR and LF would break the line apart,
// so they become blanks (and are counted); then Windows-1252, where a character the set
// lacks can only be "?": each is counted, and the first told with where it stands.
std::string TreeText(std::string text, const std::string& element, ImportReport& report) {
  for (char& c : text) {
    if (c == '|' || c == '\r' || c == '\n') {
      c = ' ';
      ++report.cleanedCharacters;
    }
  }
  // The exact conversion fails if even one character has no place in the set. The counting below
  // is reached just in that case.
  if (std::optional<std::string> exact = core::Utf8ToCp1252Exactly(text)) return std::move(*exact);
  std::string held = core::Utf8ToCp1252(text);
  const auto marks = [](const std::string& t) { return std::count(t.begin(), t.end(), '?'); };
  // Question marks that were in the text already are taken off: a text with one "?" of its own and
  // one character the set lacks holds two afterwards, and 2 - 1 = 1 is counted.
  report.unheldCharacters += static_cast<int>(marks(held) - marks(text));
  if (report.firstUnheld.empty()) {
    core::UnheldCharacter unheld;
    core::Utf8ToCp1252Checked(text, unheld);
    // At least four hexadecimal digits, as code points are usually written: U+0101, but U+1F600
    // with five.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unheld.codePoint));
    report.firstUnheld = std::string(code) + ", in the line of " + element;
  }
  return held;
}

// A tree file held whole in memory, so that it can be written once the database is finished. An
// empty sourceFile means the release had no entry point, and it is stored as NULL in the import
// information.
struct TreeFileResult {
  std::string bytes;
  std::string sourceFile;
};

// What the tree lines are made from, beside the relationships.
struct TreeInputs {
  // The members are references, so the containers must outlive this struct. They must also be
  // filled before TreeLines runs, the standard labels in particular, which come from the label
  // tables.
  const ElementIndex& elements;
  const std::unordered_map<std::string, std::string>& roleDefinitions;
  const std::unordered_map<std::string, std::string>& standardLabels;
  const std::unordered_set<std::string>& minimumSet;
};

// How the roles of a tree file follow each other.
enum class RoleOrder {
  ByDefinition,    // by their definition text (the FRC releases number them there)
  AsPresented,     // as they first appear in the presentation linkbases
};

// The tree file's bytes from presentation relationships: roles in `order`, each walked
// depth first by order. Counts its lines, the lines left out for depth and the
// characters cleaned into `report`.
std::string TreeLines(const std::vector<Relationship>& relationships, const TreeInputs& in, ImportReport& report,
                      RoleOrder order = RoleOrder::ByDefinition) {
  // A role without a definition goes by its own URI, both when the roles are sorted and as the
  // section text of its lines.
  auto definitionOf = [&](const std::string& role) {
    auto it = in.roleDefinitions.find(role);
    return it != in.roleDefinitions.end() ? it->second : role;
  };
  std::vector<std::string> roles = RolesInOrder(relationships);
  // The definitions are compared as text, so one that starts with "100" comes before one that
  // starts with "20". The stable sort leaves roles with equal definitions in the order in which
  // they were presented.
  if (order == RoleOrder::ByDefinition)
    std::stable_sort(roles.begin(), roles.end(),
                     [&](const std::string& a, const std::string& b) { return definitionOf(a) < definitionOf(b); });

  struct Line {
    int depth;
    std::string kind, label, element, section;
    bool marked = false;
  };
  std::vector<Line> lines;
  // For each depth, the index of the line last written there. In a depth-first walk the entries
  // from 0 to the current depth are the path from the root down to the current line.
  std::array<int, kDeepestTreeLine + 1> latestAtDepth{};
  for (const TreeStep& step : TreeOrder(relationships, roles)) {
    // A step left out here also marks nothing: an element of the minimum set below the limit does
    // not mark the lines above it.
    if (step.depth > kDeepestTreeLine) {
      ++report.deepLinesLeftOut;
      continue;
    }
    const auto found = in.elements.find(step.element);
    // An element missing from the index gets "0", the same as one that is neither abstract nor a
    // tuple. Abstract is tested first, so an abstract tuple gets "2".
    std::string kind = "0";
    if (found != in.elements.end() && found->second.isAbstract) kind = "2";
    else if (found != in.elements.end() && found->second.isTuple) kind = "1";
    auto label = in.standardLabels.find(step.element);
    // Braced initialisers are evaluated from left to right, so the label is cleaned before the
    // element and the section. That settles which character a report names as the first that did
    // not fit. An element without a standard label gets an empty one.
    lines.push_back({step.depth, kind,
                     TreeText(label != in.standardLabels.end() ? label->second : "", step.element, report),
                     TreeText(step.element, step.element, report),
                     TreeText(definitionOf(step.role), step.element, report)});
    int index = static_cast<int>(lines.size()) - 1;
    latestAtDepth[static_cast<size_t>(step.depth)] = index;
    if (in.minimumSet.count(step.element) != 0) {
      for (int d = 0; d <= step.depth; ++d) lines[static_cast<size_t>(latestAtDepth[static_cast<size_t>(d)])].marked = true;
    }
  }
  std::string bytes;
  int lineId = 0;
  for (const Line& line : lines) {
    // Eight fields, the seventh left blank, for example "5|2|0|Equity|core_Equity|Balance
    // sheet||1". Line numbers start at 1 and run on across the roles. The fields can hold no
    // separator or line break, because TreeText has replaced them.
    bytes += std::to_string(++lineId) + "|" + std::to_string(line.depth) + "|" + line.kind + "|" + line.label +
             "|" + line.element + "|" + line.section + "||" + (line.marked ? "1" : "") + "\r\n";
  }
  // This count is set while the others are added to. Two trees sharing one report would mix their
  // figures, which is why the detailed tree and the UK-GAAP tree are counted in reports of their
  // own.
  report.treeLines = lineId;
  return bytes;
}

// The clause about characters outside Windows-1252 appears only when there were some, so
// firstUnheld is filled whenever it is shown.
std::string TreeReportLine(const char* fileName, const ImportReport& counts, const std::string& source) {
  return std::string(fileName) + ": " + std::to_string(counts.treeLines) + " lines from " + source + ", " +
         std::to_string(counts.deepLinesLeftOut) + " deeper than " + std::to_string(kDeepestTreeLine) +
         " left out, " + std::to_string(counts.cleanedCharacters) + " characters cleaned" +
         (counts.unheldCharacters == 0
              ? std::string()
              : ", " + std::to_string(counts.unheldCharacters) +
                    " characters outside Windows-1252 written as \"?\" (the first: " + counts.firstUnheld + ")");
}

// A tree file from the presentation linkbases that the entry point `entryName` names,
// with the roles in `order`; empty (and said so) when the release has no such entry.
TreeFileResult BuildTreeFile(const ReleaseFiles& files, const std::string& entryName, const char* treeFileName,
                             RoleOrder order, const TreeInputs& in, ImportReport& report) {
  // A release without the entry point is no error: the tree file is then written empty and the
  // report says why. BuildDplTreeFile, in contrast, throws when its linkbase is missing.
  auto entry = files.Find(entryName);
  if (!entry) {
    report.lines.push_back(std::string(treeFileName) + ": empty, the release has no " + entryName);
    return {"", ""};
  }
  std::vector<Relationship> relationships;
  for (const std::string& href : ReadLinkbaseRefs(*entry, kPresentationRefRole)) {
    // Just the last part of the reference is used, because the files are found by name wherever
    // the release keeps them: "../core/a-presentation.xml" is looked up as "a-presentation.xml".
    std::string name = std::filesystem::path(href).filename().string();
    auto path = files.Find(name);
    if (!path) {
      report.lines.push_back(std::string(treeFileName) + ": the release has no " + name);
      continue;
    }
    auto part = Relationships(ReadLinkbase(*path, in.elements));
    // The linkbases are gathered into one list before the walk, so that relationships of one role
    // spread over several files come out as one tree. With RoleOrder::AsPresented the order of the
    // references also settles the order of the roles.
    relationships.insert(relationships.end(), part.relationships.begin(), part.relationships.end());
  }
  std::string bytes = TreeLines(relationships, in, report, order);
  // Has to follow TreeLines, which fills in the counts that this line prints.
  report.lines.push_back(TreeReportLine(treeFileName, report, entryName));
  return {bytes, entryName};
}

// The detailed tree files' one text, from the detailed presentation linkbase.
TreeFileResult BuildDplTreeFile(const ReleaseFiles& files, const TreeInputs& in, ImportReport& report) {
  const std::string name = std::string("dpl-") + SourceDate(Source::Dpl) + "-presentation.xml";
  auto path = files.Find(name);
  if (!path) throw core::AppError(core::kErrFileNotFound, "the detailed release has no " + name);
  // Counted apart from the main tree, whose figures are already in `report`. Only the number of
  // lines and the finished report line are passed on.
  ImportReport counts;
  std::string bytes = TreeLines(Relationships(ReadLinkbase(*path, in.elements)).relationships, in, counts);
  report.dplTreeLines = counts.treeLines;
  report.lines.push_back(TreeReportLine(kDplTreeFileName, counts, name));
  return {bytes, name};
}

std::unordered_set<std::string> ReadMinimumSet(const std::string& path) {
  std::unordered_set<std::string> ids;
  // No file named means an empty set, and then no line of the tree is marked.
  if (path.empty()) return ids;
  std::string text = core::ReadWholeFile(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may have no newline. `start` then ends up one past the size, which ends the
    // loop. Blank lines are passed over and an id listed twice counts once.
    if (end == std::string::npos) end = text.size();
    std::string id = text.substr(start, end - start);
    while (!id.empty() && core::IsAsciiSpace(id.back())) id.pop_back();
    while (!id.empty() && core::IsAsciiSpace(id.front())) id.erase(0, 1);
    if (!id.empty()) ids.insert(id);
    start = end + 1;
  }
  return ids;
}

}  // namespace

namespace {

// The FRC release's database and tree files, renamed into place once all are written.
void ImportFrcRelease(const ImportOptions& options, ImportReport& report) {
  ReleaseFiles files(options.releaseFolder);
  // A date given in the options wins over the one in the file names.
  report.date = options.date.empty() ? files.DateFromNames() : options.date;
  // The order of the tests matters: a missing date stops here before Schemas is asked, which would
  // take every schema for a match.
  if (files.Empty() || report.date.empty() || files.Schemas(report.date).empty()) {
    throw core::AppError(core::kErrFileNotFound,
                         options.releaseFolder + ": no taxonomy release files" +
                             (report.date.empty() ? std::string() : " dated " + report.date) + " in the folder");
  }
  std::unordered_set<std::string> minimumSet = ReadMinimumSet(options.minimumSetFile);

  // The releases with dates of their own, each from the folder given for it.
  std::map<Source, ReleaseFiles> own;
  for (const auto& [source, folder] : {std::pair{Source::Dpl, &options.dplFolder},
                                       std::pair{Source::DplFrc, &options.dplFrcFolder},
                                       std::pair{Source::UkCountries, &options.ukCountriesFolder}}) {
    // A folder that is not given is no error, and the tables of that release are then made empty.
    // A folder that is given but has no schema of the expected date stops the import, before any
    // output is started.
    if (folder->empty()) continue;
    ReleaseFiles release(*folder);
    if (release.Schemas(SourceDate(source)).empty())
      throw core::AppError(core::kErrFileNotFound,
                           *folder + ": no taxonomy release files dated " + SourceDate(source) + " in the folder");
    own.emplace(source, std::move(release));
  }
  // Null means that no folder was given for the source. The pointers stay good because `own` is
  // not changed after the loop above.
  auto releaseOf = [&](Source source) -> const ReleaseFiles* {
    if (source == Source::Main) return &files;
    auto found = own.find(source);
    return found == own.end() ? nullptr : &found->second;
  };
  auto dateOf = [&](Source source) -> std::string {
    return source == Source::Main ? report.date : SourceDate(source);
  };

  ElementIndex elements;
  std::unordered_map<std::string, std::string> roleDefinitions;
  std::unordered_map<std::string, Schema> schemas;
  // The schemas of all releases are read before any linkbase, so that the linkbases share one full
  // index. The main release comes first, and as emplace keeps the first entry, its elements and
  // role definitions win over those of the others.
  for (Source source : {Source::Main, Source::Dpl, Source::DplFrc, Source::UkCountries}) {
    const ReleaseFiles* release = releaseOf(source);
    if (!release) continue;
    for (const std::string& path : release->Schemas(dateOf(source))) {
      Schema schema = ReadSchema(path);
      for (const SchemaElement& e : schema.elements) elements.emplace(e.id, e);
      for (const RoleType& r : schema.roleTypes) {
        if (r.definition) roleDefinitions.emplace(r.uri, *r.definition);
      }
      schemas.emplace(path, std::move(schema));
    }
  }

  std::string dbPath = core::JoinPath(options.outputFolder, kDatabaseFileName);
  // The writer works under a temporary name in the same folder, so the old database stays as it is
  // until the rename, and the rename does not cross file systems.
  DatabaseWriter db(dbPath + ".new~import");
  std::unordered_map<std::string, std::string> standardLabels;
  std::vector<std::array<std::string, 4>> info;
  for (const TableSpec& spec : Tables()) {
    const std::string date = dateOf(spec.source);
    std::string name = std::string(spec.stem) + "-" + date + spec.suffix;
    const ReleaseFiles* release = releaseOf(spec.source);
    auto path = release ? release->Find(name) : std::nullopt;
    std::vector<Row> rows;
    if (path) {
      switch (spec.kind) {
        // at() finds its entry: the name holds the date and ends in ".xsd", so a file found under
        // it was among the schemas of that date read above, under the same path.
        case Kind::Elements: rows = ElementRows(schemas.at(*path)); break;
        case Kind::RoleTypes: rows = RoleTypeRows(schemas.at(*path)); break;
        case Kind::Labels: rows = LabelRows(ReadLinkbase(*path, elements), standardLabels); break;
        case Kind::Definitions: rows = DefinitionRows(ReadLinkbase(*path, elements)); break;
        case Kind::References: rows = ReferenceRows(ReadLinkbase(*path, elements)); break;
      }
      report.lines.push_back(std::string(spec.table) + ": " + std::to_string(rows.size()) + " rows from " + name);
    } else {
      // The table is still made below, without rows, so a reader's query gets no rows instead of
      // failing on a missing table.
      report.emptyTables.push_back(spec.table);
      report.lines.push_back(std::string(spec.table) + ": empty, the release has no " + name);
    }
    db.WriteTable(spec, rows);
    info.push_back({spec.table, path ? name : "", date, std::to_string(rows.size())});
  }
  const TreeInputs inputs{elements, roleDefinitions, standardLabels, minimumSet};
  // The trees are made after the table loop, because the label tables fill standardLabels as they
  // are read. Made earlier, the lines would have empty labels.
  TreeFileResult tree =
      BuildTreeFile(files, "FRS-102-" + report.date + ".xsd", kTreeFileName, RoleOrder::ByDefinition, inputs, report);
  info.push_back({kTreeFileName, tree.sourceFile, report.date, std::to_string(report.treeLines)});
  std::optional<TreeFileResult> dplTree;
  if (const ReleaseFiles* dpl = releaseOf(Source::Dpl)) {
    dplTree = BuildDplTreeFile(*dpl, inputs, report);
    // Both detailed tree files get the same bytes, but each has its own row in the import
    // information.
    for (const char* name : {kDplTreeFileName, kDplPictureTreeFileName})
      info.push_back({name, dplTree->sourceFile, SourceDate(Source::Dpl), std::to_string(report.dplTreeLines)});
  }
  // The information goes into the same transaction as the tables, so it must be written before
  // Finish. Finish in turn must come before the rename, or the writer would take the file for an
  // unfinished one.
  db.WriteImportInfo(info);
  db.Finish();

  // Every new file stands beside its old one before any is renamed over.
  core::SystemFileOps ops;
  // The tree files alone; the database's temporary file has its path in the writer.
  std::vector<std::pair<std::string, std::string>> written;  // temporary, final
  auto unlinkAll = [&] {
    for (const auto& [temp, final] : written) ops.Unlink(temp);
  };
  auto beside = [&](const char* fileName, const std::string& bytes) {
    const std::string path = core::JoinPath(options.outputFolder, fileName);
    try {
      // A pair is recorded only once its temporary file is written. If a later one fails, the tree
      // files made so far are removed before the error goes on.
      written.emplace_back(core::WriteTemporaryBeside(path, bytes, ops), path);
    } catch (...) {
      unlinkAll();
      throw;
    }
  };
  beside(kTreeFileName, tree.bytes);
  if (dplTree) {
    beside(kDplTreeFileName, dplTree->bytes);
    beside(kDplPictureTreeFileName, dplTree->bytes);
  }
  if (ops.Rename(db.Path(), dbPath) != 0) {
    // errno is saved first, because the unlinks may overwrite it.
    int err = errno;
    unlinkAll();
    throw core::FileError(err, dbPath);
  }
  // Files renamed before a failure keep their new content. From i on the temporary names still
  // exist, so the removal starts there.
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (ops.Rename(written[i].first, written[i].second) != 0) {
      int err = errno;
      for (std::size_t j = i; j < written.size(); ++j) ops.Unlink(written[j].first);
      throw core::FileError(err, written[i].second);
    }
  }
}

// The UK-GAAP release's taxonomy database and the tag database with its UK-GAAP tables,
// each written beside its final name; returns the pairs (written, final) to rename.
std::vector<std::pair<std::string, std::string>> StageUkGaapRelease(const ImportOptions& options,
                                                                    ImportReport& report) {
  const std::string date = kUkGaapDate;
  ReleaseFiles files(options.ukGaapFolder);
  const std::vector<std::string> schemaPaths = files.Schemas(date);
  // The main schema is asked for by name as well, since a folder could hold other schemas of the
  // same date without being this release.
  if (schemaPaths.empty() || !files.Find("uk-gaap-" + date + ".xsd"))
    throw core::AppError(core::kErrFileNotFound,
                         options.ukGaapFolder + ": no UK-GAAP release files dated " + date + " in the folder");
  ElementIndex elements;
  // Keyed by lower-case name and not by path as in the FRC import. The table loop looks schemas up
  // by their built names, lowered in the same way, and the tag tables are made from this map too.
  std::map<std::string, Schema> schemas;  // by lower-case file name
  for (const std::string& path : schemaPaths) {
    Schema schema = ReadSchema(path);
    for (const SchemaElement& e : schema.elements) elements.emplace(e.id, e);
    schemas.emplace(Lower(std::filesystem::path(path).filename().string()), std::move(schema));
  }

  std::unordered_map<std::string, std::string> roleDefinitions;
  for (const auto& [name, schema] : schemas)
    for (const RoleType& r : schema.roleTypes)
      if (r.definition) roleDefinitions.emplace(r.uri, *r.definition);

  const std::string dbPath = core::JoinPath(options.outputFolder, kUkGaapDatabaseFileName);
  auto db = std::make_unique<DatabaseWriter>(dbPath + ".new~import");
  std::unordered_map<std::string, std::string> standardLabels;
  std::vector<std::array<std::string, 4>> info;
  for (const TableSpec& spec : UkGaapTables()) {
    const std::string name = std::string(spec.stem) + "-" + date + spec.suffix;
    const auto path = files.Find(name);
    std::vector<Row> rows;
    if (path) {
      switch (spec.kind) {
        // Found under this name means read above: the name holds the date and ends in ".xsd", so
        // the file was among the schema paths.
        case Kind::Elements: rows = ElementRows(schemas.at(Lower(name))); break;
        case Kind::Labels: rows = LabelRows(ReadLinkbase(*path, elements), standardLabels); break;
        default: rows = DefinitionRows(ReadLinkbase(*path, elements)); break;
      }
      report.lines.push_back(std::string(spec.table) + ": " + std::to_string(rows.size()) + " rows from " + name);
    } else {
      report.emptyTables.push_back(spec.table);
      report.lines.push_back(std::string(spec.table) + ": empty, the release has no " + name);
    }
    db->WriteTable(spec, rows);
    info.push_back({spec.table, path ? name : "", date, std::to_string(rows.size())});
  }

  // The tree control's tree: the full entry point's presentation, as the release orders
  // its statements; the elements of the minimum presentation linkbases are the
  // minimum set.
  std::unordered_set<std::string> minimumSet;
  for (const std::string& path : files.EndingWith("-presentation-minimum.xml")) {
    // Binding to a member of the returned value keeps that value alive for the loop, but not the
    // linkbase behind it, so its arc pointers must not be used here.
    for (const Relationship& r : Relationships(ReadLinkbase(path, elements)).relationships) {
      // Both ends are taken, because a root occurs just as a source and a leaf just as a target.
      minimumSet.insert(r.from);
      minimumSet.insert(r.to);
    }
  }
  // BuildTreeFile sets and adds to its report, and the FRC import uses `report` for its own tree
  // afterwards. So this tree is counted apart, and its lines and line count are copied over.
  ImportReport counts;
  const TreeInputs inputs{elements, roleDefinitions, standardLabels, minimumSet};
  const std::string entryName = "uk-gaap-full-" + date + ".xsd";
  TreeFileResult tree = BuildTreeFile(files, entryName, kUkGaapTreeFileName, RoleOrder::AsPresented, inputs, counts);
  report.lines.insert(report.lines.end(), counts.lines.begin(), counts.lines.end());
  report.ukGaapTreeLines = counts.treeLines;
  info.push_back({kUkGaapTreeFileName, tree.sourceFile, date, std::to_string(counts.treeLines)});
  db->WriteImportInfo(info);
  db->Finish();

  core::SystemFileOps ops;
  // The database's writer is finished and no longer removes its file, so from here on this list is
  // what the clean-up goes by. Its order is also the order of the later renames.
  std::vector<std::pair<std::string, std::string>> staged{{db->Path(), dbPath}};
  try {
    const std::string treePath = core::JoinPath(options.outputFolder, kUkGaapTreeFileName);
    staged.emplace_back(core::WriteTemporaryBeside(treePath, tree.bytes, ops), treePath);
    const std::string tagPath = core::JoinPath(options.outputFolder, kTagDatabaseFileName);
    staged.emplace_back(WriteUkGaapTagTablesBeside(tagPath, schemas, report), tagPath);
  } catch (...) {
    // Removes what was staged so far and passes the error on. On success nothing has been renamed
    // yet: the caller has to rename or remove the files listed.
    for (const auto& [temp, final] : staged) ops.Unlink(temp);
    throw;
  }
  return staged;
}

}  // namespace

// Takes either release or both. The UK-GAAP files are staged first and renamed last, so if the FRC
// import fails, they are removed and the UK-GAAP files already in the folder stay as they were.
ImportReport ImportTaxonomy(const ImportOptions& options) {
  if (options.releaseFolder.empty() && options.ukGaapFolder.empty())
    throw core::AppError(core::kErrFileNotFound, "No taxonomy release was named.");
  // Held as judged until the last rename: what a killed run left there is removed, and
  // the new files made and renamed, in this folder, whatever is put under its name.
  const core::FolderHold held(options.outputFolder);
  if (!held.IsHeld())
    throw core::AppError(core::kErrPathNotFound,
                         core::ErrorText(core::kErrPathNotFound) + ": " + options.outputFolder);
  // One import at a time in a folder: a second would start this one's working copies
  // afresh while they are written. Held until the last rename.
  const ImportLock lock(options.outputFolder);
  ImportReport report;
  // Must come after the lock is taken: without it, the files found could be the temporary files of
  // an import that is still running.
  for (const std::string& left : RemoveLeftTreeFiles(
           options.outputFolder, {kTreeFileName, kDplTreeFileName, kDplPictureTreeFileName, kUkGaapTreeFileName}))
    report.lines.push_back(left + ": removed, left by an import that was stopped");
  std::vector<std::pair<std::string, std::string>> staged;
  if (!options.ukGaapFolder.empty()) staged = StageUkGaapRelease(options, report);
  core::SystemFileOps ops;
  // Removes the staged files from `first` on; those before it have been renamed and no longer
  // exist under their temporary names.
  auto unlinkFrom = [&](std::size_t first) {
    for (std::size_t j = first; j < staged.size(); ++j) ops.Unlink(staged[j].first);
  };
  try {
    // Does its own renames before it returns, so the FRC files are in place when the UK-GAAP
    // renames below begin.
    if (!options.releaseFolder.empty()) ImportFrcRelease(options, report);
  } catch (...) {
    unlinkFrom(0);
    throw;
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (ops.Rename(staged[i].first, staged[i].second) != 0) {
      int err = errno;
      // The removal starts at i because the failed file still has its temporary name. errno was
      // saved beforehand, as the unlinks may change it.
      unlinkFrom(i);
      throw core::FileError(err, staged[i].second);
    }
  }
  return report;
}

}  // namespace taxtree::import

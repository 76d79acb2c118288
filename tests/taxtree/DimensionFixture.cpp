/*
 * Builds a small SQLite taxonomy and a matching tree file in a temporary folder, and turns the
 * resulting dimension tree into text that tests can compare. The arc, label and element writers
 * each know their table's column numbers and pass through one insert routine, which throws on any
 * SQLite error. The standard rows, references included, are written in a single transaction. The
 * rig writes the tree file, fills and closes the database, and only then points the control at the
 * folder and initialises it.
 */
#include "DimensionFixture.h"

#include <sqlite3.h>

#include <stdexcept>

#include "TreeFixture.h"

namespace treetest {

// The file name is appended directly, so the folder must end in a separator. It must also hold no
// earlier copy of this database, because CREATE TABLE fails on a table that already exists.
TaxonomyRows::TaxonomyRows(const std::string& folder) {
  if (sqlite3_open((folder + "TreecodesFRS102.sqlite").c_str(), &db_) != SQLITE_OK)
    throw std::runtime_error("cannot make the test database");
  // Turning off the journal and disk syncing makes the many small writes quick. The price is that
  // a failed write cannot be rolled back, which matters little for a file made anew for each test.
  Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
  // Grows to ", Field1, Field2" and so on up to Field21. The leading comma lets it follow the ID
  // column directly, and the columns have no declared type, so bound text is stored as given.
  std::string fields;
  for (int i = 1; i <= 21; ++i) fields += ", Field" + std::to_string(i);
  std::vector<std::string> tables{"Uk-exchanges-2023-01-01-definition"};
  for (const char* part : {"frc-core", "bus", "direp", "aurep", "accrep"})
    for (const char* kind : {"", "-label", "-definition"}) tables.push_back(std::string(part) + "-2023-01-01" + kind);
  for (const char* part : {"countries", "currencies", "languages"})
    for (const char* kind : {"-label", "-definition"}) tables.push_back(std::string(part) + "-2023-01-01" + kind);
  tables.push_back("ref-2023-01-01");
  // The square brackets are needed because the table names contain hyphens, which SQL would
  // otherwise read as minus signs.
  for (const std::string& table : tables)
    Exec("CREATE TABLE [" + table + "] (ID INTEGER PRIMARY KEY" + fields + ")");
  // The reference tables reach further: the direp table's kind check is Field27.
  for (int i = 22; i <= 27; ++i) fields += ", Field" + std::to_string(i);
  // The string still holds Field1 to Field21 from above, so these five tables get 27 columns and
  // the others 21.
  for (const char* part : {"frc-core", "bus", "direp", "aurep", "accrep"})
    Exec("CREATE TABLE [" + std::string(part) + "-2023-01-01-reference] (ID INTEGER PRIMARY KEY" + fields + ")");
}

// SQLite refuses to close a connection with unfinished statements; Row finalises each one it
// prepares, even when the insert fails.
TaxonomyRows::~TaxonomyRows() { sqlite3_close(db_); }

void TaxonomyRows::Exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string reason = message ? message : "";
    sqlite3_free(message);
    throw std::runtime_error(reason);
  }
}

// Builds a parameterised insert from the column numbers: {4, text} and {6, id} give "(ID, Field4,
// Field6) VALUES (?, ?, ?)". Columns not listed stay null. An ID already in the table makes the
// step fail, which throws.
void TaxonomyRows::Row(const std::string& table, long long id, const std::vector<std::pair<int, Value>>& values) {
  std::string columns = "ID", marks = "?";
  for (const auto& value : values) {
    columns += ", Field" + std::to_string(value.first);
    marks += ", ?";
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, ("INSERT INTO [" + table + "] (" + columns + ") VALUES (" + marks + ")").c_str(), -1,
                         &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db_));
  // Binding null to an INTEGER PRIMARY KEY makes SQLite choose the next ID, one above the table's
  // largest. Callers pass 0 for that, and rows then get rising IDs in the order they are written.
  if (id > 0)
    sqlite3_bind_int64(stmt, 1, id);
  else
    sqlite3_bind_null(stmt, 1);
  // Parameter 1 is the ID, so the values start at 2, in the same order in which their columns were
  // listed.
  int i = 2;
  for (const auto& value : values) {
    // An empty optional becomes SQL NULL, which is not the same as empty text. SQLITE_TRANSIENT
    // makes SQLite take its own copy of the text.
    if (value.second)
      sqlite3_bind_text(stmt, i, value.second->c_str(), -1, SQLITE_TRANSIENT);
    else
      sqlite3_bind_null(stmt, i);
    ++i;
  }
  const int stepped = sqlite3_step(stmt);
  // Finalised before the result is checked, so that the statement is released on both paths; the
  // connection still holds the error message for the throw.
  sqlite3_finalize(stmt);
  if (stepped != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
}

// In the core table the parent is in Field16 and the child in Field18. The word "segment" in
// Field12 marks an arc from an element to its hypercube; other arcs leave it null.
void TaxonomyRows::CoreArc(long long id, const std::string& role, const Value& from, const Value& to,
                           const std::string& order, bool segment) {
  Row(kCoreDefinitions, id,
      {{6, role}, {8, order}, {12, segment ? Value("segment") : Value()}, {16, from}, {18, to}});
}

// The bus table keeps parent and child one column lower than core, in Field15 and Field17, and
// marks a hypercube arc with "TRUE" in Field10. The order is the same for all its arcs.
void TaxonomyRows::BusArc(long long id, const std::string& role, const Value& from, const Value& to,
                          bool hypercube) {
  Row(kBusDefinitions, id, {{6, role}, {8, "1.0"}, {10, hypercube ? Value("TRUE") : Value()}, {15, from}, {17, to}});
}

// Currencies and languages hold the label's id and role in Field5 and Field6; the other parts hold
// them in Field6 and Field7. The text is in Field4 for both.
void TaxonomyRows::Label(const std::string& part, const std::string& id, const Value& text, const std::string& role) {
  const bool layoutB = part == "currencies" || part == "languages";
  Row(part + "-2023-01-01-label", 0,
      {{4, text}, {layoutB ? 5 : 6, id}, {layoutB ? 6 : 7, role}});
}

// Only the name has the same column in each part. The caller numbers the rest, since the period,
// for one, is in Field21 for frc-core, Field20 for bus and Field19 for accrep.
void TaxonomyRows::Element(const std::string& part, const std::string& name,
                           const std::vector<std::pair<int, Value>>& values) {
  std::vector<std::pair<int, Value>> all{{14, name}};
  all.insert(all.end(), values.begin(), values.end());
  Row(part + "-2023-01-01", 0, all);
}

// The shapes, by element:
// - core_Turnover links the hypercube core_BasicHypercube (Classes, bus Officers);
//   core_SalesUK and core_SalesLondon reach it only through the Hypercube-Basic role.
// - core_Dual has two parents, core_Turnover (order 10, hypercube) then core_Other
//   (order 9, none), whose parent core_Grand links core_GrandHypercube (host form
//   with "www."): countries, Classes again, and Other.
// - core_ClassA is a member of Classes and of Other; Other has a single start row.
// - bus_EntityCurrentLegalName has its own hypercube and no parent.
// - Defaults: "[default]", "[DEFAULT]" and "[Default]" labels.
void WriteStandardTaxonomy(TaxonomyRows& r) {
  // One transaction runs to the COMMIT at the end, WriteReferences included. SQLite does not nest
  // transactions, so nothing called in between may issue its own BEGIN.
  r.Exec("BEGIN");
  const std::string classes = "http://example.org/fr/core/roles/Dimension-Classes";
  const std::string other = "http://example.org/fr/core/roles/Dimension-Other";
  r.CoreArc(1, classes, "core_ClassesDimension", "core_AllClasses");
  r.CoreArc(2, classes, "core_AllClasses", "core_ClassA", "1.5");
  r.CoreArc(3, classes, "core_ClassA", "core_ClassA1");
  r.CoreArc(4, classes, "core_AllClasses", "core_ClassB", "10");
  // Repeats the pair of arc 1 with another order, so the same child is listed twice under one
  // parent. The officers and the countries have such a repeat too.
  r.CoreArc(5, classes, "core_ClassesDimension", "core_AllClasses", "2.0");
  r.CoreArc(6, other, "core_OtherDimension", "core_AllOther");
  // core_ClassA has the child core_ClassA1 only under the Classes role, so the same member has a
  // child in one dimension and none in the other.
  r.CoreArc(7, other, "core_AllOther", "core_ClassA");
  r.CoreArc(8, other, "core_AllOther", "core_OtherB");
  r.CoreArc(10, kBasicRole, "core_Turnover", "core_BasicHypercube", "1.0", true);
  r.CoreArc(11, kBasicRole, "core_BasicHypercube", "core_ClassesDimension");
  // The dimension is named in the core table, but the arcs to its members are in the bus table, so
  // following this hypercube means changing tables.
  r.CoreArc(12, kBasicRole, "core_BasicHypercube", "bus_EntityOfficersDimension");
  r.CoreArc(13, kBasicRoleWww, "core_Grand", "core_GrandHypercube", "1.0", true);
  r.CoreArc(14, kBasicRoleWww, "core_GrandHypercube", "countries_CountriesDimension");
  r.CoreArc(15, kBasicRoleWww, "core_GrandHypercube", "core_ClassesDimension");
  r.CoreArc(16, kBasicRoleWww, "core_GrandHypercube", "core_OtherDimension");
  // The orders 10 and 9 sort differently by kind: as numbers core_Other comes first, while as
  // text, or by ID, core_Turnover does.
  r.CoreArc(20, kNotesRole, "core_Turnover", "core_Dual", "10");
  r.CoreArc(21, kNotesRole, "core_Other", "core_Dual", "9");
  r.CoreArc(22, kNotesRole, "core_Grand", "core_Other");
  r.CoreArc(23, kBasicRole, "core_Turnover", "core_SalesUK");
  r.CoreArc(24, kBasicRole, "core_SalesUK", "core_SalesLondon");
  r.CoreArc(25, kCrossRole, "core_Turnover", "core_Cross");

  const std::string officers = "http://example.org/cd/roles/Dimension-EntityOfficers";
  r.BusArc(1, officers, "bus_EntityOfficersDimension", "bus_AllEntityOfficers");
  r.BusArc(2, officers, "bus_AllEntityOfficers", "bus_Directors");
  r.BusArc(3, officers, "bus_Directors", "bus_Director1");
  r.BusArc(4, officers, "bus_Directors", "bus_Director2");
  r.BusArc(5, officers, "bus_AllEntityOfficers", "bus_CompanySecretary");
  r.BusArc(6, officers, "bus_EntityOfficersDimension", "bus_AllEntityOfficers");
  r.BusArc(7, kBasicRole, "bus_EntityCurrentLegalName", "bus_OfficersHypercube", true);
  r.BusArc(8, kBasicRole, "bus_OfficersHypercube", "bus_EntityOfficersDimension");

  const std::string countries = "countries-2023-01-01-definition";
  // Countries arcs have the parent in Field11 and the child in Field13, with no role or order
  // filled in. The currencies below keep the child in Field12 instead.
  r.Row(countries, 1, {{11, "countries_CountriesDimension"}, {13, "countries_AllCountries"}});
  r.Row(countries, 2, {{11, "countries_AllCountries"}, {13, "countries_UnitedKingdom"}});
  r.Row(countries, 3, {{11, "countries_UnitedKingdom"}, {13, "countries_England"}});
  r.Row(countries, 4, {{11, "countries_CountriesDimension"}, {13, "countries_AllCountries"}});
  const std::string currencies = "currencies-2023-01-01-definition";
  r.Row(currencies, 1, {{11, "curr_CurrencyDimension"}, {12, "curr_AllCurrencies"}});
  r.Row(currencies, 2, {{11, "curr_AllCurrencies"}, {12, "curr_PoundSterling"}});
  r.Row(currencies, 3, {{11, "curr_AllCurrencies"}, {12, "curr_USDollar"}});

  // A label's id is the element name followed by "_lbl". Elements such as core_SalesUK and
  // core_Dual get no label row at all.
  for (const auto& [id, text] : std::vector<std::pair<const char*, const char*>>{
           {"core_AllClasses", "All classes [default]"}, {"core_ClassA", "Class A"}, {"core_ClassA1", "Class A1"},
           {"core_ClassB", "Class B"}, {"core_AllOther", "All other [default]"}, {"core_OtherB", "Other B"},
           {"core_Turnover", "Turnover"}})
    r.Label("frc-core", std::string(id) + "_lbl", text);
  for (const auto& [id, text] : std::vector<std::pair<const char*, const char*>>{
           {"bus_AllEntityOfficers", "Entity officers [DEFAULT]"}, {"bus_Directors", "Directors"},
           {"bus_Director1", "Director 1"}, {"bus_Director2", "Director 2"},
           {"bus_CompanySecretary", "Company secretary"}})
    r.Label("bus", std::string(id) + "_lbl", text);
  r.Label("countries", "countries_AllCountries_lbl", "All countries [Default]");
  r.Label("countries", "countries_UnitedKingdom_lbl", "United Kingdom");
  r.Label("countries", "countries_England_lbl", "England");
  r.Label("currencies", "curr_AllCurrencies_lbl", "All currencies [default]");
  r.Label("currencies", "curr_PoundSterling_lbl", "Pound sterling");
  r.Label("currencies", "curr_USDollar_lbl", "US dollar");

  const std::string monetary = "xbrli:monetaryItemType";
  for (const char* name : {"core_Turnover", "core_SalesUK", "core_Dual"})
    r.Element("frc-core", name, {{18, monetary}, {20, "credit"}, {21, "duration"}});
  r.Element("frc-core", "core_Flag", {{18, "xbrli:booleanItemType"}, {21, "instant"}});
  // The spaces around the type and the capitals in the period are deliberate test data: an exact
  // comparison with "xbrli:stringItemType" or "duration" would not match this row.
  r.Element("frc-core", "core_Name", {{18, " xbrli:stringItemType "}, {21, "DURATION"}});
  r.Element("frc-core", "core_Odd", {{18, "types:fixedItemType"}, {20, "debit"}, {21, "forever"}});
  // The "x" fills a column next to the one that holds the period. Here the period is in Field20
  // and the "x" in Field19; in the accrep row they are the other way round, so reading with the
  // wrong part's layout yields "x".
  r.Element("bus", "bus_EntityCurrentLegalName", {{18, "xbrli:stringItemType"}, {19, "x"}, {20, "duration"}});
  r.Element("bus", "bus_NameOfficer", {{18, "xbrli:stringItemType"}, {20, "duration"}});
  r.Element("direp", "direp_Approval", {{18, "xbrli:dateItemType"}, {20, "debit"}, {21, "instant"}});
  r.Element("accrep", "accrep_Name", {{18, "xbrli:stringItemType"}, {19, "duration"}, {20, "x"}});
  r.Element("aurep", "aurep_Fee", {{18, "xbrli:monetaryItemType"}, {19, "credit"}, {20, "duration"}});
  WriteReferences(r);
  r.Exec("COMMIT");
}

// The references, by element. An element row links its name to a key; the reference
// rows carry the key in Field8, the kind in Field9 and the kind again in the part's
// kind check column, so that the kind's type text is looked up.
// - Lines: core_Turnover (section and part), CORE_Turnover (its own row, capitals),
//   core_PartNoSection, core_SectionOnly (a null number, a kind with no type text),
//   core_Several (two element rows, two reference rows, lowest ID first),
//   bus_EntityCurrentLegalName (read with the core columns), the accountants' and
//   auditors' names, direp_Approval (name only) and direp_ParagraphOnly.
// - Panel, keyed by the name followed by "_ref": core_Turnover (CA, then a seven-line
//   SI), and one element per shape the panel tests name.
void WriteReferences(TaxonomyRows& r) {
  using Values = std::vector<std::pair<int, TaxonomyRows::Value>>;
  const std::string core = "frc-core-2023-01-01-reference", bus = "bus-2023-01-01-reference",
                    accrep = "accrep-2023-01-01-reference", aurep = "aurep-2023-01-01-reference",
                    direp = "direp-2023-01-01-reference";
  // Maps a kind in Field7 to its type text in Field8. NoTypeText, Guidance and FullFRS101 are used
  // further down without a row here, so looking them up finds nothing.
  for (const auto& [kind, text] : std::vector<std::pair<const char*, const char*>>{
           {"CompaniesAct", "Companies Act legislation"}, {"FRS102", "Financial Reporting Standard 102"},
           {"AuditRegs", "Audit regulations"}})
    r.Row("ref-2023-01-01", 0, {{7, kind}, {8, text}});
  // The values are taken by copy because the key and kind are put in front of them, which lets ca
  // and frs below be passed again and again. A null kind leaves both Field9 and Field26 null.
  auto coreRef = [&](const std::string& key, const char* kind, Values values) {
    const TaxonomyRows::Value kindValue = kind ? TaxonomyRows::Value(kind) : std::nullopt;
    values.insert(values.begin(), {{8, key}, {9, kindValue}, {26, kindValue}});
    r.Row(core, 0, values);
  };

  // Lines.
  r.Row(core, 0, {{23, "core_Turnover"}, {24, "L-turnover"}});
  coreRef("L-turnover", "CompaniesAct",
          {{11, "Companies Act"}, {12, "2006"}, {14, "396"}, {15, "s 396"}, {16, "Part 15"}, {20, "2006"}});
  // Differs from core_Turnover only in letter case and has its own key, so a lookup that ignored
  // case would mix up the two elements' references.
  r.Row(core, 0, {{23, "CORE_Turnover"}, {24, "L-caps"}});
  coreRef("L-caps", "FRS102", {{11, "FRS 102"}, {12, "102"}, {14, "1.1"}});
  r.Row(core, 0, {{23, "core_PartNoSection"}, {24, "L-part"}});
  coreRef("L-part", "CompaniesAct",
          {{11, "Companies Act"}, {12, "2006"}, {16, "Part 15"}, {18, "Sch 1"}, {20, "2006"}});
  r.Row(core, 0, {{23, "core_SectionOnly"}, {24, "L-section"}});
  coreRef("L-section", "NoTypeText", {{11, "Companies Act"}, {14, "4"}, {15, "s 382"}});
  r.Row(core, 0, {{23, "core_Several"}, {24, "L-first"}});
  r.Row(core, 0, {{23, "core_Several"}, {24, "L-second"}});
  // Written with the higher ID first, so the order of writing and the order of IDs disagree:
  // sorted by ID, 901 comes before 902. The next automatic ID is then 903.
  r.Row(core, 902, {{8, "L-first"}, {9, "FRS102"}, {11, "Second of the first"}});
  r.Row(core, 901, {{8, "L-first"}, {9, "FRS102"}, {11, "First of the first"}});
  coreRef("L-second", "FRS102", {{11, "Of the second"}});
  // In the bus table Field16 holds the element name on this row but the part, "Part 2", on the
  // reference row after it. The kind check column is Field19.
  r.Row(bus, 0, {{16, "bus_EntityCurrentLegalName"}, {17, "L-bus"}});
  r.Row(bus, 0, {{8, "L-bus"}, {9, "CompaniesAct"}, {11, "Companies Act"}, {15, "s 1"}, {16, "Part 2"},
                 {19, "CompaniesAct"}, {20, "2006"}});
  // The element has a bus name, but its rows are in the accrep table, with name and key in Field14
  // and Field15 and the kind check in Field17. The auditors' name is likewise kept in aurep, using
  // Field22, Field23 and Field25.
  r.Row(accrep, 0, {{14, "bus_NameEntityAccountants"}, {15, "L-acc"}});
  r.Row(accrep, 0, {{8, "L-acc"}, {9, "CompaniesAct"}, {11, "Companies Act"}, {12, "s 475"}, {17, "CompaniesAct"}});
  r.Row(aurep, 0, {{22, "bus_NameEntityAuditors"}, {23, "L-aud"}});
  r.Row(aurep, 0, {{8, "L-aud"}, {9, "AuditRegs"}, {11, "Audit Regulations"}, {12, "2016"}, {17, "Sch 2"},
                   {19, "2016"}, {25, "AuditRegs"}});
  r.Row(direp, 0, {{24, "direp_Approval"}, {25, "L-dir"}});
  r.Row(direp, 0, {{8, "L-dir"}, {9, "CompaniesAct"}, {15, "Companies Act"}, {27, "CompaniesAct"}});
  r.Row(direp, 0, {{24, "direp_ParagraphOnly"}, {25, "L-dir-para"}});
  r.Row(direp, 0, {{8, "L-dir-para"}, {9, "CompaniesAct"}, {15, "Companies Act"}, {17, "419"}, {27, "CompaniesAct"}});

  // Panel.
  const Values ca{{11, "CA"}, {15, "s 396"}, {20, "2006"}};
  const Values frs{{11, "FRS"}, {12, "102"}, {14, "1.2"}};
  const Values siSeven{{11, "SI"}, {12, "2008/410"}, {15, "s 3"}, {16, "Part 1"}, {18, "Sch 1"}, {20, "2008"}};
  // Panel keys are the element name plus "_ref", placed directly in Field8, so these rows need no
  // linking element row.
  coreRef("core_Turnover_ref", "CompaniesAct", ca);
  coreRef("core_Turnover_ref", "CompaniesAct", siSeven);
  coreRef("core_OneRow_ref", "FRS102", frs);
  coreRef("core_ThreeRows_ref", "FRS102", frs);
  coreRef("core_ThreeRows_ref", "FRS102", {{11, "IFRS"}, {12, "9"}});
  coreRef("core_ThreeRows_ref", "FRS102", {{11, "Listing Rules"}, {14, "9.8"}});
  coreRef("core_OddKind_ref", "Guidance", frs);
  coreRef("core_LowerCa_ref", "CompaniesAct", {{11, "ca"}, {15, "s 396"}, {20, "2006"}});
  // This key and the next have the same two references in opposite order. Their IDs are given
  // automatically, so swapping the calls would swap what the two cases test.
  coreRef("core_UnlistedThenCa_ref", "CompaniesAct", {{11, "Charities Act"}, {15, "s 1"}});
  coreRef("core_UnlistedThenCa_ref", "CompaniesAct", ca);
  coreRef("core_CaThenUnlisted_ref", "CompaniesAct", ca);
  coreRef("core_CaThenUnlisted_ref", "CompaniesAct", {{11, "Charities Act"}, {15, "s 1"}});
  coreRef("core_NullLast_ref", "FRS102", {{11, "FRS"}, {12, "102"}});
  coreRef("core_SiParagraph_ref", "CompaniesAct",
          {{11, "SI"}, {12, "2008/410"}, {14, "3"}, {18, "Sch 1"}, {20, "2008"}});
  coreRef("core_NullKind_ref", nullptr, frs);
  r.Row(bus, 0, {{8, "bus_EntityCurrentLegalName_ref"}, {9, "CompaniesAct"}, {11, "SI"}, {12, "2009/1801"},
                 {18, "Sch 2"}, {20, "2009"}});
  r.Row(direp, 0, {{8, "direp_ParagraphOnly_ref"}, {9, "FullFRS101"}, {15, "Companies Act"}, {17, "419"}});
}

// The second field is the nesting level: row 8 at level 2 sits under row 7 at level 1.
// core_Turnover and core_SalesUK each occur on two rows, so an element name does not identify a
// row. core_Notes[heading], bus_OfficerDetails and core_TurnoverCopy have no element row in the
// standard taxonomy.
std::vector<std::string> StandardTreeLines() {
  return {
      "1|0|2|Profit and loss [heading]||Profit and loss||",
      "2|1|0|Turnover|core_Turnover|Profit and loss||",
      "3|1|0|Sales in the UK|core_SalesUK|Profit and loss||",
      "4|1|0|Dual parents|core_Dual|Profit and loss||",
      "5|1|0|Flag|core_Flag|Profit and loss||",
      "6|1|0|Name|core_Name|Profit and loss||",
      "7|1|2|Sales heading|core_SalesUK|Profit and loss||",
      "8|2|0|Turnover again|core_Turnover|Profit and loss||",
      "9|1|2|Notes [heading]|core_Notes[heading]|Notes||",
      "10|2|0|Legal name|bus_EntityCurrentLegalName|Notes||",
      "11|1|1|Officer details|bus_OfficerDetails|Officers||",
      "12|2|0|Name of officer|bus_NameOfficer|Officers||",
      "13|2|0|Odd period|core_Odd|Officers||",
      // The same full path as line 2.
      "14|1|0|Turnover|core_TurnoverCopy|Profit and loss||",
  };
}

ControlRig::ControlRig(const std::function<void(TaxonomyRows&)>& extra) {
  WriteTreeFile(folder.Root(), StandardTreeLines());
  {
    // The inner scope closes the database before the control is given the folder. The extra rows
    // come after the standard ones are committed, so they may add to them, but any explicit ID
    // must be unused in its table.
    TaxonomyRows rows(folder.Root());
    WriteStandardTaxonomy(rows);
    if (extra) extra(rows);
  }
  members.Attach(control);
  control.SetDataPath(folder.Root());
  control.InitialiseData(1);
}

int ControlRig::Node(const std::string& key) const { return control.Nodes().FindKey(key); }

std::vector<std::string> ControlRig::DimTree() const { return DimOutline(control.DimNodes()); }

// Gives one line per node in the tree's order: a dot for each ancestor, the key, and "+" if it is
// ticked. A ticked node two levels below a root reads "..key+".
std::vector<std::string> DimOutline(const taxtree::TreeNodes& dims) {
  std::vector<std::string> out;
  for (int id : dims.Order()) {
    std::string depth;
    // A parent of -1 marks a root and ends the climb, so a root gets no dots.
    for (int up = dims.Node(id).parent; up != -1; up = dims.Node(up).parent) depth += '.';
    out.push_back(depth + dims.Node(id).key + (dims.Node(id).checked ? "+" : ""));
  }
  return out;
}

std::vector<std::string> ControlRig::DimKeys() const {
  std::vector<std::string> out;
  for (int id : control.DimNodes().Order()) out.push_back(control.DimNodes().Node(id).key);
  return out;
}

}  // namespace treetest

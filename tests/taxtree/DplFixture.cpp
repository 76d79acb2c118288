/*
 * Fills a test folder with a small detailed profit-and-loss release and starts a control over it.
 * The rig's constructor sets the order: tree files first, then the standard, the detailed and the
 * test's own rows through one database writer, and last the control, which is given the folder
 * before it is started. Arcs, labels and tree lines meet through the same element id strings, so
 * an element must be renamed in each of them.
 */
#include "DplFixture.h"

#include "TreeFixture.h"

namespace treetest {

void DplArc(TaxonomyRows& r, long long id, const std::string& role, const TaxonomyRows::Value& from,
            const TaxonomyRows::Value& to, bool hypercube) {
  r.Row(kDplDefinitions, id, {{6, role}, {11, hypercube ? TaxonomyRows::Value("TRUE") : TaxonomyRows::Value()},
                              {15, from}, {17, to}});
}

void WriteDplTaxonomy(TaxonomyRows& r) {
  // Each name brings its own leading comma, so the list can follow the ID column directly: ",
  // Field1, Field2" and so on to Field22.
  std::string fields;
  for (int i = 1; i <= 22; ++i) fields += ", Field" + std::to_string(i);
  for (const char* table :
       {"dpl-2013-10-01", "dpl-2013-10-01-label", kDplDefinitions, "dpl-frc-2015-02-14", "dpl-frc-2015-02-14-label",
        kDplFrcDefinitions, "uk-countries-2009-09-01-label", kUkCountriesDefinitions})
    r.Exec(std::string("CREATE TABLE [") + table + "] (ID INTEGER PRIMARY KEY" + fields + ")");
  // SQLite does not nest BEGIN, so the caller must have no transaction open on `r`; the inserts up
  // to COMMIT then go in as one.
  r.Exec("BEGIN");
  const std::string start = taxtree::kDplWalkStart;
  DplArc(r, 1, kDplHypercubeRole, start, "dpl_DplHypercube", true);
  DplArc(r, 2, kDplHypercubeRole, "dpl_DplHypercube", "dpl_AnalysisDimension");
  DplArc(r, 3, kDplHypercubeRole, "dpl_DplHypercube", "uk-countries_CountriesDimension");
  // The domain of the analysis dimension, as arcs 101 to 106.
  const std::string d = "dpl_AnalysisDimension";
  DplArc(r, 101, kDplAnalysisRole, d, "dpl_Dom");
  DplArc(r, 102, kDplAnalysisRole, "dpl_Dom", "dpl_A");
  DplArc(r, 103, kDplAnalysisRole, "dpl_A", "dpl_A1");
  DplArc(r, 104, kDplAnalysisRole, "dpl_A", "dpl_A2");
  DplArc(r, 105, kDplAnalysisRole, "dpl_Dom", "dpl_B");
  // A second arc out of the dimension itself, which makes dpl_Def a sibling of dpl_Dom and not a
  // member below it.
  DplArc(r, 106, kDplAnalysisRole, d, "dpl_Def");

  const std::string countries = "uk-countries_CountriesDimension";
  r.Row(kUkCountriesDefinitions, 1, {{11, countries}, {13, "uk-countries_UnitedKingdom"}});
  r.Row(kUkCountriesDefinitions, 2, {{11, "uk-countries_UnitedKingdom"}, {13, "uk-countries_England"}});
  r.Row(kUkCountriesDefinitions, 3, {{11, "uk-countries_UnitedKingdom"}, {13, "uk-countries_Wales"}});
  // The same pair as row 1 under another ID: a duplicate link.
  r.Row(kUkCountriesDefinitions, 4, {{11, countries}, {13, "uk-countries_UnitedKingdom"}});

  // Labels: layout A for both detailed parts (id in Field6), layout B for countries.
  auto labelA = [&r](const char* table, const std::string& id, const char* text) {
    // The label id is the element id with a suffix: dpl_A is stored as dpl_A_lbl.
    r.Row(table, 0, {{4, text}, {6, id + "_lbl"}, {7, kStandardRole}});
  };
  for (const auto& [id, text] : std::vector<std::pair<const char*, const char*>>{
           {"dpl_Dom", "Analysis [default]"}, {"dpl_A", "Analysis A"}, {"dpl_A1", "Analysis A1"},
           {"dpl_A2", "Analysis A2"}, {"dpl_B", "Analysis B"}, {"dpl_Def", "Never loaded"},
           {"dpl_Sales", "Sales"}})
    labelA("dpl-2013-10-01-label", id, text);
  labelA("dpl-frc-2015-02-14-label", "dpl-frc_FrcMember", "Frc member");
  for (const auto& [id, text] : std::vector<std::pair<const char*, const char*>>{
           {"uk-countries_UnitedKingdom", "United Kingdom [Default]"}, {"uk-countries_England", "England"},
           {"uk-countries_Wales", "Wales"}})
    r.Row("uk-countries-2009-09-01-label", 0, {{4, text}, {5, std::string(id) + "_lbl"}, {6, kStandardRole}});

  // Elements: name, type, balance, period in the part's own columns.
  r.Row("dpl-2013-10-01", 0,
        {{16, "dpl_Sales"}, {20, "xbrli:monetaryItemType"}, {21, "credit"}, {22, "duration"}});
  // The apostrophe would end a quoted literal if this type were pasted into SQL text unescaped.
  r.Row("dpl-2013-10-01", 0, {{16, "dpl_Note"}, {20, "dpl:o'ddItemType"}, {21, ""}, {22, "instant"}});
  r.Row("dpl-2013-10-01", 0, {{16, "dpl_CostHeading"}, {20, "xbrli:stringItemType"}, {21, ""}, {22, "duration"}});
  r.Row("dpl-2013-10-01", 0, {{16, "dpl_Flag"}, {20, "xbrli:booleanItemType"}, {21, ""}, {22, "duration"}});
  // The same four values sit six columns lower than in the dpl table: the name in Field10 and not
  // Field16, the period in Field16 and not Field22.
  r.Row("dpl-frc-2015-02-14", 0,
        {{10, "dpl-frc_Turnover"}, {14, "xbrli:monetaryItemType"}, {15, "debit"}, {16, "instant"}});
  r.Exec("COMMIT");
}

std::vector<std::string> DplTreeLines() {
  return {
      "1|0|2|Detailed profit and loss [heading]||Detailed P&L||x",
      "2|1|0|Sales|dpl_Sales|Detailed P&L||x",
      "3|1|2|Cost of sales [heading]|dpl_CostHeading|Detailed P&L||",
      "4|2|0|Sales by region|dpl_Sales|Detailed P&L||x",
      "5|2|0|Sales again|dpl_Sales|Detailed P&L||x",
      "6|1|1|Analysis tuple|dpl_Tuple|Detailed P&L||x",
      "7|2|0|Turnover (FRC)|dpl-frc_Turnover|Detailed P&L||x",
      "8|2|0|Flag|dpl_Flag|Detailed P&L||",
      "9|1|0|Note|dpl_Note|Notes||x",
      "10|0|0|England|uk-countries_England|Countries||x",
  };
}

std::vector<std::string> DplPictureTreeLines() {
  // The picture tree shows the same lines, the countries one left out.
  std::vector<std::string> lines = DplTreeLines();
  // Relies on the countries line being the last entry of DplTreeLines; a line appended after it
  // would be dropped in its place.
  lines.pop_back();
  return lines;
}

void WriteDplTreeFiles(const std::string& folder) {
  WriteTreeFile(folder, DplTreeLines(), "TreeViewFRS102DPL.csv");
  WriteTreeFile(folder, DplPictureTreeLines(), "TreeViewFRS102DPLProper.csv");
}

DplRig::DplRig(const std::function<void(TaxonomyRows&)>& extra, std::int16_t itype) {
  WriteDplTreeFiles(folder.Root());
  {
    // The block ends the writer's life before the control starts on the same folder.
    TaxonomyRows rows(folder.Root());
    WriteStandardTaxonomy(rows);
    WriteDplTaxonomy(rows);
    // Calling an empty std::function throws, and the default argument is empty.
    if (extra) extra(rows);
  }
  members.Attach(control);
  control.SetDataPath(folder.Root());
  control.InitialiseData(itype);
}

}  // namespace treetest

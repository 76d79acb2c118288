// The importer with the detailed profit-and-loss and 2009 countries releases, each
// from its own folder, and the detailed control on what it writes.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/Error.h"
#include "platform/Ui.h"
#include "support/TempFolder.h"
#include "taxtree/ControlMembers.h"
#include "taxtree/TreeControl.h"
#include "taxtree/import/Import.h"
#include "taxtree/import/ImportTestSupport.h"

using namespace taxtree;

namespace {

// The releases of the detailed control stand under this folder, each in a folder of its own, as
// DplOptions names them.
const std::string kDpl = importtest::kFixture + "/dpl";

import::ImportOptions DplOptions(const std::string& out) {
  import::ImportOptions options;
  // No minimum-set file is named here, so the last field of the expected tree lines stays empty.
  options.releaseFolder = importtest::kFixture + "/release";
  options.outputFolder = out;
  options.dplFolder = kDpl + "/dpl";
  options.dplFrcFolder = kDpl + "/dpl-frc";
  options.ukCountriesFolder = kDpl + "/uk-countries";
  return options;
}

// The rows of a query, each as its values joined by "|" (NULL as "-").
std::vector<std::string> Rows(const std::string& database, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::vector<std::string> rows;
  // A query that cannot be prepared, for a missing table or column say, gives one row with
  // SQLite's own message. The comparison then fails showing the cause and not just an empty list.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
  } else {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const auto* text = sqlite3_column_text(stmt, i);
        // The "-" keeps NULL apart from an empty text, as in
        // "Hypercube|-|dpl_DplHypercube|dpl_AnalysisDimension". The text is copied into the row at
        // once because SQLite's pointer holds only until the next step or the finalize.
        row += (i ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : "-");
      }
      rows.push_back(row);
    }
  }
  // The statement goes before the connection, since sqlite3_close refuses while one is still open.
  // After a failed prepare the statement is null, and finalizing null does nothing.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

using Lines = std::vector<std::string>;

}  // namespace

// The same kind of value stands in another column from table to table: the element id is in
// Field16 of dpl-2013-10-01 but in Field10 of dpl-frc-2015-02-14. Each query therefore names its
// columns by number, and a shift by one column fails the test.
TEST(DplImport, TablesInTheColumnsTheDetailedControlReads) {
  testsupport::TempFolder out;
  const import::ImportReport report = import::ImportTaxonomy(DplOptions(out.Root()));
  const std::string db = out.Root() + import::kDatabaseFileName;
  // One query and the rows it must give, in order. Where a query sorts by ID, the order of the
  // rows and their repeats are checked too: the countries definitions hold the arc from the
  // dimension to the United Kingdom twice, first and last. SQL's substr counts from 1, so
  // substr(Field6, 30) drops the first 29 characters of the role and leaves "Hypercube" or
  // "Dimension-Analysis".
  struct Case {
    const char* sql;
    Lines rows;
  } cases[] = {
      {"SELECT Field16, Field20, Field21, Field22 FROM [dpl-2013-10-01] WHERE Field16 = 'dpl_Sales'",
       {"dpl_Sales|xbrli:monetaryItemType|credit|duration"}},
      {"SELECT Field10, Field14, Field15, Field16 FROM [dpl-frc-2015-02-14] WHERE Field10 = 'dpl-frc_Turnover'",
       {"dpl-frc_Turnover|xbrli:monetaryItemType|credit|duration"}},
      // Layout A for both detailed parts, the id in Field6; layout B for the countries.
      {"SELECT Field4, Field6, Field7 FROM [dpl-frc-2015-02-14-label] ORDER BY ID LIMIT 1",
       {"Turnover (FRC)|dpl-frc_Turnover_lbl|http://www.xbrl.org/2003/role/label"}},
      {"SELECT Field4, Field6 FROM [dpl-2013-10-01-label] WHERE Field6 = 'dpl_Dom_lbl'", {"Analysis [default]|dpl_Dom_lbl"}},
      {"SELECT Field4, Field5, Field6 FROM [uk-countries-2009-09-01-label] ORDER BY ID LIMIT 1",
       {"United Kingdom [default]|uk-countries_UnitedKingdom_lbl|http://www.xbrl.org/2003/role/label"}},
      // The detailed arcs in tree order: "TRUE" on the "all" arc only.
      {"SELECT substr(Field6, 30), Field11, Field15, Field17 FROM [dpl-2013-10-01-definition] ORDER BY ID",
       {"Hypercube|TRUE|dpl_ItemsInheritingDetailedProfitLossDimensions|dpl_DplHypercube",
        "Hypercube|-|dpl_DplHypercube|dpl_AnalysisDimension",
        "Hypercube|-|dpl_DplHypercube|uk-countries_CountriesDimension",
        "Dimension-Analysis|-|dpl_AnalysisDimension|dpl_Dom", "Dimension-Analysis|-|dpl_Dom|dpl_A",
        "Dimension-Analysis|-|dpl_A|dpl_A1", "Dimension-Analysis|-|dpl_A|dpl_A2", "Dimension-Analysis|-|dpl_Dom|dpl_B",
        "Dimension-Analysis|-|dpl_AnalysisDimension|dpl_Def"}},
      {"SELECT substr(Field5, 34), Field11, Field13 FROM [dpl-frc-2015-02-14-definition] ORDER BY ID",
       {"Dimension-Frc|dpl-frc_FrcDimension|dpl-frc_FrcDomain", "Dimension-Frc|dpl-frc_FrcDomain|dpl-frc_FrcMember"}},
      {"SELECT Field11, Field13 FROM [uk-countries-2009-09-01-definition] ORDER BY ID",
       {"uk-countries_CountriesDimension|uk-countries_UnitedKingdom", "uk-countries_UnitedKingdom|uk-countries_England",
        "uk-countries_UnitedKingdom|uk-countries_Wales", "uk-countries_UnitedKingdom|uk-countries_Scotland",
        "uk-countries_CountriesDimension|uk-countries_UnitedKingdom"}},
      {"SELECT TableName, SourceFile, ReleaseDate, Rows FROM ImportInfo WHERE TableName GLOB '*DPL*' "
       "OR TableName GLOB 'uk-countries*label' ORDER BY ID",
       {"uk-countries-2009-09-01-label|uk-countries-2009-09-01-label.xml|2009-09-01|4",
        "TreeViewFRS102DPL.csv|dpl-2013-10-01-presentation.xml|2013-10-01|4",
        "TreeViewFRS102DPLProper.csv|dpl-2013-10-01-presentation.xml|2013-10-01|4"}},
  };
  // EXPECT lets the remaining cases run after a failure, and the query is printed to tell which
  // one it was.
  for (const Case& c : cases) EXPECT_EQ(Rows(db, c.sql), c.rows) << c.sql;

  // Both tree files from one walk: the same line for the same element.
  const std::string plain = importtest::ReadBytes(out.Root() + import::kDplTreeFileName);
  EXPECT_EQ(plain,
            "1|0|2|Detailed profit and loss [heading]|dpl_DetailedProfitLossHeading|01 - Detailed profit and loss||\r\n"
            "2|1|0|Sales|dpl_Sales|01 - Detailed profit and loss||\r\n"
            "3|1|0|Cost of sales|dpl_CostOfSales|01 - Detailed profit and loss||\r\n"
            "4|1|0|Turnover (FRC)|dpl-frc_Turnover|01 - Detailed profit and loss||\r\n");
  EXPECT_EQ(importtest::ReadBytes(out.Root() + import::kDplPictureTreeFileName), plain);
  // The count is that of one file: 4, not the 8 lines of both together.
  EXPECT_EQ(report.dplTreeLines, 4);
}

// Goes the whole way from the import through the loaded tables to the tree nodes. The data path
// must be set before InitialiseData, and the data loaded before a tag is set.
TEST(DplImport, TheDetailedControlWorksOnWhatIsWritten) {
  testsupport::TempFolder out;
  import::ImportTaxonomy(DplOptions(out.Root()));
  platform::FakeMessageBox messages;
  ControlMembers members;
  // The message box and the members are declared before the control that is built on them, so they
  // are destroyed after it.
  TreeControlFRS102 control(messages, members, DplVariant());
  members.Attach(control);
  control.SetDataPath(out.Root());
  control.InitialiseData(1);
  // A fatal check, as the rest means nothing on data that did not load. The first prompt is read
  // only when the check fails, and then there is at least one.
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].prompt;

  members.SetTag("dpl-frc_Turnover", 2);
  // The table row reads "xbrli:monetaryItemType|credit|duration". The labels show it as type,
  // period, balance, with the type cut down to "monetary" and the period capitalised.
  EXPECT_EQ(control.State().lblTaginfo, (std::array<std::string, 3>{"monetary", "Duration", "credit"}));
  std::vector<std::string> keys;
  for (int id : control.DimNodes().Order()) {
    const TreeNode& node = control.DimNodes().Node(id);
    keys.push_back(node.key + (node.checked ? "+ " : " ") + node.text);
  }
  // Five nodes of the analysis domain come first, then four countries, in the order in which the
  // hypercube's rows name the two dimensions. Only the two "[default]" nodes are checked. dpl_Def,
  // which the definitions table also links to the analysis dimension, is not among the nodes.
  EXPECT_EQ(keys, (Lines{"dpl_Dom+ Analysis [default]", "dpl_A Analysis A", "dpl_A1 Analysis A1", "dpl_A2 Analysis A2",
                         "dpl_B Analysis B", "uk-countries_UnitedKingdom+ United Kingdom [default]",
                         "uk-countries_England England", "uk-countries_Wales Wales", "uk-countries_Scotland Scotland"}));
  EXPECT_TRUE(messages.shown.empty());
}

TEST(DplImport, AFolderWithoutItsReleaseWritesNothing) {
  testsupport::TempFolder out;
  import::ImportOptions options = DplOptions(out.Root());
  // The folder exists and holds a release, so the import has to notice that it is not the one of
  // 2015-02-14.
  options.dplFrcFolder = kDpl + "/dpl";  // the wrong release
  try {
    import::ImportTaxonomy(options);
    // Reached only if nothing was thrown; without it an import that went through would pass
    // unnoticed here.
    ADD_FAILURE() << "imported";
  } catch (const core::AppError& e) {
    EXPECT_NE(e.text().find("2015-02-14"), std::string::npos) << e.text();
  }
  // Neither a database nor a tree file nor any working file may be there after the refusal.
  EXPECT_TRUE(std::filesystem::is_empty(out.Root()));
  // Without the detailed release no detailed tree file is written.
  options.dplFolder = options.dplFrcFolder = "";
  import::ImportTaxonomy(options);
  // The same options now run with both detailed folders cleared and the countries folder kept. The
  // countries labels still arrive, four of them, so that release does not depend on the detailed
  // ones.
  EXPECT_FALSE(std::filesystem::exists(out.Root() + import::kDplTreeFileName));
  EXPECT_EQ(Rows(out.Root() + import::kDatabaseFileName, "SELECT COUNT(*) FROM [uk-countries-2009-09-01-label]"),
            Lines{"4"});
}

// The importer on the public FRC release 2014-09-01 (v2.1.0) from the shared folder;
// skipped where the shared folder lacks it. The release is unpacked into a temporary
// folder and never enters the project.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <iostream>

#include "support/TempFolder.h"
#include "taxtree/import/Import.h"
#include "taxtree/import/ImportTestSupport.h"

namespace {

const std::string kZip = std::string(TAVORA_SHARED_TAXONOMY) + "/FRC-Taxonomy-v2-1-0.zip";

class PublicReleaseTest : public ::testing::Test {
 protected:
  // Unpacks and imports once for the whole suite, and the tests then only read the result. Every
  // early return leaves report_ null, which SetUp takes as the sign to skip.
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kZip)) return;
    folder_ = new testsupport::TempFolder();
    std::string command = "unzip -q '" + kZip + "' -d '" + folder_->Root() + "release' >/dev/null 2>&1";
    // folder_ is already set when unzip fails; TearDownTestSuite still deletes it, and deleting a
    // null report_ does nothing.
    if (std::system(command.c_str()) != 0) return;
    taxtree::import::ImportOptions options;
    options.releaseFolder = folder_->Root() + "release";
    // The output goes into the temporary folder itself, beside the unpacked "release" folder.
    options.outputFolder = folder_->Root();
    report_ = new taxtree::import::ImportReport(taxtree::import::ImportTaxonomy(options));
    for (const auto& line : report_->lines) std::cout << "  " << line << "\n";
  }
  static void TearDownTestSuite() {
    delete report_;
    delete folder_;
    report_ = nullptr;
    folder_ = nullptr;
  }
  // Each test opens its own read-only connection. After a skip the test body does not run and db_
  // stays null.
  void SetUp() override {
    if (report_ == nullptr) GTEST_SKIP() << "The public release " << kZip << " is not here (or unzip is missing).";
    sqlite3_open_v2((folder_->Root() + "TreecodesFRS102.sqlite").c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
  }
  // Also runs after a skip, where closing a null connection does nothing.
  void TearDown() override { sqlite3_close(db_); }

  // The rows of a query with one bound text, each row its columns joined by "|".
  std::vector<std::string> Rows(const std::string& sql, const std::string& value = "") {
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
    // Binds only where the query has a "?", so queries without one can leave the value out.
    // SQLITE_TRANSIENT makes SQLite keep its own copy of the text.
    if (sqlite3_bind_parameter_count(stmt) > 0) sqlite3_bind_text(stmt, 1, value.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const unsigned char* text = sqlite3_column_text(stmt, i);
        // NULL becomes an empty text here, so the two look the same in a row.
        row += (i > 0 ? "|" : "") + std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
  }

  static testsupport::TempFolder* folder_;
  static taxtree::import::ImportReport* report_;
  sqlite3* db_ = nullptr;
};

testsupport::TempFolder* PublicReleaseTest::folder_ = nullptr;
taxtree::import::ImportReport* PublicReleaseTest::report_ = nullptr;

TEST_F(PublicReleaseTest, EveryPartHasElementsAndLabels) {
  for (const char* part : {"frc-core", "bus", "direp", "aurep", "accrep"}) {
    // The tables carry the date 2023-01-01 whatever the date of the release. The hyphens in the
    // names are why the queries put them in quotes.
    std::string table = std::string(part) + "-2023-01-01";
    EXPECT_GT(std::stoi(Rows("SELECT COUNT(*) FROM \"" + table + "\"")[0]), 0) << table;
    EXPECT_GT(std::stoi(Rows("SELECT COUNT(*) FROM \"" + table + "-label\"")[0]), 0) << table;
  }
  // The 2014 release has neither an exchanges part nor the detailed profit-and-loss parts,
  // and the 2009 countries come from a release of their own.
  EXPECT_EQ(report_->emptyTables,
            (std::vector<std::string>{"dpl-2013-10-01", "dpl-frc-2015-02-14", "dpl-2013-10-01-label",
                                      "dpl-frc-2015-02-14-label", "uk-countries-2009-09-01-label",
                                      "Uk-exchanges-2023-01-01-definition", "dpl-2013-10-01-definition",
                                      "dpl-frc-2015-02-14-definition", "uk-countries-2009-09-01-definition"}));
}

// A domain is found by position: its rows run from the dimension's first start row up to the next
// one. The test holds only if the importer writes the rows of a domain together and in order.
TEST_F(PublicReleaseTest, EntityOfficersDomainIsOneRunHoldingTheDirectors) {
  auto starts = Rows("SELECT ID, Field6, Field14 FROM \"bus-2023-01-01-definition\" WHERE Field15 = ? ORDER BY ID",
                     "bus_EntityOfficersDimension");
  // Fatal, since both of the first two rows are read below.
  ASSERT_GE(starts.size(), 2u);
  EXPECT_NE(starts[0].find("dimension-domain"), std::string::npos) << starts[0];
  // The ID is the first column, so it is the text before the first bar.
  std::string first = starts[0].substr(0, starts[0].find('|'));
  std::string second = starts[1].substr(0, starts[1].find('|'));
  // The second start row is left out: with starts at IDs 100 and 140 the run would be 100 to 139.
  auto run = Rows("SELECT Field6, Field17 FROM \"bus-2023-01-01-definition\" WHERE ID >= " + first + " AND ID < " +
                  second + " ORDER BY ID");
  int directors = 0;
  for (const std::string& row : run) {
    // A row of another role inside the run would mean that the domain is broken up.
    EXPECT_EQ(row.substr(0, row.find('|')), "http://xbrl.frc.org.uk/cd/roles/Dimension-EntityOfficers") << row;
    // The bar ties the match to the start of Field17, so "bus_Director1" counts but the same text
    // in the middle of an id does not.
    if (row.find("|bus_Director") != std::string::npos) ++directors;
  }
  EXPECT_GE(directors, 10);
  std::cout << "  entity officers run: IDs " << first << " to " << second << " (" << run.size() << " rows, "
            << directors << " directors)\n";
}

TEST_F(PublicReleaseTest, HypercubeBasicRowsExist) {
  // The leading "%" leaves the start of the role open; its end must match.
  auto rows = Rows("SELECT COUNT(*) FROM \"frc-core-2023-01-01-definition\" WHERE Field6 LIKE ?",
                   "%/cd/roles/Hypercube-Basic");
  EXPECT_GT(std::stoi(rows[0]), 0);
  std::cout << "  Hypercube-Basic rows in the core definitions: " << rows[0] << "\n";
}

TEST_F(PublicReleaseTest, TreeFileLinesHaveEightFieldsAndDepthsUpToTen) {
  std::string tree = importtest::ReadBytes(folder_->Root() + "TreeViewFRS102.csv");
  size_t start = 0;
  int lines = 0;
  while (start < tree.size()) {
    size_t end = tree.find("\r\n", start);
    // Fatal, and needed for the loop to end: without a line end, end + 2 would wrap round to 1 and
    // the walk would begin again. It also requires CR LF after the last line.
    ASSERT_NE(end, std::string::npos);
    std::string line = tree.substr(start, end - start);
    // Seven bars make eight fields.
    EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 7) << line;
    // stoi stops at the next bar: "2|1|0|Sales" is cut to "1|0|Sales" and read as 1.
    int depth = std::stoi(line.substr(line.find('|') + 1));
    EXPECT_TRUE(depth >= 0 && depth <= 10) << line;
    ++lines;
    start = end + 2;
  }
  // The report's count must equal the lines really in the file.
  EXPECT_EQ(lines, report_->treeLines);
  EXPECT_GT(lines, 1000);
}

}  // namespace

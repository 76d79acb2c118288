// The importer on the hand-written fixture release: every table and the tree file
// against hand-written expected files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"
#include "taxtree/import/Import.h"
#include "taxtree/import/ImportTestSupport.h"

namespace {

using taxtree::import::ImportOptions;
using taxtree::import::ImportTaxonomy;

// GoogleTest builds a new object for each test, so every test starts with an empty output folder
// of its own.
class ImportFixtureTest : public ::testing::Test {
 protected:
  // Gives a fresh set of options at each call, which a test may change without touching the next
  // one's.
  ImportOptions Options() const {
    ImportOptions options;
    options.releaseFolder = importtest::kFixture + "/release";
    options.outputFolder = out_.Root();
    options.minimumSetFile = importtest::kFixture + "/minimum-set.txt";
    return options;
  }
  testsupport::TempFolder out_;
};

TEST_F(ImportFixtureTest, TablesAndTreeFileEqualTheHandWrittenOnes) {
  auto report = ImportTaxonomy(Options());
  EXPECT_EQ(report.date, "2023-01-01");
  // The whole database is compared as one text, so a missing, extra or changed row in what the
  // dump shows fails here.
  EXPECT_EQ(importtest::DumpDatabase(out_.Root() + "TreecodesFRS102.sqlite"),
            importtest::ReadBytes(importtest::kFixture + "/expected/tables.txt"));
  EXPECT_EQ(importtest::ReadBytes(out_.Root() + "TreeViewFRS102.csv"),
            importtest::ReadBytes(importtest::kFixture + "/expected/TreeViewFRS102.csv"));
  // These counts come from the report, as the tree file itself cannot tell what was left out of
  // it.
  EXPECT_EQ(report.deepLinesLeftOut, 2);
  EXPECT_EQ(report.cleanedCharacters, 1);
  // Nothing is left beside the two files.
  int files = 0;
  // The entries are only counted. With the database and the tree file expected, any working copy
  // or lock file left behind would make it three.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(out_.Root())) ++files;
  EXPECT_EQ(files, 2);
}

// A label holding a character Windows-1252 lacks can only reach the tree file as "?":
// the report tells how many there were and where the first stands.
TEST_F(ImportFixtureTest, ReportTellsTheCharactersTheTreeFileCannotHold) {
  // The label is changed in a copy, so the fixture the other tests read stays as it is.
  testsupport::TempFolder release;
  std::filesystem::copy(importtest::kFixture + "/release", release.Root() + "release",
                        std::filesystem::copy_options::recursive);
  const std::string labels = release.Root() + "release/core/frc-core-2023-01-01-label.xml";
  std::string text = importtest::ReadBytes(labels);
  const std::string pound = "Policy in \xC2\xA3 sterling";
  // Fatal, because replace would throw if the text were not found.
  ASSERT_NE(text.find(pound), std::string::npos);
  // The new text is "Policy ≤ £5 Łód" followed by ź, in UTF-8. Windows-1252 has the pound sign and
  // the ó but not ≤, Ł and ź, which gives the three characters expected below. The literals are
  // split before "5" and "d" because a hex escape takes in every hex digit that follows it.
  text.replace(text.find(pound), pound.size(), "Policy \xE2\x89\xA4 \xC2\xA3" "5 \xC5\x81\xC3\xB3" "d\xC5\xBA");
  {
    // The inner block closes the stream, so the text is on disk before the import reads it.
    std::ofstream out(labels, std::ios::binary | std::ios::trunc);
    out << text;
  }
  ImportOptions options = Options();
  options.releaseFolder = release.Root() + "release";
  const auto report = ImportTaxonomy(options);
  EXPECT_EQ(report.unheldCharacters, 3);
  bool told = false;
  for (const std::string& line : report.lines)
    told = told || line.find("3 characters outside Windows-1252 written as \"?\" (the first: U+2264, in the line of") !=
                       std::string::npos;
  EXPECT_TRUE(told) << "the report does not tell them";
  // The pound sign and the ó arrive as the single bytes A3 and F3, and each of the other three
  // characters as one "?".
  EXPECT_NE(importtest::ReadBytes(out_.Root() + "TreeViewFRS102.csv").find("Policy ? \xA3" "5 ?\xF3" "d?"), std::string::npos);
}

TEST_F(ImportFixtureTest, ReportNamesTheTablesLeftEmpty) {
  auto report = ImportTaxonomy(Options());
  // The order counts: element tables first, then labels, definitions and references. The detailed
  // and 2009 countries tables are listed because these options name no folder for them.
  std::vector<std::string> expected{"direp-2023-01-01", "aurep-2023-01-01", "accrep-2023-01-01",
      "dpl-2013-10-01", "dpl-frc-2015-02-14",
      "direp-2023-01-01-label", "aurep-2023-01-01-label", "accrep-2023-01-01-label", "languages-2023-01-01-label",
      "dpl-2013-10-01-label", "dpl-frc-2015-02-14-label", "uk-countries-2009-09-01-label",
      "direp-2023-01-01-definition", "aurep-2023-01-01-definition", "accrep-2023-01-01-definition",
      "languages-2023-01-01-definition", "Uk-exchanges-2023-01-01-definition", "dpl-2013-10-01-definition",
      "dpl-frc-2015-02-14-definition", "uk-countries-2009-09-01-definition", "bus-2023-01-01-reference",
      "aurep-2023-01-01-reference", "direp-2023-01-01-reference", "accrep-2023-01-01-reference"};
  EXPECT_EQ(report.emptyTables, expected);
  bool named = false;
  for (const auto& line : report.lines) {
    // The line is compared whole, so it must give both the table and the file that was looked for.
    named = named || line == "languages-2023-01-01-label: empty, the release has no languages-2023-01-01-label.xml";
  }
  EXPECT_TRUE(named);
}

// The second run has no minimum set, so a tree line ending in "||1" would show that the first
// run's file was still in place.
TEST_F(ImportFixtureTest, SecondImportReplacesTheFirst) {
  ImportTaxonomy(Options());
  ImportOptions options = Options();
  options.minimumSetFile.clear();
  ImportTaxonomy(options);
  std::string tree = importtest::ReadBytes(out_.Root() + "TreeViewFRS102.csv");
  EXPECT_EQ(tree.find("||1\r\n"), std::string::npos);
  // An element id found in the dump shows that the database was filled again and not just emptied.
  EXPECT_NE(importtest::DumpDatabase(out_.Root() + "TreecodesFRS102.sqlite").find("core_ClassA1"), std::string::npos);
}

}  // namespace

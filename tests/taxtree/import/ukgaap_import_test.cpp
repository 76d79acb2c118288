// The importer on a small UK-GAAP-like release (tests/fixtures/taxonomy/ukgaap) and on
// the public UK-GAAP 2009-09-01 release where the shared folder has it: the UK-GAAP
// conversion's taxonomy database "Treecodes.sqlite" and the UK-GAAP tables of the tag
// database, whose other tables stay as they were.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "../../clientstore/AnotherUser.h"
#include "core/Error.h"
#include "support/TempFolder.h"
#include "taxtree/DimensionTree.h"
#include "taxtree/TaxonomyData.h"
#include "taxtree/TreeVariant.h"
#include "taxtree/import/Import.h"
#include "taxtree/import/ImportTestSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string kUkGaapFixture = importtest::kFixture + "/ukgaap/release";
const std::string kUkGaapZip = std::string(TAVORA_SHARED_TAXONOMY) + "/UK-GAAP-2009-09-01.zip";

void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

// The rows of a query with bound texts, each its columns joined by "|" (NULL empty).
std::vector<std::string> Rows(const std::string& path, const std::string& sql,
                              const std::vector<std::string>& values = {}) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
  } else {
    for (size_t i = 0; i < values.size(); ++i)
      sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const unsigned char* text = sqlite3_column_text(stmt, i);
        row += (i > 0 ? "|" : "") + std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "");
      }
      rows.push_back(row);
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

using Lines = std::vector<std::string>;

class UkGaapImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out = temp.Root() + "out/";
    fs::create_directories(out);
    // A tag database as the demo's text makes it: the units, and an element-set row
    // typed by hand that the import replaces.
    RunSql(out + "TavoraTag.sqlite",
           "CREATE TABLE Unit (Unit TEXT, xbrl TEXT); INSERT INTO Unit VALUES ('Pure', 'xbrli:pure');"
           "CREATE TABLE MinTaggingGAAP (Tag TEXT, Type TEXT, PeriodType TEXT, TupleID TEXT);"
           "INSERT INTO MinTaggingGAAP VALUES ('TypedByHand', 'Monetary', 'duration', '');");
  }
  std::string Tag() const { return out + "TavoraTag.sqlite"; }
  std::string Treecodes() const { return out + "Treecodes.sqlite"; }

  testsupport::TempFolder temp;
  std::string out;
};

TEST_F(UkGaapImportTest, ElementSetsAndTuplesComeFromTheSchemasAndOtherTablesStay) {
  taxtree::import::ImportOptions options;
  options.ukGaapFolder = kUkGaapFixture;
  options.outputFolder = out;
  const taxtree::import::ImportReport report = taxtree::import::ImportTaxonomy(options);
  EXPECT_EQ(report.date, "");

  EXPECT_EQ(Rows(Tag(), "SELECT * FROM Unit"), Lines{"Pure|xbrli:pure"});
  // Items in file order, abstract elements (headings, dimensions, domains) and tuples
  // left out; a member of two tuples takes the first one's group.
  EXPECT_EQ(Rows(Tag(), "SELECT Tag, Type, PeriodType, TupleID FROM MinTaggingGAAP ORDER BY rowid"),
            (Lines{"TurnoverGrossOperatingRevenue|Monetary|duration|0", "AmountSpecificBankLoan|Monetary|instant|1",
                   "DescriptionSpecificBankLoan|String|duration|1",
                   "AverageNumberEmployeesDuringPeriod|Decimal|duration|2",
                   "CashHeldInPensionSchemePercentage|Percent|instant|0", "NumberSharesAllotted|Shares|instant|0",
                   "NameDirectorSigningAccounts|Fixed|duration|0", "DateApprovalAccounts|Date|instant|0"}));
  EXPECT_EQ(Rows(Tag(), "SELECT GroupID, TupleGroup FROM groupgaap ORDER BY rowid"),
            (Lines{"1|BankLoansGrouping", "2|OtherLoansGrouping"}));
  // Members in the order of the content model; a member of another schema keeps its
  // place, so the order attributes follow the sequence.
  EXPECT_EQ(Rows(Tag(), "SELECT GroupID, refno, Tuple FROM Tuplegaap ORDER BY rowid"),
            (Lines{"1|1|DescriptionSpecificBankLoan", "1|2|NameEntityOfficer", "1|3|AmountSpecificBankLoan",
                   "2|1|AmountSpecificBankLoan", "2|2|AverageNumberEmployeesDuringPeriod"}));
  // Business items are never placed in tuples by the conversion.
  EXPECT_EQ(Rows(Tag(), "SELECT Tag, Type, PeriodType, TupleID FROM MinTaggingBUS ORDER BY rowid"),
            (Lines{"EntityCurrentLegalOrRegisteredName|String|duration|0", "EntityDormant|Boolean|duration|0",
                   "BalanceSheetDate|Date|instant|0", "NameEntityOfficer|String|duration|0"}));
  EXPECT_EQ(Rows(Tag(), "SELECT Tag, Type, PeriodType, TupleID FROM MinTaggingDIR ORDER BY rowid"),
            (Lines{"DirectorSigningReport|Fixed|duration|0",
                   "DescriptionPurposeSpecificCharitableDonation|String|duration|3",
                   "AmountSpecificCharitableDonation|Monetary|duration|3"}));
  EXPECT_EQ(Rows(Tag(), "SELECT * FROM groupdir"), Lines{"3|SpecificCharitableDonationGrouping"});
  EXPECT_EQ(Rows(Tag(), "SELECT GroupID, refno, Tuple FROM Tupledir ORDER BY refno"),
            (Lines{"3|1|DescriptionPurposeSpecificCharitableDonation", "3|2|AmountSpecificCharitableDonation"}));
  EXPECT_EQ(Rows(Tag(), "SELECT Tag FROM MinTaggingAu"), Lines{"NameSeniorStatutoryAuditor"});
  // The older detailed profit and loss is no part of the release.
  EXPECT_EQ(Rows(Tag(), "SELECT count(*) FROM MinTaggingDPL"), Lines{"0"});
  EXPECT_EQ(Rows(Tag(), "SELECT count(*) FROM Dim"), Lines{"0"});
}

TEST_F(UkGaapImportTest, TheDimensionWalkReadsTheDefinitionTables) {
  taxtree::import::ImportOptions options;
  options.ukGaapFolder = kUkGaapFixture;
  options.outputFolder = out;
  const taxtree::import::ImportReport report = taxtree::import::ImportTaxonomy(options);
  // The queries the conversion's walk runs, with their columns.
  const std::string bus = "[Uk-bus-2009-09-01-definition]", gaap = "[Uk-gaap-2009-09-01-definition]";
  EXPECT_EQ(Rows(Treecodes(), "SELECT Field15, Field17 FROM " + bus + " WHERE Field17 = ? COLLATE NOCASE",
                 {"UK-BUS_DIRECTOR1"}),
            Lines{"uk-bus_AllEntityOfficers|uk-bus_Director1"});
  EXPECT_EQ(Rows(Treecodes(), "SELECT Field14 FROM " + bus + " WHERE Field15 = ?", {"uk-bus_EntityOfficersDimension"}),
            Lines{"http://xbrl.org/int/dim/arcrole/dimension-domain"});
  EXPECT_EQ(Rows(Treecodes(), "SELECT Field17 FROM " + gaap + " WHERE Field16 = ? AND Field19 = ? COLLATE NOCASE",
                 {"http://xbrl.org/int/dim/arcrole/dimension-domain", "UK-GAAP_TOTALBUSINESSSEGMENTS"}),
            Lines{"uk-gaap_BusinessSegmentsDimension"});
  EXPECT_EQ(Rows(Treecodes(), "SELECT Field17 FROM " + gaap + " WHERE Field19 = ?", {"uk-gaap_BusinessSegment1"}),
            Lines{"uk-gaap_TotalBusinessSegments"});
  // The tables the release has no file for are there, empty, and said so.
  for (const char* table : {"Uk-direp-2009-09-01-definition", "Uk-aurep-2009-09-01-definition",
                            "Uk-countries-2009-09-01-definition"})
    EXPECT_EQ(Rows(Treecodes(), std::string("SELECT count(*) FROM [") + table + "]"), Lines{"0"}) << table;
  EXPECT_EQ(report.emptyTables, (Lines{"Uk-direp-2009-09-01-definition", "Uk-aurep-2009-09-01-definition",
                                       "Uk-countries-2009-09-01-definition", "Uk-direp-2009-09-01-label",
                                       "Uk-aurep-2009-09-01-label", "Uk-countries-2009-09-01-label",
                                       "Uk-currencies-2009-09-01-label", "Uk-exchanges-2009-09-01-label",
                                       "Uk-languages-2009-09-01-label", "Uk-common-2009-09-01-label"}));
  EXPECT_EQ(Rows(Treecodes(), "SELECT ReleaseDate FROM ImportInfo WHERE TableName = 'Uk-gaap-2009-09-01-definition'"),
            Lines{"2009-09-01"});
}

// The UK-GAAP tree control's tree file: the full entry point's presentation, statements
// in the order the release presents them (not by their definitions' numbers), items by
// their arcs' order; the minimum presentation's elements and the lines above them
// marked. Beside it, the element and label tables of the control's panel.
TEST_F(UkGaapImportTest, TheTreeFileFollowsThePresentation) {
  taxtree::import::ImportOptions options;
  options.ukGaapFolder = kUkGaapFixture;
  options.outputFolder = out;
  const taxtree::import::ImportReport report = taxtree::import::ImportTaxonomy(options);
  const std::string pl = "|20 - Profit and Loss Account||", bs = "|10 - Balance Sheet||";
  EXPECT_EQ(importtest::ReadBytes(out + "TreeViewUKGAAP.csv"),
            "1|0|2|Profit and loss account [heading]|uk-gaap_ProfitLossHeading" + pl + "1\r\n"
            "2|1|0|Average number of employees|uk-gaap_AverageNumberEmployeesDuringPeriod" + pl + "\r\n"
            "3|1|0|Turnover / revenue|uk-gaap_TurnoverGrossOperatingRevenue" + pl + "1\r\n"
            "4|0|2|Balance sheet [heading]|uk-gaap_BalanceSheetHeading" + bs + "\r\n"
            "5|1|1|Bank loans [grouping]|uk-gaap_BankLoansGrouping" + bs + "\r\n"
            "6|2|0|Description of bank loan|uk-gaap_DescriptionSpecificBankLoan" + bs + "\r\n"
            "7|2|0|Amount of bank loan|uk-gaap_AmountSpecificBankLoan" + bs + "\r\n"
            "8|1|0|Number of shares allotted|uk-gaap_NumberSharesAllotted" + bs + "\r\n"
            "9|1|0|Entity is dormant|uk-bus_EntityDormant" + bs + "\r\n");
  EXPECT_EQ(report.ukGaapTreeLines, 9);
  EXPECT_NE(std::find(report.lines.begin(), report.lines.end(),
                      "TreeViewUKGAAP.csv: the release has no uk-direp-2009-09-01-presentation.xml"),
            report.lines.end());
  EXPECT_EQ(Rows(Treecodes(), "SELECT Field18, Field20, Field21 FROM [Uk-bus-2009-09-01] WHERE Field14 = ?",
                 {"uk-bus_EntityDormant"}),
            Lines{"xbrli:booleanItemType||duration"});
  EXPECT_EQ(Rows(Treecodes(), "SELECT Field4 FROM [Uk-gaap-2009-09-01-label] WHERE Field6 = ? AND Field7 = ?",
                 {"uk-gaap_BusinessSegment1_lbl", "http://www.xbrl.org/2003/role/label"}),
            Lines{"Business segment 1"});
  EXPECT_EQ(Rows(Treecodes(), "SELECT Field6, Field19 FROM [Uk-gaap-2009-09-01-definition] WHERE Field10 = 'TRUE'"),
            Lines{"http://www.xbrl.org/uk/role/ProfitLossHypercube|uk-gaap_ProfitLossHypercube"});
}

// A release the importer cannot read leaves both databases as they were, also when the
// UK-GAAP release is sound and the FRC release beside it is not.
TEST_F(UkGaapImportTest, AFailedImportLeavesTheOldFiles) {
  const std::string tagBefore = importtest::ReadBytes(Tag());
  std::ofstream(Treecodes(), std::ios::binary) << "old database";
  const std::string broken = temp.Root() + "broken";
  fs::copy(kUkGaapFixture, broken, fs::copy_options::recursive);
  std::ofstream(broken + "/business/uk-bus-2009-09-01-definition.xml", std::ios::binary) << "<linkbase>";
  const std::string withoutCore = temp.Root() + "without-core";
  fs::copy(kUkGaapFixture, withoutCore, fs::copy_options::recursive);
  fs::remove(withoutCore + "/gaap/uk-gaap-2009-09-01.xsd");

  const struct {
    std::string frc, ukGaap, message;
  } cases[] = {
      {"", broken, "uk-bus-2009-09-01-definition.xml, line 1: malformed XML"},
      {"", withoutCore, "no UK-GAAP release files dated 2009-09-01"},
      {temp.Root() + "no-such-release", kUkGaapFixture, "no taxonomy release files"},
  };
  for (const auto& c : cases) {
    taxtree::import::ImportOptions options;
    options.releaseFolder = c.frc;
    options.ukGaapFolder = c.ukGaap;
    options.outputFolder = out;
    try {
      taxtree::import::ImportTaxonomy(options);
      ADD_FAILURE() << "no error for " << c.ukGaap;
    } catch (const core::AppError& e) {
      EXPECT_NE(e.text().find(c.message), std::string::npos) << e.text();
    }
    EXPECT_EQ(importtest::ReadBytes(Treecodes()), "old database") << c.message;
    EXPECT_EQ(importtest::ReadBytes(Tag()), tagBefore) << c.message;
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++files;
    EXPECT_EQ(files, 2) << "a work file (or a tree file) was left behind: " << c.message;
  }
}

namespace {

// The commit (counted from 1) at which the child below stops, and where it says so.
int gStopAtCommit = 0;
int gStoppedWriter = -1;
int gCommits = 0;

int StopAtTheCommit(void*) {
  if (++gCommits == gStopAtCommit) {
    if (::write(gStoppedWriter, "!", 1) != 1) ::_exit(3);
    for (;;) ::pause();
  }
  return 0;
}

int WatchCommits(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_commit_hook(db, &StopAtTheCommit, nullptr);
  return SQLITE_OK;
}

// Runs the import in a child process that is killed (SIGKILL) when its `commit`-th
// database change is written and about to be committed: each database is written
// whole in one change, so the import dies with a working copy and its journal beside
// it.
void KillTheImportAtCommit(const taxtree::import::ImportOptions& options, int commit) {
  int stopped[2];
  ASSERT_EQ(::pipe(stopped), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(stopped[0]);
    gStopAtCommit = commit;
    gStoppedWriter = stopped[1];
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&WatchCommits));
    try {
      taxtree::import::ImportTaxonomy(options);
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(1);
  }
  ::close(stopped[1]);
  char told = 0;
  const bool atCommit = ::read(stopped[0], &told, 1) == 1;
  ::close(stopped[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(atCommit) << "the import ended before the commit, status " << status;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace

// An import killed while it wrote one of its databases leaves that database's working
// copy and journal; the next import starts the copy afresh and completes, keeping the
// tag database's other tables.
TEST_F(UkGaapImportTest, AnImportKilledMidWayIsRunAgainToTheEnd) {
  taxtree::import::ImportOptions options;
  options.releaseFolder = importtest::kFixture + "/release";
  options.minimumSetFile = importtest::kFixture + "/minimum-set.txt";
  options.ukGaapFolder = kUkGaapFixture;
  options.outputFolder = out;
  const struct {
    int commit;
    const char* copy;
  } cases[] = {
      {1, "Treecodes.sqlite.new~import"},
      {2, "TavoraTag.sqlite.new~import"},
      {3, "TreecodesFRS102.sqlite.new~import"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy);
    const std::string tagBefore = importtest::ReadBytes(Tag());
    KillTheImportAtCommit(options, c.commit);
    ASSERT_TRUE(fs::exists(out + c.copy + "-journal"));
    EXPECT_EQ(importtest::ReadBytes(Tag()), tagBefore);

    const taxtree::import::ImportReport report = taxtree::import::ImportTaxonomy(options);
    EXPECT_EQ(report.date, "2023-01-01");
    EXPECT_EQ(Rows(Tag(), "SELECT * FROM Unit"), Lines{"Pure|xbrli:pure"});
    EXPECT_EQ(Rows(Tag(), "SELECT count(*) FROM MinTaggingBUS"), Lines{"4"});
    EXPECT_EQ(Rows(Tag(), "PRAGMA integrity_check"), Lines{"ok"});
    EXPECT_EQ(Rows(Treecodes(), "SELECT count(*) FROM [Uk-gaap-2009-09-01-definition] WHERE Field10 = 'TRUE'"),
              Lines{"1"});
    EXPECT_EQ(importtest::DumpDatabase(out + "TreecodesFRS102.sqlite"),
              importtest::ReadBytes(importtest::kFixture + "/expected/tables.txt"));
    for (const auto& entry : fs::directory_iterator(out)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find("~import"), std::string::npos) << name << " was left behind";
    }
  }
}

// Only this user's own files are removed from beside the working copy: a link is never
// followed nor removed, and another user's file stays; the import stops naming it and
// writes nothing.
TEST_F(UkGaapImportTest, WhatIsNotThisUsersOwnFileBesideTheWorkingCopyStopsTheImport) {
  const std::string elsewhere = temp.Root() + "elsewhere";
  std::ofstream(elsewhere, std::ios::binary) << "not the import's";
  const struct {
    const char* name;
    bool anotherUser;  // else a link to `elsewhere`
    const char* told;
  } cases[] = {
      {"TavoraTag.sqlite.new~import-journal", false, "stands beside it, a link"},
      {"Treecodes.sqlite.new~import", false, "a link stands under its name"},
      {"TavoraTag.sqlite.new~import-wal", true, "stands beside it, a file of another user's"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.anotherUser && !clientstore::testing::CanActAsAnotherUser()) continue;
    const std::string planted = out + c.name, tagBefore = importtest::ReadBytes(Tag());
    if (c.anotherUser) {
      std::ofstream(planted, std::ios::binary) << "his";
      ASSERT_EQ(::chown(planted.c_str(), clientstore::testing::kNobody, clientstore::testing::kNobody), 0);
    } else {
      ASSERT_EQ(::symlink(elsewhere.c_str(), planted.c_str()), 0);
    }
    taxtree::import::ImportOptions options;
    options.ukGaapFolder = kUkGaapFixture;
    options.outputFolder = out;
    try {
      taxtree::import::ImportTaxonomy(options);
      ADD_FAILURE() << "the import went on";
    } catch (const core::AppError& e) {
      EXPECT_NE(e.text().find(planted), std::string::npos) << e.text();
      EXPECT_NE(e.text().find(c.told), std::string::npos) << e.text();
    }
    EXPECT_TRUE(fs::is_symlink(planted) || fs::is_regular_file(planted));
    EXPECT_EQ(importtest::ReadBytes(elsewhere), "not the import's");
    EXPECT_EQ(importtest::ReadBytes(Tag()), tagBefore);
    EXPECT_FALSE(fs::exists(Treecodes()));
    fs::remove(planted);
  }
}

TEST_F(UkGaapImportTest, TheCommandTakesTheReleaseByItsOption) {
  const std::string command = std::string(TAVORA_IMPORTER) + " '" + out + "' --uk-gaap '" + kUkGaapFixture + "'";
  EXPECT_EQ(std::system((command + " >/dev/null").c_str()), 0);
  EXPECT_EQ(Rows(Tag(), "SELECT count(*) FROM MinTaggingBUS"), Lines{"4"});
  // One folder names no release without the option.
  const int status = std::system((std::string(TAVORA_IMPORTER) + " '" + out + "' >/dev/null 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// The public release: the sets hold the release's elements as its schemas declare them,
// so a tag's fact kind and period are what the taxonomy says.
TEST(UkGaapPublicReleaseImport, SetsTuplesAndWalkFromTheRelease) {
  if (!fs::exists(kUkGaapZip)) GTEST_SKIP() << "The public UK-GAAP release " << kUkGaapZip << " is not here.";
  testsupport::TempFolder temp;
  const std::string release = temp.Root() + "release";
  ASSERT_EQ(std::system(("unzip -q '" + kUkGaapZip + "' -d '" + release + "' >/dev/null 2>&1").c_str()), 0);
  taxtree::import::ImportOptions options;
  options.ukGaapFolder = release;
  options.outputFolder = temp.Root();
  const taxtree::import::ImportReport report = taxtree::import::ImportTaxonomy(options);
  for (const auto& line : report.lines) std::cout << "  " << line << "\n";
  EXPECT_EQ(report.emptyTables, Lines{});
  const std::string tag = temp.Root() + "TavoraTag.sqlite", tree = temp.Root() + "Treecodes.sqlite";

  const std::string set = "SELECT Type, PeriodType, TupleID FROM [%] WHERE Tag = ?";
  auto row = [&](const std::string& table, const std::string& element) {
    std::string sql = set;
    sql.replace(sql.find('%'), 1, table);
    const Lines rows = Rows(tag, sql, {element});
    return rows.empty() ? std::string("(none)") : rows.front();
  };
  EXPECT_EQ(row("MinTaggingGAAP", "TurnoverGrossOperatingRevenue"), "Monetary|duration|0");
  EXPECT_EQ(row("MinTaggingGAAP", "NameDirectorSigningAccounts"), "Fixed|duration|0");
  EXPECT_EQ(row("MinTaggingGAAP", "DateApprovalAccounts"), "Date|instant|0");
  EXPECT_EQ(row("MinTaggingGAAP", "AverageNumberEmployeesDuringPeriod"), "Decimal|duration|0");
  EXPECT_EQ(row("MinTaggingBUS", "BalanceSheetDate"), "Date|instant|0");
  EXPECT_EQ(row("MinTaggingBUS", "EntityDormant"), "Boolean|duration|0");
  EXPECT_EQ(row("MinTaggingDIR", "DirectorSigningReport"), "Fixed|duration|0");
  EXPECT_EQ(row("MinTaggingGAAP", "ProfitLossHeading"), "(none)");  // a heading, abstract

  // The bank loans tuple: its four members in the schema's order, each of them in it.
  const Lines group = Rows(tag, "SELECT GroupID FROM groupgaap WHERE TupleGroup = 'BankLoansGrouping'");
  ASSERT_EQ(group.size(), 1u);
  EXPECT_EQ(Rows(tag, "SELECT refno, Tuple FROM Tuplegaap WHERE GroupID = ? ORDER BY refno", group),
            (Lines{"1|DescriptionSpecificBankLoan", "2|AmountSpecificBankLoan",
                   "3|DescriptionInterestRateOnSpecificBankLoan", "4|RepaymentDateSpecificBankLoan"}));
  EXPECT_EQ(row("MinTaggingGAAP", "RepaymentDateSpecificBankLoan"), "Date|instant|" + group.front());
  EXPECT_GT(std::stoi(Rows(tag, "SELECT count(*) FROM MinTaggingGAAP").front()), 3000);
  EXPECT_GT(std::stoi(Rows(tag, "SELECT count(*) FROM groupdir").front()), 0);

  // Every tag of the demo's UK-GAAP format names an element of its set, so none of its
  // values is left out of the document for want of an element.
  const std::string source = importtest::ReadBytes(std::string(TAVORA_FIXTURES) + "/../../demo/formatgen/ABBR.fmt");
  const std::map<std::string, std::string> setOf{{"uk-gaap", "MinTaggingGAAP"}, {"uk-bus", "MinTaggingBUS"},
                                                 {"uk-direp", "MinTaggingDIR"}, {"uk-aurep", "MinTaggingAu"}};
  int tags = 0;
  for (size_t at = source.find("#uk-"); at != std::string::npos; at = source.find("#uk-", at + 1)) {
    const size_t underscore = source.find('_', at), end = source.find('#', at + 1);
    ASSERT_TRUE(underscore < end && end != std::string::npos) << source.substr(at, 60);
    const std::string prefix = source.substr(at + 1, underscore - at - 1);
    const std::string element = source.substr(underscore + 1, end - underscore - 1);
    ASSERT_TRUE(setOf.count(prefix)) << prefix;
    EXPECT_NE(row(setOf.at(prefix), element), "(none)") << prefix << "_" << element;
    ++tags;
  }
  EXPECT_GT(tags, 30);

  // The UK-GAAP tree control's tree: the statements as the release presents them, the
  // profit and loss account first, each with its minimum-set lines marked.
  const std::string treeFile = importtest::ReadBytes(temp.Root() + "TreeViewUKGAAP.csv");
  EXPECT_EQ(treeFile.substr(0, treeFile.find('\n') + 1),
            "1|0|2|Profit and loss account [heading]|uk-gaap_ProfitLossAccountHeading|10 - Profit and Loss Account||1"
            "\r\n");
  EXPECT_NE(treeFile.find("|3|0|Tangible fixed assets|uk-gaap_TangibleFixedAssets|11 - Balance Sheet||1\r\n"),
            std::string::npos);
  EXPECT_GT(report.ukGaapTreeLines, 5000);

  // The walk from a director to the officers' dimension.
  const std::string bus = "[Uk-bus-2009-09-01-definition]";
  const Lines parent = Rows(tree, "SELECT Field15 FROM " + bus + " WHERE Field17 = ? COLLATE NOCASE", {"UK-BUS_DIRECTOR1"});
  ASSERT_FALSE(parent.empty());
  EXPECT_EQ(parent.front(), "uk-bus_AllEntityOfficers");
  EXPECT_EQ(Rows(tree, "SELECT Field14, Field17 FROM " + bus + " WHERE Field15 = ?", {"uk-bus_EntityOfficersDimension"})
                .front(),
            "http://xbrl.org/int/dim/arcrole/dimension-domain|uk-bus_AllEntityOfficers");
}

// The public release's member lists of currencies, stock exchanges and languages, and
// the common "not applicable" member, are named: no line of the tree file is without
// its label, and the control's member labels find theirs.
TEST(UkGaapPublicReleaseImport, EveryTreeLineAndMemberHasItsLabel) {
  if (!fs::exists(kUkGaapZip)) GTEST_SKIP() << "The public UK-GAAP release " << kUkGaapZip << " is not here.";
  testsupport::TempFolder temp;
  const std::string release = temp.Root() + "release";
  ASSERT_EQ(std::system(("unzip -q '" + kUkGaapZip + "' -d '" + release + "' >/dev/null 2>&1").c_str()), 0);
  taxtree::import::ImportOptions options;
  options.ukGaapFolder = release;
  options.outputFolder = temp.Root();
  taxtree::import::ImportTaxonomy(options);

  const std::string treeFile = importtest::ReadBytes(temp.Root() + "TreeViewUKGAAP.csv");
  std::istringstream tree(treeFile);
  int lines = 0;
  Lines unlabelled;
  for (std::string line; std::getline(tree, line); ++lines) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
    if (fields.size() < 5 || fields[3].empty()) unlabelled.push_back(line);
  }
  EXPECT_GT(lines, 7000);
  EXPECT_EQ(unlabelled.size(), 0u) << "first: " << (unlabelled.empty() ? "" : unlabelled.front());
  for (const char* line : {"|Pound Sterling|uk-curr_PoundSterling|", "|UK - London Stock Exchange|uk-exch_UK-",
                           "|English|uk-lang_English|", "|Not applicable [default]|uk-common_NotApplicable|"})
    EXPECT_NE(treeFile.find(line), std::string::npos) << line;

  taxtree::TaxonomyData data(taxtree::UkGaapVariant());
  data.Open(temp.Root());
  const std::pair<const char*, const char*> labels[] = {
      {"uk-curr_PoundSterling", "Pound Sterling"},
      {"uk-exch_UK-LondonStockExchange", "UK - London Stock Exchange"},
      {"uk-lang_English", "English"},
      {"uk-common_NotApplicable", "Not applicable [default]"},  // the standard label, not the documentation
  };
  for (const auto& [element, label] : labels)
    EXPECT_EQ(taxtree::GetLabel(data, element, taxtree::UkGaapLabelPrefixes()), label) << element;
}

}  // namespace

// The FRS 102 fixtures against the taxonomy the documents name: every element of their
// element tables is an element of it, so that what the tests convert is what a filing
// can carry. The business and directors' report elements are checked against the
// declarations of the 2023 schemas (tests/fixtures/ixbrl/frc-2023-names.tsv), since
// names changed there since 2014 (AccountsTypeFullOrAbbreviated is AccountsType); the
// core, auditors' and accountants' report elements against the 2014 public release, the
// one complete release at hand. The detailed profit-and-loss tables are a taxonomy of
// their own, and the definition tables hold shapes for the dimension walk (loops,
// unknown members) that no release has; neither is compared.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ixbrl/Frc2023Names.h"
#include "core/Files.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kReleaseZip = "FRC-Taxonomy-v2-1-0.zip";

// The folder of the public releases: TAVORA_TAXONOMY_DIR, else the shared folder beside
// the project.
std::string TaxonomyFolder() {
  if (const char* dir = std::getenv("TAVORA_TAXONOMY_DIR"); dir && *dir) return dir;
  return std::string(TAVORA_SOURCE_DIR) + "/../shared/taxonomy";
}

// The element names of one schema text: the name attribute of every element tag.
std::set<std::string> ElementNames(const std::string& schema) {
  std::set<std::string> names;
  for (const std::string open : {"<element ", "<xsd:element ", "<xs:element "}) {
    for (size_t at = schema.find(open); at != std::string::npos; at = schema.find(open, at + 1)) {
      const size_t end = schema.find('>', at);
      const size_t name = schema.find(" name=\"", at);
      if (end == std::string::npos || name == std::string::npos || name > end) continue;
      const size_t from = name + 7;
      names.insert(schema.substr(from, schema.find('"', from) - from));
    }
  }
  return names;
}

// The release's element names by the fixture table they belong to.
std::map<std::string, std::set<std::string>> ReleaseElements(const std::string& folder) {
  // Table of the taxonomy database -> the schema file's name up to its date.
  const std::map<std::string, std::string> schemas = {{"frc-core-2023-01-01", "frc-core-"},
                                                      {"bus-2023-01-01", "bus-"},
                                                      {"direp-2023-01-01", "direp-"},
                                                      {"aurep-2023-01-01", "aurep-"},
                                                      {"accrep-2023-01-01", "accrep-"}};
  std::map<std::string, std::set<std::string>> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string file = entry.path().filename().string();
    if (entry.path().extension() != ".xsd" || file.find("-full-") != std::string::npos) continue;
    for (const auto& [table, start] : schemas) {
      // "bus-2014-09-01.xsd": the start, then the date's digits.
      if (file.rfind(start, 0) != 0 || file.size() <= start.size() || !std::isdigit(static_cast<unsigned char>(file[start.size()])))
        continue;
      const std::set<std::string> names = ElementNames(core::ReadWholeFile(entry.path().string()));
      out[table].insert(names.begin(), names.end());
    }
  }
  return out;
}

// The Tag column (Field14) of every element table the fixture's SQL gives.
std::map<std::string, std::vector<std::string>> FixtureTags(const std::vector<std::string>& sqlFiles,
                                                           const std::string& dbPath) {
  sqlite3* db = nullptr;
  sqlite3_open(dbPath.c_str(), &db);
  for (const std::string& file : sqlFiles) {
    const std::string sql = core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/ixbrl/" + file);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << file;
  }
  std::map<std::string, std::vector<std::string>> out;
  for (const char* table :
       {"frc-core-2023-01-01", "bus-2023-01-01", "direp-2023-01-01", "aurep-2023-01-01", "accrep-2023-01-01"}) {
    sqlite3_stmt* statement = nullptr;
    const std::string query = std::string("SELECT Field14 FROM [") + table + "]";
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) continue;
    while (sqlite3_step(statement) == SQLITE_ROW)
      out[table].push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return out;
}

TEST(Frs102FixturesAgainstTheRelease, EveryElementIsOneOfTheRelease) {
  const std::string zip = TaxonomyFolder() + "/" + kReleaseZip;
  if (!fs::exists(zip)) GTEST_SKIP() << "the public FRC release " << kReleaseZip << " is not in " << TaxonomyFolder();
  testsupport::TempFolder temp;
  const std::string unpacked = temp.Root() + "release/";
  ASSERT_EQ(std::system(("unzip -q -o '" + zip + "' '*.xsd' -d '" + unpacked + "'").c_str()), 0);
  const auto release = ReleaseElements(unpacked);
  ASSERT_EQ(release.size(), 5u) << "a schema of the release was not found";
  EXPECT_TRUE(release.at("frc-core-2023-01-01").count("TurnoverRevenue"));

  const struct {
    std::vector<std::string> sql;
  } fixtures[] = {
      {{"frs102/Taxonomy.sql", "road/Elements.sql"}},
      {{"TreecodesFRS102.sql"}},
  };
  const auto names2023 = ixbrl::frc2023::Names();
  const std::map<std::string, std::string> prefix2023 = {{"bus-2023-01-01", "bus:"}, {"direp-2023-01-01", "direp:"}};
  size_t compared = 0, compared2023 = 0;
  for (size_t i = 0; i < std::size(fixtures); ++i) {
    const auto tags = FixtureTags(fixtures[i].sql, temp.Root() + "fixture" + std::to_string(i) + ".sqlite");
    for (const auto& [table, rows] : tags)
      for (const std::string& tag : rows) {
        // "core_TurnoverRevenue" and "TurnoverRevenue" both name TurnoverRevenue.
        const size_t underscore = tag.find('_');
        const std::string name = underscore == std::string::npos ? tag : tag.substr(underscore + 1);
        if (const auto in2023 = prefix2023.find(table); in2023 != prefix2023.end()) {
          const auto declared = names2023.find(in2023->second + name);
          EXPECT_TRUE(declared != names2023.end() && !declared->second.abstract)
              << tag << " of [" << table << "] in " << fixtures[i].sql[0] << " is not a concept of the 2023 schema";
          ++compared2023;
          continue;
        }
        EXPECT_TRUE(release.at(table).count(name)) << tag << " of [" << table << "] in " << fixtures[i].sql[0]
                                                   << " is not an element of the release";
        ++compared;
      }
  }
  EXPECT_GT(compared, 15u);
  EXPECT_GT(compared2023, 15u);
}

}  // namespace

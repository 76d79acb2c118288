// The UK-GAAP fixtures against the public 2009-09-01 release: every row of the element
// sets names an element of the release's schema for its set, with the release's type
// and period type, so that what the tests convert is what a filing can carry. The
// detailed profit-and-loss set is a taxonomy outside the release and is not compared;
// a few rows are shapes for the tuple walk and the fact kinds that no release has.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "core/Files.h"
#include "core/Text.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kReleaseZip = "UK-GAAP-2009-09-01.zip";

std::string TaxonomyFolder() {
  if (const char* dir = std::getenv("TAVORA_TAXONOMY_DIR"); dir && *dir) return dir;
  return std::string(TAVORA_SOURCE_DIR) + "/../shared/taxonomy";
}

struct Element {
  std::string type;        // as the set spells it: "Monetary", "String", "Fixed" ...
  std::string periodType;  // "duration" or "instant"
};

std::string Attribute(const std::string& tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = tag.find(key);
  if (at == std::string::npos) return "";
  const size_t from = at + key.size();
  return tag.substr(from, tag.find('"', from) - from);
}

// "xbrli:monetaryItemType" and "uk-types:fixedItemType" are the sets' "monetary" and
// "fixed": the type's local name without "ItemType", in lower case.
std::string SetTypeOf(const std::string& schemaType) {
  std::string local = schemaType.substr(schemaType.find(':') + 1);
  if (const size_t item = local.find("ItemType"); item != std::string::npos) local.erase(item);
  return core::LowerCase(local);
}

// The elements of one schema text by name.
std::map<std::string, Element> SchemaElements(const std::string& schema) {
  std::map<std::string, Element> out;
  for (const std::string open : {"<element ", "<xsd:element ", "<xs:element "})
    for (size_t at = schema.find(open); at != std::string::npos; at = schema.find(open, at + 1)) {
      const size_t end = schema.find('>', at);
      if (end == std::string::npos) break;
      const std::string tag = schema.substr(at, end - at);
      const std::string name = Attribute(tag, "name");
      if (!name.empty())
        out[name] = {SetTypeOf(Attribute(tag, "type")), Attribute(tag, "xbrli:periodType")};
    }
  return out;
}

TEST(UkGaapFixturesAgainstTheRelease, EveryRowHasTheTypeAndPeriodOfTheRelease) {
  const std::string zip = TaxonomyFolder() + "/" + kReleaseZip;
  if (!fs::exists(zip)) GTEST_SKIP() << "the public UK-GAAP release " << kReleaseZip << " is not in " << TaxonomyFolder();
  testsupport::TempFolder temp;
  const std::string unpacked = temp.Root() + "release/";
  ASSERT_EQ(std::system(("unzip -q -o '" + zip + "' '*.xsd' -d '" + unpacked + "'").c_str()), 0);

  // Element set -> the file name of its schema.
  const std::map<std::string, std::string> schemas = {{"MinTaggingGAAP", "uk-gaap-2009-09-01.xsd"},
                                                      {"MinTaggingBUS", "uk-bus-2009-09-01.xsd"},
                                                      {"MinTaggingDIR", "uk-direp-2009-09-01.xsd"},
                                                      {"MinTaggingAu", "uk-aurep-2009-09-01.xsd"}};
  std::map<std::string, std::map<std::string, Element>> release;
  for (const auto& entry : fs::recursive_directory_iterator(unpacked))
    for (const auto& [set, file] : schemas)
      if (entry.path().filename() == file) release[set] = SchemaElements(core::ReadWholeFile(entry.path().string()));
  ASSERT_EQ(release.size(), schemas.size()) << "a schema of the release was not found";
  ASSERT_EQ(release["MinTaggingGAAP"]["TurnoverGrossOperatingRevenue"].type, "monetary");

  // Rows the tests need that no release has: a tuple member of no grouping, a member
  // met twice in one tuple, and a type no fact kind has.
  const std::set<std::pair<std::string, std::string>> shapes = {
      {"MinTaggingGAAP", "Orphan"}, {"MinTaggingGAAP", "OtherLoanNote"}, {"MinTaggingBUS", "Domain"}};

  const std::string dbPath = temp.Root() + "tag.sqlite";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
  const std::string sql = core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/ixbrl/ukgaap/TavoraTag.sql");
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  size_t compared = 0;
  for (const auto& [set, file] : schemas) {
    sqlite3_stmt* rows = nullptr;
    const std::string query = "SELECT Tag, Type, PeriodType FROM [" + set + "]";
    ASSERT_EQ(sqlite3_prepare_v2(db, query.c_str(), -1, &rows, nullptr), SQLITE_OK) << set;
    while (sqlite3_step(rows) == SQLITE_ROW) {
      auto column = [&](int i) {
        const unsigned char* text = sqlite3_column_text(rows, i);
        return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
      };
      const std::string tag = column(0);
      if (shapes.count({set, tag})) continue;
      const auto found = release[set].find(tag);
      if (found == release[set].end()) {
        ADD_FAILURE() << tag << " of [" << set << "] is not an element of " << file;
        continue;
      }
      EXPECT_EQ(core::LowerCase(column(1)), found->second.type) << tag << " of [" << set << "]: type";
      EXPECT_EQ(column(2), found->second.periodType) << tag << " of [" << set << "]: period type";
      ++compared;
    }
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  EXPECT_GT(compared, 10u);
}

}  // namespace

// Unit elements: the currency form, the form read from the tag database's table Unit,
// and currency units written once.
#include <gtest/gtest.h>

#include "TagDatabase.h"
#include "core/Error.h"
#include "ixbrl/contexts/Contexts.h"
#include "platform/Database.h"
#include "support/TempFolder.h"

namespace ixbrl::contexts {
namespace {

// With the currency flag set, the code goes straight into an iso4217 measure. No query is made, so
// a null database is accepted and the caller's `sql` keeps its value.
TEST(GetUnitTest, CurrencyFormNeedsNoDatabase) {
  std::string sql = "untouched";
  EXPECT_EQ(GetUnit("GBP", true, nullptr, sql),
            "<xbrli:unit id='GBP'>\r\n<xbrli:measure>iso4217:GBP</xbrli:measure>\r\n</xbrli:unit>\r\n");
  EXPECT_EQ(sql, "untouched");
}

// Gives each test its own tag database in a temporary folder. The file has to be made before it is
// opened, and `db_` is declared after `folder_` so that it is destroyed first, while the folder
// still exists.
class TagDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.Root() + "TavoraTag.sqlite";
    testing::MakeDatabase(path_, testing::TagUnitsSql());
    ASSERT_TRUE(db_.Open(path_, true));
  }
  testsupport::TempFolder folder_;
  std::string path_;
  platform::Database db_;
};

TEST_F(TagDatabaseTest, ReadsTheMeasureOfTheCodeFromTableUnit) {
  std::string sql;
  // `sql` is an output here: it receives the statement with its placeholder, not the code that was
  // looked up.
  EXPECT_EQ(GetUnit("Shares", false, &db_, sql),
            "<xbrli:unit id='Shares'>\r\n<xbrli:measure>xbrli:shares</xbrli:measure>\r\n</xbrli:unit>\r\n");
  EXPECT_EQ(sql, "SELECT xbrl FROM Unit WHERE Unit = ?");
  // The table has "pure" only: the code is compared with its letter case.
  EXPECT_EQ(GetUnit("Pure", false, &db_, sql), "");
  EXPECT_EQ(GetUnit("Blank", false, &db_, sql), "");  // a null measure makes no unit
  // The code is a bound value, never part of the statement.
  EXPECT_EQ(GetUnit("x' OR '1'='1", false, &db_, sql), "");
}

// A code without a row gives an empty text, but a database that can't be asked must throw.
// Otherwise a failed lookup would look like an unknown unit.
TEST_F(TagDatabaseTest, AClosedConnectionOrAMissingTableIsAnError) {
  std::string sql;
  platform::Database closed;
  EXPECT_THROW(GetUnit("Shares", false, &closed, sql), core::AppError);
  EXPECT_THROW(GetUnit("Shares", false, nullptr, sql), core::AppError);

  std::string other = folder_.Root() + "Other.sqlite";
  std::string noTable = folder_.Root() + "none.sql";
  { std::ofstream(noTable) << "CREATE TABLE Dim (value TEXT);\n"; }
  // The stream above sits in its own block so that it is flushed and closed before the statements
  // are read from the file.
  testing::MakeDatabase(other, noTable);
  platform::Database withoutUnit;
  ASSERT_TRUE(withoutUnit.Open(other, true));
  try {
    GetUnit("Shares", false, &withoutUnit, sql);
    FAIL() << "no error";
  } catch (const core::AppError& e) {
    EXPECT_NE(e.text().find("Unit"), std::string::npos) << e.text();
  }
}

// The return value tells whether the unit was written by this call. The second EUR gives false and
// leaves the text alone.
TEST(CurrencyUnitTest, EachCurrencyIsWrittenAndRegisteredOnce) {
  UnitRegistry units;
  std::string resources;
  EXPECT_TRUE(AddCurrencyUnit("EUR", units, resources));
  EXPECT_FALSE(AddCurrencyUnit("EUR", units, resources));
  EXPECT_TRUE(AddCurrencyUnit("GBP", units, resources));
  EXPECT_EQ(resources,
            "<xbrli:unit id='EUR'>\r\n<xbrli:measure>iso4217:EUR</xbrli:measure>\r\n</xbrli:unit>\r\n"
            "<xbrli:unit id='GBP'>\r\n<xbrli:measure>iso4217:GBP</xbrli:measure>\r\n</xbrli:unit>\r\n");
  // A new unit registry starts with two empty slots, so the first currency goes into slot 2.
  EXPECT_EQ(units.Codes(), (std::vector<std::string>{"", "", "EUR", "GBP"}));
}

}  // namespace
}  // namespace ixbrl::contexts

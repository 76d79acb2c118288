// The contexts and units the builders write, placed in a small hand-written Inline
// XBRL document, pass the project's schema check. The check must be there: a missing
// tool fails the test.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ConversionState.h"
#include "TagDatabase.h"
#include "platform/Database.h"
#include "support/TempFolder.h"

namespace ixbrl::contexts {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The exit status of check-ixbrl for `document`, run from the project's root.
int CheckIxbrl(const std::string& document) {
  std::string command = "cd '" TAVORA_SOURCE_DIR "' && '" TAVORA_CHECK_IXBRL "' '" + document + "' >/dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(TAVORA_CHECK_IXBRL)) << "check-ixbrl missing: " << TAVORA_CHECK_IXBRL;
    frame_ = ReadAll(std::string(TAVORA_FIXTURES) + "/ixbrl/contexts/frame.xhtml");
    ASSERT_NE(frame_.find(kMarker), std::string::npos);
  }
  std::string Document(const std::string& resources) {
    std::string text = frame_;
    text.replace(text.find(kMarker), std::string(kMarker).size(), resources);
    std::string path = folder_.Root() + "accounts.html";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static constexpr const char* kMarker = "<!--RESOURCES-->";
  testsupport::TempFolder folder_;
  std::string frame_;
};

// Everything the builders write, including the paths that would repeat a context.
std::string AllResources() {
  testing::ConversionState s;
  testing::WriteEveryContextTwice(s);
  UnitRegistry units;
  AddCurrencyUnit("EUR", units, s.ResourcesText);
  AddCurrencyUnit("GBP", units, s.ResourcesText);
  AddCurrencyUnit("EUR", units, s.ResourcesText);
  testsupport::TempFolder folder;
  std::string path = folder.Root() + "TavoraTag.sqlite";
  testing::MakeDatabase(path, testing::TagUnitsSql());
  platform::Database tags;
  tags.Open(path, true);
  std::string sql;
  s.ResourcesText += GetUnit("Shares", false, &tags, sql);
  s.ResourcesText += GetUnit("Pure", false, &tags, sql);  // no such row: nothing
  return s.ResourcesText;
}

TEST_F(DocumentTest, ContextsAndUnitsPassTheSchemaCheck) {
  std::string resources = AllResources();
  EXPECT_EQ(CheckIxbrl(Document(resources)), 0) << resources;
}

// The check rejects an id written twice, so the pass above means something.
TEST_F(DocumentTest, TheCheckRejectsAContextWrittenTwice) {
  testing::ConversionState s;
  AddBaseContexts(s.inputs);
  std::string once = s.ResourcesText;
  EXPECT_EQ(CheckIxbrl(Document(once)), 0);
  EXPECT_EQ(CheckIxbrl(Document(once + once)), 1);
}

}  // namespace
}  // namespace ixbrl::contexts

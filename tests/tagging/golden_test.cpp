/*
 * Compares the bytes of a written accounts file with a stored sample, or searches them for page
 * breaks. Pages laid out in an AccountsFixture go through HtmlAccountsWriter into a temporary
 * folder, and the text is read back from there. Conversion is replaced by an empty answer, so only
 * the writing is under test.
 */
#include <gtest/gtest.h>

#include "AccountsTestSupport.h"
#include "GoldenAccounts.h"
#include "core/Files.h"
#include "support/TempFolder.h"
#include "tagging/HtmlAccounts.h"

namespace tagging {
namespace {

using testing::AccountsFixture;
using testing::BuildGoldenAccounts;
using testing::PrepareWriting;
using testing::Line;

class NoConversion : public HtmlConverter {
 public:
  std::string openHtmlFRS102(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return {};
  }
  std::string openHtml(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return {};
  }
};

// Writes the fixture's accounts for client `ref` with the shipped head template and
// returns the file written.
std::string WriteAccounts(AccountsFixture& f, const std::string& ref, const std::string& standardCode) {
  // The folder is local to this call, so the file's contents are returned rather than its path.
  testsupport::TempFolder folder;
  const std::string path = PrepareWriting(f, folder.Root(), ref, standardCode);
  RecordingViewer viewer;
  HtmlAccountsWriter writer(f.tags(), f.state, f.pages, f.pageView, f.client,
                            [] { return std::make_unique<NoConversion>(); }, viewer);
  writer.WriteHtmlAccounts();
  return core::ReadWholeFile(path);
}

TEST(HtmlAccountsGoldenTest, SmallFrs102ClientMatchesTheFileWrittenByHand) {
  AccountsFixture f;
  BuildGoldenAccounts(f);
  const std::string written = WriteAccounts(f, "GOLD", "FRS102");
  const std::string expected = core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/tagging/2024-03-31 FRS102.tmp");
  EXPECT_EQ(written, expected);
  // The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass as
  // less than 128.
  for (char c : written) ASSERT_LT(static_cast<unsigned char>(c), 128);
  // Three pages give two page-break lines: one outside a table, one inside.
  size_t breaks = 0;
  // Each search starts one past the last hit, so an occurrence is counted once and the loop ends
  // at npos.
  for (size_t at = written.find("page-break-before"); at != std::string::npos; at = written.find("page-break-before", at + 1))
    ++breaks;
  EXPECT_EQ(breaks, 2u);
}

TEST(HtmlAccountsGoldenTest, OnePageHasNoPageBreak) {
  AccountsFixture f;
  const int c = f.AddLayout({30, 2, 2, 12});
  f.AddRow(c, Line({{1, "Turnover"}, {4, "1,000"}}));
  f.EndPage();
  const std::string written = WriteAccounts(f, "ONE", "CA1");
  EXPECT_NE(written.find("Turnover"), std::string::npos);
  EXPECT_EQ(written.find("page-break"), std::string::npos);
}

}  // namespace
}  // namespace tagging

// A section of the demo client's accounts saved as a fixed-width text file: formed and
// paged as the program does it, the page view opened, then the text export run from its
// cursor on the profit and loss account.
// The file is kept in the folder named by TAVORA_SHOTS when set.
#ifdef TAVORA_DEMO

#include <gtest/gtest.h>

#include <regex>

#include "AccountsRoad.h"
#include "core/Files.h"
#include "output/SectionTextOutput.h"

namespace {

using namespace road;

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", start)) {
    lines.push_back(bytes.substr(start, at - start));
    start = at + 2;
  }
  EXPECT_EQ(start, bytes.size()) << "the file does not end with CR LF";
  return lines;
}

TEST(AccountsText, TheSectionAtTheCursorAsText) {
  Road road;
  road.OpenPageView();
  ASSERT_EQ(road.lists.Slot(formatting::kPageViewSlot).SlotOpen, -1);
  ASSERT_GT(road.pages.PageCount, 1);
  // The cursor on the profit and loss account's first row.
  const int pl = road.Entry("PL");
  ASSERT_GT(pl, 0);
  int cursor = 0;
  for (int r = 1; r <= road.pages.PageRowCount && cursor == 0; ++r)
    if (road.pages.PageMap[static_cast<size_t>(r)].ContentsIndex == pl) cursor = r;
  ASSERT_GT(cursor, 0);
  road.lists.Slot(formatting::kPageViewSlot).SlotRow = cursor;

  const std::string folder = road.program.settings.ClientDataPath + road.client.ClientRef + "/";
  road.ui.lines.push_back(folder + "ACCOUNTS");
  output::SectionTextOutput text(road.accounts, road.lists);
  text.SaveSectionToFile(".TXT");
  ASSERT_TRUE(road.ui.errors.empty()) << road.ui.errors.front().what();
  ASSERT_EQ(text.FullPath(), folder + "ACCOUNTS.TXT");
  const std::string bytes = core::ReadWholeFile(text.FullPath());
  if (const char* shots = std::getenv("TAVORA_SHOTS")) core::WriteFileAtomically(std::string(shots) + "/ACCOUNTS.TXT", bytes);
  EXPECT_EQ(bytes.find('\t'), std::string::npos);
  const std::vector<std::string> lines = Lines(bytes);

  // One line per page row of the profit and loss account, rows repeated for it included.
  int rows = 0;
  for (int r = 1; r <= road.pages.PageRowCount; ++r)
    rows += std::abs(road.pages.PageMap[static_cast<size_t>(r)].ContentsIndex) == pl;
  EXPECT_EQ(static_cast<int>(lines.size()), rows);

  // The figures stand in their columns; nothing of the other sections is there: no
  // page footer, no balance sheet, no notes.
  const auto find = [&](const std::string& start) {
    for (const std::string& line : lines)
      if (line.find(start) != std::string::npos) return line;
    return std::string();
  };
  EXPECT_TRUE(std::regex_search(find("Turnover  "), std::regex(R"(Turnover +2 +234,230 +171,250 $)")));
  EXPECT_TRUE(std::regex_search(find("Cost of sales"), std::regex(R"(\(110,570\) +\(100,700\)$)")));
  const std::regex footer(R"(^ +Harbour Lane Trading Ltd +\d+ *$)");
  for (const std::string& line : lines) EXPECT_FALSE(std::regex_match(line, footer)) << line;
  EXPECT_EQ(find("ordinary shares of"), "");
  EXPECT_EQ(find("J Patel S Morgan"), "");
}

}  // namespace

#endif

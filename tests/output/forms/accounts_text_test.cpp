// The demo client's accounts saved as a fixed-width text file: formed and paged as the
// program does it, the page view opened, then the text export run from its cursor.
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

TEST(AccountsText, TheDemoAccountsAsText) {
  Road road;
  road.OpenPageView();
  ASSERT_EQ(road.lists.Slot(formatting::kPageViewSlot).SlotOpen, -1);
  ASSERT_GT(road.pages.PageCount, 1);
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

  // One line per page row; of each page only a closing filler row is left out.
  const formatting::FormedPages& p = road.pages;
  int rows = 0;
  for (int page = 1; page <= p.PageCount; ++page) {
    const int last = p.PageTable[0][static_cast<size_t>(page)];
    rows += last - p.PageTable[0][static_cast<size_t>(page - 1)] - (p.PageMap[static_cast<size_t>(last)].ContentsIndex == 0);
  }
  EXPECT_EQ(static_cast<int>(lines.size()), rows);

  // Every page after the cover ends with its footer line and its number.
  std::vector<std::string> footers;
  const std::regex footer(R"(^ +Harbour Lane Trading Ltd +(\d+) *$)");
  for (const std::string& line : lines) {
    std::smatch m;
    if (std::regex_match(line, m, footer)) footers.push_back(m[1]);
  }
  EXPECT_EQ(footers, (std::vector<std::string>{"2", "3", "4", "5", "6"}));

  // The figures stand in their columns, the note numbers are filled in, the pound sign
  // is the single byte of the code page, and a two-line entry stays on one line.
  const auto find = [&](const std::string& start) {
    for (const std::string& line : lines)
      if (line.find(start) != std::string::npos) return line;
    return std::string();
  };
  EXPECT_TRUE(std::regex_search(find("Turnover  "), std::regex(R"(Turnover +2 +234,230 +171,250 $)")));
  EXPECT_TRUE(std::regex_search(find("Cost of sales"), std::regex(R"(\(110,570\) +\(100,700\)$)")));
  EXPECT_NE(find("ordinary shares of \xA3" "1 each"), "");
  EXPECT_NE(find("J Patel S Morgan"), "");
}

}  // namespace

#endif

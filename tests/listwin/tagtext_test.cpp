#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "core/BroughtText.h"
#include "core/Encoding.h"
#include "listwin/TagText.h"

namespace listwin {
namespace {

const std::string kNot(1, core::kNotSign);

TEST(TagText, PlainTextSplitsAndJoinTaggedTextJoinsOnlyInTheLayoutEditor) {
  testing::ListFixture f;
  EXPECT_EQ(PlainText(f.ctx, "Sales"), "Sales");
  EXPECT_EQ(f.ctx.draw.CellTags, (std::vector<std::string>{"Sales", ""}));
  EXPECT_EQ(PlainText(f.ctx, "a#b" + kNot + kNot + "T1"), "a#b");
  EXPECT_EQ(f.ctx.draw.CellTags, (std::vector<std::string>{"a#b", "", "T1"}));

  f.ctx.WinSlot = 14;
  EXPECT_EQ(JoinTaggedText(f.ctx, "new"), "new");
  f.ctx.WinSlot = 12;
  EXPECT_EQ(JoinTaggedText(f.ctx, "new #x"), "new #x" + kNot + kNot + "T1");
  PlainText(f.ctx, "untagged");
  EXPECT_EQ(JoinTaggedText(f.ctx, "changed"), "changed");
}

TEST(TagText, FindTagMarkersPairsEachMarkerWithItsTag) {
  struct Case {
    std::string text;
    std::vector<int> positions;
    std::vector<std::string> tags;
  };
  const Case cases[] = {
      {"none", {0, 0}, {"", "T1"}},
      {"a#b#c", {0, 2, 4}, {"", "T1", "T2"}},
      {"#x##", {0, 1, 3}, {"", "T1", "T2"}},  // the scan ends at a marker in the last two
      {"a#b#c#d", {0, 2, 4, 6}, {"", "T1", "T2", ""}},  // more markers than tags
  };
  for (const Case& c : cases) {
    testing::ListFixture f;
    PlainText(f.ctx, "x" + kNot + "T1" + kNot + "T2");
    FindTagMarkers(f.ctx, c.text);
    EXPECT_EQ(f.ctx.MarkerPositions, c.positions) << c.text;
    EXPECT_EQ(f.ctx.MarkerTags, c.tags) << c.text;
  }
  EXPECT_EQ(CountOccurrences("a##b#", "#"), 3);
  EXPECT_EQ(CountOccurrences("abc", ""), 0);
}

// The marks of tagged passages go as the accounts print them; a ">" that closes no
// passage stays.
TEST(TagText, DropPassageMarksKeepsAGreaterThanThatClosesNoPassage) {
  const std::pair<const char*, const char*> cases[] = {
      {"Alpha > Beta Ltd", "Alpha > Beta Ltd"},
      {"Profit #for> the year", "Profit for the year"},
      {"A > B #c> d > e", "A > B c d > e"},
      {"#a> #b> c", "a b c"},
      {"#open to the end", "open to the end"},
  };
  for (const auto& [text, expected] : cases) {
    std::string t = text;
    DropPassageMarks(t);
    EXPECT_EQ(t, expected) << text;
  }
}

// A "#" or ">" of text brought in from the Database is the user's: inside a passage the
// layout makes, or outside one, it stays as keyed.
TEST(TagText, DropPassageMarksGivesBackWhatTextBroughtIn) {
  const std::string entry = "Import > export of goods, unit #4";
  const std::pair<std::string, std::string> cases[] = {
      {"#" + core::AsBroughtText(entry) + ">.", entry + "."},
      {"Was: " + core::AsBroughtText(entry), "Was: " + entry},
      {"#a> " + core::AsBroughtText("#b>") + " #c>", "a #b> c"},
  };
  for (const auto& [text, expected] : cases) {
    std::string t = text;
    DropPassageMarks(t);
    EXPECT_EQ(t, expected) << expected;
  }
}


}  // namespace
}  // namespace listwin

// The usable accounts page: the paper table, the width made a whole number of accounts
// characters, and the paging settings taken from the program state.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "core/ProgramState.h"
#include "formatting/PagingEngine.h"
#include "shell/PageSize.h"

namespace shell {
namespace {

core::ProgramState State(int paperCode, int left, int right, int charWidth) {
  core::ProgramState s;
  s.settings.RightMargins[1] = static_cast<int16_t>(paperCode);
  s.settings.LeftMargins[3] = static_cast<int16_t>(left);
  s.settings.RightMargins[3] = static_cast<int16_t>(right);
  s.fonts.AccountsCharWidth = static_cast<int16_t>(charWidth);
  s.TwipsPerPixelX = 15;
  return s;
}

TEST(ComputePageSize, PaperTableByCodeWithMarginsOf720AndCharacters100) {
  struct Case {
    int code, width, length;
  };
  // The widths less 1440 twips of margins: A4 10467 rounds up to 105 characters; an
  // unknown code is A4.
  const Case cases[] = {{0, 10500, 16840}, {1, 10500, 16840}, {2, 10800, 15840},
                        {3, 10800, 20160}, {4, 9400, 14400},  {5, 10500, 16840}};
  for (const Case& c : cases) {
    core::ProgramState s = State(c.code, 720, 720, 100);
    ComputePageSize(s);
    EXPECT_EQ(s.MaxPageWidth, c.width) << "code " << c.code;
    EXPECT_EQ(s.PageLength, c.length) << "code " << c.code;
  }
}

TEST(ComputePageSize, HalfACharacterGoesToTheEvenCount) {
  core::ProgramState s = State(1, 720, 737, 100);  // 10450: 104.5 characters
  ComputePageSize(s);
  EXPECT_EQ(s.MaxPageWidth, 10400);
  s = State(1, 720, 637, 100);  // 10550: 105.5 characters
  ComputePageSize(s);
  EXPECT_EQ(s.MaxPageWidth, 10600);
}

TEST(ComputePageSize, CharacterWidthBelowOnePixelCountsAsOnePixel) {
  // 10467 / 15 = 697.8 pixels: 698 pixels of 15 twips.
  for (int width : {0, 7, -20}) {
    core::ProgramState s = State(1, 720, 720, width);
    ComputePageSize(s);
    EXPECT_EQ(s.MaxPageWidth, 10470) << "character width " << width;
  }
  core::ProgramState s = State(1, 720, 720, 0);
  s.TwipsPerPixelX = 0;
  ComputePageSize(s);
  EXPECT_EQ(s.MaxPageWidth, 10467);
}

TEST(ComputePageSize, StoredMarginsOutOfRangeAreTakenAtTheNearerEnd) {
  core::ProgramState s = State(1, -32768, -1, 100);  // as no margins: 11907
  ComputePageSize(s);
  EXPECT_EQ(s.MaxPageWidth, 11900);
  s = State(4, 32767, 32767, 100);  // as 5000 each: 800
  ComputePageSize(s);
  EXPECT_EQ(s.MaxPageWidth, 800);
  s = State(4, 5000, 5000, 32767);  // narrower than one character: one character
  ComputePageSize(s);
  EXPECT_EQ(s.MaxPageWidth, 32767);
}

TEST(ComputePageSize, FirstLoadComputesThePageFromTheSettingsAndFontSetRead) {
  testing::StartupRig rig("pagesize");
  rig.folder.Put("CFG.TVR", testing::Fixture("CFG.TVR"));
  ASSERT_EQ(rig.Load(), LoadResult::Shown);
  // A4 less the accounts margins 1200 and 600: 10107 twips, 96.3 characters of 105.
  EXPECT_EQ(rig.state.fonts.AccountsCharWidth, 105);
  EXPECT_EQ(rig.state.MaxPageWidth, 10080);
  EXPECT_EQ(rig.state.PageLength, 16840);
}

TEST(AccountsPagingSettings, TakesThePageTheAccountsMarginsAndFontSet2) {
  core::ProgramState s = State(3, 720, 720, 100);
  ComputePageSize(s);
  // Element 2 holds the data margins, which paging must not take.
  s.settings.TopMargins = {0, 0, 111, 1440};
  s.settings.BottomMargins = {0, 0, 222, 720};
  s.fonts.FontSets.resize(4);
  s.fonts.FontSets[1].LineHeight = 200;
  s.fonts.FontSets[2].LineHeight = 276;
  s.TwipsPerPixelY = 12;

  const formatting::PagingSettings p = formatting::AccountsPagingSettings(s);
  EXPECT_EQ(p.PageLength, 20160);
  EXPECT_EQ(p.TopMargin, 1440);
  EXPECT_EQ(p.BottomMargin, 720);
  EXPECT_EQ(p.LineHeight, 276);
  EXPECT_EQ(p.TwipsPerPixel, 12);
}

TEST(AccountsPagingSettings, UnmeasuredLineHeightAndStoredMarginsOutOfRangeStayUsable) {
  core::ProgramState s;
  s.settings.TopMargins[3] = -32768;
  s.settings.BottomMargins[3] = 32767;
  // Font set 2 missing, then present but never measured: paging divides by the height.
  for (int entries : {1, 3}) {
    s.fonts.FontSets.resize(static_cast<size_t>(entries));
    const formatting::PagingSettings p = formatting::AccountsPagingSettings(s);
    EXPECT_EQ(p.LineHeight, formatting::kUnmeasuredLineHeight) << entries;
    EXPECT_EQ(p.TopMargin, 0);
    EXPECT_EQ(p.BottomMargin, 5000);
    EXPECT_GT(p.PageLength - p.TopMargin - p.BottomMargin, 0);
  }
}

}  // namespace
}  // namespace shell

/*
 * Checks how font sets and style codes change the font and colour of a drawing surface. SixSets
 * supplies six numbered sets whose face, size and colour all follow from their number, so a result
 * shows which set it came from. The tests apply sets and codes to a recording surface and read its
 * state back. Order matters there, since a style code builds on the font already in place.
 */
#include <gtest/gtest.h>

#include "output/Fonts.h"
#include "platform/RecordingSurface.h"

namespace output {
namespace {

core::FontState SixSets() {
  core::FontState fonts;
  // Sets count from 1, so seven slots are needed for six and slot 0 stays blank.
  fonts.FontSets.resize(7);
  fonts.FontSetNames.resize(7);
  for (int k = 1; k <= 6; ++k) {
    core::FontSetEntry& e = fonts.FontSets[static_cast<size_t>(k)];
    e.FontName = "Face" + std::to_string(k);
    e.FontSize = static_cast<int16_t>(6 + k);
    e.Colour = k;
  }
  fonts.FontSets[3].Bold = fonts.FontSets[3].Italic = -1;
  return fonts;
}

TEST(ApplyStyleCode, EmphasisSwitchesOnAndFontSetCodesTakeTheirSet) {
  // Codes 1 to 7 add up bold 1, underline 2 and italic 4, so 5 is bold italic. From 8 on, the code
  // less 5 is the font set: 8 takes set 3, and 12 would need a seventh.
  const core::FontState fonts = SixSets();
  const struct {
    int code;
    bool bold, underline, italic;
    std::string face;
  } cases[] = {
      {0, false, false, false, "Face2"}, {1, true, false, false, "Face2"}, {2, false, true, false, "Face2"},
      {4, false, false, true, "Face2"},  {5, true, false, true, "Face2"},  {6, false, true, true, "Face2"},
      {7, true, true, true, "Face2"},    {8, true, false, true, "Face3"},  {11, false, false, false, "Face6"},
      {12, false, false, false, "Face2"},  // beyond six sets: nothing
      {-3, false, false, false, "Face2"},
  };
  for (const auto& c : cases) {
    // A new surface for each case, because emphasis left by one code would carry into the next.
    platform::RecordingSurface s;
    ApplyFontSet(s, fonts, 2, true);
    ApplyStyleCode(s, fonts, c.code, false);
    EXPECT_EQ(s.Font().bold, c.bold) << c.code;
    EXPECT_EQ(s.Font().underline, c.underline) << c.code;
    EXPECT_EQ(s.Font().italic, c.italic) << c.code;
    EXPECT_EQ(s.Font().name, c.face) << c.code;
    EXPECT_EQ(s.ForeColour(), 2) << c.code;  // without colour the set's own stays
  }
  // Emphasis never switches a property off; a set of its own brings its colour when asked.
  platform::RecordingSurface s;
  ApplyFontSet(s, fonts, 3, false);
  ApplyStyleCode(s, fonts, 2, false);
  EXPECT_TRUE(s.Font().bold);
  EXPECT_TRUE(s.Font().italic);
  ApplyStyleCode(s, fonts, 9, true);
  EXPECT_EQ(s.Font().name, "Face4");
  EXPECT_EQ(s.ForeColour(), 4);
  ApplyFontSet(s, fonts, 7, true);  // no such set: nothing
  EXPECT_EQ(s.Font().name, "Face4");
}

TEST(SetMeasureFont, TakesFontSetOnesFaceSizeAndColourButNotItsEmphasis) {
  core::FontState fonts = SixSets();
  fonts.FontSets[1].Bold = fonts.FontSets[1].Underline = -1;
  platform::RecordingSurface heading;
  heading.textHeight = 210;
  EXPECT_EQ(SetMeasureFont(heading, fonts), 225);  // "Ag" and one pixel of 15 twips
  EXPECT_EQ(heading.Font().name, "Face1");
  EXPECT_EQ(heading.Font().size, 7);
  EXPECT_FALSE(heading.Font().bold);
  EXPECT_FALSE(heading.Font().underline);
  EXPECT_EQ(heading.ForeColour(), 1);
}

}  // namespace
}  // namespace output

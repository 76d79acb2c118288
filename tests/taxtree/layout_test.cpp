// The proportional layout on twips rectangles.

#include <gtest/gtest.h>

#include "TreeFixture.h"
#include "taxtree/ControlLayout.h"
#include "taxtree/TreeControl.h"

using namespace taxtree;

namespace {

// Checks that child controls scale in proportion to the control's size, with the design rectangles
// as the fixed reference. The test writes Height and Width into the shared state, calls the resize
// handler and compares childPlaces with the expected rectangles. UserControl_Initialize has to run
// before a resize has any effect, because it records the layout that the scaling starts from. A
// name that is not in the design is reported here as a test failure, but the run carries on with a
// default rectangle.
TwipsRect DesignOf(const std::string& name, int arrayIndex = -1) {
  for (const ChildControl& c : DesignControls())
    if (c.name == name && c.arrayIndex == arrayIndex) return c.rect;
  ADD_FAILURE() << name;
  return {};
}

// The result is used directly as an index into s.childPlaces, which keeps the order of
// DesignControls(). A result of design.size() means no match and is not a valid position, so each
// child named in a case must exist in the design.
std::size_t IndexOf(const std::string& name, int arrayIndex = -1) {
  const auto& design = DesignControls();
  for (std::size_t i = 0; i < design.size(); ++i)
    if (design[i].name == name && design[i].arrayIndex == arrayIndex) return i;
  return design.size();
}

}  // namespace

TEST(Layout, DesignPlacesAndLists) {
  EXPECT_EQ(DesignOf("TrAssets"), (TwipsRect{45, 270, 6675, 7005}));
  EXPECT_EQ(DesignOf("lstFind"), (TwipsRect{15, 7620, 12105, 1410}));
  EXPECT_EQ(DesignOf("optimage", 2), (TwipsRect{2715, 180, 2400, 195}));
  EXPECT_EQ(CurrencyCodes().size(), 163u);
  EXPECT_EQ(CurrencyCodes().front(), "GBP");
  EXPECT_EQ(CurrencyCodes().back(), "ZWL");
  EXPECT_TRUE(IsCurrencyCode("XSU"));
  EXPECT_FALSE(IsCurrencyCode("XYZ"));
}

TEST(Layout, ScalesFromTheRecordedDesign) {
  platform::FakeMessageBox messages;
  MissingMembers members;
  TreeControlFRS102 control(messages, members);
  TreeControlState& s = control.State();

  // A resize before the layout is recorded changes nothing.
  s.Height = kDesignHeight * 2;
  s.Width = kDesignWidth * 2;
  control.UserControl_Resize();
  EXPECT_EQ(s.childPlaces[IndexOf("TrAssets")], DesignOf("TrAssets"));

  // The design size goes back before UserControl_Initialize records the layout, so the ratios in
  // the cases below are relative to kDesignHeight and kDesignWidth.
  s.Height = kDesignHeight;
  s.Width = kDesignWidth;
  control.UserControl_Initialize();
  EXPECT_EQ(s.cboBoolean, "True");
  EXPECT_EQ(s.layout.rows.size(), DesignControls().size() - 1);  // not the image list
  EXPECT_EQ(s.layout.width, kDesignWidth);

  struct Case {
    const char* name;
    double heightRatio, widthRatio;
    const char* child;
    int arrayIndex;
    TwipsRect expected;
  } cases[] = {
      {"double size", 2, 2, "TrAssets", -1, {90, 540, 13350, 14010}},
      {"double size keeps a drop-down's height", 2, 2, "Cbocurrency", -1, {16110, 4110, 4290, 315}},
      {"half width", 1, 0.5, "TrAssets", -1, {22.5, 270, 3337.5, 7005}},
      {"half width in the frame", 1, 0.5, "optimage", 1, {735, 195, 1200, 195}},
      {"height 0", 0, 1, "lstFind", -1, {15, 0, 12105, 0}},
      {"height 0 keeps a drop-down's height", 0, 1, "cboBoolean", -1, {8055, 0, 975, 315}},
      // Control arrays share a name; each member keeps its own rectangle.
      {"array by tab index 0", 2, 2, "lblTaginfo", 0, {15000, 570, 10110, 660}},
      {"array by tab index 1", 2, 2, "lblTaginfo", 1, {15030, 1260, 8220, 1050}},
      {"array by tab index 2", 2, 2, "OptYear", 0, {17220, 2760, 5130, 390}},
      {"back to design size", 1, 1, "Label3", -1, DesignOf("Label3")},
  };
  // The cases share one control, so each result must come from the recorded layout and not from
  // the previous places: after height 0, scaling a top of 0 could never give 570 again. Left and
  // width follow the width ratio, so half width turns 45 into 22.5 and 6675 into 3337.5. The 1, 1
  // case must stay last, because the loop after this one expects the design size.
  for (const Case& c : cases) {
    s.Height = kDesignHeight * c.heightRatio;
    s.Width = kDesignWidth * c.widthRatio;
    control.UserControl_Resize();
    EXPECT_EQ(s.childPlaces[IndexOf(c.child, c.arrayIndex)], c.expected) << c.name;
  }
  // Back at design size every child is exactly where it was designed.
  for (std::size_t i = 0; i < DesignControls().size(); ++i)
    EXPECT_EQ(s.childPlaces[i], DesignControls()[i].rect) << DesignControls()[i].name;
}

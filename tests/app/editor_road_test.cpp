// The layout editor on the demo's balance sheet after a cell has been edited in place:
// the tool-bar strip is whole again.

#include "AppDriver.h"
#include "core/Text.h"

namespace apptest {
namespace {

constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kEditor = formatting::kLayoutEditorSlot;

bool Overlap(const listwin::Rect& a, const listwin::Rect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// After an edit the buttons 1 to 13 show again ("Enter" waits for the window's next
// layout) and the entry line gives back the room it took while the edit ran: no button
// lies under it, the arrows included.
TEST_F(AppRoad, AfterACellEditTheEntryLineLeavesTheButtonsUncovered) {
  StartProgram();
  OpenClient();
  OpenFormat("ACCTS");
  const int entry = FindRow(kContents, 1, "BS(");
  ASSERT_NE(entry, 0);
  CursorTo(entry);
  Press("{F9}");
  ASSERT_TRUE(IsOpen(kEditor));
  const listwin::ListWindow& w = app->lists.Window(kEditor);
  const listwin::Rect idle = w.Text1.rect;
  CursorTo(11);
  ASSERT_EQ(core::Trim(LayoutCell(11, 2)), "Stocks");
  Press("{RIGHT}{F2}");
  Press("Stock held{ENTER}");
  ASSERT_NE(core::Trim(LayoutCell(11, 2)), "Stocks") << "the cell was not changed";

  EXPECT_TRUE(w.Text1.visible);
  EXPECT_EQ(w.Text1.rect, idle);
  for (int n = 1; n <= 13; ++n) {
    const listwin::ButtonState& b = w.Cmm[static_cast<size_t>(n)];
    EXPECT_TRUE(b.visible) << "button " << n;
    EXPECT_FALSE(Overlap(b.rect, w.Text1.rect)) << "button " << n << " lies under the entry line";
  }
  EXPECT_TRUE(boxes->unexpected.empty());
}

}  // namespace
}  // namespace apptest

// Menu > "Copy all single tags to previous year" in the Tag detail window, the road the
// README leaves for a practice's own layouts, followed on the demo's two tagged formats:
// each line whose current-year figure holds a single tag gives its previous-year figure
// that tag for the previous year (the demo's lines laid out by the signs of two years
// take the current year's sign), and the Yes to "Do you want to save the Layout
// changes?" writes the layout file that the program, started afresh, shows.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "AppDriver.h"
#include "core/Files.h"
#include "core/Text.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kEditor = formatting::kLayoutEditorSlot;
constexpr int kCurrent = 4, kPrevious = 6;  // the figure columns of a layout with two years

// The figure columns of one line of the layout editor, tags and all.
using Figures = std::pair<std::string, std::string>;

struct CopyRoad {
  const char* format;
  const char* layout;
  const char* next;  // the layout opened next (F9 on its row); empty: Accounts > Reform accounts
};

void PrintTo(const CopyRoad& road, std::ostream* out) { *out << road.format << " " << road.layout; }

class CopyTagsRoad : public AppRoad, public ::testing::WithParamInterface<CopyRoad> {
 protected:
  // The figure columns of every line of the layout in the layout editor.
  std::vector<Figures> EditorFigures() {
    std::vector<Figures> lines;
    for (int r = 1; r <= app->lists.Slot(kEditor).LastRow(); ++r)
      lines.emplace_back(LayoutCell(r, kCurrent), LayoutCell(r, kPrevious));
    return lines;
  }

  std::string LayoutFile() { return core::ReadWholeFile(install.ClientFolder() + GetParam().layout + ".L"); }
};

// The tag of the current year made the previous year's, its other parts kept.
std::string ForThePreviousYear(std::string tag) {
  const size_t year = tag.find("#Y=CY");
  if (year != std::string::npos) tag.replace(year, 5, "#Y=PY");
  return tag;
}

}  // namespace

TEST_P(CopyTagsRoad, EachLinesSingleTagIsCopiedToThePreviousYearAndSavedByTheYes) {
  const CopyRoad& road = GetParam();
  ExpectReadmeSays("Menu > \"Copy all single tags to previous year\" in the Tag detail window would give each such "
                   "line's previous year the sign of its current year");
  ExpectReadmeSays("a layout so changed is saved as any other");
  ExpectReadmeSays("Esc leaves it, and the question \"Do you want to save the Layout changes?\" comes when the next "
                   "layout is opened (F9 on another row), or at Accounts > Reform accounts");
  StartProgram();
  OpenClient();
  OpenFormat(road.format);
  if (HasFatalFailure()) return;
  const std::string shipped = LayoutFile();

  CopyTagsToPreviousYear(road.layout);
  if (HasFatalFailure()) return;
  const std::vector<Figures> copied = EditorFigures();
  int lines = 0;
  for (size_t row = 0; row < copied.size(); ++row) {
    const TaggedCell now = SplitTags(copied[row].first);
    if (now.tags.size() != 1 || now.tags[0].empty()) continue;
    ++lines;
    EXPECT_EQ(SplitTags(copied[row].second).tags, std::vector<std::string>{ForThePreviousYear(now.tags[0])})
        << "the previous year of line " << row + 1 << " (" << core::Trim(now.shown) << ")";
  }
  EXPECT_GT(lines, 0) << "no line's current-year figure holds a single tag";
  EXPECT_EQ(LayoutFile(), shipped) << "the layout was written before the question";

  // Esc leaves the editor; the question comes with the next layout or the reforming.
  Activate(kEditor);
  Press("{ESC}");
  Settle(100);
  boxes->Answer("Do you want to save the Layout changes?", "Yes");
  if (*road.next) {
    const int next = FindRow(kContents, 1, std::string(road.next) + "(");
    ASSERT_NE(next, 0) << "the Format Contents has no entry " << road.next;
    Activate(kContents);
    CursorTo(next);
    Press("{F9}");
  } else {
    Menu(C::AccountsReform);
  }
  Settle(200);
  EXPECT_EQ(boxes->Pending(), 0u) << "the changed layout was not offered for saving";
  const std::string saved = LayoutFile();
  EXPECT_NE(saved, shipped) << "Yes left the layout file as shipped";

  // The program started afresh on the same data shows the layout as it was saved.
  app->CloseListWindows();
  app->Close();
  app.reset();
  StartProgram();
  OpenClient();
  OpenFormat(road.format);
  if (HasFatalFailure()) return;
  const int entry = FindRow(kContents, 1, std::string(road.layout) + "(");
  ASSERT_NE(entry, 0);
  CursorTo(entry);
  Press("{F9}");
  ASSERT_TRUE(IsOpen(kEditor)) << "the layout editor did not open";
  EXPECT_EQ(EditorFigures(), copied);
  EXPECT_EQ(LayoutFile(), saved);
}

INSTANTIATE_TEST_SUITE_P(DemoFormats, CopyTagsRoad,
                         ::testing::Values(CopyRoad{"FRS102", "FPL", "FBS"}, CopyRoad{"ABBR", "ABS", ""}),
                         [](const ::testing::TestParamInfo<CopyRoad>& road) { return std::string(road.param.format); });

}  // namespace apptest

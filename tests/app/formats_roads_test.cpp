// The roads through the accounts: List of Formats, Format Contents, the page view and
// the layout editor, on the demo client's formats.

#include <filesystem>

#include "AppDriver.h"
#include "core/Text.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kEditor = formatting::kLayoutEditorSlot;

}  // namespace

TEST_F(AppRoad, FormatContentsClosesWithItsCloseBoxWhileAFormatIsOpen) {
  StartProgram();
  OpenClient();
  OpenFormat("ACCTS");
  CloseWindow(kContents);
  EXPECT_FALSE(IsOpen(kContents));
}

// A period chosen while the page view shows the year's accounts: the accounts formed
// from the year's figures are no longer shown.
TEST_F(AppRoad, PeriodChangeLeavesNoAccountsOfTheYearShown) {
  StartProgram();
  OpenClient();
  OpenFormat("ACCTS");
  ASSERT_NE(PageViewAt("BS", "Stocks"), 0);
  boxes->Type("Set Year or Period", "{RIGHT}{ENTER}");  // Period
  boxes->Type("Enter Period number", "3{ENTER}");
  Menu(C::FilePeriod);
  EXPECT_EQ(boxes->Pending(), 0u);
  ASSERT_EQ(app->client.CurrentPeriod, 3);
  EXPECT_FALSE(IsOpen(kPages)) << "the page view still shows the year's accounts";
  EXPECT_FALSE(IsOpen(kContents)) << "the Format Contents still stands for the year's accounts";
}

// The ways from the page view to the layout behind the cursor row: each opens the
// layout editor on that layout, its cursor on the line the row was formed from.
struct LayoutWay {
  const char* name;
  const char* format;
  const char* layout;  // the balance sheet's layout in that format
  void (*open)(AppRoad&);
};

void PrintTo(const LayoutWay& way, std::ostream* out) { *out << way.name; }

class PageViewToLayout : public AppRoad, public ::testing::WithParamInterface<LayoutWay> {
 public:
  using AppRoad::ClickButton;
  using AppRoad::CursorTo;
  using AppRoad::Press;
  using AppRoad::RightClickCursorRow;
  using AppRoad::Settle;
  App& Program() { return *app; }
};

TEST_P(PageViewToLayout, OpensTheLayoutAtTheCursorRow) {
  const LayoutWay& way = GetParam();
  StartProgram();
  OpenClient();
  OpenFormat(way.format);
  ASSERT_NE(PageViewAt(way.layout, "Stocks"), 0);
  way.open(*this);
  ASSERT_TRUE(IsOpen(kEditor)) << "no layout editor";
  EXPECT_EQ(ActiveSlot(), kEditor);
  EXPECT_EQ(core::Trim(app->formatting.LayoutTitle).rfind(std::string(way.layout) + ":", 0), 0u)
      << app->formatting.LayoutTitle;
  EXPECT_EQ(core::Trim(LayoutCell(CursorRow(kEditor), 2)), "Stocks") << "the cursor is on another line";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PageViewToLayout,
    ::testing::Values(
        LayoutWay{"F2", "ACCTS", "BS", [](AppRoad& r) { static_cast<PageViewToLayout&>(r).Press("{F2}"); }},
        LayoutWay{"F9", "ACCTS", "BS", [](AppRoad& r) { static_cast<PageViewToLayout&>(r).Press("{F9}"); }},
        LayoutWay{"EditButton", "ACCTS", "BS",
                  [](AppRoad& r) { static_cast<PageViewToLayout&>(r).ClickButton(kPages, "Edit F2"); }},
        LayoutWay{"AccountsOptionsRow3", "ACCTS", "BS",
                  [](AppRoad& r) {
                    auto& road = static_cast<PageViewToLayout&>(r);
                    road.Press("{F4}");
                    ASSERT_EQ(road.Program().lists.Window(1).Caption, "Accounts Options");
                    road.CursorTo(3);  // "Edit section at the cursor"
                    road.Press("{ENTER}");
                  }},
        // The tag window needs a format that can be tagged: the FRS 102 one.
        LayoutWay{"TagDetailLayout", "FRS102", "FBS",
                  [](AppRoad& r) {
                    auto& road = static_cast<PageViewToLayout&>(r);
                    road.RightClickCursorRow(kPages);
                    tagging::TagLabsForm& tagDetail = road.Program().tagLabsForm;
                    ASSERT_TRUE(tagDetail.isVisible()) << "no Tag detail window";
                    ASSERT_TRUE(tagDetail.m1->isEnabled() && tagDetail.m1->isVisible()) << "no Layout";
                    tagDetail.m1->trigger();
                    road.Settle();
                  }}),
    [](const ::testing::TestParamInfo<LayoutWay>& way) { return std::string(way.param.name); });

// Leaving an edited layout through Accounts > List of Formats: the question offers Yes
// and No, and either answer ends it (Yes writes the layout, No leaves its file as it was).
class LeaveEditedLayout : public AppRoad, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeaveEditedLayout, TheSaveQuestionOffersYesAndNoAndEitherEndsIt) {
  const std::string answer = GetParam();
  StartProgram();
  OpenClient();
  OpenFormat("ACCTS");
  const int entry = FindRow(kContents, 1, "BS(");
  ASSERT_NE(entry, 0);
  CursorTo(entry);
  Press("{F9}");
  ASSERT_TRUE(IsOpen(kEditor));
  const std::string file = install.ClientFolder() + "BS.L";
  const auto before = FolderFiles(install.ClientFolder()).at("BS.L");
  CursorTo(11);
  ASSERT_EQ(core::Trim(LayoutCell(11, 2)), "Stocks");
  Press("{RIGHT}{F2}");
  Press("Stock held{ENTER}");
  ASSERT_NE(core::Trim(LayoutCell(11, 2)), "Stocks") << "the cell was not changed";

  const size_t mark = boxes->seen.size();
  boxes->Answer("Do you want to save the Layout changes?", answer);
  Menu(C::AccountsFormats);
  ASSERT_EQ(boxes->Pending(), 0u) << "no save question";
  const SeenBox& question = boxes->seen.at(mark);
  EXPECT_EQ(question.buttons.size() >= 2 ? std::vector<std::string>(question.buttons.begin(), question.buttons.begin() + 2)
                                         : question.buttons,
            (std::vector<std::string>{"Yes", "No"}))
      << Describe(question);
  EXPECT_EQ(boxes->seen.size(), mark + 1) << "the question came back";
  EXPECT_TRUE(IsOpen(1)) << "the List of Formats is not open";
  const auto after = FolderFiles(install.ClientFolder()).at("BS.L");
  if (answer == "Yes") EXPECT_NE(after, before) << "the layout was not written";
  else EXPECT_EQ(after, before) << "the layout was written";
}

INSTANTIATE_TEST_SUITE_P(Answers, LeaveEditedLayout, ::testing::Values("Yes", "No"),
                         [](const ::testing::TestParamInfo<const char*>& format) { return std::string(format.param); });

}  // namespace apptest

// Tagging from the layout editor's cell to the stored tag, without a display: a right
// press on the list window of slot 12 opens the Tag detail window over a fixture layout,
// its label click opens FrmFRS102 through the program's tree windows, whose control is
// the FRS 102 plug-in over a small taxonomy, each call to it recorded on the way in.

#include <gtest/gtest.h>

#include <filesystem>

#include "DimensionFixture.h"
#include "TagLabsTestSupport.h"
#include "TreeFixture.h"
#include "TreeWindowTestSupport.h"
#include "listwin/ListEvents.h"

namespace tagging {
namespace {

using platform::CallResult;
using platform::Variant;
using testing::kNot;
using testing::Line;
using Call = platform::FakeComponentObject::Call;

// FrmFRS102's ids of the members a user's clicks stand in for.
constexpr std::int32_t kSetTag = 0x6003002D, kSetYear = 0x6003000C, kSetReverse = 0x6003002B, kSetcurrency = 0x6003000D,
                       kSetDimensions = 0x6003002E;

// The plug-in's control with every call recorded (in the fake's record) before it is
// passed on.
class RecordingControl : public platform::FakeComponentObject {
 public:
  explicit RecordingControl(std::unique_ptr<platform::Component> real) : real_(std::move(real)) {}
  CallResult GetProperty(std::int32_t id) noexcept override {
    calls.push_back({Call::Kind::Get, id, {}});
    return real_->Get(id);
  }
  CallResult SetProperty(std::int32_t id, const Variant& value) noexcept override {
    calls.push_back({Call::Kind::Set, id, {value}});
    return real_->Set(id, value);
  }
  CallResult Invoke(std::int32_t id, const std::vector<Variant>& args) noexcept override {
    calls.push_back({Call::Kind::Invoke, id, args});
    return real_->Invoke(id, args);
  }
  void* Widget(void* parent) noexcept override { return real_->Widget(parent); }

 private:
  std::unique_ptr<platform::Component> real_;
};

// Real controls from the plug-in's folder, scripted windows (activated when shown).
class PluginTreeFactory : public TreeWindowFactory {
 public:
  std::unique_ptr<platform::Component> CreateControl(const TreeWindowSpec& spec) override {
    auto recording = std::make_unique<RecordingControl>(
        CreateTreeControl(std::filesystem::path(TAVORA_TREE_PLUGIN).parent_path().string() + "/", spec));
    control = recording.get();
    return std::make_unique<platform::Component>(std::move(recording));
  }
  std::unique_ptr<TreeWindowDisplay> CreateDisplay(TreeWindow& window, std::function<void()>) override {
    auto made = std::make_unique<testing::ScriptedTreeDisplay>(window);
    display = made.get();
    return made;
  }
  bool FileExists(const std::string&) override { return true; }
  RecordingControl* control = nullptr;
  testing::ScriptedTreeDisplay* display = nullptr;
};

// The list window's hooks into the Tag detail window, as the program has them.
class TagWindowHooks : public testing::StandardHooks {
 public:
  void OpenTagPopup(listwin::ListContext&, int row, int col, int x, int y, bool selectFirst) override {
    form->Open(row, col, x, y, selectFirst);
  }
  // The cursor cell's entry line and tag label, then the Tag detail window told.
  void ShowLayoutCell(listwin::ListContext& ctx) override {
    const listwin::SlotTables& t = ctx.Slot(12);
    const std::string cell = links->CellText(12, t.SlotRow, t.SlotScrollCol);
    ShowLayoutCursorCell(*tags, &cell);
    form->CursorMoved();
  }
  TagLabs* form = nullptr;
  testing::LayoutLinks* links = nullptr;
  TagState* tags = nullptr;
};

// The tree windows' way back, set to the Tag detail window once it is made.
struct TagDetailReturn : TagReturn {
  void TagFrmRtn() override { tagDetail->TagFrmRtn(); }
  TagReturn* tagDetail = nullptr;
};

struct RoadRig {
  testsupport::TempFolder data;
  testing::TagFixture base;
  TagWindowHooks hooks;
  // The layout editor's list window: ten rows 270 twips high, six columns, a cell cursor.
  listwin::testing::TestScreen editor{
      .id = 1020, .slot = 12, .columnSpec = ",,1,L,A,10,L,B,30,R,C,10,R,D,10,R,E,10,R,F,10,", .keys = "PHiU42EPEdRDLr"};
  testing::LayoutLinks links;
  platform::FakeActiveWindow active;
  testing::FakeTagDisplay display;
  clientstore::ClientSettings settings;
  TagDetailReturn back;
  PluginTreeFactory factory;
  TreeWindows trees{{base.tags, settings, back, [this] { return form.CellDisplayText(); }}, factory};
  TagLabs form{base.tags, links, trees, active, display};

  RoadRig() {
    treetest::WriteTreeFile(data.Root(), treetest::StandardTreeLines());
    treetest::TaxonomyRows rows(data.Root());
    treetest::WriteStandardTaxonomy(rows);
    list().program.ProgramFolder = data.Root() + "/";
    list().hooks = &hooks;
    hooks.form = &form;
    hooks.links = &links;
    hooks.tags = &base.tags;
    back.tagDetail = &form;
    settings.CurrencyCode = "GBP";
    settings.MinimumTagging = 1;
    base.list.Open(editor);
  }
  ~RoadRig() { trees.UnloadAll(); }

  listwin::ListContext& list() { return base.list.ctx; }
  std::string& Layout(int row) { return links.lines[12][row]; }
  // A right press on the layout editor's grid inside cell (row, col).
  void RightClick(int row, int col) {
    const listwin::SlotTables& t = list().Slot(12);
    listwin::GridMouseDown(list(), 12, 0, listwin::kRightButton, 0, t.Left(col) - t.Left(1) + 20, 270 * (row - 1) + 1);
  }
  TreeWindow& Window() { return *trees.Loaded(TreeWindowKind::Frs102); }
  std::vector<std::string> Calls(size_t from = 0) { return testing::CallTexts(*factory.control, from); }
  void Click(std::int32_t id, std::vector<Variant> args) {
    ASSERT_TRUE(Window().Control().Invoke(id, args).Ok()) << std::hex << id;
  }
  // The user's clicks in the tree: another element, the previous year, the reverse box
  // unticked, the client's currency and one member ticked.
  void ChooseLegalNamePreviousYearDirector1() {
    Click(kSetTag,
          {Variant::FromText("Profit and loss [heading]\\Notes [heading]\\Legal name"), Variant::FromInteger(0)});
    Click(kSetYear, {Variant::FromInteger(0)});
    Click(kSetReverse, {Variant::FromBoolean(false)});
    Click(kSetcurrency, {Variant::FromText("GBP")});
    Click(kSetDimensions, {Variant::FromText("bus_Director1"), Variant::FromInteger(2)});
  }
  void ExpectNoMessages() {
    EXPECT_TRUE(factory.display->messages.empty()) << factory.display->messages[0].prompt;
    EXPECT_TRUE(base.list.dialogs.asked.empty()) << base.list.dialogs.asked[0].prompt;
  }
};

const std::string kChosen =
    "Profit and loss [heading]\\Notes [heading]\\Legal name#uk-bus_EntityCurrentLegalName#Y=PY#D=bus_Director1#F";

TEST(TaggingRoad, AFigureCellsTagIsReplayedIntoTheTreeAndTheUsersChoiceStored) {
  RoadRig rig;
  const std::string stored =
      "Profit and loss [heading]\\Sales in the UK#uk-core_SalesUK#Y=CY#S=-#C=USD#D=core_ClassA1#F";
  rig.Layout(3) = Line({{2, "Sales"}, {4, "1000" + kNot + stored}, {6, "900"}});
  rig.RightClick(3, 4);
  EXPECT_EQ(
      rig.form.Captions(),
      std::vector<std::string>{"\\ Profit and loss [heading]\r\nSales in the UK\r\n   Year=CY\r\n   Reverse sign\r\n"
                               "   USD\r\n   ClassA1\r\n   FRS 102\r\n"});
  EXPECT_EQ(rig.form.TreeKind(), TreeWindowKind::Frs102);

  rig.form.LabelClick(0);
  ASSERT_NE(rig.trees.Loaded(TreeWindowKind::Frs102), nullptr);
  for (TreeWindowKind other : {TreeWindowKind::UkGaap, TreeWindowKind::DetailedPL, TreeWindowKind::Frs102Dpl})
    EXPECT_EQ(rig.trees.Loaded(other), nullptr);
  EXPECT_EQ(rig.factory.display->caption, "Taxonomy tree: uk-frs - FRS 102");
  EXPECT_TRUE(rig.factory.display->saveEnabled);
  // Load starts the control; the replay clears the reverse box whatever element was
  // selected before, and after selecting the path reads it back to see that the tree
  // has it.
  EXPECT_EQ(rig.Calls(), (std::vector<std::string>{
                             "set 40030007(F)",
                             "call 6003000A('" + rig.data.Root() + "/')",
                             "call 60030001('&H0&','&H00808070&')",
                             "call 60030005(1)",
                             "set 40030006('GBP')",
                             "call 6003000D('GBP')",
                             "call 6003002B(F)",
                             "call 6003002D('Profit and loss [heading]\\Sales in the UK',0)",
                             "get 40030001",
                             "call 6003000C(1)",
                             "call 6003002B(T)",
                             "call 6003000D('USD')",
                             "call 6003002E('core_ClassA1',2)",
                         }));
  EXPECT_TRUE(rig.Window().TreeSet);

  rig.ChooseLegalNamePreviousYearDirector1();
  rig.Window().SaveClick();
  EXPECT_EQ(rig.Layout(3), Line({{2, "Sales"}, {4, "1000" + kNot + kChosen}, {6, "900"}}));
  EXPECT_EQ(rig.links.stored, (std::vector<std::array<int, 3>>{{12, 3, 4}}));
  EXPECT_EQ(rig.links.refreshed, (std::vector<std::pair<int, int>>{{12, 3}}));
  rig.ExpectNoMessages();
}

// The layout editor's tag label describes the tag of the cell under the cursor, and
// follows the cursor from row to row.
TEST(TaggingRoad, TheTagLabelFollowsTheCursor) {
  RoadRig rig;
  rig.Layout(3) = Line({{2, "Sales"}, {4, "1000" + kNot + "Profit and loss [heading]\\Name#uk-core_Name#Y=PY#F"}});
  rig.Layout(4) = Line({{2, "Costs"}, {4, "250"}});
  rig.RightClick(3, 4);
  const listwin::ListWindow& window = rig.list().Window(12);
  EXPECT_EQ(window.Panel[4].text, " Name - PY - ");
  EXPECT_EQ(window.Text1.text, "1000");
  rig.base.list.Key(12, 40);
  EXPECT_EQ(window.Panel[4].text, " ");
  EXPECT_EQ(window.Text1.text, "250");
  rig.base.list.Key(12, 38);
  EXPECT_EQ(window.Panel[4].text, " Name - PY - ");
  EXPECT_EQ(window.Text1.text, "1000");
}

TEST(TaggingRoad, StoringTheSecondTagOfAMarkedTextCellLeavesTheOthersInPlace) {
  RoadRig rig;
  const std::string display = "#Net> profit #for the year";
  const std::string first = "Profit and loss [heading]\\Flag#uk-core_Flag#Y=CY#B=T#F";
  const std::string second = "Profit and loss [heading]\\Name#uk-core_Name#Y=CY#F";
  const std::string third = "Profit and loss [heading]\\Dual parents#uk-core_Dual#Y=PY#F";
  rig.Layout(5) = Line({{2, display + kNot + first + kNot + second + kNot + third}, {4, "7"}});
  rig.RightClick(5, 2);
  ASSERT_EQ(rig.form.Captions().size(), 3u);
  EXPECT_EQ(rig.form.Captions()[1], "\\ Profit and loss [heading]\r\nName\r\n   Year=CY\r\n   FRS 102\r\n");

  rig.form.LabelClick(1);
  EXPECT_EQ(rig.Calls(4), (std::vector<std::string>{
                              "set 40030006('GBP')",
                              "call 6003000D('GBP')",
                              "call 6003002B(F)",
                              "call 6003002D('Profit and loss [heading]\\Name',0)",
                              "get 40030001",
                              "call 6003000C(1)",
                          }));
  rig.ChooseLegalNamePreviousYearDirector1();
  rig.Window().SaveClick();
  EXPECT_EQ(rig.Layout(5), Line({{2, display + kNot + first + kNot + kChosen + kNot + third}, {4, "7"}}));
  EXPECT_EQ(rig.links.stored, (std::vector<std::array<int, 3>>{{12, 5, 2}}));
  rig.ExpectNoMessages();
}

TEST(TaggingRoad, PaintingBetweenSelectionAndSaveCannotRedirectTheStoreAndAMovedCursorEndsIt) {
  RoadRig rig;
  const std::string tagged = Line({{4, "1000" + kNot + "Profit and loss [heading]\\Name#uk-core_Name#Y=CY#F"}});
  const std::string other = Line({{2, "#X #Y" + kNot + "x#1#Y=CY" + kNot + "y#2#Y=CY"}, {4, "7" + kNot + "o#3#Y=CY"}});
  rig.Layout(3) = tagged;
  rig.Layout(7) = other;
  rig.RightClick(3, 4);
  rig.form.LabelClick(0);
  // Painting splits row 7's cells into the shared state, before the Save and while it
  // lets events run.
  auto paint = [&rig] {
    PlainText(rig.base.tags, "#X #Y" + kNot + "x#1#Y=CY" + kNot + "y#2#Y=CY");
    rig.base.tags.CurrentTagIndex = 2;
    rig.list().LineCells[4] = "7" + kNot + "o#3#Y=CY";
    rig.list().CurRow = 7;
  };
  paint();
  rig.links.onEvents = paint;
  rig.ChooseLegalNamePreviousYearDirector1();
  rig.Window().SaveClick();
  const std::string stored = Line({{4, "1000" + kNot + kChosen}});
  EXPECT_EQ(rig.Layout(3), stored);
  EXPECT_EQ(rig.Layout(7), other);
  EXPECT_EQ(rig.links.stored, (std::vector<std::array<int, 3>>{{12, 3, 4}}));

  // The cursor moves down a row: the tree window, still open, stores nothing more.
  rig.base.list.Key(12, 40);
  ASSERT_EQ(rig.list().Slot(12).SlotRow, 4);
  rig.Click(kSetTag, {Variant::FromText("Profit and loss [heading]\\Flag"), Variant::FromInteger(0)});
  rig.Window().SaveClick();
  EXPECT_EQ(rig.Layout(3), stored);
  EXPECT_EQ(rig.Layout(7), other);
  EXPECT_EQ(rig.links.stored.size(), 1u);
  rig.ExpectNoMessages();
}

}  // namespace
}  // namespace tagging

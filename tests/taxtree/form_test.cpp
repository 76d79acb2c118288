// The control's window offscreen: children at their places, the tree and hits mirrored,
// and pictures at design size and at 150%.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "TreeFixture.h"
#include "support/QtTestSupport.h"
#include "taxtree/ControlLayout.h"
#include "taxtree/TreeControl.h"
#include "taxtree/forms/TreeControlForm.h"

using namespace taxtree;

namespace {

// The order of the members matters: widgets need the application first, the control takes the
// messages and members, and the form takes the control. Destruction runs the other way, so the
// form goes before the control it shows.
struct FormFixture {
  QApplication& app = testsupport::TestApplication();
  testsupport::TempFolder folder;
  platform::FakeMessageBox messages;
  treetest::ScriptedMembers members;
  TreeControlFRS102 control{messages, members};
  TreeControlForm form{control};

  // The files must be in the folder before the data is initialised, and the form is refreshed only
  // once the control has its tree. Handling the pending events lets the shown window settle before
  // a test measures it.
  FormFixture() {
    treetest::WriteTreeFile(folder.Root(), treetest::SampleTreeLines());
    treetest::WriteTaxonomyDatabase(folder.Root());
    control.UserControl_Initialize();
    control.SetDataPath(folder.Root());
    control.setColour("&H0&", "&H00808070&");
    control.InitialiseData(1);
    form.Refresh();
    form.show();
    QApplication::processEvents();
  }
  QTreeWidget* Tree(const char* name) { return static_cast<QTreeWidget*>(form.Child(name)); }
  // Types and clicks through the widgets, so the form's own connections are tested and not only
  // the control's search. The click is handled before this returns.
  void Search(const char* text) {
    static_cast<QLineEdit*>(form.Child("txtsearch"))->setText(text);
    static_cast<QPushButton*>(form.Child("cmdFind"))->click();
  }
};

}  // namespace

TEST(TreeControlForm, MirrorsTheTreeAndTheHitsAndTakesAHitToItsNode) {
  FormFixture f;
  QTreeWidget* tree = f.Tree("TrAssets");
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  QTreeWidgetItem* sheet = tree->topLevelItem(0);
  EXPECT_EQ(sheet->childCount(), 2);  // the empty grouping was pruned
  EXPECT_EQ(sheet->child(1)->text(0), "Officer details");
  EXPECT_FALSE(sheet->icon(0).isNull());
  ASSERT_EQ(tree->topLevelItem(1)->childCount(), 4);
  EXPECT_EQ(tree->topLevelItem(1)->child(3)->text(0), QString::fromUtf8("Dividend of \u00a3 per share"));

  f.Search("debtors");
  QTreeWidget* hits = f.Tree("lstFind");
  ASSERT_EQ(hits->topLevelItemCount(), 3);
  EXPECT_EQ(hits->topLevelItem(0)->text(1), "core_TradeDebtors");
  EXPECT_EQ(hits->headerItem()->text(2), "Section");

  // Emitting the signal stands in for a real double click; the connected code has run by the next
  // line.
  emit hits->itemDoubleClicked(hits->topLevelItem(2), 0);
  ASSERT_NE(tree->currentItem(), nullptr);
  // The first and third hits belong to the same element, so the node's text, not its tag, shows
  // that the right line was reached.
  EXPECT_EQ(tree->currentItem()->text(0), "Trade debtors due after one year");
  EXPECT_EQ(f.control.State().sSelectedTag, "core_TradeDebtors");
  // One hit chosen must count as one click: making the node current must not click it a second
  // time.
  EXPECT_EQ(f.members.clicked.size(), 1u);

  f.form.grab().save(QString::fromStdString(testsupport::PicturePath("tree-control-design.png")));
}

// A hit chosen is the node clicked: whatever the click puts in the panel and the
// member tree shows, and the hits stay listed.
TEST(TreeControlForm, AChosenHitShowsWhatTheClickOnItsNodeSets) {
  FormFixture f;
  // Stands in for the work of a click by writing straight to the control's state. Nothing here
  // touches the form, so what the labels and the tree show later was carried over by the form
  // itself.
  f.members.onClick = [&](int node) {
    TreeControlState& state = f.control.State();
    state.lblTag = f.control.Nodes().Node(node).text;
    state.lblTaginfo[0] = "Type: monetaryItemType";
    TreeNodes& dims = f.control.DimNodes();
    dims.Clear();
    // The inner Add makes a top-level node, parent -1, and its id becomes the parent of the
    // member, which is then ticked.
    dims.Node(dims.Add(dims.Add(-1, "core_Dimension", "Dimension"), "core_Member", "Member")).checked = true;
  };
  f.Search("debtors");
  QTreeWidget* hits = f.Tree("lstFind");
  ASSERT_EQ(hits->topLevelItemCount(), 3);
  emit hits->itemDoubleClicked(hits->topLevelItem(2), 0);
  ASSERT_EQ(f.members.clicked.size(), 1u);
  EXPECT_EQ(static_cast<QLabel*>(f.form.Child("lblTag"))->text(), "Trade debtors due after one year");
  EXPECT_EQ(static_cast<QLabel*>(f.form.Child("lblTaginfo", 0))->text(), "Type: monetaryItemType");
  QTreeWidget* dims = f.Tree("trDim");
  ASSERT_EQ(dims->topLevelItemCount(), 1);
  ASSERT_EQ(dims->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(dims->topLevelItem(0)->child(0)->text(0), "Member");
  EXPECT_EQ(dims->topLevelItem(0)->child(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(hits->topLevelItemCount(), 3);
}

TEST(TreeControlForm, ScalesItsChildrenWithTheWindow) {
  FormFixture f;
  // At 15 twips a pixel, 12315 / 15 = 821 and 9090 / 15 = 606.
  EXPECT_EQ(f.form.size(), QSize(821, 606));  // 12315 x 9090 twips
  EXPECT_EQ(f.form.Child("TrAssets")->geometry(), QRect(3, 18, 445, 467));
  f.Search("debtors");

  // About one and a half times the design size: 606 * 1.5 = 909, and the tree's width goes from
  // 445 to 668.
  f.form.resize(1232, 909);
  QApplication::processEvents();
  EXPECT_EQ(f.form.Child("TrAssets")->geometry(), QRect(5, 27, 668, 701));
  // Drop-down lists keep their height.
  EXPECT_EQ(f.form.Child("Cbocurrency")->height(), 21);
  // The hit list still ends inside the window: top 11430 and height 2115 twips.
  EXPECT_EQ(f.form.Child("lstFind")->geometry(), QRect(2, 762, 1211, 141));
  f.form.grab().save(QString::fromStdString(testsupport::PicturePath("tree-control-150.png")));

  // Back at the design size the place must match exactly. Scaling from the last rounded pixels
  // instead of the design could drift with each resize.
  f.form.resize(821, 606);
  QApplication::processEvents();
  EXPECT_EQ(f.form.Child("TrAssets")->geometry(), QRect(3, 18, 445, 467));
}

// The captions are placed for a narrower font than this desktop's: each shows whole, at
// design size and at 150%, and the value beside it starts clear of it.
TEST(TreeControlForm, CaptionsShowWholeAndClearOfTheirValues) {
  FormFixture f;
  // Pairs each caption with the value beside it; index -1 is for a value that is a single control,
  // the others pick one out of lblTaginfo.
  const struct {
    const char* caption;
    const char* value;
    int index;
  } rows[] = {{"Label1", "lblTag", -1},
              {"Label2", "lblTaginfo", 0},
              {"Label4", "lblTaginfo", 1},
              {"Label5", "lblTaginfo", 2}};
  for (const QSize size : {QSize(821, 606), QSize(1232, 909)}) {
    f.form.resize(size);
    QApplication::processEvents();
    for (const auto& row : rows) {
      auto* caption = static_cast<QLabel*>(f.form.Child(row.caption));
      const QWidget* value = f.form.Child(row.value, row.index);
      // Ends the test on a name the form doesn't know, before the pointers are used.
      ASSERT_TRUE(caption && value) << row.caption;
      EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width())
          << caption->text().toStdString() << " is cut at " << size.width();
      // QRect's right() is the last pixel inside, so a value may start on the very next one: a
      // caption at 10 with width 50 ends at 59, and 60 passes.
      EXPECT_GT(value->x(), caption->geometry().right()) << row.caption << " runs into its value";
    }
    const QWidget* current = f.form.Child("OptYear", 1);
    const QWidget* previous = f.form.Child("OptYear", 0);
    // The size hint covers the button's round mark as well as its text, so measuring the text
    // alone would allow too narrow a width.
    EXPECT_GE(current->width(), current->sizeHint().width()) << "\"Current Year\" is cut";
    EXPECT_FALSE(current->geometry().intersects(previous->geometry())) << "the years' choices overlap";
  }
}

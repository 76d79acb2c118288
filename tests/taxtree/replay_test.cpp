// A stored tag replayed into the built plug-in in the host's order and read back as
// Save reads it; and pictures of the panel and the dimension tree.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "DimensionFixture.h"
#include "TreeFixture.h"
#include "platform/Component.h"
#include "platform/qt/QtComponent.h"
#include "support/QtTestSupport.h"
#include "taxtree/forms/TreeControlForm.h"

using platform::Component;
using platform::ComponentError;
using platform::Variant;
namespace dispid = taxtree::dispid;

// Builds a data folder, loads the plug-in from it and stores one tag through dispatch ids alone.
// The order matters: the data path comes first, then the load, then the tag, and only then the
// year, sign, currency and dimensions that belong to it. The second half reads the same values
// back.
TEST(TagReplay, ThroughThePluginInTheHostsOrder) {
  testsupport::TestApplication();
  testsupport::TempFolder folder;
  treetest::WriteTreeFile(folder.Root(), treetest::StandardTreeLines());
  {
    // The braces end the life of rows before the control is created, so the writer is gone by the
    // time the plug-in loads the folder.
    treetest::TaxonomyRows rows(folder.Root());
    treetest::WriteStandardTaxonomy(rows);
  }
  ComponentError error;
  auto control = Component::Create(TAVORA_TREE_PLUGIN, taxtree::kTreeControlProgId, &error);
  // An ASSERT, because each call below goes through this pointer.
  ASSERT_NE(control, nullptr) << error.text;
  // Unwraps a call's value and records a failure with its error text. It uses EXPECT since a gtest
  // ASSERT can't stand in a lambda that returns a value, so the test runs on after a failed call.
  auto ok = [](const platform::CallResult& r) {
    EXPECT_TRUE(r.Ok()) << r.error.text;
    return r.value;
  };
  ok(control->Invoke(dispid::SetDataPath, {Variant::FromText(folder.Root())}));
  ok(control->Invoke(dispid::InitialiseData, {Variant::FromInteger(1)}));

  // The escaped pair is one backslash in the string, parting the heading from the label below it.
  // The control has to resolve this path to core_SalesUK.
  const std::string path = "Profit and loss [heading]\\Sales in the UK";
  ok(control->Invoke(dispid::SetTag, {Variant::FromText(path), Variant::FromInteger(0)}));
  ok(control->Invoke(dispid::SetYear, {Variant::FromInteger(0)}));
  ok(control->Invoke(dispid::SetReverse, {Variant::FromBoolean(true)}));
  EXPECT_EQ(ok(control->Invoke(dispid::Setcurrency, {Variant::FromText("USD")})), Variant::FromBoolean(true));
  ok(control->Invoke(dispid::SetDimensions,
                     {Variant::FromText("core_ClassA1|bus_Director2"), Variant::FromInteger(2)}));

  EXPECT_EQ(ok(control->Invoke(dispid::GetDimensions)), Variant::FromText("core_ClassA1|bus_Director2"));
  EXPECT_EQ(ok(control->Get(dispid::sFullpath)), Variant::FromText(path));
  EXPECT_EQ(ok(control->Get(dispid::sSelectedTag)), Variant::FromText("core_SalesUK"));
  EXPECT_EQ(ok(control->Get(dispid::sType)), Variant::FromText("monetary"));
  EXPECT_EQ(ok(control->Get(dispid::iSelectedYear)), Variant::FromInteger(0));
  EXPECT_EQ(ok(control->Invoke(dispid::getReverse)), Variant::FromBoolean(true));
  EXPECT_EQ(ok(control->Invoke(dispid::Getcurrency)), Variant::FromText("USD"));
  EXPECT_EQ(ok(control->Get(dispid::bTuple)), Variant::FromBoolean(false));
  // The element asked about is not the selected one, which is still core_SalesUK. The two bars in
  // a row enclose an empty middle field.
  EXPECT_EQ(ok(control->Invoke(dispid::GetTagInfo, {Variant::FromText("bus_NameOfficer")})),
            Variant::FromText("xbrli:stringItemType||duration"));
  // This call is expected to fail, so it bypasses ok, which would report the error as a test
  // failure.
  EXPECT_EQ(control->Invoke(dispid::GetTuplegroup).error.number, 380);
  EXPECT_EQ(ok(control->Invoke(dispid::GetTRUEReferenceInfo, {Variant::FromText("bus_NameEntityAccountants")})),
            Variant::FromTextArray({"Type|Companies Act legislation", "Name|Companies Act", "Paragraph|s 475", ""}));
  ok(control->Invoke(dispid::CloseTree));
}

namespace {

struct PanelPicture {
  // Members are built in this order: the application must exist before any widget, and the rig
  // before the form that takes its control. Destruction runs in reverse, so the form goes before
  // the control.
  QApplication& app = testsupport::TestApplication();
  treetest::ControlRig rig;
  taxtree::TreeControlForm form{rig.control};
  PanelPicture() {
    rig.control.UserControl_Initialize();
    form.Refresh();
    form.show();
  }
  // Sends the click straight to the members, then refreshes the form from the new state. Pending
  // events run before the grab so that the picture shows the finished layout.
  void Click(const std::string& key, const char* picture) {
    rig.members.NodeClick(rig.Node(key));
    form.Refresh();
    QApplication::processEvents();
    form.grab().save(QString::fromStdString(testsupport::PicturePath(picture)));
  }
  // Qt reports a widget as visible only when its parents are shown too, so this relies on the
  // constructor's show().
  bool Shown(const char* name) { return form.Child(name)->isVisible(); }
};

}  // namespace

TEST(PanelPictures, MonetaryBooleanAndTheDimensionTree) {
  PanelPicture p;
  p.rig.control.Panel().Setcurrency("EUR");
  p.Click("core_SalesUK", "tree-panel-monetary.png");
  EXPECT_TRUE(p.Shown("Cbocurrency") && p.Shown("lblcurrrency") && p.Shown("ChkReverse"));
  EXPECT_FALSE(p.Shown("cboBoolean"));
  EXPECT_EQ(static_cast<QComboBox*>(p.form.Child("Cbocurrency"))->currentText(), "EUR");
  EXPECT_EQ(static_cast<QLabel*>(p.form.Child("lblTaginfo", 0))->text(), "monetary");
  // Two dimensions, their defaults ticked.
  auto* dims = static_cast<QTreeWidget*>(p.form.Child("trDim"));
  // Stops here on a wrong count, since topLevelItem returns null for an index out of range.
  ASSERT_EQ(dims->topLevelItemCount(), 2);
  EXPECT_EQ(dims->topLevelItem(0)->text(0), "All classes [default]");
  EXPECT_EQ(dims->topLevelItem(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(dims->topLevelItem(1)->checkState(0), Qt::Checked);
  // The user's tick goes through the one-member rule.
  QTreeWidgetItem* classB = dims->topLevelItem(0)->child(1);
  // Setting the state in code emits the same itemChanged signal as a mouse tick, so the form's
  // handling runs.
  classB->setCheckState(0, Qt::Checked);
  // Only ClassB is returned: the second dimension still has its default ticked, and that default
  // is not listed.
  EXPECT_EQ(p.rig.members.GetDimensions(), "core_ClassB");
  EXPECT_EQ(dims->topLevelItem(0)->checkState(0), Qt::Unchecked);

  p.Click("core_Flag", "tree-panel-boolean.png");
  EXPECT_TRUE(p.Shown("cboBoolean") && p.Shown("lblBoolean"));
  EXPECT_FALSE(p.Shown("Cbocurrency") || p.Shown("ChkReverse"));
  EXPECT_EQ(static_cast<QLabel*>(p.form.Child("lblTaginfo", 1))->text(), "Instant");
  // On a narrow window the list still has room for its longest choice.
  auto* value = static_cast<QComboBox*>(p.form.Child("cboBoolean"));
  value->setCurrentText("False");
  p.form.resize(p.form.width() / 2, p.form.height());
  QApplication::processEvents();
  EXPECT_GE(value->width(), value->sizeHint().width());
}

TEST(PanelPictures, TwoReferencePairsAndALongOneScrollsAsOne) {
  PanelPicture p;
  p.Click("core_Turnover", "tree-panel-references.png");
  auto label = [&](const char* name) { return static_cast<QLabel*>(p.form.Child(name)); };
  for (const char* name : {"lblReference", "lblReferenceValue", "lblReference2", "lblReferenceValue2"})
    EXPECT_TRUE(p.Shown(name)) << name;
  EXPECT_EQ(label("lblReference")->text(), "Type\nName\nSection\nYear");
  EXPECT_EQ(label("lblReferenceValue")->text(), "Companies Act\nCA\ns 396\n2006");

  // Seven lines where fewer fit: one bar moves names and values together.
  auto* bar = label("lblReferenceValue2")->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_FALSE(label("lblReferenceValue")->findChild<QScrollBar*>()->isVisible());
  // The bar's maximum is the number of lines out of view. If it were 2, then 7 - 2 = 5 lines fit
  // and the label's text would hold 4 line breaks.
  const int fit = 7 - bar->maximum();
  // The check for "Type\nName" below needs at least two lines in view.
  ASSERT_GT(fit, 1);
  EXPECT_EQ(label("lblReference2")->text().count('\n'), fit - 1);
  EXPECT_TRUE(label("lblReference2")->text().startsWith("Type\nName"));
  bar->setValue(bar->maximum());
  EXPECT_TRUE(label("lblReference2")->text().endsWith("Schedule\nYear"));
  EXPECT_TRUE(label("lblReferenceValue2")->text().endsWith("Sch 1\n2008"));
  // Equal line counts keep each name beside its value after scrolling.
  EXPECT_EQ(label("lblReference2")->text().count('\n'), label("lblReferenceValue2")->text().count('\n'));
  p.form.grab().save(QString::fromStdString(testsupport::PicturePath("tree-panel-references-scrolled.png")));
  // The labels grow with the window until every line fits.
  p.form.resize(p.form.size() * 2);
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
  // Six breaks make seven lines, the whole reference.
  EXPECT_EQ(label("lblReference2")->text().count('\n'), 6);
  p.form.resize(p.form.size() / 2);
  QApplication::processEvents();
  EXPECT_TRUE(bar->isVisible());

  // Another element starts hidden; coming back starts at the first line.
  p.Click("core_Flag", "tree-panel-no-references.png");
  EXPECT_FALSE(p.Shown("lblReference") || p.Shown("lblReferenceValue2"));
  p.Click("core_Turnover", "tree-panel-references.png");
  // The pointer found before the first scroll is still used here, so the panel must keep the same
  // bar from one click to the next.
  EXPECT_EQ(bar->value(), 0);
}

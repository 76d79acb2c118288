// The detailed profit-and-loss plug-in loaded through the component layer and driven
// by the member ids its host window uses.

#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

#include "DplFixture.h"
#include "platform/Component.h"
#include "platform/qt/QtComponent.h"
#include "support/QtTestSupport.h"
#include "taxtree/TreeControl.h"
#include "taxtree/TreeVariant.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtPlatform.h"
#include "taxtree/forms/TreeControlForm.h"

using platform::CallResult;
using platform::Component;
using platform::ComponentError;
using platform::Variant;

namespace {

// Hosts the plug-in in a plain widget, with its data files already written. The order of the
// fields matters: Qt needs the application object before any widget exists, so app comes first.
// The host is declared after control and is therefore destroyed before it, taking its child
// widgets along. The constructor does not start the control; SetDataPath and InitialiseData are
// left to the test.
struct HostedDpl {
  QApplication& app = testsupport::TestApplication();
  testsupport::TempFolder folder;
  std::unique_ptr<Component> control;
  QWidget host;
  QWidget* widget = nullptr;

  HostedDpl() {
    treetest::WriteDplTreeFiles(folder.Root());
    // This writer lives only as long as the constructor, so it is gone before a test's
    // InitialiseData opens the database.
    treetest::TaxonomyRows rows(folder.Root());
    treetest::WriteStandardTaxonomy(rows);
    treetest::WriteDplTaxonomy(rows);
    ComponentError error;
    control = Component::Create(TAVORA_DPL_TREE_PLUGIN, taxtree::kDplTreeControlProgId, &error);
    // Fatal GoogleTest assertions cannot be used in a constructor. Throwing ends the test and
    // shows the component's own error text.
    if (!control) throw std::runtime_error(error.text);
    widget = static_cast<QWidget*>(platform::ComponentWidget(*control, &host));
  }
};

}  // namespace

// The ids are written as numbers, so a changed constant in the control cannot change the test with
// it. Later methods sit two above their FRS 102 ids: CloseTree is 0x60030029 here and 0x60030027
// there. Earlier ones such as GetTagInfo are not shifted.
TEST(DplPlugin, EveryMemberIdOfTheHostWindowReachesItsMember) {
  HostedDpl h;
  Component& c = *h.control;
  const std::string path = "Detailed profit and loss [heading]\\Sales";
  auto text = [](const char* s) { return Variant::FromText(s); };
  // In the order the host window calls them: Load, Activate, Save, QueryUnload.
  struct Call {
    const char* member;
    std::function<CallResult()> call;
    Variant expected;  // Empty: any value
  } calls[] = {
      {"bminSet", [&] { return c.Set(0x40030007, Variant::FromBoolean(false)); }, {}},
      {"setColour", [&] { return c.Invoke(0x60030001, {text("&H0&"), text("&H00808070&")}); }, {}},
      {"SetDataPath", [&] { return c.Invoke(0x6003000A, {Variant::FromText(h.folder.Root())}); }, {}},
      {"InitialiseData", [&] { return c.Invoke(0x60030005, {Variant::FromInteger(1)}); }, {}},
      {"SetTag", [&] { return c.Invoke(0x6003002F, {Variant::FromText(path), Variant::FromInteger(0)}); }, {}},
      {"SetDimensions",
       [&] { return c.Invoke(0x60030030, {text("dpl_A|uk-countries_Wales"), Variant::FromInteger(2)}); }, {}},
      {"SetYear", [&] { return c.Invoke(0x6003000C, {Variant::FromInteger(0)}); }, {}},
      {"Setcurrency", [&] { return c.Invoke(0x6003000D, {text("EUR")}); }, Variant::FromBoolean(true)},
      {"SetBoolean", [&] { return c.Invoke(0x60030010, {text("f")}); }, Variant::FromBoolean(true)},
      {"SetTuplegroup", [&] { return c.Invoke(0x60030018, {Variant::FromInteger(3)}); }, {}},
      {"SetReverse", [&] { return c.Invoke(0x6003002D, {Variant::FromBoolean(true)}); }, {}},
      {"sSelectedTag", [&] { return c.Get(0x40030000); }, text("dpl_Sales")},
      {"sFullpath", [&] { return c.Get(0x40030001); }, Variant::FromText(path)},
      {"sType", [&] { return c.Get(0x40030002); }, text("monetary")},
      {"iSelectedYear", [&] { return c.Get(0x40030004); }, Variant::FromInteger(0)},
      {"bTuple", [&] { return c.Get(0x40030008); }, Variant::FromBoolean(false)},
      {"Getcurrency", [&] { return c.Invoke(0x6003000E); }, text("EUR")},
      {"GetBoolean", [&] { return c.Invoke(0x6003000F); }, text("False")},
      {"GetTuplegroup", [&] { return c.Invoke(0x60030019); }, Variant::FromInteger(3)},
      {"getReverse", [&] { return c.Invoke(0x6003002C); }, Variant::FromBoolean(true)},
      {"GetDimensions", [&] { return c.Invoke(0x6003002E); }, text("dpl_A|uk-countries_Wales")},
      {"CloseTree", [&] { return c.Invoke(0x60030029); }, {}},
  };
  // One control serves all the rows, so their order matters: the getters read what earlier rows
  // set. SetBoolean("f") is read back as "False", and SetYear(0) replaces the year chosen at the
  // start. CloseTree has to stay last.
  for (const Call& call : calls) {
    const CallResult result = call.call();
    EXPECT_TRUE(result.Ok()) << call.member << ": " << result.error.text;
    // Empty means that no value was asked for. A Boolean false is not Empty, so the bTuple row is
    // still compared.
    if (call.expected.kind != Variant::Kind::Empty) {
      EXPECT_EQ(result.value, call.expected) << call.member;
    }
  }
  // After CloseTree the database readers fail as errors.
  EXPECT_EQ(c.Invoke(taxtree::dispid::GetTagInfo, {text("dpl_Sales")}).error.number, 3704);

  // Ids this control does not answer: the FRS 102 CloseTree and the one between it
  // and the shifted ids, and the two members the detailed control lacks.
  for (std::int32_t id : {0x60030027, 0x60030028, taxtree::dispid::ClearInfo + 2,
                          taxtree::dispid::GetTRUEReferenceInfo + 2})
    EXPECT_EQ(c.Invoke(id).error.number, platform::kErrMemberNotFound) << std::hex << id;
  // Its GetReferenceInfo answers with the reference lines.
  EXPECT_EQ(c.Invoke(taxtree::dispid::GetReferenceInfo + 2, {text("xyz")}).value.kind, Variant::Kind::TextArray);
}

TEST(DplWindow, ShowsTheOnePairAndTheDimensions) {
  testsupport::TestApplication();
  treetest::DplRig rig;
  // Replaces the reference lookup before the click that leads to it. The lines cover the cases the
  // window must tell apart: a name with a value, a name with a blank value, and an empty line.
  rig.members.referenceLines = [](taxtree::TaxonomyData&, const std::string&) -> std::vector<std::string> {
    return {"Type|Standard", "Name|FRS 102", "Section|1A", "Paragraph| ", ""};
  };
  rig.control.UserControl_Initialize();
  taxtree::TreeControlForm form(rig.control);
  // The design size is in twips and Qt wants pixels, so each side is divided by the twips per
  // pixel of its own direction.
  form.resize(taxtree::kDesignWidth / platform::ScreenTwipsPerPixelX(),
              taxtree::kDesignHeight / platform::ScreenTwipsPerPixelY());
  rig.Click("dpl_Sales#1");
  // The click changes the control, and Refresh carries that state into the form. The form must
  // then be shown and its events processed before visibility and geometry can be checked.
  form.Refresh();
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.Child("lblReference2"), nullptr);
  auto* names = static_cast<QLabel*>(form.Child("lblReference"));
  auto* values = static_cast<QLabel*>(form.Child("lblReferenceValue"));
  EXPECT_TRUE(names->isVisible());
  // Each line is split at "|" into the two labels: "Section|1A" gives "Section" on the left and
  // "1A" on the right. "Paragraph| " has a blank value and is dropped from both, as is the empty
  // line, so the labels stay level row by row.
  EXPECT_EQ(names->text(), "Type\nName\nSection\n");
  EXPECT_EQ(values->text(), "Standard\nFRS 102\n1A\n");
  // At 15 twips to the pixel this is x 581, y 182, width 218 and height 78.
  EXPECT_EQ(values->geometry(), QRect(8715 / 15, 2730 / 15, 3270 / 15, 1170 / 15));
  auto* dims = static_cast<QTreeWidget*>(form.Child("trDim"));
  // Fatal, because the next check reads the first item.
  ASSERT_EQ(dims->topLevelItemCount(), 2);
  EXPECT_EQ(dims->topLevelItem(0)->text(0), "Analysis [default]");
  // Both trees are opened out only for the saved picture; no check follows.
  dims->expandAll();
  static_cast<QTreeWidget*>(form.Child("TrAssets"))->expandAll();
  form.grab().save(QString::fromStdString(testsupport::PicturePath("tree-control-dpl.png")));
}

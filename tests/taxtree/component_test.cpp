// The built plug-in loaded through the component layer and driven by dispatch id, as the
// tagging window drives it.

#include <QTreeWidget>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string_view>

#include "TreeFixture.h"
#include "platform/Component.h"
#include "platform/Database.h"
#include "platform/qt/QtComponent.h"
#include "support/QtTestSupport.h"
#include "taxtree/TreeControl.h"

using platform::Component;
using platform::ComponentError;
using platform::Variant;
namespace dispid = taxtree::dispid;

// Each plug-in carries its own copy of the database file layer. Loaded into a host that
// has one in place, it registers none of its own beside it and leaves the host's `open`
// of SQLite in place: every connection in the process is judged by one layer.
TEST(TreePlugin, ThePluginsUseTheHostsDatabaseFileLayer) {
  ASSERT_NE(platform::FileLayerName(/*readOnly=*/true), nullptr);
  sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
  ASSERT_NE(system, nullptr);
  const sqlite3_syscall_ptr open = system->xGetSystemCall(system, "open");
  const auto layers = [] {
    int count = 0;
    for (sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr); vfs; vfs = vfs->pNext)
      count += std::string_view(vfs->zName).starts_with("tavora-");
    return count;
  };
  EXPECT_EQ(layers(), 2);  // one for reading, one for writing
  for (const char* plugin : {TAVORA_TREE_PLUGIN, TAVORA_DPL_TREE_PLUGIN}) {
    SCOPED_TRACE(plugin);
    ASSERT_NE(::dlopen(plugin, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE), nullptr) << ::dlerror();
    EXPECT_EQ(layers(), 2);
    EXPECT_EQ(system->xGetSystemCall(system, "open"), open);
    EXPECT_STREQ(platform::FileLayerName(true), "tavora-reading");
  }
}

TEST(TreePlugin, CreationFailuresAreErrorValues) {
  ComponentError error;
  EXPECT_EQ(Component::Create("/nonexistent/ArbolexFRS102.so", taxtree::kTreeControlProgId, &error), nullptr);
  EXPECT_EQ(error.number, platform::kErrCannotCreate);
  EXPECT_EQ(Component::Create(TAVORA_TREE_PLUGIN, "ArbolexFRS102.NoSuchControl", &error), nullptr);
  EXPECT_NE(error.text.find("NoSuchControl"), std::string::npos);
}

TEST(TreePlugin, HostStartsAndClosesTheControlByIdAndSurvivesFailures) {
  testsupport::TestApplication();
  testsupport::TempFolder folder;
  treetest::WriteTreeFile(folder.Root(), treetest::SampleTreeLines());
  treetest::WriteTaxonomyDatabase(folder.Root());

  ComponentError error;
  auto control = Component::Create(TAVORA_TREE_PLUGIN, taxtree::kTreeControlProgId, &error);
  ASSERT_NE(control, nullptr) << error.text;
  QWidget host;
  auto* widget = platform::ComponentWidget(*control, &host);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->parent(), &host);

  // Errors come back as values, and the host goes on with the next call.
  auto unknown = control->Invoke(0x60031234);
  EXPECT_EQ(unknown.error.number, platform::kErrMemberNotFound);
  auto wrongKind = control->Invoke(dispid::InitialiseData, {Variant::FromText("1")});
  EXPECT_EQ(wrongKind.error.number, platform::kErrTypeMismatchArg);
  EXPECT_TRUE(control->Set(dispid::sDefaultcurr, Variant::FromText("XYZ")).Ok());
  auto failing = control->Invoke(dispid::InitialiseData, {Variant::FromInteger(1)});
  EXPECT_EQ(failing.error.number, 380);
  EXPECT_NE(failing.error.text.find("XYZ"), std::string::npos);
  // Before the database is open its readers fail as errors, not crashes.
  EXPECT_EQ(control->Invoke(dispid::GetTagInfo, {Variant::FromText("core_X")}).error.number, 3704);
  EXPECT_TRUE(control->Set(dispid::sDefaultcurr, Variant::FromText("")).Ok());

  // Step 1: after creating the window.
  EXPECT_TRUE(control->Set(dispid::bminSet, Variant::FromBoolean(true)).Ok());
  EXPECT_TRUE(control->Invoke(dispid::SetDataPath, {Variant::FromText(folder.Root())}).Ok());
  EXPECT_TRUE(control->Invoke(dispid::setColour, {Variant::FromText("&H0&"), Variant::FromText("&H00808070&")}).Ok());
  auto started = control->Invoke(dispid::InitialiseData, {Variant::FromInteger(1)});
  EXPECT_TRUE(started.Ok()) << started.error.text;
  EXPECT_EQ(control->Get(dispid::iSelectedYear).value, Variant::FromInteger(1));

  // The window mirrors the minimum-set tree: the two roots, with only marked lines.
  auto* tree = widget->findChildren<QTreeWidget*>().value(0);
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Balance sheet [heading]");
  EXPECT_EQ(tree->topLevelItem(1)->childCount(), 2);  // Turnover and Profit for the year

  // Step 4: when the window unloads; a second close does nothing.
  EXPECT_TRUE(control->Invoke(dispid::CloseTree).Ok());
  EXPECT_TRUE(control->Invoke(dispid::CloseTree).Ok());
  EXPECT_TRUE(control->Invoke(dispid::InitialiseData, {Variant::FromInteger(0)}).Ok());
  control.reset();  // the control's window goes with it
  EXPECT_TRUE(host.findChildren<QTreeWidget*>().isEmpty());
}

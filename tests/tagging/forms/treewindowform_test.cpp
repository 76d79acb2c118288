// FrmFRS102 on the desktop (offscreen) with the FRS 102 tree control's plug-in over a
// small taxonomy: the stored tag replayed into the control and read back by Save, a new
// choice saved, the window's picture, and its closing.

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <filesystem>

#include <gtest/gtest.h>

#include "DimensionFixture.h"
#include "TreeFixture.h"
#include "TreeWindowTestSupport.h"
#include "support/QtTestSupport.h"
#include "platform/qt/QtMessageText.h"
#include "tagging/forms/TreeWindowForm.h"

namespace tagging {
namespace {

using platform::Variant;

// FrmFRS102's ids of the members a user's clicks stand in for here.
constexpr std::int32_t kSetTag = 0x6003002D, kSetYear = 0x6003000C, kSetBoolean = 0x60030010,
                       kSetReverse = 0x6003002B, kSetcurrency = 0x6003000D;

struct DesktopRig {
  QApplication& app = testsupport::TestApplication();
  testsupport::TempFolder data;
  testing::TagFixture f;
  clientstore::ClientSettings settings;
  testing::RecordingTagReturn back{f.tags};
  QtTreeWindowFactory factory{std::filesystem::path(TAVORA_TREE_PLUGIN).parent_path().string() + "/", f.list.screen};
  TreeWindows windows{{f.tags, settings, back, {}}, factory};

  DesktopRig() {
    std::vector<std::string> lines = treetest::StandardTreeLines();
    lines.push_back("15|1|0|Number of shares|core_Shares|Profit and loss||");
    treetest::WriteTreeFile(data.Root(), lines);
    treetest::TaxonomyRows rows(data.Root());
    treetest::WriteStandardTaxonomy(rows);
    rows.Element("frc-core", "core_Shares", {{18, "xbrli:sharesItemType"}, {21, "instant"}});
    f.list.program.ProgramFolder = data.Root() + "/";
    settings.CurrencyCode = "GBP";
  }
  ~DesktopRig() { windows.UnloadAll(); }

  platform::Component& Control() { return windows.Loaded(TreeWindowKind::Frs102)->Control(); }
  void Call(std::int32_t id, std::vector<Variant> args) {
    auto result = Control().Invoke(id, args);
    ASSERT_TRUE(result.Ok()) << result.error.text;
  }
};

// The window of the real control, found by its name as the Tag detail window finds it.
QWidget* NamedWindow(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name && w->isVisible()) return w;
  return nullptr;
}

TEST(TreeWindowForm, ReplaysTheStoredTagAndSavesTheUsersChoice) {
  DesktopRig rig;
  const std::string tag =
      "Profit and loss [heading]\\Sales in the UK#uk-core_SalesUK#Y=PY#S=-#C=USD#D=core_ClassA1#D=bus_Director2#F";
  rig.f.tags.CurrentTag = tag;
  rig.f.tags.TagEditAllowed = true;
  rig.f.tags.LastKey = 27;
  rig.windows.Show(TreeWindowKind::Frs102);
  QApplication::processEvents();

  auto* form = static_cast<TreeWindowForm*>(NamedWindow("FrmFRS102"));
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->TreeControl1, nullptr);
  EXPECT_EQ(form->windowTitle(), "Taxonomy tree: uk-frs - FRS 102");
  if (!rig.windows.Loaded(TreeWindowKind::Frs102)->TreeSet) {
    // Where the desktop gives no activation, it is given here.
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
  }
  ASSERT_TRUE(rig.windows.Loaded(TreeWindowKind::Frs102)->TreeSet);
  EXPECT_TRUE(form->CmmSave->Enabled());

  // Unchanged, the tag comes back as it was stored.
  form->CmmSave->Click();
  ASSERT_EQ(rig.back.stored, std::vector<std::string>{tag});

  // Another element, the current year and its value: the user's clicks on the control
  // (the reverse box unticked and the currency set back, which a node click leaves).
  rig.Call(kSetTag, {Variant::FromText("Profit and loss [heading]\\Flag"), Variant::FromInteger(0)});
  rig.Call(kSetYear, {Variant::FromInteger(1)});
  rig.Call(kSetReverse, {Variant::FromBoolean(false)});
  rig.Call(kSetcurrency, {Variant::FromText("GBP")});
  rig.Call(kSetBoolean, {Variant::FromText("False")});
  QApplication::processEvents();
  form->grab().save("/tmp/FrmFRS102.png");
  form->grab().save(QString::fromStdString(testsupport::PicturePath("FrmFRS102.png")));
  form->CmmSave->Click();
  ASSERT_EQ(rig.back.stored.size(), 2u);
  EXPECT_EQ(rig.back.stored[1], "Profit and loss [heading]\\Flag#uk-core_Flag#Y=CY#B=F#F");

  // The buttons stand at their places near the right edge. The control fills a window of
  // its design width and lies over by the buttons; on a narrower window (this screen is
  // narrower than the design) it ends left of them, so that they cover none of its
  // controls.
  if (form->width() * 15 >= 12945)
    EXPECT_EQ(form->TreeControl1->geometry(), form->rect());
  else
    EXPECT_EQ(form->TreeControl1->geometry(), QRect(0, 0, form->width() - 120 - 6, form->height()));
  EXPECT_EQ(form->CmmSave->geometry(), QRect(form->width() - 120, 40, 89, 25));
  EXPECT_EQ(form->CmmCancel->geometry().topLeft(), QPoint(form->width() - 120, 40 + 46));
}

// A window the user may have left behind: Save and Close as the user clicks them.
TEST(TreeWindowForm, AReverseTickAndACurrencyStayWithTheirElementAndCloseCloses) {
  DesktopRig rig;
  rig.f.tags.CurrentTag = "Profit and loss [heading]\\Sales in the UK#uk-core_SalesUK#Y=CY#F";
  rig.f.tags.TagEditAllowed = true;
  rig.f.tags.LastKey = 27;
  rig.windows.Show(TreeWindowKind::Frs102);
  QApplication::processEvents();
  auto* form = static_cast<TreeWindowForm*>(NamedWindow("FrmFRS102"));
  ASSERT_NE(form, nullptr);
  if (!rig.windows.Loaded(TreeWindowKind::Frs102)->TreeSet) rig.windows.Loaded(TreeWindowKind::Frs102)->Activate();

  // A monetary element with Reverse ticked and euros: both are stored.
  rig.Call(kSetReverse, {Variant::FromBoolean(true)});
  rig.Call(kSetcurrency, {Variant::FromText("EUR")});
  form->CmmSave->Click();
  ASSERT_EQ(rig.back.stored.size(), 1u);
  EXPECT_NE(rig.back.stored[0].find("#Y=CY#S=-#C=EUR"), std::string::npos) << rig.back.stored[0];

  // Then a shares element in the same opening: neither goes with it.
  rig.Call(kSetTag, {Variant::FromText("Profit and loss [heading]\\Number of shares"), Variant::FromInteger(0)});
  form->CmmSave->Click();
  ASSERT_EQ(rig.back.stored.size(), 2u);
  EXPECT_EQ(rig.back.stored[1], "Profit and loss [heading]\\Number of shares#uk-core_Shares#Y=CY#F");

  // Back to a monetary element: the earlier choice has been cleared.
  rig.Call(kSetTag, {Variant::FromText("Profit and loss [heading]\\Sales in the UK"), Variant::FromInteger(0)});
  form->CmmSave->Click();
  ASSERT_EQ(rig.back.stored.size(), 3u);
  EXPECT_EQ(rig.back.stored[2].find("S=-"), std::string::npos) << rig.back.stored[2];
  EXPECT_EQ(rig.back.stored[2].find("C="), std::string::npos) << rig.back.stored[2];

  // Close hands back and closes the window; the next opening loads it anew.
  const int handedBack = rig.back.calls;
  form->CmmCancel->Click();
  QApplication::processEvents();
  EXPECT_EQ(rig.back.calls, handedBack + 1);
  EXPECT_EQ(rig.windows.Loaded(TreeWindowKind::Frs102), nullptr);
  EXPECT_EQ(NamedWindow("FrmFRS102"), nullptr);
}

// Closes each message box as it comes up and keeps its text.
struct BoxCloser {
  QStringList texts;
  QTimer timer;
  BoxCloser() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (auto* box = dynamic_cast<platform::TextMessageBox*>(QApplication::activeModalWidget())) {
        texts << box->text();
        box->accept();
      }
    });
    timer.start(20);
  }
};

TEST(TreeWindowForm, APathTheTreeLacksLeavesNothingSelectedToSave) {
  DesktopRig rig;
  BoxCloser boxes;
  // First a tag the tree has, so that a node is selected in the control.
  rig.f.tags.CurrentTag = "Profit and loss [heading]\\Turnover#uk-core_Turnover#Y=CY#F";
  rig.f.tags.TagEditAllowed = true;
  rig.windows.Show(TreeWindowKind::Frs102);
  QApplication::processEvents();
  auto* form = static_cast<TreeWindowForm*>(NamedWindow("FrmFRS102"));
  ASSERT_NE(form, nullptr);
  TreeWindow& window = *rig.windows.Loaded(TreeWindowKind::Frs102);
  if (!window.TreeSet) window.Activate();
  EXPECT_TRUE(boxes.texts.isEmpty());

  rig.f.tags.CurrentTag = "Profit and loss [heading]\\Gone#uk-core_Gone#Y=PY#F";
  rig.windows.Show(TreeWindowKind::Frs102);
  QApplication::processEvents();
  if (!window.TreeSet) window.Activate();
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].contains("Gone"));
  form->CmmSave->Click();
  ASSERT_EQ(boxes.texts.size(), 2);
  EXPECT_EQ(boxes.texts[1], "Please select a tag first!");
  EXPECT_TRUE(rig.back.stored.empty());
}

// The desktop tells the tree window of its activation before it tells the window the
// user came from (the Tag detail window) of its deactivation; that window closes unless
// the active window is then a tree window. A message at the tree window's first
// activation (a tag whose place the tree lacks) must not come between the two.
TEST(TreeWindowForm, AMessageAtActivationComesAfterTheTagDetailWindowSawTheTreeWindow) {
  DesktopRig rig;
  BoxCloser boxes;
  QWidget detail;
  detail.setObjectName("TagLabs");
  QStringList activeWhenLeft;
  struct Watch : QObject {
    QWidget* window;
    QStringList* seen;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::ActivationChange && !window->isActiveWindow())
        *seen << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QString("(none)"));
      return false;
    }
  } watch;
  watch.window = &detail;
  watch.seen = &activeWhenLeft;
  detail.installEventFilter(&watch);
  detail.show();
  QApplication::setActiveWindow(&detail);
  QApplication::processEvents();

  rig.f.tags.CurrentTag = "Profit and loss [heading]\\Gone#uk-core_Gone#Y=PY#F";
  rig.f.tags.TagEditAllowed = true;
  rig.windows.Show(TreeWindowKind::Frs102);
  auto* form = static_cast<TreeWindowForm*>(NamedWindow("FrmFRS102"));
  ASSERT_NE(form, nullptr);
  QApplication::setActiveWindow(form);
  for (int i = 0; i < 20 && boxes.texts.isEmpty(); ++i) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
  ASSERT_EQ(boxes.texts.size(), 1);
  ASSERT_FALSE(activeWhenLeft.isEmpty());
  EXPECT_EQ(activeWhenLeft.front(), "FrmFRS102");
  detail.removeEventFilter(&watch);
}

TEST(TreeWindowForm, ClosingTheWindowUnloadsItAndTheNextOpeningLoadsAnew) {
  DesktopRig rig;
  rig.windows.Show(TreeWindowKind::Frs102);
  QApplication::processEvents();
  QWidget* form = NamedWindow("FrmFRS102");
  ASSERT_NE(form, nullptr);
  form->close();
  QApplication::processEvents();
  EXPECT_EQ(rig.windows.Loaded(TreeWindowKind::Frs102), nullptr);
  EXPECT_EQ(NamedWindow("FrmFRS102"), nullptr);

  rig.windows.Show(TreeWindowKind::Frs102);
  QApplication::processEvents();
  EXPECT_NE(NamedWindow("FrmFRS102"), nullptr);
}

TEST(TreeWindowForm, WindowsWhoseControlHasNoPlugInDoNotOpen) {
  DesktopRig rig;
  // An installation whose plug-in folder lacks the older controls.
  QtTreeWindowFactory bare{rig.data.Root() + "/", rig.f.list.screen};
  TreeWindows windows{{rig.f.tags, rig.settings, rig.back, {}}, bare};
  for (TreeWindowKind kind : {TreeWindowKind::UkGaap, TreeWindowKind::DetailedPL}) {
    EXPECT_THROW(windows.Show(kind), core::AppError);
    EXPECT_EQ(windows.Loaded(kind), nullptr);
  }
  windows.UnloadAll();
  EXPECT_EQ(NamedWindow("TagFrm"), nullptr);
}

}  // namespace
}  // namespace tagging

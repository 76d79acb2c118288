// The Tag detail window offscreen: stacked labels with the selection highlighted, keys
// and clicks reaching the model, closing when another window is activated, and a
// picture with the menu open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cstdlib>
#include <filesystem>

#include "TagLabsTestSupport.h"
#include "platform/qt/QtActiveWindow.h"
#include "support/QtTestSupport.h"
#include "tagging/forms/TagLabsForm.h"

namespace tagging {
namespace {

using testing::kNot;
using testing::Line;

// A Tag detail window on the desktop over the model tests' scripted layout.
struct FormRig {
  FormRig() {
    fixture.Layout(2) = Line({{2, "#Sales #less returns #Gross" + kNot +
                                      "Income\\Turnover\\Sales#uk-core_Sales#Y=CY#F" + kNot +
                                      "Income\\Returns#uk-core_Returns#Y=CY#S=-#D=uk-bus_Member#F" + kNot +
                                      "Profit\\Gross#uk-core_Gross#Y=PY#Z"}});
    fixture.links.frame = {0, 0, 15000, 0, 0, 0};
  }
  void Open() {
    form.Attach(model);
    listwin::ListContext& list = fixture.list();
    list.WinSlot = 12;
    list.Slot(12).SlotScrollRow = 2;
    list.Slot(12).SlotScrollCol = 2;
    model.Open(2, 2, 3000, 1000, true);
    QApplication::processEvents();
  }
  void Send(QEvent& event, QObject* to) { QApplication::sendEvent(to, &event); }

  struct Application {
    Application() { testsupport::TestApplication(); }
  } application;  // before any widget
  testing::TagLabsFixture fixture;
  platform::QtActiveWindow active;
  TagLabsForm form;
  TagLabs model{fixture.base.tags, fixture.links, fixture.trees, active, form};
};

TEST(TagLabsForm, StackedLabelsFollowTheSelectionAndForwardKeysAndClicks) {
  FormRig rig;
  rig.Open();
  EXPECT_TRUE(rig.form.isVisible());
  EXPECT_EQ(rig.form.windowTitle().toStdString(), "Tag detail");
  ASSERT_EQ(rig.form.Lab.size(), 3u);
  EXPECT_EQ(rig.form.Lab[2]->text().toStdString(), "\\ Profit\nGross\n   Year=PY\n   Detailed P & L");
  EXPECT_TRUE(rig.form.Lab[1]->wordWrap());
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(rig.form.Lab[i]->y(), rig.form.Lab[i - 1]->y() + rig.form.Lab[i - 1]->height() - 1) << i;
    EXPECT_EQ(rig.form.Lab[i]->width(), rig.form.Lab[0]->width());
  }
  EXPECT_TRUE(rig.form.Lab[0]->autoFillBackground());
  EXPECT_FALSE(rig.form.Lab[1]->autoFillBackground());

  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  rig.Send(down, &rig.form);
  EXPECT_EQ(rig.model.SelectedLabel(), 1);
  EXPECT_TRUE(rig.form.Lab[1]->autoFillBackground());
  EXPECT_FALSE(rig.form.Lab[0]->autoFillBackground());

  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  rig.Send(press, rig.form.Lab[2]);
  EXPECT_EQ(rig.model.SelectedLabel(), 2);
  EXPECT_EQ(rig.fixture.trees.shown, std::vector<TreeWindowKind>{TreeWindowKind::DetailedPL});

  // The menu's states are set as it opens.
  QMetaObject::invokeMethod(rig.form.m0, "aboutToShow");
  EXPECT_TRUE(rig.form.mop[TagLabs::kCopyTag]->isEnabled());
  EXPECT_FALSE(rig.form.mop[TagLabs::kPasteTag]->isEnabled());
  EXPECT_TRUE(rig.form.mop[TagLabs::kDetailedPLTree]->isVisible());
  EXPECT_FALSE(rig.form.mop[TagLabs::kFrs102Tree]->isVisible());
  EXPECT_FALSE(rig.form.m1->isEnabled());
  EXPECT_TRUE(rig.form.m2->isEnabled());
}

// A tag window raised to the top of the screen has its title bar there, not above it:
// the place is the whole window's, and the window stays on the screen.
TEST(TagLabsForm, ATagWindowAtTheTopOfTheScreenHasItsTitleBarOnIt) {
  FormRig rig;
  // Opened for a cell and then for another while it is up.
  for (int time = 1; time <= 2; ++time) {
    rig.Open();
    ASSERT_EQ(rig.model.Top(), 0) << "the rig no longer places the window at the top";
    const QRect area = rig.form.screen()->availableGeometry();
    const QRect frame = rig.form.frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << time << ": " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height();
    EXPECT_EQ(frame.top(), area.top()) << time;
    // Every label is still inside the window.
    for (const QLabel* label : rig.form.Lab)
      EXPECT_LE(label->mapTo(&rig.form, QPoint(0, label->height())).y(), rig.form.height()) << time;
  }
}

TEST(TagLabsForm, ClosesWhenAWindowOtherThanATreeWindowIsActivated) {
  FormRig rig;
  rig.Open();
  QWidget tree, list;
  tree.setObjectName("FrmFRS102");
  list.setObjectName("ListWindow");
  for (QWidget* w : {&tree, &list}) w->resize(200, 100);

  // The Tag detail window is active, then `other` takes the activation from it.
  auto turnTo = [&rig](QWidget& other) {
    QApplication::setActiveWindow(&rig.form);
    QApplication::processEvents();
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
  };
  turnTo(tree);
  EXPECT_TRUE(rig.model.Loaded());
  EXPECT_TRUE(rig.fixture.base.tags.TagEditAllowed);
  turnTo(list);
  EXPECT_FALSE(rig.model.Loaded());
  EXPECT_FALSE(rig.form.isVisible());
  EXPECT_FALSE(rig.fixture.base.tags.TagEditAllowed);
}

TEST(TagLabsForm, PictureWithTheMenuOpen) {
  const char* shots = std::getenv("TAVORA_SHOTS");
  if (shots == nullptr || *shots == '\0') GTEST_SKIP() << "TAVORA_SHOTS names no folder";
  FormRig rig;
  rig.Open();
  std::filesystem::create_directories(shots);
  EXPECT_TRUE(rig.form.grab().save(QString::fromStdString(std::string(shots) + "/taglabs.png"), "PNG"));
  QMetaObject::invokeMethod(rig.form.m0, "aboutToShow");
  const QPoint below = rig.form.MenuBar->actionGeometry(rig.form.m0->menuAction()).bottomLeft();
  rig.form.m0->popup(rig.form.mapToGlobal(below));
  QApplication::processEvents();
  ASSERT_TRUE(rig.form.m0->isVisible());

  // The menu is a window of its own: put its picture where it stands over the form.
  const QImage window = rig.form.grab().toImage();
  const QImage menu = rig.form.m0->grab().toImage();
  const QPoint at = rig.form.mapFromGlobal(rig.form.m0->pos());
  QImage shot(std::max(window.width(), at.x() + menu.width()), std::max(window.height(), at.y() + menu.height()),
              QImage::Format_ARGB32);
  shot.fill(Qt::lightGray);
  QPainter painter(&shot);
  painter.drawImage(0, 0, window);
  painter.drawImage(at, menu);
  painter.end();
  EXPECT_TRUE(shot.save(QString::fromStdString(std::string(shots) + "/taglabs_menu.png"), "PNG"));
  rig.form.m0->hide();
}

}  // namespace
}  // namespace tagging

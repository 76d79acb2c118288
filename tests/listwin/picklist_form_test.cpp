/*
 * Runs the entry popup and the pick list as real modal windows over a main window with an open
 * posting screen. AskCell and ShowPickList do not return until the window is answered, so each
 * test first stores its key presses and clicks in display.onShown, which runs while the window is
 * up. The F4 menu is a second blocking call inside the first, scripted in the same way through
 * hooks.whileOpen. The answer is then read from ctx.ScreenText and vars.LastKey.
 */
#include <gtest/gtest.h>

#include "support/QtTestSupport.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <string>

#include "ListTestSupport.h"
#include "listwin/forms/ListWindowForm.h"
#include "listwin/forms/PickList.h"
#include "platform/qt/QtPlatform.h"
#include "support/QuietEntryPopup.h"

namespace listwin {
namespace {

// Gives the window's place in units of 15 to the pixel. The last value runs from the top of the
// area to the bottom of the outer frame: with the frame at 100, 700 high, and the area at 160, it
// is (700 - 60) x 15 = 9600.
MainWindowGeometry Geometry(const QMainWindow& main, const QWidget& area) {
  const QRect outer = main.frameGeometry();
  const QPoint areaTop = area.mapToGlobal(QPoint(0, 0));
  return {outer.left() * 15,  outer.top() * 15, outer.width() * 15, outer.height() * 15, area.width() * 15,
          (outer.height() - (areaTop.y() - outer.top())) * 15};
}

// The release goes to the same widget even when the press has closed its window, so w must outlive
// both events.
void Press(QWidget* w, Qt::Key key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// Opens the "Menu F4" popup as the main window does: a pop-up menu from the F4
// variables, just below the button. The menu is handed to the test while it is open.
class PopupHooks : public DetachedListHooks {
 public:
  std::string DescribeTag(const std::string& tag) override { return tag; }
  PopupHooks(QMainWindow& main, int tx, int ty) : main_(main), tx_(tx), ty_(ty) {}
  void ShowMenuF4Popup(ListContext& ctx, int x, int y) override {
    QMenu popup(&main_);
    const std::vector<F4MenuEntry> entries = F4MenuState(ctx);
    // Entry 0 is unused and gets no action, so action n of the popup is entry n + 1.
    for (size_t i = 1; i < entries.size(); ++i) {
      QAction* a = popup.addAction(platform::ToQt(entries[i].caption));
      a->setVisible(entries[i].visible);
      a->setEnabled(entries[i].enabled);
    }
    // exec blocks, so the callback is queued first and runs once the menu's own event loop starts.
    // The callback has to close the menu, or exec does not return.
    if (whileOpen) QTimer::singleShot(0, &popup, [this, &popup] { whileOpen(popup); });
    // x and y are measured from the main window's outer corner and are divided down to pixels
    // here.
    popup.exec(main_.frameGeometry().topLeft() + QPoint(x / tx_, y / ty_));
  }
  std::function<void(QMenu&)> whileOpen;

 private:
  QMainWindow& main_;
  int tx_, ty_;
};

// The members are built in the order written and later ones hold references to earlier ones: ctx
// needs the services above it, and pick needs ctx, vars, display and services. Keep that order
// when adding one.
struct PickFormTest : ::testing::Test {
  testsupport::MdiMainWindow window{900, 640};
  core::ProgramState program = testsupport::ProgramWithDataFont();
  ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  RecordingKeySender keys;
  QtWindowHost host{window.area, 15, 15};
  ListContext ctx{program, ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr}};
  QtPickList display{screen, program, [this] { return Geometry(window.main, *window.area); }};
  listwin::testing::QuietEntryPopupServices services;
  PromptVariables vars;
  PickList pick{ctx, vars, display, services};
  PopupHooks hooks{window.main, 15, 15};
  testing::TestScreen entries;

  // The host and hooks are joined to ctx before DispatchScreen opens the posting screen through
  // it. The events are then processed so that the screen is in place before a test asks a
  // question.
  PickFormTest() {
    host.Attach(ctx);
    ctx.hooks = &hooks;
    screen.width = 900 * 15;
    screen.height = 700 * 15;
    entries.id = kPostingEntryScreen;
    entries.slot = kPostingEntrySlot;
    entries.caption = "Posting entries";
    entries.columnSpec = ",,1,L,Date,8,L,Code,6,R,Amount,12,L,VAT,3,L,Ref,6,L,Narrative,30,";
    entries.keys = "PHiU42EPEdRDLr";
    entries.Register(ctx);
    ctx.ScreenId = entries.id;
    ctx.ScreenKey = "open";
    DispatchScreen(ctx);
    QApplication::processEvents();
  }
};

TEST_F(PickFormTest, EntryPopupWithMenuF4OpenSavesAPicture) {
  const char* captions[] = {"", "Previously used codes", "Choose from Codelist", "Blank", "Automatic code", "", "", "", ""};
  for (int i = 1; i <= 8; ++i) ctx.F4MenuItems[static_cast<size_t>(i)] = captions[i];
  ctx.F4MenuCount = 4;
  // Four entries are filled and three enabled, so "Automatic code" shows greyed and entries 5 to 8
  // are hidden.
  ctx.F4MenuEnabled = 3;
  ctx.WinSlot = kPostingEntrySlot;
  ctx.CurCol = kCodeColumn;
  ctx.ScreenText = "4";
  vars.PromptText = "Account code";
  vars.PromptMaxLen = 6;

  QImage picture;
  hooks.whileOpen = [&](QMenu& menu) {
    QWidget* form = QApplication::activeModalWidget();
    ASSERT_NE(form, nullptr);
    // Grabbing the main window leaves out other top-level windows, so the popup and the menu are
    // grabbed separately and painted at their offset from it.
    picture = window.main.grab().toImage();
    QPainter p(&picture);
    const QPoint origin = window.main.mapToGlobal(QPoint(0, 0));
    p.drawPixmap(form->mapToGlobal(QPoint(0, 0)) - origin, form->grab());
    p.drawPixmap(menu.mapToGlobal(QPoint(0, 0)) - origin, menu.grab());
    p.end();
    EXPECT_TRUE(menu.actions()[1]->isEnabled());
    // Action 3 is entry 4, the one past F4MenuEnabled; action 4 is entry 5, past F4MenuCount.
    EXPECT_FALSE(menu.actions()[3]->isEnabled());
    EXPECT_FALSE(menu.actions()[4]->isVisible());
    menu.close();
  };
  display.onShown = [&](frmh& form) {
    EXPECT_EQ(form.property("tag").toString(), "M");
    EXPECT_TRUE(form.MenuButton()->isVisible());
    EXPECT_FALSE(form.List()) ;
    EXPECT_FALSE(form.Text()->hasSelectedText());  // the caret after the last character
    // With nothing selected, the 2 is added after the 4 and gives "42". F4 returns once the menu
    // has been closed, and Return then answers the popup.
    Press(form.Text(), Qt::Key_2, "2");
    Press(form.Text(), Qt::Key_F4);  // opens the menu; the test closes it
    Press(form.Text(), Qt::Key_Return);
  };
  pick.AskCell();
  EXPECT_EQ(vars.LastKey, kKeyEnter);
  EXPECT_EQ(ctx.ScreenText, "42");
  ASSERT_FALSE(picture.isNull());
  const std::string path = "/tmp/tavora_entry_popup_menu_f4.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  std::printf("entry popup picture: %s\n", path.c_str());
}

// A refused answer asked again is shown selected, so that the first key typed replaces
// it; an ordinary question keeps the caret after its text.
TEST_F(PickFormTest, ARefusedAnswerAskedAgainIsShownSelectedAndTypedOver) {
  for (const bool refused : {true, false}) {
    ctx.WinSlot = kPostingEntrySlot;
    ctx.CurCol = 3;
    ctx.F4MenuCount = 0;
    ctx.ScreenText = "9,99";
    ctx.PromptTextRefused = refused;
    vars.PromptText = "Enter Total Amount";
    vars.PromptMaxLen = 100;
    display.onShown = [&](frmh& form) {
      EXPECT_EQ(form.Text()->selectedText(), refused ? QString("9,99") : QString()) << refused;
      // The caret is after the fourth character in both passes; the selection alone decides
      // whether the 1 replaces "9,99" or makes it "9,991".
      EXPECT_EQ(form.Text()->cursorPosition(), 4);
      Press(form.Text(), Qt::Key_1, "1");
      Press(form.Text(), Qt::Key_Return);
    };
    pick.AskCell();
    EXPECT_EQ(vars.LastKey, kKeyEnter);
    EXPECT_EQ(ctx.ScreenText, refused ? "1" : "9,991");
  }
}

TEST_F(PickFormTest, PickListTakesKeysAndClicks) {
  ctx.WinSlot = 1;
  ctx.ScreenText = "before";
  // The part before the tab is what comes back: choosing the second line gives "Total" without its
  // amount.
  pick.List1 = {"Code\tABC01 Smith", "Total\t1,234.00", "Tax\t200.00"};
  display.onShown = [&](frmh& form) {
    EXPECT_FALSE(form.EnterButton()->isVisible());
    EXPECT_EQ(form.List()->count(), 3);
    EXPECT_EQ(form.List()->currentRow(), 0);
    EXPECT_TRUE(form.grab().toImage().save("/tmp/tavora_pick_list.png"));
    Press(form.List(), Qt::Key_Down);
    Press(form.List(), Qt::Key_Return);
  };
  pick.ShowPickList();
  EXPECT_EQ(ctx.ScreenText, "Total");
  EXPECT_EQ(vars.LastKey, kKeyEnter);

  // Cancelling leaves ScreenText as the last choice set it, so it is still "Total".
  display.onShown = [&](frmh& form) { form.CancelButton()->click(); };
  pick.ShowPickList();
  EXPECT_EQ(ctx.ScreenText, "Total");
  EXPECT_EQ(vars.LastKey, kKeyEsc);

  // The first click on another item selects it, the second chooses it.
  display.onShown = [&](frmh& form) {
    QListWidget* list = form.List();
    const QPointF at = list->visualItemRect(list->item(2)).center();
    // The presses alone are enough, with no release sent. The row is checked after the first one,
    // since the second answers the window.
    for (int i = 0; i < 2; ++i) {
      QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(list->viewport(), &press);
      if (i == 0) {
        EXPECT_EQ(list->currentRow(), 2);
      }
    }
  };
  pick.ShowPickList();
  EXPECT_EQ(ctx.ScreenText, "Tax");
  EXPECT_EQ(vars.LastKey, kKeyEnter);
}

}  // namespace
}  // namespace listwin

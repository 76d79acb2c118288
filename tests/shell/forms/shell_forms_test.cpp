// The start window and the main window on the offscreen platform: what they show, and
// pictures of both in /tmp for a look.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include "../MainWindowRig.h"
#include "../ShellTestSupport.h"
#include "formatting/LayoutLine.h"
#include "listwin/forms/ListWindowForm.h"
#include "listwin/forms/MssBox.h"
#include "shell/forms/Frm1.h"
#include "shell/forms/NewPasswordForm.h"
#include "shell/SettingsFiles.h"
#include "shell/forms/mdif.h"
#include "support/QtTestSupport.h"

namespace shell {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_shell_forms";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

TEST(StartWindow, ShowsTheStartListAndItsPicture) {
  App();
  ProgramState state;
  testing::RecordingDialogs dialogs;
  Frm1 window(state, dialogs, {});
  window.SetVersionLabel(VersionLabel("QA", "r63O", 2026));
  window.SetStartList(BuildStartList("QA", std::string(50, ' ')));
  window.SelectEntry(0);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.LastClickedEntry(), 1);
  QImage shot = window.grab().toImage();
  EXPECT_EQ(shot.width(), 640);
  EXPECT_TRUE(shot.save("/tmp/tavora_start_window.png"));
}

// The main window over the same fakes as the plain tests, shown on the offscreen screen.
struct QtRig : testing::MainWindowFakes {
  QtRig() : window(15, 15), logic(Context(), window) {
    program.TodayLong = "7 March 2026";
    window.Attach(logic);
  }
  mdif window;
  MainWindow logic;
};

TEST(MainWindowForm, MenusToolbarAndCaption) {
  App();
  QtRig rig;
  rig.client.ClientName = "Oak Farm Ltd";
  rig.client.ClientRef = "OAKFARM";
  rig.client.YearCode = "310324";
  rig.client.CurrentPeriod = 3;
  rig.program.ModuleChoice = 1;
  rig.logic.Load();
  rig.window.show();
  rig.logic.SetMainMenuVisible(true);
  rig.logic.MarkChanged();
  rig.window.RebuildMenus();
  QApplication::processEvents();

  EXPECT_EQ(rig.window.windowTitle(), "Oak Farm Ltd  OAKFARM  31/03/24  Period 3");
  QList<QAction*> titles = rig.window.menuBar()->actions();
  ASSERT_EQ(titles.size(), kTitleCount);
  EXPECT_EQ(titles[0]->text(), "&File*");
  EXPECT_TRUE(titles[0]->isVisible());
  EXPECT_FALSE(titles[kTitlePopup]->isVisible());
  // The File menu shows the Quit items for unsaved changes.
  QMenu* quit = nullptr;
  for (QAction* a : titles[0]->menu()->actions())
    if (a->text() == "&Quit" && a->menu()) quit = a->menu();
  ASSERT_NE(quit, nullptr);
  std::vector<std::string> shown;
  for (QAction* a : quit->actions())
    if (a->isVisible()) shown.push_back(a->text().toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"&Do not quit", "&File and Quit", "&Lose changes and Quit"}));

  // The layout editor's strip: every cell button in its off state, then bold on.
  rig.logic.ActivateLayoutEditor();
  ToolbarIconOn(rig.logic.Strip(), 1);
  ToolbarIconOn(rig.logic.Strip(), 5);
  rig.window.ToolbarChanged();
  QApplication::processEvents();
  QImage shot = rig.window.grab().toImage();
  EXPECT_TRUE(shot.save("/tmp/tavora_main_window.png"));

  // The File menu opened, for a picture of the menu.
  QMenu* file = titles[0]->menu();
  file->popup(rig.window.mapToGlobal(QPoint(0, rig.window.menuBar()->height())));
  QApplication::processEvents();
  EXPECT_TRUE(file->grab().toImage().save("/tmp/tavora_main_window_file_menu.png"));
  file->hide();

  // The progress panel replaces the strip while work runs.
  rig.logic.ShowProgress("Accounts forming...");
  rig.logic.UpdateProgressBar(0.5);
  QApplication::processEvents();
  EXPECT_TRUE(rig.window.grab().toImage().save("/tmp/tavora_main_window_progress.png"));
  EXPECT_TRUE(rig.screen.busy);
  rig.logic.EndProgress();
  EXPECT_FALSE(rig.screen.busy);
  rig.client.ChangeMark = " ";
  rig.window.hide();
}

// The main window placed from the session file as the start window fits it to the
// screen: the whole window, title bar and frame, comes back on the screen; and the
// place it reports for the next session file, maximised or not, brings it back to the
// same place at the next start, so that it neither creeps nor grows from run to run.
TEST(MainWindowForm, SessionPlaceComesBackOnTheScreen) {
  App();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  constexpr int t = 15;
  const auto farRight = static_cast<int16_t>((screen.width() + 50) * t);
  const auto farDown = static_cast<int16_t>((screen.height() + 50) * t);
  const std::array<int16_t, 4> saved[] = {
      {120, 0, 9000, 6000},            // at the very top
      {-3000, -2000, 9000, 6000},      // above and left of the screen
      {farRight, farDown, 9000, 6000}  // right of and below it
  };
  // One start: the place fitted as the start window fits it, then shown.
  auto start = [&](QtRig& rig, const std::array<int16_t, 4>& place) {
    rig.program.session.MainWindowRect = place;
    FixSessionValues(rig.program.session, "\xA3", screen.width() * t, screen.height() * t);
    rig.logic.Load();
    rig.window.show();
    QApplication::processEvents();
  };
  for (const auto& place : saved) {
    const std::string where = std::to_string(place[0]) + "," + std::to_string(place[1]);
    QtRig first;
    start(first, place);
    const QRect frame = first.window.frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << where << ": " << frame.x() << "," << frame.y() << " " << frame.width()
                                        << "x" << frame.height();
    const WindowRect kept = first.window.Geometry();
    first.window.showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(first.window.Geometry(), kept) << where << " maximised";
    first.window.hide();

    QtRig next;
    start(next, {static_cast<int16_t>(kept.left), static_cast<int16_t>(kept.top), static_cast<int16_t>(kept.width),
                 static_cast<int16_t>(kept.height)});
    EXPECT_EQ(next.window.frameGeometry(), frame) << where;
    EXPECT_EQ(next.window.Geometry(), kept) << where;
    next.window.hide();
  }
}

// The program's real boxes, counted. A box asked for while another is up is answered at
// once instead of shown, so that a fault shows in the count rather than as a test that
// waits for ever.
class CountingDialogs : public listwin::Dialogs {
 public:
  explicit CountingDialogs(listwin::Dialogs& real) : real_(real) {}
  int ShowMessage(const std::string& prompt, int buttonSet, const std::string& title, int help) override {
    prompts.push_back(prompt);
    if (up_) return platform::kOk;
    up_ = true;
    int answer = real_.ShowMessage(prompt, buttonSet, title, help);
    up_ = false;
    return answer;
  }
  listwin::InputAnswer AskText(const std::string& prompt, const std::string& title, const std::string& text,
                               int help) override {
    return real_.AskText(prompt, title, text, help);
  }
  std::vector<std::string> prompts;

 private:
  listwin::Dialogs& real_;
  bool up_ = false;
};

// The main window with real list windows in its MDI area and the real message box.
struct ListsRig {
  ListsRig()
      : program(testsupport::ProgramWithDataFont()),
        window(15, 15),
        host(window.Area(), 15, 15),
        qtDialogs(screen, {}),
        dialogs(qtDialogs),
        lists(program, listwin::ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr}),
        errors(dialogs, screen),
        logic(MainWindowContext{program, client, formatting, lists, dialogs, keys, errors, screen, processes,
                                session, schedules, formats, output, prompts, nullptr},
              window) {
    program.UserRights = "5YYYYYY";
    program.settings.ProgramVersion = "QA";
    program.TodayLong = "7 March 2026";
    host.Attach(lists);
    window.Attach(logic);
    logic.Load();
    window.resize(900, 620);
    window.show();
    logic.SetMainMenuVisible(true);
    QApplication::processEvents();
  }

  // Opens a screen like the List of Data Schedules in slot 4.
  void OpenScheduleList() {
    list.id = 4010;
    list.slot = 4;
    list.caption = "List of Data Schedules";
    list.columnSpec = ", ,1,L,   Schedule name,30,C,No.,7,C,Period,7,C,Altered,7,C,Entries,7,";
    list.keys = "PHIUFFEPEDRDLE";
    list.rows = 9;
    list.spare = 1;
    list.cell = [](int row, int col) -> std::string {
      static const char* names[] = {"", "Opening balances", "Sales ledger", "Purchase ledger", "Sales",
                                    "Purchases", "Bank receipts", "Bank payments", "Journals", "Calculations"};
      switch (col) {
        case 1: return std::string(" ") + names[row];
        case 2: return std::to_string(row);
        case 3: return row % 3 ? "" : "2";
        case 4: return row % 2 ? "*" : "";
        default: return std::to_string(row * 7);
      }
    };
    list.Register(lists);
    lists.ScreenId = list.id;
    lists.ScreenKey = "open";
    listwin::DispatchScreen(lists);
    QApplication::processEvents();
  }

  listwin::FormPort& Port(int slot) { return *static_cast<listwin::FormPort*>(lists.Window(slot).port.get()); }

  ProgramState program;
  clientstore::ClientState client;
  formatting::FormattingState formatting;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  listwin::RecordingKeySender keys;
  platform::FakeProcessRunner processes;
  testing::RecordingSession session;
  testing::RecordingSchedules schedules;
  testing::RecordingFormats formats;
  testing::QuietOutputServices output;
  testing::ScriptedPrompts prompts;
  mdif window;
  listwin::QtWindowHost host;
  listwin::QtDialogs qtDialogs;
  CountingDialogs dialogs;
  listwin::ListContext lists;
  listwin::ErrorReporter errors;
  MainWindow logic;
  listwin::testing::TestScreen list;
};

// The top band of an image, rows from 0 to height pixels.
QImage Band(const QImage& image, int height) { return image.copy(0, 0, image.width(), height); }

// The ticked-total box: the label over the drop-down at the right of the strip, the
// items as the model gives them, a choice going back to the model, and hiding.
TEST(MainWindowForm, TickedTotalBoxAtTheRightOfTheStrip) {
  App();
  QtRig rig;
  rig.client.ClientName = "Oak Farm Ltd";
  rig.program.ModuleChoice = 1;
  rig.logic.Load();
  rig.window.resize(900, 400);
  rig.window.show();
  rig.window.ToolbarChanged();
  QApplication::processEvents();
  EXPECT_FALSE(rig.window.BankPnl()->isVisible());
  int chosen = -1;
  rig.window.combo1Click = [&](int index) { chosen = index; };
  rig.window.ShowBox({" 1100   ", " 120          25.00"}, 1);
  QApplication::processEvents();
  EXPECT_TRUE(rig.window.BankPnl()->isVisible());
  EXPECT_EQ(rig.window.BankPnl()->text(), "Ticked total:");
  EXPECT_FALSE(rig.window.Combo1()->isEditable());
  EXPECT_EQ(rig.window.Combo1()->currentText(), " 120          25.00");
  EXPECT_EQ(chosen, -1);  // filling raises no Click
  const QRect box = rig.window.Combo1()->geometry();
  EXPECT_GT(box.right(), rig.window.width() - 40);
  const QRect label = rig.window.BankPnl()->geometry();
  EXPECT_TRUE(label.bottom() <= box.top() || label.right() <= box.left());
  EXPECT_TRUE(rig.window.grab().toImage().save("/tmp/tavora_ticked_total.png"));
  // Resized wider and then narrower, the box stays flush with the right edge.
  int shot = 0;
  for (QSize size : {QSize(1300, 500), QSize(700, 420)}) {
    rig.window.resize(size);
    QApplication::processEvents();
    const QWidget* strip = rig.window.Combo1()->parentWidget();
    EXPECT_EQ(strip->width(), rig.window.width());
    EXPECT_EQ(rig.window.Combo1()->geometry().right(), strip->width() - 1) << size.width();
    const QRect movedLabel = rig.window.BankPnl()->geometry();
    const QRect movedBox = rig.window.Combo1()->geometry();
    EXPECT_TRUE(movedLabel.bottom() <= movedBox.top() || movedLabel.right() <= movedBox.left());
    EXPECT_TRUE(rig.window.grab().toImage().save(
        QString("/tmp/tavora_ticked_total_resized%1.png").arg(++shot)));
  }
  emit rig.window.Combo1()->activated(0);
  EXPECT_EQ(chosen, 0);
  rig.window.HideBox();
  EXPECT_FALSE(rig.window.BankPnl()->isVisible());
  EXPECT_EQ(rig.window.Combo1()->count(), 0);
}

TEST(MainWindowForm, TheLayoutEditorsCellStyleStripComesAndGoesWithItsWindow) {
  App();
  QtRig rig;
  rig.program.ModuleChoice = 1;
  formatting::LineCells cells{};
  formatting::CellAttrs attrs{};
  cells[1] = "Turnover";
  attrs[1][2] = 1;  // bold
  rig.formatting.LineTable.resize(2);
  rig.formatting.LineTable[1].Text = formatting::JoinLayoutLine(cells, attrs);
  rig.formatting.RowMap = {0, 1};
  rig.lists.Slot(12).SlotRow = 1;
  rig.lists.Slot(12).SlotCol = 1;
  rig.logic.Load();
  rig.window.resize(900, 300);
  rig.window.show();
  rig.window.ToolbarChanged();
  QApplication::processEvents();
  QWidget* strip = rig.window.findChild<QWidget*>("Pic");
  ASSERT_NE(strip, nullptr);
  const QImage normal = strip->grab().toImage();

  rig.logic.ActivateLayoutEditor();
  QApplication::processEvents();
  const QImage styled = strip->grab().toImage();
  EXPECT_TRUE(rig.window.grab().toImage().save("/tmp/tavora_cell_style_strip.png"));
  // Bold's "on" picture and the off pictures of the other eight buttons are drawn.
  for (int k : {11, 2, 5, 9}) {
    const QRect r = QRect(rig.logic.Strip().Img[static_cast<size_t>(k)].left / 15,
                          rig.logic.Strip().Img[static_cast<size_t>(k)].top / 15, 22, 22);
    EXPECT_FALSE(styled.copy(r) == normal.copy(r)) << k;
  }
  rig.logic.LeaveLayoutEditor();
  QApplication::processEvents();
  EXPECT_TRUE(strip->grab().toImage() == normal);
  rig.window.hide();
}

TEST(MainWindowForm, ResizingUnderABoxKeepsTheListAndAsksNoSecondBox) {
  App();
  ListsRig rig;
  rig.OpenScheduleList();
  ASSERT_EQ(rig.lists.Slots[4].SlotOpen, -1);
  int rowsHeight = (rig.list.rows * rig.lists.Slots[4].SlotRowHeight) / 15;
  QImage rowsBefore = Band(rig.Port(4).grid.Image(), rowsHeight);
  int asked = rig.list.cellRequests;

  // While the box is up: the main window is resized twice, looked at, and the box
  // answered once.
  int boxes = 0, askedUnderBox = -1;
  QImage rowsUnderBox;
  QTimer answerer;
  answerer.setInterval(20);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* box = dynamic_cast<listwin::MssBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (++boxes == 1) {
      rig.window.resize(1000, 700);
      QApplication::processEvents();
      rig.window.resize(1100, 760);
      QApplication::processEvents();
      askedUnderBox = rig.list.cellRequests;
      rowsUnderBox = Band(rig.Port(4).grid.Image(), rowsHeight);
      EXPECT_TRUE(rig.window.grab().toImage().save("/tmp/tavora_resize_under_box.png"));
    }
    box->ButtonProcess(listwin::kCmdOk);
  });
  answerer.start();
  rig.logic.Run(MenuCommand::TbCurrent);  // no trial balance screen: the dispatcher's box
  answerer.stop();
  QElapsedTimer waited;
  waited.start();
  while (rig.lists.HeldWindows[4] && waited.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  QApplication::processEvents();

  EXPECT_EQ(rig.dialogs.prompts, std::vector<std::string>{"s1700 No entry for 2010"});
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(askedUnderBox, asked);  // nothing was asked of any screen under the box
  EXPECT_TRUE(rowsUnderBox == rowsBefore);
  EXPECT_FALSE(rig.lists.HeldWindows[4]);
  EXPECT_GT(rig.list.cellRequests, asked);  // repainted by its own screen afterwards
  EXPECT_TRUE(Band(rig.Port(4).grid.Image(), rowsHeight) == rowsBefore);
  EXPECT_EQ(rig.lists.Slots[4].SlotOpen, -1);
  EXPECT_EQ(rig.lists.Window(4).height, rig.window.ClientHeight());  // it fills the new client area
  EXPECT_TRUE(rig.window.grab().toImage().save("/tmp/tavora_resize_after_box.png"));
  rig.window.hide();
}

void TypeInto(QWidget* target, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &press);
  }
}

void PressKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : "");
  QApplication::sendEvent(target, &press);
}

TEST(NewPasswordForm, APasswordTypedTwiceInMaskedBoxesComesBack) {
  App();
  std::vector<int> help;
  NewPasswordForm form("Enter password", 8, 3112, [&help](int topic) { help.push_back(topic); });
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.windowTitle(), "Enter password");
  for (QLineEdit* box : {form.Text1(), form.Text2()}) {
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box->maxLength(), 8);
  }
  TypeInto(form.Text1(), "Boss1234x");  // the ninth character is refused
  PressKey(form.Text1(), Qt::Key_F1);
  PressKey(form.Text1(), Qt::Key_Return);
  EXPECT_TRUE(form.isVisible());  // Enter in the first box only moves on
  TypeInto(form.Text2(), "Boss1234");
  EXPECT_EQ(form.Text1()->text(), "Boss1234");
  EXPECT_FALSE(form.Text1()->displayText().contains("Boss"));
  EXPECT_FALSE(form.Text2()->displayText().contains("Boss"));
  QImage shot = form.grab().toImage();
  EXPECT_TRUE(shot.save("/tmp/tavora_new_password.png"));
  PressKey(form.Text2(), Qt::Key_Return);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  ASSERT_TRUE(form.Result());
  EXPECT_EQ(form.Result()->First, "Boss1234");
  EXPECT_EQ(form.Result()->Second, "Boss1234");
  EXPECT_EQ(help, std::vector<int>{3112});
}

TEST(NewPasswordForm, EntriesThatDifferAreAskedAgainAndCancelGivesNothing) {
  App();
  NewPasswordForm form("Enter password", 8, 3112, {});
  form.show();
  QApplication::processEvents();
  TypeInto(form.Text1(), "abc");
  TypeInto(form.Text2(), "abd");
  form.OkButton()->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.Result());
  EXPECT_FALSE(form.Note()->text().isEmpty());
  EXPECT_TRUE(form.Text1()->text().isEmpty());
  EXPECT_TRUE(form.Text2()->text().isEmpty());
  TypeInto(form.Text1(), "abc");
  TypeInto(form.Text2(), "abc");
  PressKey(form.Text2(), Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_FALSE(form.Result());

  // Through the prompt, as the Passwords screen asks.
  QtNewPasswordPrompt prompt({});
  QTimer::singleShot(0, [] {
    auto* open = dynamic_cast<NewPasswordForm*>(QApplication::activeModalWidget());
    ASSERT_NE(open, nullptr);
    TypeInto(open->Text1(), "new");
    TypeInto(open->Text2(), "new");
    open->OkButton()->click();
  });
  std::optional<NewPasswordEntry> typed = prompt.Ask("Enter password", 8, 3112);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->First, "new");
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_FALSE(prompt.Ask("Enter password", 8, 3112));
}

}  // namespace
}  // namespace shell

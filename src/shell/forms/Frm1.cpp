/*
 * Shows the start window with Qt and turns keys and clicks into launches. Enter, Escape, a click
 * on the entry already selected and the start-up's own PressEnter all meet in HandleKey, which
 * passes the entries and the current row to StartListKey and ends the program when told to. The
 * rows of List1 and entries_ run in parallel, so both are replaced together in SetStartList. A
 * second list offers Backup and Restore beside the chosen entry and lives only as long as it has
 * the focus. The list's height depends on where the version label stands, so the label has to be
 * placed before LayOutFrame runs.
 */
#include "shell/forms/Frm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtWindowFit.h"
#include "shell/Launcher.h"

namespace shell {
namespace {

constexpr int kWidthPixels = 640;
constexpr int kHeightPixels = 480;
// Help topic of the start list.
constexpr int kHelpStartList = 6500;
constexpr int kHelpBackupList = 6510;

}  // namespace

// Each widget made here has this window or one of its panels as parent, so Qt deletes them with
// the window and no code here does.
Frm1::Frm1(ProgramState& state, listwin::Dialogs& dialogs, std::function<void(int)> help)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      state_(state),
      dialogs_(dialogs),
      help_(std::move(help)) {
  setWindowTitle(" Tavora Accounts");
  setObjectName("Frm1");
  setFixedSize(kWidthPixels, kHeightPixels);
  // On a screen whose free area has no room for the design and the desktop's frame (a
  // 1280-pixel screen scaled to twice), the window takes that area, the start list and
  // the version label laid out within it.
  platform::RefitWhenFramed(*this, [this] {
    // Uses the label and the lists, which are created further down, so a refit that changes the
    // size must not run before the constructor is done.
    const QSize inner = platform::InnerSizeWithinScreen(*this, QSize(kWidthPixels, kHeightPixels));
    if (inner != size()) {
      setFixedSize(inner);
      // The label moves first, because LayOutFrame reads its top edge as the list's lower limit.
      Label4->move((width() - Label4->width()) / 2, height() - Label4->height() - 24);
      LayOutFrame();
    }
    platform::PlaceWindowOnScreen(*this, frameGeometry().topLeft(), inner);
  });

  Panel3D1 = new QWidget(this);
  Panel3D1->setObjectName("Panel3D1");
  Panel3D1->setAutoFillBackground(true);
  Panel3D1->setStyleSheet("#Panel3D1 { background: #d4d0c8; border: 1px solid #808080; }");
  Panel3D3 = new QLabel("Startup", Panel3D1);
  Panel3D3->setAlignment(Qt::AlignCenter);
  Panel3D3->setStyleSheet("background: #0a246a; color: white; font-weight: bold;");
  List1 = new QListWidget(Panel3D1);
  List1->setObjectName("List1");
  List1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Key events go to the list itself and mouse events to its viewport, so eventFilter has to watch
  // both.
  List1->installEventFilter(this);
  List1->viewport()->installEventFilter(this);
  // A click on the entry that is already selected runs it, so the second click of a
  // double click does too; moving the selection only records it.
  connect(List1, &QListWidget::currentRowChanged, this, [this](int row) { lastClickedEntry_ = row + 1; });
  connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    int row = List1->row(item);
    // pressRow_ is the row that was current before the press moved the selection. With row 2
    // current, a click on row 4 compares 4 with 2 and only selects; the next click compares 4 with
    // 4 and runs the entry. lastClickedEntry_ counts from 1, with 0 for none.
    bool again = row == pressRow_ && lastClickedEntry_ == row + 1;
    lastClickedEntry_ = row + 1;
    if (again) HandleKey(kKeyEnter);
  });

  List2 = new QListWidget(this);
  List2->setObjectName("List2");
  List2->addItems({"Backup", "Restore"});
  List2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  List2->installEventFilter(this);
  List2->viewport()->installEventFilter(this);
  List2->hide();
  connect(List2, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (backupClicks_.Click(List2->row(item))) {
      // Set before the run, so that the double-click signal that can follow the same click does
      // not run the item a second time.
      backupRanOnClick_ = true;
      RunBackupItem();
    }
  });
  connect(List2, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The row is recorded even when the click before has already run the item.
    backupClicks_.DoubleClick(List2->row(item));
    if (!backupRanOnClick_) RunBackupItem();
  });
  Pnl1 = new QLabel(this);
  Pnl1->setObjectName("Pnl1");
  Pnl1->setAlignment(Qt::AlignCenter);
  Pnl1->setStyleSheet("#Pnl1 { background: #d4d0c8; border: 1px solid #808080; }");
  Pnl1->hide();
  // A child of Pnl1, so its places are relative to that panel and it disappears when the panel is
  // hidden.
  Pnl2 = new QLabel(Pnl1);
  Pnl2->setObjectName("Pnl2");
  Pnl2->hide();

  Label4 = new QLabel(this);
  Label4->setAlignment(Qt::AlignCenter);
  Label4->setStyleSheet("color: white;");
  Label4->setAttribute(Qt::WA_TranslucentBackground);
}

void Frm1::SetVersionLabel(const std::string& text) {
  Label4->setText(platform::ToQt(text).replace("\r\n", "\n"));
  // The label must take its new size before the move, since centring uses its width and the bottom
  // gap its height.
  Label4->adjustSize();
  Label4->move((width() - Label4->width()) / 2, height() - Label4->height() - 24);
}

void Frm1::SetLaunchServices(LauncherHost& host, platform::ProcessRunner& processes,
                             platform::OtherProgramKeys& siblingKeys) {
  // Only addresses are kept, so the three objects must outlive their use by this window.
  host_ = &host;
  processes_ = &processes;
  siblingKeys_ = &siblingKeys;
}

// The one answer behind all the fallback host's actions. It names the entry selected in the start
// list, or leaves the name empty when no row is current or the row has no entry.
void Frm1::FallbackHost::NotAvailable() {
  int row = form_.List1->currentRow();
  std::string text = row >= 0 && row < static_cast<int>(form_.entries_.size()) ? form_.entries_[row].text : "";
  form_.dialogs_.ShowMessage(text + " is not available yet.", platform::kButtonsOk, text, 0);
}
void Frm1::FallbackHost::OpenClient() { NotAvailable(); }
void Frm1::FallbackHost::OpenConfiguration() { NotAvailable(); }
void Frm1::FallbackHost::ShowBackupRestore(int) { NotAvailable(); }

void Frm1::SetStartList(const std::vector<StartEntry>& entries) {
  entries_ = entries;
  // No entry counts as clicked in a new list, whatever was chosen in the old one.
  lastClickedEntry_ = 0;
  List1->clear();
  for (const auto& e : entries) List1->addItem(platform::ToQt(e.text));
  LayOutFrame();
}

void Frm1::LayOutFrame() {
  // The list fits its entries and ends above the version label.
  const int p = 1;
  // An empty list has no row to measure, so the font height stands in; multiplied by no rows it
  // adds nothing to the list's height.
  int line = List1->count() > 0 ? List1->sizeHintForRow(0) : List1->fontMetrics().height();
  int listWidth = 0;
  for (int i = 0; i < List1->count(); ++i)
    listWidth = std::max(listWidth, List1->fontMetrics().horizontalAdvance(List1->item(i)->text()));
  // Room beside the widest text, so that it does not touch the list's edges.
  listWidth += 24;
  int headingHeight = Panel3D3->sizeHint().height() + 4;
  int listHeight = line * List1->count() + 2 * List1->frameWidth();
  // With the label at 400 and a heading of 24, the list may be 400 - 16 - 24 - 10 = 350 high. The
  // panel, starting at 16 and 384 high, then ends exactly at the label's top.
  int maxListHeight = Label4->y() - 16 - headingHeight - 10 * p;
  // The limit is left out when no room remains, so that it cannot give the list a negative height.
  if (maxListHeight > 0) listHeight = std::min(listHeight, maxListHeight);
  Panel3D1->move(16, 16);
  Panel3D3->setGeometry(5 * p, 5 * p, listWidth, headingHeight);
  List1->setGeometry(5 * p, 5 * p + headingHeight, listWidth, listHeight);
  Panel3D1->resize(listWidth + 10 * p, headingHeight + listHeight + 10 * p);
}

void Frm1::ShowBackupList() {
  // Without a current row the first entry is used, so the start list must hold at least one.
  const int row = std::max(0, List1->currentRow());
  const QRect entry = List1->visualItemRect(List1->item(row));
  const QPoint at = List1->mapTo(this, entry.topLeft());
  const int line = List2->sizeHintForRow(0);
  int listWidth = 0;
  for (int i = 0; i < List2->count(); ++i)
    listWidth = std::max(listWidth, List2->fontMetrics().horizontalAdvance(List2->item(i)->text()));
  List2->setGeometry(Panel3D1->geometry().right() + 1, at.y(), listWidth + 24, 2 * line + 2 * List2->frameWidth());
  // Shown before it is given the focus, as a hidden widget cannot take it at once. The focus comes
  // last, when the row and the click record are set, because losing it again hides the list.
  List2->show();
  List2->raise();
  List2->setCurrentRow(0);
  backupClicks_.Opened(0);
  List2->setFocus();
}

// Row 1 is Restore and passes true; any other row passes false, for Backup.
void Frm1::RunBackupItem() { host_->RunBackupRestore(List2->currentRow() == 1); }

void Frm1::ShowCopyProgress(const std::string& text) {
  Pnl1->setText(platform::ToQt(text));
  Pnl1->setGeometry(Panel3D1->x(), Panel3D1->geometry().bottom() + 12, 240, 28);
  Pnl2->setGeometry(4, 4, 2, Pnl1->height() - 8);
  Pnl2->setStyleSheet("background: #008000;");
  Pnl1->show();
  Pnl2->show();
  // Paints at once instead of waiting for the event loop, which may not run while files are being
  // copied.
  repaint();
}

void Frm1::UpdateCopyProgress(double fraction) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  // The bar has a margin of 4 pixels on each side: in a panel 240 wide, a fraction of 0.5 gives
  // 232 * 0.5 = 116. At least 2 pixels stay visible from the start.
  Pnl2->resize(std::max(2, static_cast<int>((Pnl1->width() - 8) * fraction)), Pnl2->height());
  Pnl2->repaint();
}

void Frm1::EndCopyProgress() {
  Pnl2->setStyleSheet("background: #c0c0c0;");
  Pnl1->hide();
  Pnl2->hide();
}

void Frm1::SelectEntry(int index) {
  List1->setCurrentRow(index);
  // Needed when the row is already current, because the list then sends no change signal to record
  // it.
  lastClickedEntry_ = index + 1;
}

void Frm1::ShowAndFocus() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centred in the screen's free area, the frame kept within it.
    const QRect area = screen->availableGeometry();
    // Placed before show, so that the window does not appear elsewhere and then jump.
    platform::PlaceWindowOnScreen(
        *this, QPoint(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2), size());
  }
  show();
  raise();
  activateWindow();
  List1->setFocus();
}

void Frm1::ProcessEvents() { QApplication::processEvents(); }

void Frm1::PressEnter() { HandleKey(kKeyEnter); }

void Frm1::TypeKeys(const std::string& keys) { listwin::SendKeystrokes(*ownKeys_, keys, false); }

void Frm1::HandleKey(int key) {
  // Built anew for each key, so it uses the services set most recently.
  LaunchServices services{state_, *host_, *processes_, *siblingKeys_, dialogs_};
  if (StartListKey(services, entries_, List1->currentRow(), key) == LaunchResult::EndProgram) {
    // A close asked for by the program is not spontaneous, so closeEvent does not end the
    // application and quit has to be called as well.
    close();
    QApplication::quit();
  }
}

bool Frm1::eventFilter(QObject* watched, QEvent* event) {
  // Cleared only by a plain press. The second press of a double click arrives as another event
  // type, so the flag set by the first click survives until the double-click signal. The event
  // goes on to the list.
  if (watched == List2->viewport() && event->type() == QEvent::MouseButtonPress) backupRanOnClick_ = false;
  // Any loss of focus closes the backup list and takes the progress panel with it.
  if (watched == List2 && event->type() == QEvent::FocusOut) {
    List2->hide();
    Pnl1->hide();
    Pnl2->hide();
  }
  if (watched == List2 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1) {
      // The help function may be empty, and calling an empty std::function throws; the key counts
      // as handled either way.
      if (help_) help_(kHelpBackupList);
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // The keyboard run is entered in the click record as a double click would be.
      backupClicks_.DoubleClick(List2->currentRow());
      RunBackupItem();
      return true;
    }
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Left) {
      // Giving the focus back is all it takes to close the list, as the focus-out branch above
      // does the hiding.
      List1->setFocus();
      return true;
    }
  }
  // The filter runs before the list handles the press, so this is still the old row.
  if (watched == List1->viewport() && event->type() == QEvent::MouseButtonPress) pressRow_ = List1->currentRow();
  // The second press of a double click comes as the toolkit's double-click event, after
  // which the list would take the release for no click at all. It is a press like the
  // first, on the entry that press selected, so its release runs the entry.
  if (watched == List1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    pressRow_ = List1->currentRow();
    return true;
  }
  if (watched == List1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1) {
      if (help_) help_(kHelpStartList);
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      HandleKey(kKeyEnter);
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      HandleKey(kKeyEscape);
      return true;
    }
  }
  // Events not answered above go on to the widgets, which keeps arrow keys and normal selection
  // working.
  return QWidget::eventFilter(watched, event);
}

void Frm1::closeEvent(QCloseEvent* event) {
  // Only the user's close ends the program; the program's own unloading only hides it.
  if (event->spontaneous()) QApplication::quit();
  QWidget::closeEvent(event);
}

void Frm1::paintEvent(QPaintEvent*) {
  // The start picture: a deep blue wash with a lighter band.
  QPainter painter(this);
  QLinearGradient wash(0, 0, width(), height());
  wash.setColorAt(0.0, QColor(10, 36, 106));
  wash.setColorAt(0.6, QColor(40, 90, 160));
  wash.setColorAt(1.0, QColor(12, 50, 110));
  painter.fillRect(rect(), wash);
  // An alpha of 60 out of 255 lets the wash show through the large word.
  painter.setPen(QColor(255, 255, 255, 60));
  QFont big = font();
  big.setPointSize(40);
  big.setBold(true);
  painter.setFont(big);
  // Cutting 120 pixels off the bottom raises the vertically centred text by 60.
  painter.drawText(rect().adjusted(0, 0, -24, -120), Qt::AlignRight | Qt::AlignVCenter, "Tavora");
}

void Frm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the label follows a change of size here; the start list is fitted again by whoever calls
  // LayOutFrame.
  Label4->move((width() - Label4->width()) / 2, height() - Label4->height() - 24);
}

}  // namespace shell

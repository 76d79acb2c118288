/*
 * Shows three faces of one dialog: the selection lists, a progress label and the report grid with
 * its menus. The logic object pushes a view in through the Show methods, which fill the controls,
 * set what is visible and end in `LayoutMasterWindow`; clicks and menu entries go back out through
 * `logic_`. `filling_` is raised while controls are filled, so that the signals and resizes this
 * causes are not taken for the user's. Sizes cross to and from the logic in twips and are pixels
 * inside. `StartMasterUpdates` ties window and logic together and must attach the logic before it
 * starts.
 */
#include "clientstore/forms/MasterUpdWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "listwin/forms/ClickRest.h"
#include "platform/qt/QtPlatform.h"

namespace clientstore {
namespace {

using platform::FromQt;
using platform::ToQt;

// Twips to a pixel of the screen the windows open on.
int TwipsPerPixel() { return platform::ScreenTwipsPerPixelX(); }
// The order here is also that of `cells` in `ShowReportView` and of the widths passed in twips.
// Columns 2 (Explanation) and 3 (Number) are addressed by index further down, so a reordering has
// to change those places too.
const char* const kHeadings[kMasterColumns] = {"File", "Format", "Explanation", "Number",
                                               "Last update", "This update", "Master", "Status"};

}  // namespace

// Builds the controls without positions, which `LayoutMasterWindow` gives them later. `logic_` is
// still null here, so the button and list handlers test it; the menu handlers do not, and rely on
// `Attach` having run before a menu is shown.
MasterUpdWindow::MasterUpdWindow(listwin::HelpRequest help, QWidget* parent)
    : QDialog(parent), help_(std::move(help)) {
  setObjectName("MasterUpd");
  setWindowTitle("Master Clients");
  setModal(true);
  resize(640, 520);

  Menus = new QMenuBar(this);
  BuildMenus();

  Instruction = new QLabel(this);
  Instruction->setWordWrap(true);
  Instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  CmdInstall = new QPushButton("Install", this);
  CheckLabel = new QLabel("Check on opening:", this);
  List1 = new QListWidget(this);
  CmdCheck = new QPushButton("Check now and report", this);
  List2 = new QListWidget(this);
  CmdClose = new QPushButton("Close", this);
  Progress = new QLabel(this);
  QFont big("Tahoma");
  big.setPointSizeF(14.25);
  Progress->setFont(big);
  Progress->setStyleSheet("color: grey");
  Progress->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Grid = new QTableWidget(this);
  Grid->setColumnCount(kMasterColumns);
  for (int c = 0; c < kMasterColumns; ++c) Grid->setHorizontalHeaderItem(c, new QTableWidgetItem(kHeadings[c]));
  Grid->verticalHeader()->hide();
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setWordWrap(true);
  QFont gridFont("Tahoma");
  gridFont.setPointSizeF(8.25);
  Grid->setFont(gridFont);

  // Ticking one entry sends the ticks of the whole list, in list order. `setCheckState` raises
  // this same signal, so without the `filling_` test a half-filled list would be sent as the
  // user's choice.
  connect(List1, &QListWidget::itemChanged, this, [this] {
    if (filling_ || logic_ == nullptr) return;
    std::vector<bool> ticks;
    for (int i = 0; i < List1->count(); ++i) ticks.push_back(List1->item(i)->checkState() == Qt::Checked);
    logic_->SetTicks(ticks);
  });
  connect(CmdInstall, &QPushButton::clicked, this, [this] {
    if (logic_ != nullptr) logic_->Install();
  });
  connect(CmdCheck, &QPushButton::clicked, this, [this] { CheckNow(); });
  // Mouse events of an item view arrive at its viewport, not at the list widget itself, so the
  // filter has to sit there.
  List2->viewport()->installEventFilter(this);
  connect(CmdClose, &QPushButton::clicked, this, [this] { close(); });
  // A dragged column changes how Explanation wraps and how wide the window should be, hence a new
  // layout. `ShowReportView` sets the widths one by one under `filling_` and lays out once at the
  // end.
  connect(Grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (!filling_) LayoutMasterWindow();
  });
  // Has to follow both `BuildMenus` and the creation of the grid, since it dereferences the grid
  // and the five menus.
  SetReportControlsVisible(false);
}

// The entries call `logic_` when chosen, not now. Two submenus depend on the state of the logic
// and are brought up to date when their parent menu is about to open.
void MasterUpdWindow::BuildMenus() {
  using S = MasterUpdateStatus;
  MenuClient = Menus->addMenu("Client");
  MenuClient->addAction("Next", this, [this] { logic_->ClientNext(); });

  MenuDisplay = Menus->addMenu("Display");
  // An action group is exclusive by default, so choosing one display unticks the one before.
  auto* group = new QActionGroup(this);
  const std::pair<const char*, MasterDisplay> displays[] = {{"Ready files", MasterDisplay::Ready},
                                                            {"Check files", MasterDisplay::Check},
                                                            {"Hold files", MasterDisplay::Hold},
                                                            {"All files", MasterDisplay::All}};
  for (const auto& [text, display] : displays) {
    // The init capture copies the value, since the action outlives the loop and C++17 does not let
    // a lambda capture a structured binding by plain name.
    QAction* a = MenuDisplay->addAction(text, this, [this, display = display] { logic_->SetDisplay(display); });
    a->setCheckable(true);
    // `setChecked` does not raise `triggered`, so ticking "All files" here makes no call to
    // `SetDisplay` while `logic_` is null.
    a->setChecked(display == MasterDisplay::All);
    group->addAction(a);
  }

  MenuUpdate = Menus->addMenu("Update");
  MenuUpdate->addMenu("File at cursor")->addAction("Do Update", this, [this] { logic_->DoUpdateAtCursor(); });
  MenuUpdate->addMenu("All \"Ready\" files")->addAction("Do update", this, [this] { logic_->DoUpdateAllReady(); });

  MenuStatus = Menus->addMenu("Status");
  statusAtCursor_ = MenuStatus->addMenu("File at cursor");
  // The order matters: `StatusItemsEnabled` answers by position, so its entries 0, 1 and 2 switch
  // Ready, Check and Hold.
  const std::pair<const char*, S> toAll[] = {{"Convert to \"Ready\"", S::Ready},
                                             {"Convert to \"Check\"", S::Check},
                                             {"Convert to \"Hold\"", S::Hold}};
  for (const auto& [text, status] : toAll)
    statusAtCursor_->addAction(text, this, [this, status = status] { logic_->SetCursorStatus(status); });
  // Asked on the opening of the outer menu, so the entries are right before the submenu can
  // unfold. The vector must hold a value for each of the three entries, as it is indexed without a
  // size test.
  connect(MenuStatus, &QMenu::aboutToShow, this, [this] {
    std::vector<bool> enabled = logic_->StatusItemsEnabled();
    QList<QAction*> items = statusAtCursor_->actions();
    for (int i = 0; i < items.size() && i < 3; ++i) items[i]->setEnabled(enabled[static_cast<size_t>(i)]);
  });
  struct Convert {
    const char* menu;
    S from;
    std::vector<std::pair<const char*, S>> to;
  };
  const Convert converts[] = {
      {"All \"Ready\" files", S::Ready, {{"Convert to \"Check\"", S::Check}, {"Convert to \"Hold\"", S::Hold}}},
      {"All \"Check\" files", S::Check, {{"Convert to \"Ready\"", S::Ready}, {"Convert to \"Hold\"", S::Hold}}},
      {"All \"Hold\" files", S::Hold, {{"Convert to \"Check\"", S::Check}}},
  };
  for (const Convert& c : converts) {
    QMenu* m = MenuStatus->addMenu(c.menu);
    for (const auto& [text, to] : c.to)
      m->addAction(text, this, [this, from = c.from, to = to] { logic_->ConvertAll(from, to); });
  }

  MenuReplace = Menus->addMenu("Full-replacement");
  formatOverwrite_ = MenuReplace->addMenu("Format overwrite");
  MenuReplace->addAction("Client overwrite", this, [this] { logic_->ClientOverwrite(); });
  // The formats are asked for anew at each opening. `clear` deletes the entries the submenu owns,
  // so they do not pile up, and each lambda holds its own copy of the name because it runs long
  // after the loop.
  connect(MenuReplace, &QMenu::aboutToShow, this, [this] {
    formatOverwrite_->clear();
    for (const std::string& f : logic_->FormatOverwriteItems())
      formatOverwrite_->addAction(ToQt(f), this, [this, f] { logic_->FormatOverwrite(f); });
  });
}

// A menu in a menu bar is shown or hidden through its `menuAction`; hiding the `QMenu` itself
// would leave its title in the bar.
void MasterUpdWindow::SetReportControlsVisible(bool visible) {
  Grid->setVisible(visible);
  for (QMenu* m : {MenuClient, MenuDisplay, MenuUpdate, MenuStatus, MenuReplace}) m->menuAction()->setVisible(visible);
}

// The list, the Close button and the instruction are switched on without condition because the
// progress and report views hide them.
void MasterUpdWindow::ShowSelectionControls(bool install, bool check) {
  CmdInstall->setVisible(install);
  CheckLabel->setVisible(check);
  CmdCheck->setVisible(check);
  List2->setVisible(check);
  List1->setVisible(true);
  CmdClose->setVisible(true);
  Instruction->setVisible(true);
}

void MasterUpdWindow::SetCaption(const std::string& caption) { setWindowTitle(ToQt(caption)); }

// `List1Ticks` must be at least as long as `List1`, as both are read with the same index.
void MasterUpdWindow::ShowSelectionView(const MasterSelectionView& v) {
  filling_ = true;
  SetReportControlsVisible(false);
  Progress->hide();
  Instruction->setText(ToQt(v.Instruction));
  List1->clear();
  for (size_t i = 0; i < v.List1.size(); ++i) {
    auto* item = new QListWidgetItem(ToQt(v.List1[i]), List1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(v.List1Ticks[i] ? Qt::Checked : Qt::Unchecked);
  }
  List2->clear();
  for (const std::string& s : v.List2) List2->addItem(ToQt(s));
  // Preselects the first entry so that "Check now and report" has a target. On an empty list the
  // current row stays -1, which `CheckNow` ignores.
  List2->setCurrentRow(0);
  List1->setCurrentRow(-1);
  ShowSelectionControls(v.InstallVisible, v.CheckVisible);
  // Must come after `ShowSelectionControls`, which has just switched `List1` on.
  List1->setVisible(v.ListVisible);
  filling_ = false;
  LayoutMasterWindow();
}

// The caller goes on working after this returns, without going back to the event loop, so the
// events are run here to get the label painted.
void MasterUpdWindow::ShowProgressView(const std::string& text) {
  SetReportControlsVisible(false);
  for (QWidget* w : std::initializer_list<QWidget*>{Instruction, CmdInstall, CheckLabel, List1, CmdCheck, List2, CmdClose})
    w->hide();
  Progress->setText(ToQt(text));
  Progress->show();
  LayoutMasterWindow();
  ProcessEvents();
}

// `rows` and `shown` run in parallel. Rows not shown stay in the grid and are merely hidden, so a
// grid row number is also the index into `rows`, whatever display is chosen.
void MasterUpdWindow::ShowReportView(const std::vector<MasterUpdateRow>& rows, const std::vector<bool>& shown,
                                     const int (&widths)[kMasterColumns]) {
  filling_ = true;
  for (QWidget* w : std::initializer_list<QWidget*>{Instruction, CmdInstall, CheckLabel, List1, CmdCheck, List2, CmdClose,
                                                    Progress})
    w->hide();
  // The cursor survives a refill by row number, not by file. With the cursor on row 7, a refill of
  // 8 rows or more puts it back; with 7 rows or fewer it is not restored.
  int keep = Grid->currentRow();
  Grid->setRowCount(static_cast<int>(rows.size()));
  // Twips to pixels: at 15 twips to a pixel, a width of 1500 becomes 100 pixels.
  for (int c = 0; c < kMasterColumns; ++c) Grid->setColumnWidth(c, widths[c] / TwipsPerPixel());
  // A width of 0 means that the Number column is hidden; `ColumnWidths` gives a hidden column back
  // as 0, so the state survives being kept and restored.
  Grid->setColumnHidden(3, widths[3] == 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    const MasterUpdateRow& r = rows[i];
    const std::string cells[kMasterColumns] = {r.File,       r.Format,     r.Explanation, r.Number,
                                               r.LastUpdate, r.ThisUpdate, r.Master,      MasterUpdateStatusText(r.Status)};
    for (int c = 0; c < kMasterColumns; ++c) {
      auto* item = new QTableWidgetItem(ToQt(cells[c]));
      item->setTextAlignment(c == 2 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
      // The grid takes ownership of the item and deletes the one that stood in the cell before.
      Grid->setItem(static_cast<int>(i), c, item);
    }
  }
  // Kept because later layouts, after a column drag or a resize, need the choice of rows again.
  shown_ = shown;
  if (keep >= 0 && keep < Grid->rowCount()) Grid->setCurrentCell(keep, 0);
  // Comes before the layout, which picks its branch by whether the grid is visible.
  SetReportControlsVisible(true);
  filling_ = false;
  LayoutMasterWindow();
}

// Each shown row is as tall as its Explanation wrapped to that column; a hidden row is 0.
void MasterUpdWindow::LayoutMasterWindow() {
  const int margin = 6;
  int top = Menus->isVisible() ? Menus->sizeHint().height() : 0;
  if (Grid->isVisible()) {
    int sum = 0;
    for (int c = 0; c < kMasterColumns; ++c) sum += Grid->isColumnHidden(c) ? 0 : Grid->columnWidth(c);
    // At 15 twips to a pixel the window is at least 600 pixels wide and otherwise 14 wider than
    // its columns: columns of 700 in all give 714.
    int gridWidth = std::max(9000 / TwipsPerPixel(), sum + 220 / TwipsPerPixel());
    QFontMetrics fm(Grid->font());
    // Kept at 1 or more so that a column dragged almost shut still gives a valid rectangle to wrap
    // in.
    int textWidth = std::max(1, Grid->columnWidth(2) - 6);
    for (int r = 0; r < Grid->rowCount(); ++r) {
      // A row beyond the end of `shown_` counts as shown.
      bool show = static_cast<size_t>(r) < shown_.size() ? shown_[static_cast<size_t>(r)] : true;
      QTableWidgetItem* item = Grid->item(r, 2);
      QString text = item != nullptr ? item->text() : QString();
      // The box is far taller than needed, so the height returned is that of the wrapped text and
      // not of the box.
      int h = fm.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, text).height() + 4;
      Grid->setRowHidden(r, !show);
      if (show) Grid->setRowHeight(r, std::max(h, fm.height() + 4));
    }
    // As wide as the grid's columns where the screen's free area has room; the grid
    // scrolls what lies beyond.
    const int fitted = platform::InnerSizeWithinScreen(*this, QSize(gridWidth, height())).width();
    // A change of size comes back through `resizeEvent` into this method. Testing the width first
    // keeps a pass that finds it fitting from resizing again.
    if (width() != fitted) {
      if (isVisible()) platform::PlaceWindowOnScreen(*this, frameGeometry().topLeft(), QSize(fitted, height()));
      else resize(fitted, height());
    }
    Grid->setGeometry(0, top, width(), height() - top);
    return;
  }
  // Selection and progress share this branch, as their controls are never visible together. At a
  // width of 640 the left list runs from 6 to 314 and the right one from 326 to 634.
  int w = width();
  Instruction->setGeometry(margin, top + margin, w - 2 * margin - 180, 170);
  CmdInstall->setGeometry(w - 170, top + margin, 160, 28);
  CmdClose->setGeometry(w - 170, top + margin + 36, 160, 28);
  CheckLabel->setGeometry(margin, top + 190, 200, 20);
  List1->setGeometry(margin, top + 212, w / 2 - 2 * margin, height() - top - 220);
  CmdCheck->setGeometry(w / 2 + margin, top + 182, w / 2 - 2 * margin, 28);
  List2->setGeometry(w / 2 + margin, top + 212, w / 2 - 2 * margin, height() - top - 220);
  Progress->setGeometry(0, 1800 / TwipsPerPixel(), w, 60);
}

void MasterUpdWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!filling_) LayoutMasterWindow();
}

int MasterUpdWindow::CursorRow() const { return Grid->currentRow(); }
void MasterUpdWindow::SetCursorRow(int row) { Grid->setCurrentCell(row, 0); }

// The width is left out because the layout derives it from the grid's columns.
MasterWindowPlace MasterUpdWindow::Place() const {
  return {x() * TwipsPerPixel(), y() * TwipsPerPixel(), height() * TwipsPerPixel()};
}
void MasterUpdWindow::SetPlace(const MasterWindowPlace& p) {
  // A height of 0 or less leaves the window where it is and as tall as it is.
  if (p.Height <= 0) return;
  // A place kept from a larger screen is brought within this one's free area.
  platform::PlaceWindowOnScreen(*this, QPoint(p.Left / TwipsPerPixel(), p.Top / TwipsPerPixel()),
                                QSize(width(), p.Height / TwipsPerPixel()));
}

// The inverse of the conversion in `ShowReportView`, but in whole pixels: at 15 twips to a pixel,
// 1000 is shown as 66 pixels and read back as 990.
void MasterUpdWindow::ColumnWidths(int (&widths)[kMasterColumns]) const {
  for (int c = 0; c < kMasterColumns; ++c) widths[c] = Grid->isColumnHidden(c) ? 0 : Grid->columnWidth(c) * TwipsPerPixel();
}

void MasterUpdWindow::CheckNow() {
  if (logic_ != nullptr && List2->currentRow() >= 0) logic_->CheckNow(List2->currentRow());
}

// A press on the entry already selected checks now and reports, as the button does; a
// press on another entry only selects it. The second press of a double-click comes as
// the toolkit's double-click event on the entry the first press selected, so a
// double-click checks too, and once: what is left of it after the check goes nowhere.
bool MasterUpdWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == List2->viewport() && listwin::IsClickOnCurrentRow(*List2, *event)) {
    CheckNow();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Painting and timers run, while clicks and keys stay queued until events are next processed
// without this flag. The user therefore cannot start a second action in the middle of one that is
// running.
void MasterUpdWindow::ProcessEvents() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// The logic can refuse to close. Escape is asked about as well, since `reject` is routed to
// `close` instead of ending the dialog directly.
void MasterUpdWindow::closeEvent(QCloseEvent* event) {
  if (logic_ != nullptr && !logic_->QueryClose(false)) {
    event->ignore();
    return;
  }
  event->accept();
}

void MasterUpdWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && help_) {
    help_(kMasterHelpTopic);
    return;
  }
  QDialog::keyPressEvent(event);
}

// The window is made first because the logic takes it as its view, and so it is also destroyed
// last. `MCtype` must be set before `MCstart`. The callback holds a reference to the local window,
// so it is taken out of `ctx` before the window goes.
void StartMasterUpdates(MasterContext& ctx, core::ProgramState& program, int mcType, listwin::HelpRequest help,
                        QWidget* parent) {
  MasterUpdWindow window(std::move(help), parent);
  MasterUpd logic(ctx, program, window);
  window.Attach(logic);
  ctx.processEvents = [&window] { window.ProcessEvents(); };
  logic.MCtype = mcType;
  logic.MCstart();
  ctx.processEvents = nullptr;
}

}  // namespace clientstore

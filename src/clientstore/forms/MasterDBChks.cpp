/*
 * Shows the rows of a MasterDBChks object in a read-only grid, with buttons that copy rows or
 * choose which are shown. Moving in the grid tells the object its current row; a button runs one
 * of its methods through Act, and Refill then reads everything back from it. Rows and button
 * states are held by the object, not by the window. Grid rows run one below the object's: grid row
 * 0 shows its row 1, and its row 0 is not shown.
 */
#include "clientstore/forms/MasterDBChks.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "platform/qt/QtPlatform.h"

namespace clientstore {

namespace {
// Twips to a pixel of the screen the windows open on.
int TwipsPerPixel() { return platform::ScreenTwipsPerPixelX(); }
}

// checks is held by reference and must outlive the form; the actions change it directly.
MasterDBChksForm::MasterDBChksForm(MasterDBChks& checks, std::function<void(int)> help, QWidget* parent)
    : QDialog(parent), checks_(checks), help_(std::move(help)) {
  setWindowTitle(QString::fromStdString(checks.Caption()));
  int width = 40;
  // Each width is divided on its own, as for the columns below, so the sum matches their rounded
  // widths. At 15 twips to a pixel, 1500 twips make 100 pixels; the starting 40 pixels are room
  // beyond the columns.
  for (int w : kMasterDbWidths) width += w / TwipsPerPixel();
  // On a screen smaller than the design the window scrolls: the grid and every button
  // stay within reach, and the window within the screen.
  QWidget* page = platform::ScrollingPage(*this, QSize(width, 480));
  Grid = new QTableWidget(page);
  Grid->setColumnCount(6);
  Grid->setHorizontalHeaderLabels({"No.", "Client title", "Client entry", "Master title", "Master entry", "Title"});
  for (int c = 0; c < 6; ++c) Grid->setColumnWidth(c, kMasterDbWidths[c] / TwipsPerPixel());
  Grid->verticalHeader()->hide();
  // Cells cannot be edited in place; texts change only through the object's methods and the refill
  // after them.
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  CopyRow = new QPushButton("Copy current row", page);
  CopyAdditional = new QPushButton("Copy additional rows", page);
  ShowAll = new QPushButton("Show all rows", page);
  DifferentOnly = new QPushButton("Show different titles only", page);
  Help = new QPushButton("Help", page);
  Exit = new QPushButton("Exit", page);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {CopyRow, CopyAdditional, ShowAll, DifferentOnly, Help, Exit}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(Grid);
  layout->addLayout(buttons);

  // Adds one to turn a grid row into the object's row. Whether the current row can be copied may
  // differ from row to row, so that button is updated on each move.
  connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    checks_.MoveTo(row + 1);
    CopyRow->setEnabled(checks_.CopyCurrentEnabled());
  });
  connect(CopyRow, &QPushButton::clicked, this, [this] { Act(&MasterDBChks::CopyCurrentRow); });
  connect(CopyAdditional, &QPushButton::clicked, this, [this] { Act(&MasterDBChks::CopyAdditionalRows); });
  connect(ShowAll, &QPushButton::clicked, this, [this] { Act(&MasterDBChks::ShowAllRows); });
  connect(DifferentOnly, &QPushButton::clicked, this, [this] { Act(&MasterDBChks::ShowDifferentTitlesOnly); });
  connect(Help, &QPushButton::clicked, this, [this] {
    if (help_) help_(kMasterDbHelp);
  });
  // Exit accepts, but ShowModal ignores the result, so Exit and Esc end the form alike.
  connect(Exit, &QPushButton::clicked, this, &QDialog::accept);
  Refill();
  // Needs the rows Refill has just made. Its signal reaches the handler above, so the object
  // starts at row 1 as the grid does.
  Grid->setCurrentCell(0, 1);
}

// A button's action, then the grid shown afresh with the focus back on it.
void MasterDBChksForm::Act(void (MasterDBChks::*what)()) {
  (checks_.*what)();
  Refill();
  Grid->setFocus();
}

// Rebuilds all cells from the object, then sets the three buttons whose use depends on its state.
void MasterDBChksForm::Refill() {
  const auto& rows = checks_.Rows();
  // Changing the row count can move the current cell, and the handler would then call MoveTo in
  // the middle of the refill. The blocker lifts itself at the end of the method.
  const QSignalBlocker block(Grid);
  // With four rows in the object the grid gets three, and row 3 lands in grid row 2.
  Grid->setRowCount(static_cast<int>(rows.size()) - 1);
  for (size_t r = 1; r < rows.size(); ++r) {
    const MasterDbRow& row = rows[r];
    // The order must match the header labels set in the constructor; Mark stands under "Title".
    const std::string* cells[6] = {&row.No, &row.ClientTitle, &row.ClientEntry,
                                   &row.MasterTitle, &row.MasterEntry, &row.Mark};
    for (int c = 0; c < 6; ++c) {
      // Character 1 inside a text marks a line break and is shown as one. setItem takes ownership
      // of the new item and deletes the one it replaces.
      auto* item = new QTableWidgetItem(QString::fromStdString(*cells[c]).replace(QChar(1), "\n"));
      if (c == 0) item->setTextAlignment(Qt::AlignCenter);
      Grid->setItem(static_cast<int>(r) - 1, c, item);
    }
    // Hidden rows stay in the grid, so the difference of one between grid and object rows holds
    // whichever rows are shown.
    Grid->setRowHidden(static_cast<int>(r) - 1, row.Hidden);
  }
  CopyRow->setEnabled(checks_.CopyCurrentEnabled());
  ShowAll->setEnabled(checks_.ShowAllEnabled());
  DifferentOnly->setEnabled(checks_.DifferentOnlyEnabled());
}

void MasterDBChksForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (help_) help_(kMasterDbHelp);
    return;
  }
  QDialog::keyPressEvent(event);
}

// Blocks until the form is closed. The caller's object is worked on directly, so copies made in
// the form are in it afterwards.
void QtMasterDbView::ShowModal(MasterDBChks& checks) {
  MasterDBChksForm form(checks, help_, parent_);
  form.exec();
}

}  // namespace clientstore

/*
 * Puts a MasterChecks object on screen as a modal dialog and passes each click and row change back
 * to it. The dialog keeps no data of its own: after an action that changes the list, Refill
 * redraws the grid, captions and enabled states from the object. QtMasterChecksView runs the
 * dialog and remembers it while it is open, so that the checks can close it through the view.
 */
#include "formatting/forms/MasterChks.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "listwin/ListWindow.h"
#include "platform/qt/QtPlatform.h"

namespace formatting {

namespace {
// Twips to a pixel of the screen the windows open on.
int TwipsPerPixel() { return platform::ScreenTwipsPerPixelX(); }
}

// ctx and view are captured by reference in the button handlers, so both must outlive the dialog.
MasterChks::MasterChks(MasterChecks& checks, listwin::ListContext& ctx, MasterChecksView& view,
                       std::function<void(int)> help, QWidget* parent)
    : QDialog(parent), checks_(checks), help_(std::move(help)) {
  setWindowTitle(QString::fromStdString(checks.Caption()));
  Grid = new QTableWidget(this);
  Grid->setColumnCount(7);
  Grid->setHorizontalHeaderLabels(
      {"Row", "Layout", "Special", "Description", "Client modified", "Master modified", "Master format"});
  for (int c = 0; c < 7; ++c) Grid->setColumnWidth(c, kMasterChecksWidths[c] / TwipsPerPixel());
  Grid->verticalHeader()->hide();
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Cmm4 = new QPushButton(this);
  Cmm5 = new QPushButton(QString::fromStdString(checks.FormatButtonCaption()).replace("\r\n", "\n"), this);
  Cmm1 = new QPushButton("Full list", this);
  Cmm2 = new QPushButton("Reduced list", this);
  Cmm3 = new QPushButton("Exit", this);
  CmmHlp = new QPushButton("Help", this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Cmm4, Cmm5, Cmm1, Cmm2, Cmm3, CmmHlp}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid);
  layout->addLayout(buttons);
  int width = 40;
  // Each width is divided on its own, as for the columns above, so the sum matches their real
  // pixel widths.
  for (int w : kMasterChecksWidths) width += w / TwipsPerPixel();
  resize(width, 420);

  // Grid rows count from 0 and the check rows from 1, hence row + 1.
  connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    checks_.RowColChange(row + 1);
    Refill();
  });
  connect(Cmm4, &QPushButton::clicked, this, [this, &ctx] {
    checks_.RevertLayout(ctx);
    Refill();
    Grid->setFocus();
  });
  connect(Cmm5, &QPushButton::clicked, this, [this, &ctx, &view] {
    // Focus returns to the grid only when the revert reports false.
    if (!checks_.RevertFormat(ctx, view)) Grid->setFocus();
  });
  connect(Cmm1, &QPushButton::clicked, this, [this] {
    checks_.FullList();
    Refill();
  });
  connect(Cmm2, &QPushButton::clicked, this, [this] {
    checks_.ReducedList();
    Refill();
  });
  connect(Cmm3, &QPushButton::clicked, this, &QDialog::accept);
  connect(CmmHlp, &QPushButton::clicked, this, [this] {
    if (help_) help_(kMasterChecksHelp);
  });
  Refill();
  // Comes after the connections and the first fill, so that selecting the first row reaches
  // RowColChange and the buttons match that row.
  Grid->setCurrentCell(0, 1);
}

void MasterChks::Refill() {
  const auto& rows = checks_.Rows();
  // Without the block, a change of current cell during the fill would call this method again from
  // inside itself.
  const QSignalBlocker block(Grid);
  // Slot 0 of the rows is not shown, so there is one grid row fewer than slots.
  Grid->setRowCount(static_cast<int>(rows.size()) - 1);
  for (size_t r = 1; r < rows.size(); ++r) {
    const MasterCheckRow& row = rows[r];
    const std::string* cells[7] = {&row.Row, &row.Layout, &row.Special, &row.Description,
                                   &row.ClientModified, &row.MasterModified, &row.MasterFormat};
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(*cells[c]));
      if (c == 0 || c == 4 || c == 5) item->setTextAlignment(Qt::AlignCenter);
      Grid->setItem(static_cast<int>(r) - 1, c, item);
    }
    // Reduced rows are hidden, not removed, which keeps grid row and slot number in step.
    Grid->setRowHidden(static_cast<int>(r) - 1, row.Hidden);
  }
  Cmm4->setText(QString::fromStdString(checks_.LayoutButtonCaption()).replace("\r\n", "\n"));
  Cmm4->setEnabled(checks_.LayoutButtonEnabled());
  Cmm1->setEnabled(checks_.FullListEnabled());
  Cmm2->setEnabled(checks_.ReducedListEnabled());
}

void MasterChks::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (help_) help_(kMasterChecksHelp);
    return;
  }
  // Other keys must reach QDialog, which closes the dialog on Esc.
  QDialog::keyPressEvent(event);
}

void QtMasterChecksView::ShowModal(MasterChecks& checks) {
  MasterChks form(checks, ctx_, *this, help_, parent_);
  // The form lives on the stack, so the pointer is valid only while exec runs and is cleared
  // before the form is destroyed.
  form_ = &form;
  form.exec();
  form_ = nullptr;
}

void QtMasterChecksView::CloseChecks() {
  // Does nothing when no dialog is open. accept only ends the modal loop, so this may be called
  // from one of the form's own button handlers.
  if (form_) form_->accept();
}

void QtMasterChecksView::CloseFormatOptions(listwin::ListContext& ctx) {
  listwin::CloseListWindow(ctx, 1);
}

}  // namespace formatting

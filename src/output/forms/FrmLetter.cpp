/*
 * Lists letter templates, client letters and e-mail templates in three grids and passes clicks and
 * row choices to a Letters model. Build makes the controls for both modes; the constructor then
 * loads the model, hides what the mode does not use and fills the grids through ShowList. From
 * then on a chosen row goes to the model as it changes, so that a button press need only pass its
 * own number. The window closes as accepted when the model's Press returns true, and as rejected
 * through Exit.
 */
#include "output/forms/FrmLetter.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <iterator>

#include "core/Encoding.h"
#include "platform/qt/QtPlatform.h"

namespace output {

namespace {

// The design, in twips.
constexpr int kLettersWidth = 11715, kEmailWidth = 5965, kHeight = 8265;

// For texts held in Windows-1252, such as the dates; the file names are UTF-8 and take another way
// in ShowList.
QString Text(const std::string& cp1252) { return QString::fromStdString(core::Cp1252ToUtf8(cp1252)); }

}  // namespace

// The order matters: the font and page_ are needed by Build, the grids have to exist before
// ShowList, and the model has to be loaded before its lists are read.
FrmLetter::FrmLetter(Letters& model, bool emailMode, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      model_(model),
      twipsX_(platform::ScreenTwipsPerPixelX()),
      twipsY_(platform::ScreenTwipsPerPixelY()) {
  QFont font("Tahoma");
  font.setPointSizeF(9.75);
  setFont(font);
  // On a screen smaller than the design the window scrolls: every button stays within
  // reach, and the window within the screen.
  page_ = platform::ScrollingPage(*this, QSize(X(emailMode ? kEmailWidth : kLettersWidth), Y(kHeight)));
  Build();
  model_.Load(emailMode);
  setWindowTitle(caption);
  // What lies beyond the mode's design is hidden, so that no scrolling brings it up.
  if (emailMode) {
    Frame[kLetterTemplates]->hide();
    Frame[kClientLetters]->hide();
    CmmHlp[0]->hide();
    CmmExit[0]->hide();
    // The design puts this frame at 11880, to the right of the letters page; at 50 its 5775 twips
    // fit within the 5965 of the e-mail page.
    Frame[kEmailTemplates]->move(X(50), Frame[kEmailTemplates]->y());
  } else {
    Frame[kEmailTemplates]->hide();
  }
  for (int list = 0; list < 3; ++list) ShowList(list);
  // Build leaves this button disabled, as only the loaded model can tell whether it applies.
  Cmm[3]->setEnabled(model_.LoadExistingEnabled());
  // Enter acts the mode's first button wherever the focus is not on another button; the
  // toolkit would otherwise pick the first button made, which e-mail mode hides.
  (emailMode ? Cmm[0] : Cmm[1])->setDefault(true);
}

void FrmLetter::Build() {
  struct FrameDesign {
    const char* caption;
    int left, top, width, height;
    int gridLeft, gridTop, gridWidth, gridHeight;  // inside the frame
  };
  const FrameDesign frames[3] = {{"Letter templates", 120, 120, 5775, 7455, 100, 360, 5535, 6255},
                                 {"Existing client letters", 6240, 120, 5295, 7455, 100, 360, 5055, 6255},
                                 {"Email templates", 11880, 120, 5775, 8055, 100, 360, 5535, 6855}};
  // A sample as long as a shown date, measured in the dialog's font, fixes the date column's
  // width.
  const int dateWidth = QFontMetrics(font()).horizontalAdvance(" 01-01-2006 hh mm");
  for (int list = 0; list < 3; ++list) {
    const FrameDesign& d = frames[list];
    Frame[list] = new QGroupBox(d.caption, page_);
    Frame[list]->setGeometry(X(d.left), Y(d.top), X(d.width), Y(d.height));
    QTableWidget* grid = Grid[list] = new QTableWidget(0, 2, Frame[list]);
    grid->setGeometry(X(d.gridLeft), Y(d.gridTop), X(d.gridWidth), Y(d.gridHeight));
    grid->setHorizontalHeaderLabels({"Name", "Date"});
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionsClickable(false);
    // The header is a scroll area, so its mouse events arrive at the viewport; eventFilter
    // compares with the same object.
    grid->horizontalHeader()->viewport()->installEventFilter(this);
    grid->setColumnWidth(1, dateWidth);
    // The name column gets the rest less 200 twips: at 15 twips a pixel and a date column of 110
    // pixels, 355 - 110 = 245.
    grid->setColumnWidth(0, X(d.gridWidth - 200) - dateWidth);
    // Only the new row matters to the model; the column and the previous cell are dropped.
    connect(grid, &QTableWidget::currentCellChanged, this,
            [this, list](int row, int, int, int) { model_.SetCurrent(list, row); });
  }
  // The two letter frames end at 120 + 7455 = 7575. The e-mail frame reaches down to 8175, past
  // this line, and so holds a Help and an Exit of its own.
  const int buttonTop = 7700;  // below the frames
  // Inside a frame the top is the list's top plus its height plus a gap of 120, here 6735.
  Cmm[1] = Button(Frame[kLetterTemplates], "Create new letter", 100, 360 + 6255 + 120, 2655);
  Cmm[2] = Button(Frame[kLetterTemplates], "Load/Edit template", 2980, 360 + 6255 + 120, 2655);
  Cmm[3] = Button(Frame[kClientLetters], "Load existing letter", 100, 360 + 6255 + 120, 2655);
  Cmm[3]->setEnabled(false);
  Cmm[0] = Button(Frame[kEmailTemplates], "Load template", 100, 360 + 6855 + 120, 1800);
  CmmHlp[1] = Button(Frame[kEmailTemplates], "Help", 2000, 360 + 6855 + 120, 1200);
  CmmExit[1] = Button(Frame[kEmailTemplates], "Exit", 3400, 360 + 6855 + 120, 1200);
  CmmHlp[0] = Button(page_, "Help", 8840, buttonTop, 1200);
  CmmExit[0] = Button(page_, "Exit", 10220, buttonTop, 1200);
  // Tab goes through each frame in turn, its list first, then the buttons below.
  QWidget* order[] = {Grid[kLetterTemplates], Cmm[1],    Cmm[2],     Grid[kClientLetters], Cmm[3], Grid[kEmailTemplates],
                      Cmm[0],                 CmmHlp[1], CmmExit[1], CmmHlp[0],            CmmExit[0]};
  // Each call links one pair, so the calls must run from the front of the array for the chain to
  // hold. Hidden controls are passed over by Tab.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  for (int index = 0; index < 4; ++index) connect(Cmm[index], &QPushButton::clicked, this, [this, index] { Press(index); });
  for (int k = 0; k < 2; ++k) {
    connect(CmmHlp[k], &QPushButton::clicked, this, [this] { model_.Services().ShowHelp(model_.HelpId()); });
    connect(CmmExit[k], &QPushButton::clicked, this, &QDialog::reject);
  }
}

// Whole pixels, the fraction dropped: 100 twips at 15 a pixel give 6.
int FrmLetter::X(int twips) const { return twips / twipsX_; }

int FrmLetter::Y(int twips) const { return twips / twipsY_; }

QPushButton* FrmLetter::Button(QWidget* parent, const char* caption, int left, int top, int width) const {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(X(left), Y(top), X(width), Y(375));
  return button;
}

// Rebuilds one grid from the model, setting the row count first because setItem needs the row to
// exist. The grid owns its items and deletes the ones replaced.
void FrmLetter::ShowList(int list) {
  QTableWidget* grid = Grid[list];
  const LetterFileList& files = model_.List(list);
  // Filling the grid and setting its current cell would otherwise report row changes to the model,
  // overwriting the choice being shown.
  const QSignalBlocker quiet(grid);
  grid->setRowCount(static_cast<int>(files.Rows.size()));
  for (int row = 0; row < static_cast<int>(files.Rows.size()); ++row) {
    // A name is the file system's (UTF-8), shown as it reads.
    grid->setItem(row, 0, new QTableWidgetItem(platform::ToQtShown(files.Rows[row].Name)));
    grid->setItem(row, 1, new QTableWidgetItem(Text(files.Rows[row].DateText)));
  }
  // An empty list has no row to make current.
  if (!files.Rows.empty()) grid->setCurrentCell(files.Current, 0);
}

// Tells the model which heading was right-clicked and shows the list again afterwards. A press
// with another button is swallowed too, so dragging on a heading does not resize the columns.
bool FrmLetter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (int list = 0; list < 3; ++list) {
      if (watched != Grid[list]->horizontalHeader()->viewport()) continue;
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        const int x = static_cast<int>(mouse->position().x());
        // With a name column of 245 pixels, x = 244 still counts as column 0 and x = 245 as column
        // 1.
        model_.HeadingRightClick(list, x > Grid[list]->columnWidth(0) - 1 ? 1 : 0);
        ShowList(list);
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FrmLetter::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    model_.Services().ShowHelp(model_.HelpId());
    return;
  }
  QDialog::keyPressEvent(event);
}

// On false the window stays open and the grids are left as they are.
void FrmLetter::Press(int index) {
  if (model_.Press(index)) accept();
}

}  // namespace output

/*
 * Builds a modal dialog of lists, labels and buttons at fixed pixel positions, passes its clicks
 * and keys to a TransferWindow, and shows the texts and rows handed back through the setters.
 * QtTransferDisplay creates the dialog in Open, then binds it, runs it and destroys it in Run.
 * Until Bind has stored the TransferWindow, the event filter and the close handlers fall back on
 * plain QDialog behaviour. After that, closing or rejecting the dialog becomes a CloseBox call
 * until Close has raised closing_.
 */
#include "schedules/forms/ExcelImport.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

#include "platform/qt/QtPlatform.h"

namespace schedules {

using platform::ToQt;

namespace {

// Twips to a pixel of the screen the windows open on.
int TwipsPerPixel() { return platform::ScreenTwipsPerPixelX(); }
constexpr int kHeightPixels = 470;
constexpr int kKeyF1 = Qt::Key_F1;

// Whole pixels, the remainder dropped: at 15 twips to a pixel, 3010 twips give 200.
int Pixels(int twips) { return twips / TwipsPerPixel(); }

QLabel* Heading(const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Raised);
  return label;
}

}  // namespace

ExcelImport::ExcelImport(std::function<void(int)> help, listwin::KeySender& keys, QWidget* parent)
    : QDialog(parent), help_(std::move(help)), keys_(keys) {
  setObjectName("ExcelImport");
  setWindowTitle("Transfer from Excel");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  // On a screen smaller than the design the window scrolls, so that every list and
  // button stays within reach and the window within the screen.
  page_ = platform::ScrollingPage(*this, QSize(Pixels(kNarrowTransferTwips), kHeightPixels));

  // Rows from the top: the help text, the control-code prompt in a row of its own
  // (it shows during a run, over nothing), the list headings, the lists.
  const int inner = Pixels(kNarrowTransferTwips) - 16;
  Label1 = new QLabel(page_);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setStyleSheet("color: #800000;");
  Label1->setGeometry(8, 8, inner, 112);
  Label2 = new QLabel(page_);
  Label2->setStyleSheet("color: #800000; background: #ffffe1; border: 1px solid black;");
  Label2->setWordWrap(true);
  Label2->setGeometry(8, 124, inner, 2 * QFontMetrics(Label2->font()).height() + 6);
  Label2->hide();

  Lbl1 = Heading(" Tavora", page_);
  Lbl2 = Heading(" Mapping", page_);
  Lbl3 = Heading(" Transfer data", page_);
  Lbl4 = Heading(" Transfer code", page_);
  Lbl5 = Heading(" Tavora code", page_);
  List1 = new QListWidget(page_);
  List2 = new QListWidget(page_);
  List3 = new QListWidget(page_);
  List4 = new QListWidget(page_);
  List5 = new QListWidget(page_);
  for (const char* field : kTransferFieldNames) List1->addItem(field);
  // The field names are only read, never picked, so the list takes no clicks or focus. List4 is
  // disabled too and has no scroll bar of its own to see: it follows List5.
  List1->setEnabled(false);
  List4->setEnabled(false);
  List4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  for (QListWidget* list : {List1, List2, List3}) list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Each heading as wide as its text needs, so none is cut; the source column takes
  // what is left.
  const QFontMetrics headingFont(Lbl1->font());
  const int headingHeight = headingFont.height() + 2 * Lbl1->frameWidth() + 2;
  // The text's width plus both frames and 8 pixels, but never under `least`: a 40-pixel text in a
  // 1-pixel frame needs 50, so with a least width of 56 it gets 56.
  auto fitted = [&](const QLabel* label, int least) {
    return std::max(least, headingFont.horizontalAdvance(label->text()) + 2 * label->frameWidth() + 8);
  };
  // bottom() is the last pixel row inside the prompt, so the 6 leaves five clear rows: a prompt
  // ending at 163 puts the headings at 169 and the lists a heading's height lower.
  const int top = Label2->geometry().bottom() + 6 + headingHeight;
  // Tall enough for every target field without scrolling, and shared by the three lists side by
  // side. List1 must be filled before this, because the row height is asked of its first row.
  const int fieldRows = ListRowHeight(List1) * kTransferFieldCount + 2 * List1->frameWidth();
  int fieldsWidth = 0;
  for (const char* field : kTransferFieldNames) fieldsWidth = std::max(fieldsWidth, headingFont.horizontalAdvance(field));
  const int width1 = std::max(fitted(Lbl1, 150), fieldsWidth + 2 * List1->frameWidth() + 12);
  const int width2 = fitted(Lbl2, 56);
  const int left3 = 8 + width1 + 4 + width2 + 4;
  // The row arrows stand under the source list, so that its heading has the list's
  // whole width for the row count.
  const int arrowWidth = 18;
  // The second arrow ends flush with the source list: with inner at 400 the arrows start at 370
  // and 390, and 390 + 18 is the list's right edge, 408.
  const int arrowsLeft = 8 + inner - 2 * arrowWidth - 2;
  Lbl1->setGeometry(8, top - headingHeight, width1, headingHeight);
  List1->setGeometry(8, top, width1, fieldRows);
  Lbl2->setGeometry(8 + width1 + 4, top - headingHeight, width2, headingHeight);
  List2->setGeometry(8 + width1 + 4, top, width2, fieldRows);
  Lbl3->setGeometry(left3, top - headingHeight, 8 + inner - left3, headingHeight);
  List3->setGeometry(left3, top, 8 + inner - left3, fieldRows);
  for (int i = 0; i < 2; ++i) {
    LabelArrows[static_cast<size_t>(i)] = new QLabel(i == 0 ? "<" : ">", page_);
    LabelArrows[static_cast<size_t>(i)]->setAlignment(Qt::AlignCenter);
    LabelArrows[static_cast<size_t>(i)]->setGeometry(arrowsLeft + i * (arrowWidth + 2), top + fieldRows + 2,
                                                     arrowWidth, headingHeight);
    // A QLabel has no clicked signal, so eventFilter turns presses and keys on the arrows into row
    // steps.
    LabelArrows[static_cast<size_t>(i)]->installEventFilter(this);
    // Reached by Tab as well as by the mouse, framed while it has the focus, acted by
    // Space or Enter.
    LabelArrows[static_cast<size_t>(i)]->setFocusPolicy(Qt::StrongFocus);
    LabelArrows[static_cast<size_t>(i)]->setStyleSheet("QLabel:focus { border: 1px dotted palette(window-text); }");
  }
  // The code-mapping lists lie beyond the narrow design's right edge, so they come into view only
  // when SetControls widens the page. Their height stays 0 until List45Height sets it.
  const int right = Pixels(kNarrowTransferTwips);
  Lbl4->setGeometry(right, 8, 200, 20);
  List4->setGeometry(right, 28, 200, 0);
  Lbl5->setGeometry(right + 204, 8, Pixels(kWideTransferTwips) - right - 212, 20);
  List5->setGeometry(right + 204, 28, Pixels(kWideTransferTwips) - right - 212, 0);

  const char* captions[] = {"Data Mapping", "Code Mapping", "Transfer data", "Exit"};
  const int buttonTop = kHeightPixels - 38;
  for (int i = 0; i < 4; ++i) {
    QPushButton*& b = CmmMain[static_cast<size_t>(i)];
    b = new QPushButton(captions[i], page_);
    // An auto-default button would be pressed by Enter while the focus is in a list.
    b->setAutoDefault(false);
    b->setGeometry(8 + i * 105, buttonTop, 101, 28);
  }
  CmmHelp = new QPushButton("Help", page_);
  CmmHelp->setAutoDefault(false);
  CmmHelp->setGeometry(Pixels(kNarrowTransferTwips) - 82, buttonTop - 34, 74, 28);
  connect(CmmHelp, &QPushButton::clicked, this, [this] { help_(kTransferHelp); });

  for (QWidget* w : {static_cast<QWidget*>(List2), static_cast<QWidget*>(List3), static_cast<QWidget*>(List5)})
    w->installEventFilter(this);
  // One way only: List4 follows List5, so that each code stays level with its pair.
  connect(List5->verticalScrollBar(), &QScrollBar::valueChanged, List4->verticalScrollBar(), &QScrollBar::setValue);
}

// Call this once for each dialog: a second call would connect the signals again and every click
// would act twice. Only the address of `window` is kept, so it must outlive the dialog's run.
void ExcelImport::Bind(TransferWindow& window) {
  window_ = &window;
  connect(CmmMain[0], &QPushButton::clicked, this, [this] { window_->DataMapping(); List2->setFocus(); });
  connect(CmmMain[1], &QPushButton::clicked, this, [this] { window_->CodeMapping(); });
  connect(CmmMain[2], &QPushButton::clicked, this, [this] { window_->TransferData(); });
  connect(CmmMain[3], &QPushButton::clicked, this, [this] { window_->Exit(); });
  connect(List3, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int mappingRow = List2->currentRow();
    // The mapping row counts from 0 and the source row from 1: with the third mapping row current,
    // a click on the fifth source row sends 2 and 5. Without a current mapping row, nullopt goes
    // instead.
    window_->ClickSource(mappingRow >= 0 ? std::optional<int>(mappingRow) : std::nullopt, List3->row(item) + 1);
  });
  connect(List2, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { window_->ClearMapping(List2->row(item)); });
  connect(List5, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
    List4->verticalScrollBar()->setValue(List5->verticalScrollBar()->value());
    // The bold caption set by SetBoldButton doubles as the record of the current mode, so code
    // mapping is not started again when its button is already bold.
    if (!CmmMain[1]->font().bold()) window_->CodeMapping();
  });
  // A double click is F2, sent to the list the click gave the focus.
  connect(List5, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem*) { listwin::SendKeystrokes(keys_, "{f2}", false); });
}

// The height of a row as the list lays it out: the text height and its margins.
int ExcelImport::ListRowHeight(const QListWidget* list) const {
  // An empty list has no row to ask for its size, so the text height alone stands in for it.
  return std::max(QFontMetrics(list->font()).height() + 1, list->count() > 0 ? list->sizeHintForRow(0) : 0);
}

// A row counts only when it is both current and selected, since Qt can keep a current row that is
// not selected. The result counts from 0.
std::optional<int> ExcelImport::SelectedPair() const {
  const int row = List5->currentRow();
  if (row < 0 || !List5->currentItem() || !List5->currentItem()->isSelected()) return std::nullopt;
  return row;
}

void ExcelImport::SetCaption(const std::string& caption) { setWindowTitle(ToQt(caption)); }

void ExcelImport::SetHelpText(const std::string& text) {
  QString t = ToQt(text);
  Label1->setText(t.replace("\r\n", "\n"));
}

void ExcelImport::SetSourceList(const std::string& heading, const std::vector<std::string>& rows) {
  Lbl3->setText(ToQt(heading));
  List3->clear();
  for (const std::string& row : rows) List3->addItem(ToQt(row));
}

void ExcelImport::SetMappingRows(const std::array<std::string, kTransferFieldCount>& rows) {
  const int current = List2->currentRow();
  // The items are made once and afterwards only their texts change, so refreshing the rows does
  // not disturb the current one.
  if (List2->count() != kTransferFieldCount) {
    List2->clear();
    for (int i = 0; i < kTransferFieldCount; ++i) List2->addItem(QString());
  }
  for (int i = 0; i < kTransferFieldCount; ++i) List2->item(i)->setText(ToQt(rows[static_cast<size_t>(i)]));
  if (current >= 0) List2->setCurrentRow(current);
}

// The visibility flag and the width belong together: the four widgets shown or hidden here stand
// to the right of the narrow width. The design height never changes.
void ExcelImport::SetControls(bool codeMappingShown, int widthTwips, bool codeMappingEnabled, bool transferEnabled) {
  for (QWidget* w : {static_cast<QWidget*>(List4), static_cast<QWidget*>(List5), static_cast<QWidget*>(Lbl4),
                     static_cast<QWidget*>(Lbl5)})
    w->setVisible(codeMappingShown);
  // Widened for the code-mapping lists: the window grows from where it stands, kept on
  // the screen, and scrolls where the screen is narrower than the design.
  platform::SetPageDesign(*this, *page_, QSize(Pixels(widthTwips), kHeightPixels));
  CmmMain[1]->setEnabled(codeMappingEnabled);
  CmmMain[2]->setEnabled(transferEnabled);
}

// An index outside 0 to 3 leaves no button bold. The click handler of List5 reads the boldness of
// button 1 back, so this is more than decoration.
void ExcelImport::SetBoldButton(int index) {
  for (int i = 0; i < 4; ++i) {
    QFont f = CmmMain[static_cast<size_t>(i)]->font();
    f.setBold(i == index);
    CmmMain[static_cast<size_t>(i)]->setFont(f);
  }
}

void ExcelImport::SetPairs(const std::vector<std::string>& transferCodes, const std::vector<std::string>& accountCodes) {
  const int current = List5->currentRow();
  List4->clear();
  List5->clear();
  // A Tab between code and narrative shows as a gap.
  for (const std::string& row : transferCodes) List4->addItem(ToQt(row).replace('\t', "    "));
  for (const std::string& row : accountCodes) List5->addItem(ToQt(row));
  // The current row is kept by its number, or moved to the last row when the list has become
  // shorter: row 5 of six becomes row 3 when four are left.
  if (current >= 0 && List5->count() > 0) List5->setCurrentRow(std::min(current, List5->count() - 1));
  List45Height();
}

// Both lists get the height of List5's rows, cut off 8 pixels above the design's bottom. At y 28
// that limit is 434: ten rows of 20 with a 1-pixel frame take 202, while thirty would need 602 and
// scroll instead.
void ExcelImport::List45Height() {
  const int wanted = ListRowHeight(List5) * List5->count() + 2 * List5->frameWidth();
  const int height = std::min(wanted, kHeightPixels - List5->y() - 8);
  List4->resize(List4->width(), height);
  List5->resize(List5->width(), height);
}

// An empty text hides the prompt, so that its border and background do not stay behind.
void ExcelImport::SetPrompt(const std::string& text) {
  Label2->setText(ToQt(text));
  Label2->setVisible(!text.empty());
}

void ExcelImport::Close() {
  // Raised before done(), so that from here on closeEvent and reject no longer turn to CloseBox,
  // and Run does not show a dialog closed before it started. The result is Accepted only when a
  // bound window reports a last key of 0.
  closing_ = true;
  done(window_ && window_->LastKey() == 0 ? QDialog::Accepted : QDialog::Rejected);
}

// Returning true ends the event here. F1 is tested first and so works in each watched list and on
// the arrows, while Delete and F2 count only in List5.
bool ExcelImport::eventFilter(QObject* watched, QEvent* event) {
  if (!window_) return QDialog::eventFilter(watched, event);
  // A press on an arrow steps the row and is still passed on, unlike the keys handled below.
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == LabelArrows[0]) window_->PreviousRow();
    if (watched == LabelArrows[1]) window_->NextRow();
  }
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == kKeyF1) {
      help_(kTransferHelp);
      return true;
    }
    // Return is the main key and Enter the one on the keypad.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if ((key == Qt::Key_Space || enter) && (watched == LabelArrows[0] || watched == LabelArrows[1])) {
      if (watched == LabelArrows[0]) window_->PreviousRow();
      else window_->NextRow();
      return true;
    }
    if (watched == List5 && key == Qt::Key_Delete) {
      // With no pair selected nullopt is passed on, and the TransferWindow decides what that
      // means; F2 below does the same.
      window_->DeletePair(SelectedPair());
      return true;
    }
    if (watched == List5 && key == Qt::Key_F2) {
      window_->EditPair(SelectedPair());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Ignoring the event keeps the dialog open while the TransferWindow decides; it leaves the screen
// once Close has been called.
void ExcelImport::closeEvent(QCloseEvent* event) {
  if (!closing_ && window_) {
    event->ignore();
    window_->CloseBox();
    return;
  }
  QDialog::closeEvent(event);
}

// QDialog calls this for Esc, which therefore takes the same way as the close box.
void ExcelImport::reject() {
  if (!closing_ && window_) {
    window_->CloseBox();
    return;
  }
  QDialog::reject();
}

// A dialog left from an earlier Open is destroyed here. The returned reference holds until the
// next Open or the end of Run.
TransferView& QtTransferDisplay::Open() {
  form_ = std::make_unique<ExcelImport>(help_, keys_, parent_ ? parent_() : nullptr);
  return *form_;
}

void QtTransferDisplay::Run(TransferWindow& window) {
  if (!form_) return;
  form_->Bind(window);
  // exec() returns only when the dialog is done, so the reset below cannot destroy it while it is
  // still running.
  if (!form_->Closed()) form_->exec();
  form_.reset();
}

}  // namespace schedules

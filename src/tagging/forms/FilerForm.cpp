/*
 * Builds a modal dialog around a fixed grid and lays one of three hidden editors, two line edits
 * and a combo box, over the Entry cell being edited. Signals and eventFilter turn the user's input
 * into calls on the model, and the model answers through the display methods, which fill cells,
 * open an editor or end the edit. Model rows count from 1 and grid rows from 0, so a row number is
 * shifted by 1 whenever it crosses between them. RunFiler sets the model pointer before the modal
 * loop and clears it afterwards; while it is null, events are not passed on.
 */
#include "tagging/forms/FilerForm.h"

#include <QCloseEvent>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>

#include "platform/qt/QtHeldText.h"
#include "platform/qt/QtPlatform.h"

namespace tagging {
namespace {

constexpr int kGridLeft = 1;
constexpr int kColumnGap = 8;  // pixels the Entry column leaves free
constexpr int kWindowWidth = 560;
constexpr int kWindowHeight = 300;

// Line edits fill with the Base role, while a non-editable combo box is generally drawn with
// Button, so setting both lets one helper serve both kinds.
void UseTooltipBackground(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
  p.setColor(QPalette::Button, p.color(QPalette::ToolTipBase));
  w->setPalette(p);
}

}  // namespace

FilerForm::FilerForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(kFilerCaption);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QFont tahoma("Tahoma");
  tahoma.setPointSizeF(8.25);
  setFont(tahoma);

  Grid = new QTableWidget(kFilerRows, 2, this);
  Grid->setHorizontalHeaderLabels({"Title", "Entry"});
  Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Grid->verticalHeader()->hide();
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int row = 1; row <= kFilerRows; ++row) {
    Grid->setItem(row - 1, 0, new QTableWidgetItem(QString::fromLatin1(kFilerTitles[static_cast<size_t>(row)])));
    Grid->setItem(row - 1, 1, new QTableWidgetItem());
  }
  Grid->setCurrentCell(0, 1);
  Grid->installEventFilter(this);

  // The editors are children of the viewport because CellRect returns viewport coordinates, which
  // can then place them over a cell without conversion.
  Text1 = new QLineEdit(Grid->viewport());
  TextPath = new QLineEdit(Grid->viewport());
  platform::MarkFileNameBox(*TextPath);
  for (QLineEdit* box : {Text1, TextPath}) {
    box->setMaxLength(kFilerTextLimit);
    UseTooltipBackground(box);
    box->hide();
    box->installEventFilter(this);
  }
  // textEdited comes from the user's editing and not from setText, so filling the box in
  // ShowTextBox is not reported back as a change.
  connect(Text1, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (model_) model_->TextChanged(platform::FromQt(text));
  });
  connect(TextPath, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (model_) model_->TextChanged(QFile::encodeName(text).toStdString());
  });

  Combo1 = new QComboBox(Grid->viewport());
  Combo1->setEditable(false);
  UseTooltipBackground(Combo1);
  Combo1->hide();
  Combo1->installEventFilter(this);
  // activated is sent for a choice by the user, even of the item already selected, and not for the
  // setCurrentIndex call in ShowList.
  connect(Combo1, &QComboBox::activated, this, [this](int index) {
    if (model_) model_->ListChosen(index);
  });

  ButtonFile = new QPushButton("File", this);
  ButtonF2 = new QPushButton("F2-Edit", this);
  ButtonCancel = new QPushButton("Close", this);
  // Buttons in a dialog are auto-default unless told otherwise, and Enter in an edit box would
  // then press one of them.
  ButtonFile->setAutoDefault(false);
  ButtonF2->setAutoDefault(false);
  ButtonCancel->setAutoDefault(false);
  connect(ButtonFile, &QPushButton::clicked, this, [this] {
    if (model_) model_->FileClicked();
  });
  connect(ButtonF2, &QPushButton::clicked, this, [this] {
    if (model_) model_->EditClicked(CurrentRow());
  });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { close(); });

  LabelH = new QLabel(this);
  LabelH->setWordWrap(true);
  QPalette red = LabelH->palette();
  red.setColor(QPalette::WindowText, QColor(128, 0, 0));
  LabelH->setPalette(red);
  resize(kWindowWidth, kWindowHeight);
}

// At a width of 560 the grid gets 559 pixels, the Title column 560 / 3 = 186 and the Entry column
// 559 - 186 - 8 = 365. The grid's height follows from its rows, not from the window, so only the
// hint takes up a change of height.
void FilerForm::resizeEvent(QResizeEvent*) {
  const int gridWidth = width() - kGridLeft;
  const int header = Grid->horizontalHeader()->sizeHint().height();
  const int rowHeight = Grid->verticalHeader()->defaultSectionSize();
  const int gridHeight = header + 1 + (rowHeight + 1) * kFilerRows + 1;
  Grid->setGeometry(kGridLeft, kGridLeft, gridWidth, gridHeight);
  const int title = (gridWidth + 1) / 3;
  Grid->setColumnWidth(0, title);
  Grid->setColumnWidth(1, std::max(0, gridWidth - title - kColumnGap));
  const int buttonsTop = kGridLeft + gridHeight + 8;
  ButtonFile->setGeometry(8, buttonsTop, 90, 26);
  ButtonF2->setGeometry(106, buttonsTop, 90, 26);
  ButtonCancel->setGeometry(204, buttonsTop, 90, 26);
  // The hint starts 8 pixels under the 26-pixel buttons and ends 4 above the window's bottom; a
  // window too small for it gives 0, not a negative size.
  LabelH->setGeometry(8, buttonsTop + 34, std::max(0, width() - 16), std::max(0, height() - buttonsTop - 38));
  LabelH->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QRect FilerForm::CellRect(int row) const { return Grid->visualItemRect(Grid->item(row - 1, 1)); }

// The location is the file system's bytes, shown as UTF-8; every other entry is
// single-byte text.
void FilerForm::SetEntry(int row, const std::string& text) {
  Grid->item(row - 1, 1)->setText(row == kFilerLocationRow ? QFile::decodeName(text.c_str()) : platform::ToQt(text));
}

void FilerForm::SetHint(const std::string& text) { LabelH->setText(platform::ToQt(text)); }

void FilerForm::ShowTextBox(int row, const std::string& text, bool masked) {
  Grid->setCurrentCell(row - 1, 1);
  const bool path = row == kFilerLocationRow;
  QLineEdit* box = path ? TextPath : Text1;
  // Text1 serves several rows, so the echo mode is set on each opening; otherwise a masked row
  // would leave the next one masked.
  box->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
  box->setGeometry(CellRect(row).adjusted(-2, -2, 2, 0));
  box->setText(path ? QFile::decodeName(text.c_str()) : platform::ToQt(text));
  box->setCursorPosition(static_cast<int>(box->text().size()));
  box->show();
  box->setFocus(Qt::OtherFocusReason);
}

void FilerForm::ShowList(int row, const std::vector<std::string>& items, int selected) {
  Grid->setCurrentCell(row - 1, 1);
  Combo1->clear();
  for (const std::string& item : items) Combo1->addItem(platform::ToQt(item));
  // Adding the first item to an empty combo box selects it, so this call is needed even when
  // `selected` is -1, which leaves nothing chosen.
  Combo1->setCurrentIndex(selected);
  const QRect cell = CellRect(row);
  Combo1->setGeometry(cell.left() - 1, cell.top() - 2, cell.width() + 2, Combo1->sizeHint().height());
  Combo1->show();
  Combo1->setFocus(Qt::OtherFocusReason);
}

// An editor that holds the focus loses it here, so eventFilter can call the model's TextLostFocus
// or ListLostFocus before this method returns.
void FilerForm::EndEdit() {
  Text1->hide();
  TextPath->hide();
  Combo1->hide();
  Grid->setFocus(Qt::OtherFocusReason);
}

bool FilerForm::eventFilter(QObject* watched, QEvent* event) {
  if (!model_) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (watched == Grid) {
      const int code = key->key() == Qt::Key_F2 ? 113 : key->key();
      // Qt's codes for digits and letters equal their ASCII capitals, so 'a' arrives as 65 with or
      // without Shift. Arrow keys have far larger codes and go on to the grid, which moves the
      // current cell itself.
      if (code == 113 || (code >= '0' && code <= 'Z')) {
        model_->GridKeyDown(CurrentRow(), code, mods & Qt::ShiftModifier, mods & Qt::ControlModifier,
                            mods & Qt::AltModifier);
        return true;
      }
    } else if (watched == Text1 || watched == TextPath) {
      const int code = key->key() == Qt::Key_Escape                                    ? 27
                       : key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? 13
                                                                                       : 0;
      // A key the model does not take goes on to the box and from there to the dialog, where Esc
      // closes the window.
      if (code && model_->TextKeyDown(code)) return true;
    } else if (watched == Combo1 && key->key() == Qt::Key_Escape) {
      // Esc ends the list as leaving it would, and is consumed so that it does not also close the
      // window.
      model_->ListLostFocus();
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (watched == Text1 || watched == TextPath) model_->TextLostFocus();
    // Dropping the list down takes the focus from the combo box with the popup reason; counting
    // that as leaving would end the edit before a choice could be made.
    if (watched == Combo1 && reason != Qt::PopupFocusReason) model_->ListLostFocus();
  }
  return QDialog::eventFilter(watched, event);
}

// The flag is set before the model is told, so that however often the window is closed, Close
// reaches the model once. The event is accepted here without calling QDialog's handler, which
// would call reject and, through it, close again.
void FilerForm::closeEvent(QCloseEvent* event) {
  if (!closing_ && model_) {
    closing_ = true;
    model_->Close();
  }
  event->accept();
}

// Esc on the window (not in the text box) closes it as the close box does.
void FilerForm::reject() {
  // QDialog::reject hides the dialog without sending a close event, so close() comes first to let
  // closeEvent tell the model.
  close();
  QDialog::reject();
}

void RunFiler(const FilerInputs& inputs, std::string& filingAuthorisationCode, FilerServices& services,
              FilerPlatform platform, QWidget* parent) {
  FilerForm form(parent);
  // The model is given the form, so it is declared after it and destroyed before it; clearing the
  // pointer after exec keeps late events of the form from reaching a dead model.
  FCHFiler model(inputs, filingAuthorisationCode, services, platform, form);
  form.SetModel(&model);
  model.Load();
  form.exec();
  form.SetModel(nullptr);
}

}  // namespace tagging

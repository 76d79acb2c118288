/*
 * Shows a pick model as a frameless modal dialog, holding either a list or a one-line entry field,
 * and passes keys, clicks and button presses back to it. An event filter catches input before the
 * control does: the control's state is copied into the model, the model decides, and `Act` applies
 * the outcome to the widgets. The model's measures are in twips and are divided down to pixels
 * here. The model also holds the answer and whether the form is closed, so it must outlive the
 * form.
 */
#include "listwin/forms/PickList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "listwin/forms/ClickRest.h"
#include "listwin/forms/QtKeySender.h"
#include "platform/qt/QtPlatform.h"

namespace listwin {
namespace {

QFont FormFont() {
  QFont font("Tahoma");
  font.setPointSizeF(8.25);
  return font;
}

}  // namespace

// Just one of `List1` and `Text1` is created, by the model's mode; the other stays null, so later
// methods test the pointer first. `tx` and `ty` are divisors and must not be zero.
frmh::frmh(PickListModel& model, HelpRequest help, const QFont& listFont, int tx, int ty, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), model_(model), help_(std::move(help)), tx_(tx), ty_(ty) {
  setFont(FormFont());
  setProperty("tag", QStringLiteral("M"));  // the main window ignores its strip while this is open
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  const PickLayout& l = model_.Layout();

  if (model_.ListMode()) {
    Pnl = new QFrame(this);
    Pnl->setFrameShape(QFrame::Panel);
    Pnl->setFrameShadow(QFrame::Raised);
    Pnl->setAutoFillBackground(true);
    QPalette pp = Pnl->palette();
    pp.setColor(QPalette::Window, QColor(192, 192, 192));
    Pnl->setPalette(pp);
    Pnl->setGeometry(Pixels(l.Pnl));
    List1 = new QListWidget(this);
    List1->setFont(listFont);
    List1->setGeometry(Pixels(l.List1));
    for (const std::string& item : model_.Items()) List1->addItem(platform::ToQt(item));
    List1->setCurrentRow(model_.Selected());
    List1->installEventFilter(this);
    // Keys arrive at the list itself but mouse presses at its viewport, so both need the filter.
    List1->viewport()->installEventFilter(this);
  } else {
    Text1 = new QLineEdit(platform::ToQt(model_.Text()), this);
    Text1->setFrame(false);
    // A maximum below 1 sets no limit here, and the field keeps Qt's own.
    if (model_.MaxLength() >= 1) Text1->setMaxLength(model_.MaxLength());
    QPalette tp = Text1->palette();
    tp.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    Text1->setPalette(tp);
    Text1->setGeometry(Pixels(l.Text1));
    ShowModelText();
    Text1->installEventFilter(this);
  }

  cmdS = new QPushButton("Enter", this);
  CmdF4 = new QPushButton("Menu F4", this);
  cmdX = new QPushButton("Cancel", this);
  cmdS->setGeometry(Pixels(l.cmdS));
  CmdF4->setGeometry(Pixels(l.CmdF4));
  cmdX->setGeometry(Pixels(l.cmdX));
  cmdS->setVisible(l.enterShown);
  CmdF4->setVisible(l.menuShown);
  // A click on a button leaves the focus in the field or list, where the filter sees the next key.
  for (QPushButton* b : {cmdS, CmdF4, cmdX}) b->setFocusPolicy(Qt::NoFocus);
  connect(cmdS, &QPushButton::clicked, this, [this] {
    TakeFieldState();
    Act(model_.PressEnter());
  });
  connect(cmdX, &QPushButton::clicked, this, [this] { Act(model_.PressCancel()); });
  connect(CmdF4, &QPushButton::clicked, this, [this] {
    TakeFieldState();
    Act(model_.PressMenuF4());
  });
  IgnoreRestAfterClickOn(*cmdS);
  IgnoreRestAfterClickOn(*cmdX);

  setFixedSize(l.form.width / tx, l.form.height / ty);
  move(l.form.left / tx, l.form.top / ty);
  if (Text1) {
    Text1->setFocus();
  } else {
    List1->setFocus();
  }
}

// The division drops the remainder: at 15 twips per pixel, a left of 100 becomes 6 and a width of
// 1000 becomes 66.
QRect frmh::Pixels(const PromptRect& r) const { return QRect(r.left / tx_, r.top / ty_, r.width / tx_, r.height / ty_); }

// The field does its own typing; the model takes its text and selection before a key.
void frmh::TakeFieldState() {
  if (Text1) {
    model_.SetText(platform::FromQt(Text1->text()));
    // Qt reports a selection start of -1 when nothing is selected, so the caret position is passed
    // instead, with length 0.
    if (Text1->hasSelectedText())
      model_.SetSelection(Text1->selectionStart(), static_cast<int>(Text1->selectedText().size()));
    else
      model_.SetSelection(Text1->cursorPosition(), 0);
  }
  if (List1) model_.Select(List1->currentRow());
}

void frmh::ShowModelText() {
  if (!Text1) return;
  const QString text = platform::ToQt(model_.Text());
  // Setting the text moves the caret and clears the undo history, so equal text is left alone.
  if (Text1->text() != text) Text1->setText(text);
  Text1->setSelection(model_.SelStart(), model_.SelLength());
  if (model_.SelLength() == 0) Text1->setCursorPosition(model_.SelStart());
}

void frmh::Act(const PickOutcome& outcome) {
  if (outcome.help && help_) help_(0);
  if (outcome.textChanged) ShowModelText();
  if (List1 && List1->currentRow() != model_.Selected()) List1->setCurrentRow(model_.Selected());
  if (Text1 && !model_.Closed()) Text1->setFocus();  // back from the menu or the code picker
  // Closing comes last, since `done` ends the modal loop. Esc as the last key gives Rejected, any
  // other key Accepted.
  if (model_.Closed()) done(model_.LastKey() == kKeyEsc ? QDialog::Rejected : QDialog::Accepted);
}

bool frmh::eventFilter(QObject* watched, QEvent* event) {
  // After closing, leftover events such as the release of the closing key no longer reach the
  // model.
  if (model_.Closed()) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      TakeFieldState();
      const PickOutcome o = model_.Key(ToKeyStroke(*static_cast<QKeyEvent*>(event)));
      Act(o);
      // Typing and moving the caret are left to the field, which keeps to the same
      // maximum length; paging is left to the list.
      return o.handled;
    }
    case QEvent::KeyRelease:
      if (watched == Text1) {
        // The press was read before the field acted on it; by the release the character is in.
        // Typing c after ab gives the model ab, then abc.
        TakeFieldState();
        Act(model_.KeyReleased(ToKeyStroke(*static_cast<QKeyEvent*>(event))));
      }
      break;
    case QEvent::FocusIn:
      if (watched == Text1) {
        model_.FieldFocused();
        // The dialog's first focus arrives as a Tab, which would select the whole text;
        // the field keeps what the model opened with instead: the caret after the last
        // character, or a refused answer selected.
        static_cast<QObject*>(Text1)->event(event);
        if (!shown_) {
          shown_ = true;
          Text1->deselect();
          ShowModelText();
        }
        // The direct call has already given the field this event, so true stops Qt delivering it
        // twice.
        return true;
      }
      break;
    case QEvent::ContextMenu:
      if (watched == Text1) {
        TakeFieldState();
        const PickOutcome o = model_.RightClick();
        Act(o);
        return o.handled;
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (List1 && watched == List1->viewport()) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton) return true;
        const int row = List1->indexAt(me->position().toPoint()).row();
        // Blank space below the last line gives row -1; the press is swallowed.
        if (row < 0) return true;
        // The list has not handled this press yet, so its current row is still the old one.
        model_.Select(List1->currentRow());
        Act(event->type() == QEvent::MouseButtonDblClick ? model_.DoubleClick(row) : model_.Click(row));
        if (model_.Closed()) IgnoreRestOfDoubleClick(*me);
        return true;
      }
      break;
    default: break;
  }
  return QDialog::eventFilter(watched, event);
}

void frmh::closeEvent(QCloseEvent* event) {
  event->accept();
  // An answer already given must not turn into a cancel. Qt's own handler calls `reject` on a
  // visible dialog, which makes the same test.
  if (!model_.Closed()) model_.PressCancel();
  QDialog::closeEvent(event);
}

void frmh::reject() {
  if (!model_.Closed()) model_.PressCancel();
  QDialog::reject();
}

PickMeasures QtPickList::Measures() const {
  PickMeasures m;
  const int tx = screen_.TwipsPerPixelX();
  const int ty = screen_.TwipsPerPixelY();
  const QFont font = FormFont();
  // The font and factor are captured by value because the function is used after this method
  // returns. An advance of 40 pixels at 15 twips each gives 600.
  m.buttonTextWidth = [font, tx](const std::string& s) {
    return QFontMetrics(font).horizontalAdvance(platform::ToQt(s)) * tx;
  };
  // A field never shown, with the same font and no frame, gives the height `Text1` needs.
  QLineEdit field;
  field.setFont(font);
  field.setFrame(false);
  m.fieldHeight = field.sizeHint().height() * ty;
  m.onePixelX = tx;
  m.onePixelY = ty;
  m.screenWidth = screen_.WidthTwips();
  m.screenHeight = screen_.HeightTwips();
  return m;
}

void QtPickList::Run(PickListModel& model, const HelpRequest& help) {
  screen_.SetBusy(false);
  QFont listFont = FormFont();
  // Set 1 is the second entry, so two must exist. An empty name or a size of 0 or less keeps the
  // form's own.
  if (program_.fonts.FontSets.size() > 1) {
    const core::FontSetEntry& set = program_.fonts.FontSets[1];
    if (!set.FontName.empty()) listFont.setFamily(platform::ToQt(set.FontName));
    if (set.FontSize > 0) listFont.setPointSize(set.FontSize);
  }
  frmh form(model, help, listFont, screen_.TwipsPerPixelX(), screen_.TwipsPerPixelY(), QApplication::activeWindow());
  // The timer fires once `exec` runs the event loop, and is dropped if the form is destroyed
  // first.
  if (onShown) QTimer::singleShot(0, &form, [this, &form] { onShown(form); });
  form.exec();
}

}  // namespace listwin

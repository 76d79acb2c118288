#include "listwin/forms/CellEditors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include "listwin/ListKeys.h"
#include "listwin/forms/ListWindowForm.h"
#include "listwin/forms/QtKeySender.h"
#include "platform/qt/KeyedText.h"
#include "platform/qt/QtKeyboardReach.h"
#include "platform/qt/QtPlatform.h"

namespace listwin {
namespace {

int ShiftOf(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? kShift : 0) | (m & Qt::ControlModifier ? kCtrl : 0) |
         (m & Qt::AltModifier ? kAlt : 0);
}

// A switch to another window, or a menu popping up, leaves the focus where it is.
bool FocusStays(const QFocusEvent* event) {
  return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

// The model's line breaks are CR LF; the box holds line feeds.
std::string ToModel(const QString& text) {
  std::string plain = platform::FromQt(text);
  std::string out;
  out.reserve(plain.size());
  for (char ch : plain) {
    if (ch == '\n') out += "\r\n";
    else out += ch;
  }
  return out;
}

QString ToBox(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return platform::ToQt(out);
}

int ModelPosition(const QString& box, int position) {
  return position + static_cast<int>(box.left(position).count(QLatin1Char('\n')));
}

int BoxPosition(const std::string& model, int caret) {
  int breaks = 0;
  for (int i = 0; i + 1 < caret && static_cast<size_t>(i + 1) < model.size(); ++i)
    if (model[static_cast<size_t>(i)] == '\r' && model[static_cast<size_t>(i) + 1] == '\n') ++breaks;
  return caret - breaks;
}

int KeyCodeOf(const KeyStroke& k) {
  if (k.key != 0) return k.key;
  auto ch = static_cast<unsigned char>(k.ch);
  return ch >= 'a' && ch <= 'z' ? ch - 32 : ch;
}

}  // namespace

// ---- EntryLineEdit ----

EntryLineEdit::EntryLineEdit(ListWindowForm& form, QWidget* parent) : QLineEdit(parent), form_(form) {
  setFrame(false);
  setFont(QFont("Tahoma", 8));
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    EntryLineChanged(form_.Context(), form_.Slot(), platform::FromQt(text), cursorPosition());
  });
}

void EntryLineEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Hiding a window moves the focus on among its own widgets, this line among them,
  // though none of them is on the screen any more: a move the program makes while it
  // closes the window, which starts no edit (in the layout editor it would mark the
  // layout changed and ask to save it).
  if (FocusStays(event) || !isVisible()) return;
  EntryLineGotFocus(form_.Context(), form_.Slot());
}

void EntryLineEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (FocusStays(event)) return;
  EntryLineFocusLost(form_.Context(), form_.Slot(), form_.Editors().Classify(QApplication::focusWidget()));
}

void EntryLineEdit::keyPressEvent(QKeyEvent* event) {
  KeyStroke k = ToKeyStroke(*event);
  ListContext& ctx = form_.Context();
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(form_.Slot())];
  e.Text1Caret = cursorPosition();
  e.Text1SelectionStart = hasSelectedText() ? selectionStart() : cursorPosition();
  if (EntryLineKeyDown(ctx, form_.Slot(), KeyCodeOf(k), ShiftOf(event->modifiers()))) return;
  if (k.ch != 0 && !(k.modifiers & (kCtrl | kAlt)) && !EntryLineKeyPress(ctx, form_.Slot(), k.ch)) return;
  QLineEdit::keyPressEvent(event);
}

// ---- MultiLineEdit ----

MultiLineEdit::MultiLineEdit(ListWindowForm& form, QWidget* parent) : QPlainTextEdit(parent), form_(form) {
  setFrameStyle(QFrame::NoFrame);
  // Tab is a key of the list window's, read by the cell's own key handling.
  platform::KeyboardReach::KeepTabIn(*this);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (syncing) return;
    MultiLineChanged(form_.Context(), form_.Slot(), ModelText(), ModelCaret(), ModelSelectionStart());
  });
}

// The box's text as keyed: a no-break space stays one (the box's plain text would make
// it a blank).
std::string MultiLineEdit::ModelText() const { return ToModel(platform::KeyedText(*this)); }
int MultiLineEdit::ModelCaret() const { return ModelPosition(platform::KeyedText(*this), textCursor().position()); }
int MultiLineEdit::ModelSelectionStart() const {
  return ModelPosition(platform::KeyedText(*this), textCursor().selectionStart());
}

void MultiLineEdit::TakeCaret() {
  CellEditState& e = form_.Context().CellEdits[static_cast<size_t>(form_.Slot())];
  e.Text2.caret = ModelCaret();
  e.Text2.selectionStart = ModelSelectionStart();
}

void MultiLineEdit::ShowModel(const EditBoxState& state) {
  if (ModelText() == state.text) return;
  syncing = true;
  setPlainText(ToBox(state.text));
  QTextCursor cursor = textCursor();
  cursor.setPosition(std::min(BoxPosition(state.text, state.caret), static_cast<int>(platform::KeyedText(*this).size())));
  setTextCursor(cursor);
  syncing = false;
}

void MultiLineEdit::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  if (!FocusStays(event)) MultiLineGotFocus(form_.Context(), form_.Slot());
}

void MultiLineEdit::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (FocusStays(event)) return;
  MultiLineFocusLost(form_.Context(), form_.Slot(), form_.Editors().Classify(QApplication::focusWidget()));
}

void MultiLineEdit::keyPressEvent(QKeyEvent* event) {
  KeyStroke k = ToKeyStroke(*event);
  ListContext& ctx = form_.Context();
  TakeCaret();
  KeyResult r = MultiLineKeyDown(ctx, form_.Slot(), KeyCodeOf(k), ShiftOf(event->modifiers()));
  if (r == KeyResult::Swallow) return;
  if (r == KeyResult::InsertLineBreak) {
    insertPlainText("\n");
    return;
  }
  if (k.ch != 0 && !(k.modifiers & (kCtrl | kAlt)) && !MultiLineKeyPress(ctx, form_.Slot(), k.ch)) return;
  QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEdit::keyReleaseEvent(QKeyEvent* event) {
  QPlainTextEdit::keyReleaseEvent(event);
  if (isVisible()) MultiLineCaretMoved(form_.Context(), form_.Slot(), ModelCaret());
}

void MultiLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  if (isVisible()) MultiLineCaretMoved(form_.Context(), form_.Slot(), ModelCaret());
}

// Pastes and drops both arrive here, each at the caret the box has put in place.
void MultiLineEdit::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) return;
  TakeCaret();
  QString text = source->text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  std::optional<std::string> put = MultiLinePaste(form_.Context(), form_.Slot(), ToModel(text));
  if (put) insertPlainText(ToBox(*put));
}

// ---- CellEditorWidgets ----

CellEditorWidgets::CellEditorWidgets(ListWindowForm& form, QWidget* parent) : form_(form) {
  Text1 = new EntryLineEdit(form, parent);
  Text1->hide();
  Text2 = new MultiLineEdit(form, parent);
  Text2->hide();
  LabelH = new QLabel(parent);
  LabelH->setStyleSheet("color: rgb(128, 0, 0)");
  LabelH->hide();
  const char* captions[3] = {"Cancel", "Menu F4", "Enter"};
  for (int n = 0; n < 3; ++n) {
    auto* b = new QPushButton(QString::fromLatin1(captions[n]), parent);
    // The edit keeps the focus: a press sends its key to the editor.
    b->setFocusPolicy(Qt::NoFocus);
    // As narrow as the tool-bar buttons whose place they take.
    QFont small = b->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    b->setFont(small);
    b->hide();
    QObject::connect(b, &QPushButton::clicked, parent, [this, n] {
      ListContext& ctx = form_.Context();
      EditButtonClick(ctx, form_.Slot(), n, ctx.CellEdits[static_cast<size_t>(form_.Slot())].Cmd[static_cast<size_t>(n)].rect);
    });
    Cmd[static_cast<size_t>(n)] = b;
  }
}

EditFocus CellEditorWidgets::Classify(const QWidget* widget) const {
  if (widget == Text1) return EditFocus::EntryLine;
  if (widget == Text2) return EditFocus::MultiLine;
  for (QPushButton* b : Cmd)
    if (widget == b) return EditFocus::EditButton;
  if (widget == form_.GridWidget()) return EditFocus::Grid;
  return EditFocus::Elsewhere;
}

void CellEditorWidgets::Apply(const ListWindow& w, const CellEditState& e) {
  if (applying_) return;
  applying_ = true;
  int tpx = form_.Port().tpx, tpy = form_.Port().tpy;
  auto px = [&](const Rect& r) { return QRect(r.left / tpx, r.top / tpy, r.width / tpx, r.height / tpy); };
  // A box that goes while it has the focus hands it to the grid first, so that the
  // focus does not wander on to the next box.
  if ((!e.Text2.visible && Text2->hasFocus()) || (!w.Text1.visible && Text1->hasFocus()))
    form_.GridWidget()->setFocus(Qt::OtherFocusReason);

  Text1->setGeometry(px(w.Text1.rect));
  Text1->setMaxLength(std::max(e.Text1MaxLength, 1));
  if (platform::FromQt(Text1->text()) != w.Text1.text) {
    Text1->setText(platform::ToQt(w.Text1.text));
    Text1->setCursorPosition(e.Text1Caret);
  }
  Text1->setStyleSheet(e.Text1InfoBackground ? "background: rgb(255, 255, 225)" : "background: white");
  Text1->setVisible(w.Text1.visible);

  Text2->setGeometry(px(e.Text2.rect));
  Text2->setFont(platform::ToQFont(e.Text2.font));
  Text2->setStyleSheet("background: rgb(255, 255, 225)");
  Text2->ShowModel(e.Text2);
  Text2->setVisible(e.Text2.visible);

  LabelH->setText(platform::ToQt(e.LabelH.text));
  LabelH->setGeometry(px(e.LabelH.rect));
  LabelH->setVisible(e.LabelH.visible);
  for (size_t n = 0; n < 3; ++n) {
    Cmd[n]->setGeometry(px(e.Cmd[n].rect));
    Cmd[n]->setVisible(e.Cmd[n].visible);
  }
  applying_ = false;
}

// ---- QtCellEditors ----

void QtCellEditors::SetFocus(ListContext& ctx, int slot, EditFocus target) {
  auto* port = dynamic_cast<FormPort*>(ctx.Window(slot).port.get());
  ListWindowForm* form = port ? port->Form() : nullptr;
  if (!form) return;
  CellEditorWidgets& editors = form->Editors();
  switch (target) {
    case EditFocus::Grid: form->GridWidget()->setFocus(Qt::OtherFocusReason); break;
    case EditFocus::EntryLine: editors.Text1->setFocus(Qt::OtherFocusReason); break;
    case EditFocus::MultiLine: editors.Text2->setFocus(Qt::OtherFocusReason); break;
    default: break;
  }
}

void QtCellEditors::Sync(ListContext& ctx, int slot) {
  auto* port = dynamic_cast<FormPort*>(ctx.Window(slot).port.get());
  if (ListWindowForm* form = port ? port->Form() : nullptr) form->Apply(ctx.Window(slot));
}

}  // namespace listwin

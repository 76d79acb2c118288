#include "platform/qt/QtHeldText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>

#include <QPointer>

#include "core/Encoding.h"
#include "platform/qt/QtPlatform.h"

namespace platform {
namespace {

constexpr char kFileNameBox[] = "tavoraFileNameBox";
constexpr char16_t kSmallOe = 0x0153;

constexpr char kPasteChecked[] = "tavoraPasteChecked";

bool TakesFileNames(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w->property(kFileNameBox).toBool()) return true;
  return false;
}

// The text box `widget` is, or whose text area it is (where a multi-line box takes its
// mouse, drops and context menu); null for any other widget and for a box that takes
// no typing.
QWidget* EditableTextBox(QWidget* widget) {
  if (!widget) return nullptr;
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->isReadOnly() ? nullptr : line;
  QWidget* parent = widget->parentWidget();
  if (auto* edit = qobject_cast<QTextEdit*>(parent); edit && edit->viewport() == widget)
    return edit->isReadOnly() ? nullptr : edit;
  if (auto* edit = qobject_cast<QPlainTextEdit*>(parent); edit && edit->viewport() == widget)
    return edit->isReadOnly() ? nullptr : edit;
  return nullptr;
}

// The text a paste or drop of `data` into `box` would bring: a box that takes rich text
// takes the text of its HTML.
QString BroughtText(const QWidget* box, const QMimeData* data) {
  if (!data) return {};
  QString text = data->text();
  auto* rich = qobject_cast<const QTextEdit*>(box);
  if (rich && rich->acceptRichText() && data->hasHtml())
    text += QTextDocumentFragment::fromHtml(data->html()).toPlainText();
  return text;
}

void PasteInto(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) line->paste();
  else if (auto* edit = qobject_cast<QTextEdit*>(box)) edit->paste();
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->paste();
}

// The "Paste" entry of a text box's own context menu (the single-line box names none of
// its entries; the multi-line boxes name theirs).
QAction* PasteAction(const QMenu& menu) {
  for (QAction* action : menu.actions()) {
    if (action->objectName() == QLatin1String("edit-paste")) return action;
    if (action->objectName().isEmpty() && action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste"))
      return action;
  }
  return nullptr;
}

}  // namespace

QString FirstUnheldCharacter(const QString& text) {
  const std::string utf8 = text.toStdString();
  core::UnheldCharacter unheld;
  if (core::Utf8ToCp1252Checked(utf8, unheld)) return {};
  const std::string_view from = std::string_view(utf8).substr(unheld.offset);
  return QString::fromStdString(std::string(from.substr(0, core::Utf8Prefix(from, 1))));
}

std::string UnheldCharacterMessage(const QString& character) {
  if (character.size() == 1 && character[0].unicode() == kSmallOe)
    return "The letter \"\x9C\" cannot be held in a text: the accounts keep its code for the currency sign. "
           "Type \"oe\" instead.";
  return "The character U+" +
         QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, '0').toStdString() +
         " cannot be held in a text: texts hold the Western European (Windows-1252) letters and signs only. "
         "It has not been entered.";
}

void MarkFileNameBox(QWidget& box) { box.setProperty(kFileNameBox, true); }

HeldTextGuard::HeldTextGuard(std::function<void(const std::string& message)> tell, QObject* parent)
    : QObject(parent), tell_(std::move(tell)) {
  if (qApp) qApp->installEventFilter(this);
}

HeldTextGuard::~HeldTextGuard() {
  if (qApp) qApp->removeEventFilter(this);
}

bool HeldTextGuard::Refuse(const QString& text) {
  const QString unheld = FirstUnheldCharacter(text);
  if (unheld.isEmpty()) return false;
  if (!telling_ && tell_) {
    telling_ = true;
    tell_(UnheldCharacterMessage(unheld));
    telling_ = false;
  }
  return true;
}

// A text box's context menu: its "Paste" checks the clipboard first, as Ctrl+V does.
void HeldTextGuard::CheckMenuPaste(QMenu& menu) {
  QWidget* box = EditableTextBox(menu.parentWidget());
  if (!box || TakesFileNames(box)) return;
  QAction* paste = PasteAction(menu);
  if (!paste || paste->property(kPasteChecked).toBool()) return;
  paste->setProperty(kPasteChecked, true);
  QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
  QPointer<QWidget> target = box;
  connect(paste, &QAction::triggered, this, [this, target] {
    if (!target) return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard && Refuse(BroughtText(target, clipboard->mimeData(QClipboard::Clipboard)))) return;
    PasteInto(target);
  });
}

bool HeldTextGuard::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Show) {
    if (auto* menu = qobject_cast<QMenu*>(watched)) CheckMenuPaste(*menu);
    return false;
  }
  if (type == QEvent::MouseButtonRelease || type == QEvent::Drop) {
    QWidget* box = EditableTextBox(qobject_cast<QWidget*>(watched));
    if (!box || TakesFileNames(box)) return false;
    if (type == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!Refuse(BroughtText(box, drop->mimeData()))) return false;
      // The box forgets the drop's place, as when the drag leaves it.
      QDragLeaveEvent leave;
      QCoreApplication::sendEvent(watched, &leave);
      drop->setDropAction(Qt::IgnoreAction);
      drop->accept();
      return true;
    }
    // A middle click pastes the selection where the desktop keeps one.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton || !clipboard || !clipboard->supportsSelection())
      return false;
    return Refuse(BroughtText(box, clipboard->mimeData(QClipboard::Selection)));
  }
  if (type != QEvent::KeyPress && type != QEvent::InputMethod) return false;
  // Every window: a character typed into a list window's grid starts an edit with it.
  auto* box = qobject_cast<QWidget*>(watched);
  if (!box || TakesFileNames(box)) return false;
  if (type == QEvent::InputMethod) return Refuse(static_cast<QInputMethodEvent*>(event)->commitString());
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->matches(QKeySequence::Paste)) return QGuiApplication::clipboard() && Refuse(QGuiApplication::clipboard()->text());
  if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  return Refuse(key->text());
}

}  // namespace platform

#include "platform/qt/QtHeldText.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include "platform/qt/QtPlatform.h"

namespace platform {
namespace {

constexpr char kFileNameBox[] = "tavoraFileNameBox";
constexpr char16_t kSmallOe = 0x0153;

bool TakesFileNames(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w->property(kFileNameBox).toBool()) return true;
  return false;
}

}  // namespace

QString FirstUnheldCharacter(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString one = text.mid(i, length);
    const QChar c = text[i];
    if (c.unicode() < 0x80) continue;
    if (c.unicode() == kSmallOe) return one;
    if (c.unicode() >= 0x80 && c.unicode() < 0xA0) continue;  // control characters, held as bytes
    if (FromQt(one) == "?") return one;
    i += length - 1;
  }
  return {};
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

bool HeldTextGuard::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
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

#include "platform/qt/QtPlatform.h"
#include "platform/qt/KeyedText.h"

#include "platform/qt/QtHeldText.h"
#include "platform/qt/QtMessageText.h"
#include "platform/qt/QtWindowFit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QMargins>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "core/Encoding.h"

namespace platform {
namespace {

QMessageBox::StandardButton ToStandard(int answer) {
  switch (answer) {
    case kOk: return QMessageBox::Ok;
    case kCancel: return QMessageBox::Cancel;
    case kAbort: return QMessageBox::Abort;
    case kRetry: return QMessageBox::Retry;
    case kIgnore: return QMessageBox::Ignore;
    case kYes: return QMessageBox::Yes;
    default: return QMessageBox::No;
  }
}

// Twips per pixel from the logical resolution: 1440 twips to the inch.
int TwipsPerPixel(qreal dpi) { return dpi > 0 ? std::max(1, int(std::lround(1440.0 / dpi))) : 15; }

}  // namespace

QString ToQt(const std::string& text) { return QString::fromStdString(core::Cp1252ToUtf8(text)); }
std::string FromQt(const QString& text) { return core::Utf8ToCp1252(text.toStdString()); }
QString ToQtShown(const std::string& text) { return QString::fromStdString(core::ShownTextToUtf8(text)); }

QString KeyedText(const QPlainTextEdit& box) {
  QString text = box.document()->toRawText();
  // Blocks are parted by the paragraph separator, a Shift+Enter break within one by the
  // line separator: both are a line feed in the text kept.
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

int QtMessageBox::Show(const std::string& prompt, int buttonSet, const std::string& title) {
  const MessageStyle style = ReadMessageStyle(buttonSet);
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (style.icon) {
    case kIconCritical: icon = QMessageBox::Critical; break;
    case kIconQuestion: icon = QMessageBox::Question; break;
    case kIconWarning: icon = QMessageBox::Warning; break;
    case kIconInformation: icon = QMessageBox::Information; break;
    default: break;
  }
  TextMessageBox box(icon, ToQtShown(title), ToQtShown(prompt), QApplication::activeWindow());
  std::vector<int> answers = ButtonAnswers(buttonSet);
  std::vector<QPushButton*> buttons;
  for (int a : answers) buttons.push_back(box.addButton(ToStandard(a)));
  size_t defaultIndex = style.defaultSecond && buttons.size() > 1 ? 1 : 0;
  box.setDefaultButton(buttons[defaultIndex]);
  // Esc answers Cancel where there is one, otherwise the last button (No, or OK alone).
  auto cancel = std::find(answers.begin(), answers.end(), int(kCancel));
  box.setEscapeButton(buttons[cancel != answers.end() ? size_t(cancel - answers.begin()) : buttons.size() - 1]);
  box.exec();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return answers[i];
  return answers.back();
}

int ScreenTwipsPerPixelX() {
  QScreen* s = QGuiApplication::primaryScreen();
  return TwipsPerPixel(s ? s->logicalDotsPerInchX() : 96);
}

int ScreenTwipsPerPixelY() {
  QScreen* s = QGuiApplication::primaryScreen();
  return TwipsPerPixel(s ? s->logicalDotsPerInchY() : 96);
}

int QtScreen::TwipsPerPixelX() const { return ScreenTwipsPerPixelX(); }

int QtScreen::TwipsPerPixelY() const { return ScreenTwipsPerPixelY(); }

int QtScreen::WidthTwips() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return (s ? s->geometry().width() : 1024) * TwipsPerPixelX();
}

int QtScreen::HeightTwips() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return (s ? s->geometry().height() : 768) * TwipsPerPixelY();
}

void QtScreen::Beep() { QApplication::beep(); }

void QtScreen::SetBusy(bool on) {
  if (on == busy_) return;
  busy_ = on;
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

std::string QtClipboard::Text() const { return FromQt(QGuiApplication::clipboard()->text()); }

void QtClipboard::SetText(const std::string& text) { QGuiApplication::clipboard()->setText(ToQt(text)); }

std::string QtClipboard::Refusal() const {
  const QString unheld = FirstUnheldCharacter(QGuiApplication::clipboard()->text());
  return unheld.isEmpty() ? std::string() : UnheldCharacterMessage(unheld);
}

// ---- DialogTitleFit ----

namespace {
// The title bar's icon, its three buttons and margins, in pixels: more than most
// desktops take, so that a title measured here is never elided there.
constexpr int kTitleBarDecoration = 130;
}  // namespace

DialogTitleFit::DialogTitleFit() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

DialogTitleFit::~DialogTitleFit() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

int DialogTitleFit::NeededWidth(const QWidget& window) {
  // Title bars commonly draw their text bold.
  QFont title = QApplication::font();
  title.setBold(true);
  return QFontMetrics(title).horizontalAdvance(window.windowTitle()) + kTitleBarDecoration;
}

bool DialogTitleFit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  if (!window->isWindow() || window->windowType() != Qt::Dialog || window->windowTitle().isEmpty()) return false;
  int needed = NeededWidth(*window);
  if (const QScreen* screen = window->screen()) needed = std::min(needed, screen->availableGeometry().width());
  if (needed <= window->width()) return false;
  if (window->minimumWidth() == window->maximumWidth()) window->setFixedWidth(needed);
  else window->resize(needed, window->height());
  return false;
}

// ---- DialogPlacement ----

namespace {
QMargins DecorationOf(const QWidget& window);
}  // namespace

DialogPlacement::DialogPlacement() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

DialogPlacement::~DialogPlacement() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

QWidget* DialogPlacement::OwnerOf(const QWidget& dialog) {
  if (QWidget* parent = dialog.parentWidget()) {
    QWidget* window = parent->window();
    if (window && window != &dialog && window->isVisible()) return window;
  }
  QWidget* active = QApplication::activeWindow();
  if (active && active != &dialog && active->isVisible()) return active;
  QWidget* largest = nullptr;
  qint64 largestArea = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == &dialog || !w->isVisible() || w->isModal() || w->windowType() == Qt::Popup ||
        w->windowType() == Qt::ToolTip || w->windowType() == Qt::Tool)
      continue;
    const qint64 area = qint64(w->width()) * w->height();
    if (area > largestArea) {
      largest = w;
      largestArea = area;
    }
  }
  return largest;
}

QPoint DialogPlacement::PlaceOf(const QRect& dialog, const QRect* owner, const QRect& screen) {
  if (owner && owner->contains(dialog)) return dialog.topLeft();
  const QRect& over = owner ? *owner : screen;
  QPoint at(over.center().x() - dialog.width() / 2, over.center().y() - dialog.height() / 2);
  if (!screen.isEmpty()) {
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - dialog.width())));
    at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - dialog.height())));
  }
  return at;
}

bool DialogPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  if (!window->isWindow() || window->windowType() != Qt::Dialog || !window->isModal()) return false;
  const QWidget* owner = OwnerOf(*window);
  const QScreen* screen = owner ? owner->screen() : window->screen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  const QRect ownerFrame = owner ? owner->frameGeometry() : QRect();
  // A dialog larger than the screen's free area is made to fit it first; one that
  // cannot shrink so far keeps its least size.
  const QSize fitted = InnerSizeWithinScreen(*window, window->size());
  if (fitted != window->size()) window->resize(fitted);
  // The frame is what must lie on the screen, the title bar included; a window not yet
  // framed is measured with the decoration the desktop gives the program's others.
  const QRect frame(window->frameGeometry().topLeft(), window->size().grownBy(DecorationOf(*window)));
  const QPoint at = PlaceOf(frame, owner ? &ownerFrame : nullptr, available);
  if (at != frame.topLeft()) window->move(at);
  return false;
}

// ---- Placing a window's frame ----

namespace {

QMargins MarginsOf(const QWidget& window) {
  const QRect f = window.frameGeometry(), g = window.geometry();
  return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// The desktop's decoration of `window`: its own once it has a frame (the desktop may
// add it only a moment after the window is shown), else that of another window of the
// program that is shown with one.
QMargins DecorationOf(const QWidget& window) {
  const QMargins own = MarginsOf(window);
  if (!own.isNull() || (window.windowFlags() & Qt::FramelessWindowHint)) return own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible() || other->windowType() == Qt::Popup ||
        other->windowType() == Qt::ToolTip || (other->windowFlags() & Qt::FramelessWindowHint))
      continue;
    const QMargins m = MarginsOf(*other);
    if (!m.isNull()) return m;
  }
  return {};
}

}  // namespace

QRect FitWithin(QRect frame, const QRect& area) {
  if (area.isEmpty()) return frame;
  frame.setWidth(std::min(frame.width(), area.width()));
  frame.setHeight(std::min(frame.height(), area.height()));
  frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
  frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
  return frame;
}

void PlaceFrameOnScreen(QWidget& window, QRect frame) {
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = window.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) frame = FitWithin(frame, screen->availableGeometry());
  const QMargins decoration = DecorationOf(window);
  // A window's move places its frame; its size is that of the inside.
  window.move(frame.topLeft());
  window.resize(std::max(1, frame.width() - decoration.left() - decoration.right()),
                std::max(1, frame.height() - decoration.top() - decoration.bottom()));
}

void PlaceWindowOnScreen(QWidget& window, QPoint frameTopLeft, QSize innerSize) {
  const QMargins decoration = DecorationOf(window);
  PlaceFrameOnScreen(window, QRect(frameTopLeft, innerSize.grownBy(decoration)));
}

QSize InnerSizeWithinScreen(const QWidget& window, QSize inner) {
  const QScreen* screen = window.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return inner;
  const QSize room = screen->availableGeometry().size().shrunkBy(DecorationOf(window));
  if (room.isEmpty()) return inner;
  return inner.boundedTo(room);
}

namespace {

// Brings a control of a scrolled page into view when it takes the focus by the keyboard
// (Tab, a shortcut, a window's own choice): the scroll area does so itself only for
// Tab, and not at all for a control given the focus by the program. A click leaves
// the page where it is, lest the control move away from under the pointer before the
// button is released.
class FocusIntoView : public QObject {
 public:
  explicit FocusIntoView(QScrollArea& area) : QObject(&area), area_(area) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~FocusIntoView() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
      return false;
    auto* focused = static_cast<QWidget*>(watched);
    QWidget* page = area_.widget();
    if (page && page != focused && page->isAncestorOf(focused)) area_.ensureWidgetVisible(focused);
    return false;
  }

 private:
  QScrollArea& area_;
};

}  // namespace

QWidget* ScrollingPage(QWidget& window, QSize design) {
  auto* area = new QScrollArea(&window);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  // The page's controls take the focus, never the area round them: Tab would otherwise
  // stop once on nothing the user can see.
  area->setFocusPolicy(Qt::NoFocus);
  auto* page = new QWidget;
  area->setWidget(page);
  new FocusIntoView(*area);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area);
  SetPageDesign(window, *page, design);
  // The desktop's frame, not known before the window shows, may take it past the screen.
  RefitWhenFramed(window, [&window, page] { SetPageDesign(window, *page, page->minimumSize()); });
  return page;
}

void SetPageDesign(QWidget& window, QWidget& page, QSize design) {
  page.setMinimumSize(design);
  // A scroll bar in one direction takes room from the other: the window is given it
  // where the screen has it, so that only the direction cut short scrolls.
  const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &page);
  // At a fractional scale (one and a half) a window's size may come back a pixel short
  // of the one asked; a pixel more keeps it clear of scroll bars it does not need.
  const qreal scale = window.devicePixelRatioF();
  if (scale != std::floor(scale)) design += QSize(1, 1);
  QSize size = InnerSizeWithinScreen(window, design);
  if (size.height() < design.height()) size.rwidth() += bar;
  if (size.width() < design.width()) size.rheight() += bar;
  window.setMaximumSize(design + QSize(bar, bar));
  size = InnerSizeWithinScreen(window, size.boundedTo(design + QSize(bar, bar)));
  if (!window.isVisible()) {
    window.resize(size);
    return;
  }
  // Shown: the frame grows from where it stands and is moved back inside the screen.
  PlaceWindowOnScreen(window, window.frameGeometry().topLeft(), size);
  // A busy window manager may frame or place the grown window a while later, its frame
  // then past the screen's edge: once it has, the window is brought back within.
  QPointer<QWidget> grown(&window);
  for (const int ms : {250, 1000, 3000, 8000})
    QTimer::singleShot(ms, &window, [grown] {
      if (!grown || !grown->isVisible()) return;
      const QScreen* screen = grown->screen();
      if (!screen || screen->availableGeometry().contains(grown->frameGeometry())) return;
      PlaceWindowOnScreen(*grown, grown->frameGeometry().topLeft(), InnerSizeWithinScreen(*grown, grown->size()));
    });
}

}  // namespace platform

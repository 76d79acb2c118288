#include "listwin/forms/ListWindowForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "listwin/ListEvents.h"
#include "listwin/ListKeys.h"
#include "listwin/ListWindow.h"
#include "listwin/forms/QtKeySender.h"
#include "platform/qt/QtPlatform.h"

namespace listwin {
namespace {

constexpr platform::Rgb kButtonFace = platform::MakeRgb(240, 240, 240);

// Our key code of a toolkit key: the named keys and letters as the key notation has
// them, and the plus and minus keys by the codes the list keys test.
int KeyCodeOf(const QKeyEvent& event, const KeyStroke& k) {
  bool keypad = event.modifiers() & Qt::KeypadModifier;
  if (k.ch == '+' || k.ch == '=') return keypad ? 107 : 187;
  if (k.ch == '-' || k.ch == '_') return keypad ? 109 : 189;
  if (k.key == 0 && k.ch == ' ') return ' ';
  return k.key;
}

int ButtonsOf(Qt::MouseButtons buttons) {
  return (buttons & Qt::LeftButton ? kLeftButton : 0) | (buttons & Qt::RightButton ? kRightButton : 0) |
         (buttons & Qt::MiddleButton ? kMiddleButton : 0);
}

int ShiftOf(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? kShift : 0) | (m & Qt::ControlModifier ? kCtrl : 0) |
         (m & Qt::AltModifier ? kAlt : 0);
}

// A picture that shows a surface's image.
class PictureView : public QWidget {
 public:
  PictureView(const platform::QtSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, surface_.Image());
  }

 private:
  const platform::QtSurface& surface_;
};

}  // namespace

int MouseKeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  return (buttons & Qt::LeftButton ? kMouseKeyLeft : 0) | (buttons & Qt::RightButton ? kMouseKeyRight : 0) |
         (modifiers & Qt::ShiftModifier ? kMouseKeyShift : 0) |
         (modifiers & Qt::ControlModifier ? kMouseKeyControl : 0) |
         (buttons & Qt::MiddleButton ? kMouseKeyMiddle : 0) | (buttons & Qt::XButton1 ? kMouseKeyX1 : 0) |
         (buttons & Qt::XButton2 ? kMouseKeyX2 : 0);
}

// ---- QtWheelHook ----

QtWheelHook::~QtWheelHook() { Unhook(); }

void QtWheelHook::Watch(QWidget* widget) {
  widget->installEventFilter(this);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

void QtWheelHook::Attach(WheelTarget& window) {
  auto* widget = dynamic_cast<QWidget*>(&window);
  if (!widget) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
  window_ = sub ? static_cast<QWidget*>(sub) : widget;
  Watch(window_);
}

void QtWheelHook::Detach(WheelTarget&) {
  if (!window_) return;  // gone already
  window_->removeEventFilter(this);
  for (QWidget* child : window_->findChildren<QWidget*>()) child->removeEventFilter(this);
  window_ = nullptr;
}

bool QtWheelHook::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    // A control made while the window is hooked (a cell editor) is hooked as well.
    auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
    if (child && window_) Watch(child);
    return false;
  }
  if (event->type() != QEvent::Wheel || !window_) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  // Taken here, so that the control under the pointer never scrolls by itself and the
  // turn reaches MouseWheel once, not once more for each parent it would pass up to.
  Turn(MouseKeysOf(wheel->buttons(), wheel->modifiers()), wheel->angleDelta().y());
  wheel->accept();
  return true;
}

// ---- GridView ----

GridView::GridView(ListWindowForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void GridView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage& image = form_.Port().grid.Image();
  p.fillRect(rect(), Qt::white);
  p.drawImage(0, 0, image);
  ListWindow& w = form_.Context().Window(form_.Slot());
  if (!w.highlightVisible) return;
  int tpx = form_.Port().tpx, tpy = form_.Port().tpy;
  QPoint origin(w.Grid.left / tpx, w.Grid.top / tpy);
  QRect bar(w.CursorBar.left / tpx - origin.x(), w.CursorBar.top / tpy - origin.y(), w.CursorBar.width / tpx,
            std::max(w.CursorBar.height / tpy, 1));
  QRect lit(w.Highlight.left / tpx - origin.x(), w.Highlight.top / tpy - origin.y(), w.Highlight.width / tpx,
            w.Highlight.height / tpy);
  lit = lit.intersected(image.rect());
  if (!lit.isEmpty()) p.drawImage(lit.topLeft(), platform::QtSurface::Highlighted(image, lit, w.highlightColour, w.highlightOp));
  if (w.highlightBorder && !lit.isEmpty()) {
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(lit.adjusted(0, 0, -1, -1));
  }
  p.fillRect(bar, platform::ToQColor(w.highlightColour));
}

void GridView::keyPressEvent(QKeyEvent* event) { form_.HandleKey(event); }

void GridView::mousePressEvent(QMouseEvent* event) {
  int x = static_cast<int>(event->position().x()) * form_.Port().tpx;
  int y = static_cast<int>(event->position().y()) * form_.Port().tpy;
  int picture = GridPictureAt(form_.Context().Window(form_.Slot()), x, y);
  pressedPicture_ = event->button() == Qt::LeftButton ? picture : -1;
  GridMouseDown(form_.Context(), form_.Slot(), picture, ButtonsOf(event->button()), ShiftOf(event->modifiers()), x, y);
  setFocus();
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
  int pressed = pressedPicture_;
  pressedPicture_ = -1;
  if (event->button() != Qt::LeftButton || pressed != 1) return;
  int x = static_cast<int>(event->position().x()) * form_.Port().tpx;
  int y = static_cast<int>(event->position().y()) * form_.Port().tpy;
  // A click is a press and a release on the same picture.
  if (GridPictureAt(form_.Context().Window(form_.Slot()), x, y) == 1) HighlightClick(form_.Context(), form_.Slot());
}

// ---- FormPort ----

FormPort::FormPort(int twipsPerPixelX, int twipsPerPixelY)
    : tpx(twipsPerPixelX),
      tpy(twipsPerPixelY),
      grid(twipsPerPixelX, twipsPerPixelY),
      subtitle(twipsPerPixelX, twipsPerPixelY),
      headings(twipsPerPixelX, twipsPerPixelY),
      strip(twipsPerPixelX, twipsPerPixelY) {}

FormPort::~FormPort() {
  if (!form_) return;
  // The port goes with its list context: the window it takes down must not report its
  // loss of activation to a context that is going.
  QWidget* outer = form_->Outer();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(outer))
    QObject::disconnect(sub, &QMdiSubWindow::windowStateChanged, nullptr, nullptr);
  form_->ReleaseWheelHook();  // while the window it watches is still whole
  delete outer;
}

void FormPort::Attach(ListWindowForm* form) { form_ = form; }
int FormPort::BorderWidth() const { return form_ ? form_->BorderWidth() : 0; }
int FormPort::BorderHeight() const { return form_ ? form_->BorderHeight() : 0; }

void FormPort::Sync(const ListWindow& window) {
  grid.Resize(window.Grid.width, window.Grid.height);
  subtitle.Resize(window.Subtitle.width, window.Subtitle.height, kButtonFace);
  headings.Resize(window.picpnlWidth, window.picpnlHeight, kButtonFace);
  strip.Resize(window.Pict1.width, window.Pict1.height, kButtonFace);
  if (!form_) return;
  form_->Apply(window);
  // Closing only hides the window: opening the slot again shows the same window. Closed
  // from its title bar, the window hid its form as well, which must come back with it,
  // or the window shows nothing of its own; and shown again, it comes to the front.
  QWidget* outer = form_->Outer();
  if (form_->Context().Slot(form_->Slot()).SlotOpen != -1 || window.leftBehind) return;
  if (!outer->isHidden() && !form_->isHidden()) return;
  form_->show();
  outer->show();
  FocusGrid();
}

void FormPort::Refresh() {
  if (!form_) return;
  form_->update();
  form_->GridWidget()->update();
}

void FormPort::FocusGrid() {
  if (!form_) return;
  // A window given the focus comes to the front, over a popup it was opened from, and
  // becomes the active window of the main window's area: over a maximised window too.
  QWidget* outer = form_->Outer();
  outer->raise();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(outer); sub && sub->isVisible() && sub->mdiArea())
    sub->mdiArea()->setActiveSubWindow(sub);
  form_->GridWidget()->setFocus();
}

void FormPort::Close() {
  if (form_) form_->Outer()->hide();
}

void FormPort::Hide() {
  if (form_) form_->Outer()->hide();
}

// ---- ListWindowForm ----

ListWindowForm::ListWindowForm(ListContext& ctx, int slot, FormPort& port, QWidget* parent)
    : QWidget(parent), ctx_(ctx), slot_(slot), port_(port) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  grid_view_ = new GridView(*this, this);
  subtitle_view_ = new PictureView(port.subtitle, this);
  vscl_ = new QScrollBar(Qt::Vertical, this);
  hscl_ = new QScrollBar(Qt::Horizontal, this);
  hscl_->hide();  // shown only where the window asks for it: a page wider than the view
  // The grid keeps the focus: the bars never take it.
  vscl_->setFocusPolicy(Qt::NoFocus);
  hscl_->setFocusPolicy(Qt::NoFocus);
  for (int n = 1; n <= 14; ++n) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromLatin1(ButtonCaption(n)));
    static const char* arrows[15] = {"", "", "", "", "\u2191", "", "", "", "", "", "", "\u2192", "\u2193", "\u2190", ""};
    if (*arrows[n]) b->setText(QString::fromUtf8(arrows[n]));
    if (n == 1 || n == 8) b->setText(n == 1 ? "PgUp" : "PgDn");
    b->setToolTip(QString::fromLatin1(ButtonCaption(n)));
    b->setFocusPolicy(Qt::NoFocus);
    // The buttons have fixed widths: a smaller face keeps captions such as "Menu F4" whole.
    QFont small = b->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    b->setFont(small);
    connect(b, &QToolButton::clicked, this, [this, n] { ToolbarButtonClick(ctx_, slot_, n); });
    cmm_[static_cast<size_t>(n)] = b;
  }
  for (int i = 1; i <= 4; ++i) {
    panel_[static_cast<size_t>(i)] = new QLabel(this);
    panel_[static_cast<size_t>(i)]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  product_ = new QLabel(this);
  // The font the framework measured the label in.
  product_->setFont(platform::ToQFont(kProductLabelFont));
  product_->setStyleSheet("color: grey");
  // The prompt panel: white text on the active title-bar colour, the prompt at its top.
  ptext1_ = new QLabel(this);
  ptext1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ptext1_->setAutoFillBackground(true);
  QPalette titleColours = ptext1_->palette();
  titleColours.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
  titleColours.setColor(QPalette::WindowText, Qt::white);
  ptext1_->setPalette(titleColours);
  ptext1_->hide();
  editors_ = std::make_unique<CellEditorWidgets>(*this, this);
  connect(vscl_, &QScrollBar::valueChanged, this, [this](int value) {
    if (!syncing_) VScrollChanged(ctx_, slot_, value);
  });
  connect(hscl_, &QScrollBar::valueChanged, this, [this](int value) {
    if (!syncing_) HScrollChanged(ctx_, slot_, value);
  });
  setAutoFillBackground(false);
  // The bars would scroll by themselves, and the grid passes the wheel up to here.
  vscl_->installEventFilter(this);
  hscl_->installEventFilter(this);
  installEventFilter(this);
}

ListWindowForm::~ListWindowForm() { ReleaseWheelHook(); }

void ListWindowForm::ReleaseWheelHook() {
  if (wheel_hook_ && wheel_hook_->Hooked() == this) wheel_hook_->Unhook();
}

QWidget* ListWindowForm::Outer() const {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  return sub ? static_cast<QWidget*>(sub) : const_cast<ListWindowForm*>(this);
}

int ListWindowForm::BorderWidth() const {
  QWidget* outer = Outer();
  return outer == this ? 0 : std::max(outer->width() - width(), 0) * port_.tpx;
}

int ListWindowForm::BorderHeight() const {
  QWidget* outer = Outer();
  return outer == this ? 0 : std::max(outer->height() - height(), 0) * port_.tpy;
}

QRect ListWindowForm::Px(const Rect& r) const {
  return QRect(r.left / port_.tpx, r.top / port_.tpy, r.width / port_.tpx, r.height / port_.tpy);
}

void ListWindowForm::Apply(const ListWindow& w) {
  syncing_ = true;
  QWidget* outer = Outer();
  outer->setWindowTitle(platform::ToQtShown(w.Caption));
  QSize size(std::max(w.width / port_.tpx, 1), std::max(w.height / port_.tpy, 1));
  if (outer->size() != size) outer->resize(size);
  if (w.left >= 0) outer->move(w.left / port_.tpx, w.top / port_.tpy);
  grid_view_->setGeometry(Px(w.Grid));
  subtitle_view_->setGeometry(Px(w.Subtitle));
  subtitle_view_->setVisible(w.subtitleVisible);
  vscl_->setGeometry(Px(w.Vscl1.rect));
  vscl_->setVisible(w.Vscl1.visible);
  vscl_->setRange(std::min(w.Vscl1.min, w.Vscl1.max), std::max(w.Vscl1.min, w.Vscl1.max));
  vscl_->setValue(w.Vscl1.value);
  vscl_->setEnabled(w.Vscl1.enabled);
  hscl_->setGeometry(Px(w.hscl1.rect));
  hscl_->setVisible(w.hscl1.visible && w.hscl1.rect.height > 0);
  hscl_->setRange(std::min(w.hscl1.min, w.hscl1.max), std::max(w.hscl1.min, w.hscl1.max));
  hscl_->setSingleStep(std::max(w.hscl1.smallChange, 1));
  hscl_->setPageStep(std::max(w.hscl1.largeChange, 1));
  hscl_->setValue(w.hscl1.value);
  for (int n = 1; n <= 14; ++n) {
    const ButtonState& b = w.Cmm[static_cast<size_t>(n)];
    cmm_[static_cast<size_t>(n)]->setGeometry(Px(b.rect));
    cmm_[static_cast<size_t>(n)]->setVisible(b.visible);
  }
  for (int i = 1; i <= 4; ++i) {
    const LabelState& l = w.Panel[static_cast<size_t>(i)];
    QLabel* label = panel_[static_cast<size_t>(i)];
    label->setText(platform::ToQt(l.text));
    label->setGeometry(Px(l.rect));
    label->setVisible(l.visible);
  }
  product_->setText(platform::ToQt(w.Panel3D1.text));
  // The framework measures the label on its own surface; on a scaled screen the label's
  // font may need a pixel or two more than that to show its text whole.
  QRect productPlace = Px(w.Panel3D1.rect);
  const QRect productText =
      product_->fontMetrics().boundingRect(QRect(0, 0, 100000, 1000), Qt::AlignLeft | Qt::AlignTop, product_->text());
  productPlace.setHeight(std::max(productPlace.height(), productText.height()));
  productPlace.setWidth(std::max(productPlace.width(), productText.width() + 2));
  product_->setGeometry(productPlace);
  product_->setVisible(w.Panel3D1.visible);
  ptext1_->setText(platform::ToQt(w.Ptext1.text));
  ptext1_->setGeometry(Px(w.Ptext1.rect));
  ptext1_->setVisible(w.Ptext1.visible);
  if (w.Ptext1.visible) ptext1_->raise();
  editors_->Apply(w, ctx_.CellEdits[static_cast<size_t>(slot_)]);
  syncing_ = false;
}

void ListWindowForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), platform::ToQColor(kButtonFace));
  p.drawImage(0, 0, port_.strip.Image());
  ListWindow& w = ctx_.Window(slot_);
  if (!w.headingStrip) return;
  const auto& r = ctx_.Slot(slot_).SlotHeadingRect;
  p.drawImage(QPoint(r[0], r[1]), port_.headings.Image(), QRect(w.headingOffsetPx, 0, r[2], r[3]));
}

void ListWindowForm::resizeEvent(QResizeEvent*) {
  if (syncing_) return;
  ListWindow& w = ctx_.Window(slot_);
  if (!w.Vscl1.enabled) return;
  QWidget* outer = Outer();
  w.width = outer->width() * port_.tpx;
  w.height = outer->height() * port_.tpy;
  ListWindowResized(ctx_, slot_);
}

void ListWindowForm::closeEvent(QCloseEvent* event) {
  if (QueryUnloadListWindow(ctx_, slot_)) event->accept();
  else event->ignore();
}

void ListWindowForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A window inside the main window follows its sub-window's state instead.
  if (event->type() != QEvent::ActivationChange || Outer() != this) return;
  if (isActiveWindow()) Activated();
  else Deactivated();
}

bool ListWindowForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    event->accept();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ListWindowForm::Activated() {
  if (wheel_hook_) WheelOnActivate(ctx_, *wheel_hook_, *this);
  ListWindowActivated(ctx_, slot_);
}

void ListWindowForm::Deactivated() {
  if (wheel_hook_) WheelOnDeactivate(ctx_, *wheel_hook_, *this);
  ListWindowDeactivated(ctx_, slot_);
}

void ListWindowForm::MouseWheel(int mouseKeys, int rotation) { listwin::MouseWheel(ctx_, mouseKeys, rotation); }

void ListWindowForm::mouseMoveEvent(QMouseEvent* event) {
  HeadingMouseMove(ctx_, slot_, ButtonsOf(event->buttons()), static_cast<int>(event->position().x()) * port_.tpx,
                   static_cast<int>(event->position().y()) * port_.tpy);
  if (ctx_.Window(slot_).sizingPointer) setCursor(Qt::SizeHorCursor);
  else unsetCursor();
}

void ListWindowForm::mouseReleaseEvent(QMouseEvent*) {
  HeadingMouseUp(ctx_, slot_);
  unsetCursor();
}

void ListWindowForm::HandleKey(QKeyEvent* event) {
  KeyStroke k = ToKeyStroke(*event);
  int code = KeyCodeOf(*event, k);
  if (code == kKeyF1) {
    ListWindowKeyDown(ctx_, slot_, code);
    return;
  }
  if (code != 0) ListKeyDown(ctx_, slot_, code, k.modifiers & (kShift | kCtrl | kAlt));
  if (k.ch != 0 && !(k.modifiers & (kCtrl | kAlt))) ListKeyPress(ctx_, slot_, k.ch);
}

// ---- QtWindowHost ----

std::unique_ptr<WindowPort> QtWindowHost::CreateWindow(int slot) {
  auto port = std::make_unique<FormPort>(tpx_, tpy_);
  auto* form = new ListWindowForm(*ctx_, slot, *port);
  form->SetWheelHook(&wheel_hook_);
  port->Attach(form);
  if (area_) {
    // A window made active keeps its own size: a popup such as the Accounts Options opens
    // in front of a maximised page view, drawn whole, rather than stretched over it.
    area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    QMdiSubWindow* sub = area_->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // Tied to the host's lifetime as well as the form's: a window that loses its
    // activation while the host and its context are being taken down reports nothing.
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, &guard_,
                     [f = QPointer<ListWindowForm>(form)](Qt::WindowStates before, Qt::WindowStates now) {
                       if (!f) return;
                       bool was = before & Qt::WindowActive, is = now & Qt::WindowActive;
                       if (is && !was) f->Activated();
                       if (was && !is) f->Deactivated();
                     });
    sub->show();
  } else {
    form->show();
  }
  return port;
}

bool QtWindowHost::ModalWindowUp() const { return QApplication::activeModalWidget() != nullptr; }

bool QtWindowHost::Later(std::function<void()> work, int delayMs) {
  // Tied to the guard object: work still queued when the host goes is dropped.
  QTimer::singleShot(std::max(delayMs, 0), &guard_, std::move(work));
  return true;
}

int QtWindowHost::InnerWidth() const {
  if (area_) return area_->viewport()->width() * tpx_;
  QScreen* s = QGuiApplication::primaryScreen();
  return (s ? s->availableGeometry().width() : 1024) * tpx_;
}

int QtWindowHost::InnerHeight() const {
  if (area_) return area_->viewport()->height() * tpy_;
  QScreen* s = QGuiApplication::primaryScreen();
  return (s ? s->availableGeometry().height() : 768) * tpy_;
}

void QtWindowHost::EnsureHeight(int twips) {
  if (!area_) return;
  QWidget* main = area_->window();
  int extra = twips / tpy_ - area_->viewport()->height();
  if (extra <= 0) return;
  // Grown within the screen's free area: on a small screen the list gets what room
  // there is, and the window never runs past the screen's edge.
  const QSize size(main->width(), main->height() + extra);
  if (main->isVisible())
    platform::PlaceWindowOnScreen(*main, main->frameGeometry().topLeft(), size);
  else
    main->resize(platform::InnerSizeWithinScreen(*main, size));
}

}  // namespace listwin

#include "tagging/forms/TreeWindowForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

#include "core/Paths.h"
#include "platform/qt/QtComponent.h"
#include "platform/qt/QtMessageText.h"
#include "platform/qt/QtPlatform.h"

namespace tagging {

namespace {

// The model passes errors on only while error trapping is off; they end here, shown.
template <class Action>
void Guarded(QWidget* parent, Action action) {
  try {
    action();
  } catch (const core::AppError& error) {
    platform::TextMessageBox::critical(parent, "Error " + QString::number(error.number()),
                                       platform::ToQtShown(error.text()));
  }
}

// Between the tree control and the buttons when they stand beside it.
constexpr int kButtonGapTwips = 90;

Qt::WindowFlags FlagsOf(const TreeWindowSpec& spec) {
  if (spec.resizable) return Qt::Window;
  // A fixed dialog: no minimise or maximise button, no resizing by the user.
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
         Qt::MSWindowsFixedSizeDialogHint;
}

}  // namespace

TreeWindowForm::TreeWindowForm(TreeWindow& model, platform::Screen& screen, std::function<void()> unload)
    : QWidget(nullptr, FlagsOf(model.Spec())),
      model_(model),
      tpx_(screen.TwipsPerPixelX()),
      tpy_(screen.TwipsPerPixelY()),
      unload_(std::move(unload)) {
  const TreeWindowSpec& spec = model.Spec();
  setObjectName(spec.name);
  setMouseTracking(true);
  resize(spec.designWidth / tpx_, spec.designHeight / tpy_);

  TreeControl1 = platform::ComponentWidget(model.Control(), this);
  if (TreeControl1) {
    TreeControl1->setObjectName("TreeControl1");
    TreeControl1->setGeometry(Pixels(spec.designTree));
  }
  // Made after the control's window, so that they lie on top of it.
  CmmSave = new listwin::UCB(this, tpx_, tpy_);
  CmmSave->setObjectName("CmmSave");
  CmmSave->SetCaption("Save");
  CmmSave->setGeometry(Pixels({spec.saveLeft, spec.saveTop, kTreeButtonWidth, kTreeButtonHeight}));
  CmmSave->Click = [this] { model_.SaveClick(); };
  CmmCancel = new listwin::UCB(this, tpx_, tpy_);
  CmmCancel->setObjectName("CmmCancel");
  CmmCancel->SetCaption("Close");
  CmmCancel->setGeometry(Pixels({spec.closeLeft, spec.closeTop, kTreeButtonWidth, kTreeButtonHeight}));
  CmmCancel->Click = [this] { model_.CloseClick(); };
  listwin::SetButtonHoverColours(*this);

  if (spec.resizable) {
    // Key preview: F1 reaches the window whichever control has the focus.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { model_.KeyDown(kKeyF1); });
  }
}

QRect TreeWindowForm::Pixels(const TwipsRect& r) const {
  return QRect(r.left / tpx_, r.top / tpy_, r.width / tpx_, r.height / tpy_);
}

void TreeWindowForm::SetCaption(const std::string& caption) { setWindowTitle(platform::ToQt(caption)); }

void TreeWindowForm::Place(const TwipsRect& rect) {
  const QRect r = Pixels(rect);
  // The place is measured against the whole screen; the frame, title bar included, is
  // kept within its free area.
  const QSize inner = platform::InnerSizeWithinScreen(*this, r.size());
  if (model_.Spec().resizable)
    resize(inner);
  else
    setFixedSize(inner);
  platform::PlaceWindowOnScreen(*this, r.topLeft(), inner);
  Resized();
}

void TreeWindowForm::SetSaveEnabled(bool enabled) { CmmSave->SetEnabled(enabled); }

void TreeWindowForm::ShowInFront() {
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  show();
  raise();
  // A window that is already the active one gets no new activation from the desktop.
  if (isActiveWindow())
    Guarded(this, [this] { model_.Activate(); });
  else
    activateWindow();
}

void TreeWindowForm::Message(const std::string& prompt, const std::string& title, MessageIcon icon) {
  platform::TextMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon,
                               platform::ToQtShown(title), platform::ToQtShown(prompt), this);
  box.setDefaultButton(box.addButton(QMessageBox::Ok));
  box.exec();
}

void TreeWindowForm::Resized() {
  const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
  const QPoint at = pos();
  TreeWindowLayout layout =
      model_.Resize({at.x() * tpx_, at.y() * tpy_, width() * tpx_, height() * tpy_}, normal);
  // The buttons lie over the control's right edge, clear of its own controls while the
  // window has its design width. Narrower (a small or scaled screen), the control's
  // controls, laid out in proportion, would run under the buttons: the control then
  // takes only the width left of them.
  if (width() * tpx_ < model_.Spec().designWidth)
    layout.tree.width = std::max(layout.save.left - kButtonGapTwips, 0);
  if (TreeControl1) TreeControl1->setGeometry(Pixels(layout.tree));
  CmmSave->setGeometry(Pixels(layout.save));
  CmmCancel->setGeometry(Pixels(layout.close));
}

void TreeWindowForm::resizeEvent(QResizeEvent*) { Resized(); }


void TreeWindowForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    // The activation is handled once the desktop has told every window of it: the
    // replay may show a message, and the Tag detail window, told of its deactivation
    // after this window, must still see this window as the active one, or it closes and
    // nothing can be saved.
    QTimer::singleShot(0, this, [this] {
      if (isActiveWindow()) Guarded(this, [this] { model_.Activate(); });
    });
  } else {
    model_.Deactivate();
  }
}

void TreeWindowForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && !model_.Spec().resizable) {
    model_.KeyDown(kKeyF1);
    return;
  }
  QWidget::keyPressEvent(event);
}

void TreeWindowForm::mouseMoveEvent(QMouseEvent* event) {
  listwin::ResetButtonHover(*this);
  QWidget::mouseMoveEvent(event);
}

void TreeWindowForm::closeEvent(QCloseEvent* event) {
  // The window is taken down once this event is over: its unloading deletes it.
  event->ignore();
  QTimer::singleShot(0, this, [this] { unload_(); });
}

std::unique_ptr<platform::Component> QtTreeWindowFactory::CreateControl(const TreeWindowSpec& spec) {
  return CreateTreeControl(pluginFolder_, spec);
}

bool QtTreeWindowFactory::FileExists(const std::string& path) { return core::FileExists(path); }

std::unique_ptr<TreeWindowDisplay> QtTreeWindowFactory::CreateDisplay(TreeWindow& window,
                                                                      std::function<void()> unload) {
  return std::make_unique<TreeWindowForm>(window, screen_, std::move(unload));
}

}  // namespace tagging

/*
 * Shows a bare one-line password box and reports the text together with the code of the key that
 * ended it. The event filter on the box settles Enter and Esc, storing result_ before it ends the
 * dialog, and QtPasswordPrompt reads that result after exec() returns.
 */
#include "shell/forms/frmpass.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

#include "platform/qt/QtPlatform.h"

namespace shell {
namespace {

constexpr int kWidth = 3000;  // twips
constexpr int kTop = 3450;    // twips from the top of the screen

}  // namespace

// Both scale factors must be non-zero. At 15 twips per pixel the box is 3000 / 15 = 200 pixels
// wide and its top is at 3450 / 15 = 230.
frmpass::frmpass(QWidget* startWindow, int tx, int ty)
    : QDialog(startWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint) {
  setWindowTitle("Enter your password");
  Text1 = new QLineEdit(this);
  Text1->setEchoMode(QLineEdit::Password);
  Text1->setStyleSheet("lineedit-password-character: 42");  // "*"
  Text1->setMaxLength(8);
  Text1->installEventFilter(this);
  int width = kWidth / tx;
  int height = Text1->sizeHint().height();
  Text1->setGeometry(0, 0, width, height);
  setFixedSize(width, height);
  int left = 0;
  if (startWindow) {
    QRect inner = startWindow->geometry();
    // For an inner area starting at 100 and 800 wide, a 200 pixel box starts at 100 + 600 / 2 =
    // 400.
    left = inner.left() + (inner.width() - width) / 2;
  } else if (QScreen* s = QGuiApplication::primaryScreen()) {
    left = (s->geometry().width() - width) / 2;
  }
  move(left, kTop / ty);
  Text1->setFocus();
}

bool frmpass::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      result_ = {platform::FromQt(Text1->text()), 13};
      done(Accepted);
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      result_ = {"", 27};
      done(Rejected);
      return true;
    }
    std::string typed = platform::FromQt(key->text());
    // Keys that produce no text leave LastKey as it was.
    if (!typed.empty()) result_.LastKey = static_cast<unsigned char>(typed[0]);
  }
  return QDialog::eventFilter(watched, event);
}

// The prompt has no close button: it ends only with Enter or Esc.
void frmpass::closeEvent(QCloseEvent* event) { event->ignore(); }

// A rejection that bypasses the filter gives the same result as Esc in the box.
void frmpass::reject() {
  result_ = {"", 27};
  QDialog::reject();
}

PromptResult QtPasswordPrompt::Ask() {
  // repaint() draws at once, before exec() blocks this call.
  if (startWindow_) startWindow_->repaint();
  frmpass prompt(startWindow_, tx_, ty_);
  prompt.exec();
  return prompt.Result();
}

}  // namespace shell

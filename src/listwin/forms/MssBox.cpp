#include "listwin/forms/MssBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollArea>

#include <algorithm>

#include "listwin/DialogSizes.h"
#include "listwin/forms/ClickRest.h"
#include "listwin/forms/QtKeySender.h"
#include "platform/qt/QtMessageText.h"
#include "platform/qt/QtPlatform.h"

namespace listwin {
namespace {

constexpr int kInBoxWidth = 5430;  // twips; a little narrower than the message box

QFont DialogFont() {
  QFont font("Tahoma");
  font.setPointSizeF(8.25);
  return font;
}

// Prompts stand in dark red.
void MakePromptLabel(QLabel* label) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  label->setPalette(p);
}

Qt::WindowFlags FixedDialogFlags() {
  return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
         Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

// The input box's text box: the caret stands after the default text, which the
// toolkit would otherwise select when the box first takes the focus.
class CaretAtEndEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    if (first_) {
      first_ = false;
      deselect();
      end(false);
    }
  }

 private:
  bool first_ = true;
};

}  // namespace

MssBox::MssBox(const std::string& prompt, int buttonSet, const std::string& title, int helpTopic,
               HelpRequest help, int tx, int ty, QWidget* parent)
    : QDialog(parent, FixedDialogFlags()), model_(buttonSet), helpTopic_(helpTopic), help_(std::move(help)) {
  setWindowTitle(platform::ToQtShown(title));
  setFont(DialogFont());
  Label1 = new QLabel(platform::ToQtShown(prompt), this);
  MakePromptLabel(Label1);
  const int promptTop = kMessagePromptTop / ty;
  const int promptWidth = kMessagePromptWidth / tx;
  const int promptHeight = platform::WrapMessageText(*Label1, promptWidth);
  for (int i = kCmdOk; i <= kCmdHelp; ++i) {
    QPushButton* b = new QPushButton(MessageButtonCaption(i), this);
    cmd_[static_cast<size_t>(i)] = b;
    int top = model_.Top(i);
    b->setVisible(top >= 0);
    b->setGeometry(MessageBoxModel::kButtonLeft / tx, (top >= 0 ? top : 0) / ty,
                   MessageBoxModel::kButtonWidth / tx, MessageBoxModel::kButtonHeight / ty);
    b->installEventFilter(this);
    connect(b, &QPushButton::clicked, this, [this, i] { ButtonProcess(i); });
    IgnoreRestAfterClickOn(*b);
  }
  installEventFilter(this);
  // The box grows to its prompt as far as the screen has room, never shorter than its
  // stack of buttons; what is longer still scrolls beside the buttons.
  const int stackHeight = model_.Height() / ty;
  const int height =
      std::max(stackHeight, std::min(MessageBoxHeight(model_, promptHeight * ty) / ty, platform::RoomHeight(*this)));
  platform::PlaceMessageText(*this, Label1,
                             QRect(kMessagePromptLeft / tx, promptTop, promptWidth, height - 2 * promptTop));
  setFixedSize(MessageBoxModel::kWidth / tx, height);
  platform::PlaceBoxOnScreen(*this, QPoint(MessageBoxModel::kLeft / tx, MessageBoxModel::kTop / ty));
  Cmd(model_.Focus())->setFocus();
}

void MssBox::ButtonProcess(int index) { Act(model_.Press(index)); }

void MssBox::Act(const BoxOutcome& outcome) {
  if (outcome.help && help_) help_(helpTopic_);
  if (outcome.answer != 0) done(outcome.answer);
}

bool MssBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  // The arrows and Page keys read on through a prompt longer than the box.
  if (QScrollArea* prompt = findChild<QScrollArea*>();
      prompt && platform::ScrollMessageText(*prompt, *static_cast<QKeyEvent*>(event)))
    return true;
  // Keep the model's focus in step with the button the user may have clicked into.
  for (int i = kCmdOk; i <= kCmdHelp; ++i)
    if (Cmd(i)->hasFocus()) model_.SetFocus(i);
  KeyStroke key = ToKeyStroke(*static_cast<QKeyEvent*>(event));
  int before = model_.Focus();
  BoxOutcome outcome = model_.Key(key);
  if (model_.Focus() != before) Cmd(model_.Focus())->setFocus();
  Act(outcome);
  // The box takes every key: the buttons only show the focus.
  return true;
}

void MssBox::closeEvent(QCloseEvent* event) {
  BoxOutcome outcome = model_.Escape();
  if (outcome.answer == 0) {
    event->ignore();  // a Yes/No or Abort/Retry/Ignore box must be answered
    return;
  }
  event->accept();
  done(outcome.answer);
}

void MssBox::reject() { Act(model_.Escape()); }

InBox::InBox(const std::string& prompt, const std::string& title, const std::string& text, int helpTopic,
             HelpRequest help, int tx, int ty, QWidget* parent)
    : QDialog(parent, FixedDialogFlags()), helpTopic_(helpTopic), help_(std::move(help)) {
  setWindowTitle(platform::ToQtShown(title));
  setFont(DialogFont());
  Label1 = new QLabel(platform::ToQtShown(prompt), this);
  MakePromptLabel(Label1);
  const int promptTop = kInputPromptTop / ty;
  const int promptWidth = kInputPromptWidth / tx;
  const int promptHeight = platform::WrapMessageText(*Label1, promptWidth);
  // The box grows to its prompt as far as the screen has room; what is longer still
  // scrolls above the text box, which stays in sight below it.
  const int rest = InputBoxHeight(0) / ty;
  const int shownHeight =
      std::min(promptHeight, std::max(platform::RoomHeight(*this) - rest, Label1->fontMetrics().lineSpacing() * 2));
  platform::PlaceMessageText(*this, Label1, QRect(kInputPromptLeft / tx, promptTop, promptWidth, shownHeight));
  Text1 = new CaretAtEndEdit(platform::ToQt(text), this);
  Text1->setGeometry(kInputPromptLeft / tx, InputBoxTextTop(shownHeight * ty) / ty,
                     (kInBoxWidth - 2 * kInputPromptLeft) / tx, kInputTextHeight / ty);
  Text1->setCursorPosition(static_cast<int>(Text1->text().size()));
  Cmd1 = new QPushButton("OK", this);
  Cmd1->setGeometry(4080 / tx, 240 / ty, 1215 / tx, 375 / ty);
  Cmd2 = new QPushButton("Cancel", this);
  Cmd2->setGeometry(4080 / tx, 840 / ty, 1215 / tx, 375 / ty);
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Text1),
                     static_cast<QWidget*>(Cmd1), static_cast<QWidget*>(Cmd2)})
    w->installEventFilter(this);
  connect(Cmd1, &QPushButton::clicked, this, [this] { Finish(platform::kOk); });
  connect(Cmd2, &QPushButton::clicked, this, [this] { Finish(platform::kCancel); });
  IgnoreRestAfterClickOn(*Cmd1);
  IgnoreRestAfterClickOn(*Cmd2);
  setFixedSize(kInBoxWidth / tx, shownHeight + rest);
  platform::PlaceBoxOnScreen(*this, QPoint(MessageBoxModel::kLeft / tx, MessageBoxModel::kTop / ty));
  Text1->setFocus();
}

void InBox::Finish(int answer) {
  answer_ = InputBoxModel::Result({answer, false}, platform::FromQt(Text1->text()));
  done(answer);
}

bool InBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Page Up and Page Down read on through a prompt longer than the box; the arrows
    // stay with the text box.
    const auto* press = static_cast<QKeyEvent*>(event);
    if (QScrollArea* prompt = findChild<QScrollArea*>();
        prompt && (press->key() == Qt::Key_PageUp || press->key() == Qt::Key_PageDown) &&
        platform::ScrollMessageText(*prompt, *press))
      return true;
    KeyStroke key = ToKeyStroke(*static_cast<QKeyEvent*>(event));
    if (key.key == kKeyF1) {
      if (help_) help_(helpTopic_);
      return true;
    }
    if (key.key == kKeyEsc) {
      Finish(platform::kCancel);
      return true;
    }
    if (key.key == kKeyEnter && watched == Text1) {
      Finish(platform::kOk);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void InBox::closeEvent(QCloseEvent* event) {
  // Closed from the title bar: no text, and the answer stays 0.
  answer_ = {0, {}};
  event->accept();
  done(0);
}

void InBox::reject() { Finish(platform::kCancel); }

int QtDialogs::ShowMessage(const std::string& prompt, int buttonSet, const std::string& title,
                           int helpTopic) {
  screen_.SetBusy(false);
  MssBox box(prompt, buttonSet, title, helpTopic, help_, screen_.TwipsPerPixelX(),
             screen_.TwipsPerPixelY(), QApplication::activeWindow());
  return box.exec();
}

InputAnswer QtDialogs::AskText(const std::string& prompt, const std::string& title,
                               const std::string& text, int helpTopic) {
  screen_.SetBusy(false);
  InBox box(prompt, title, text, helpTopic, help_, screen_.TwipsPerPixelX(), screen_.TwipsPerPixelY(),
            QApplication::activeWindow());
  box.exec();
  return box.Answer();
}

}  // namespace listwin

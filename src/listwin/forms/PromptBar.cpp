/*
 * Shows a bar that asks for a text or for one of several options, and turns keys and clicks into
 * calls on a shared PromptBarModel. The form places its controls from the model's layout, which is
 * in twips, and makes either a text field or an option strip with a scroll bar. Keys come in
 * through the form's event filter, clicks through the strip and the buttons, and the outcomes meet
 * in Act, which asks for help, redraws and ends the dialog. QtPromptBar measures texts for the
 * layout and runs the form modally.
 */
#include "listwin/forms/PromptBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "listwin/forms/ClickRest.h"
#include "listwin/forms/QtKeySender.h"
#include "platform/qt/QtHeldText.h"
#include "platform/qt/QtPlatform.h"

namespace listwin {
namespace {

// Used both to measure texts in QtPromptBar::Measures and to draw the options, so a change here
// alters the widths handed to the model as well.
QFont BarFont() {
  QFont font("MS Sans Serif");
  font.setPointSizeF(8.25);
  font.setBold(true);
  return font;
}

QFont HighlightFont() {
  QFont font("Tahoma");
  font.setPointSizeF(8.25);
  return font;
}

// At 15 twips to the pixel the whole-number division gives 1 pixel.
constexpr int kOptionTextTop = 20;  // twips from the strip's top

// The field's text as the model holds it, and back: a path is the file system's bytes
// (UTF-8), anything else single-byte text.
QString ShownText(const PromptBarModel& model) {
  return model.FileName() ? QFile::decodeName(model.Text().c_str()) : platform::ToQt(model.Text());
}
// Has to undo ShownText exactly, because the event filter writes the field back to the model at
// each key press; a path taken as single-byte text would come back with other bytes.
std::string HeldText(const PromptBarModel& model, const QString& text) {
  return model.FileName() ? QFile::encodeName(text).toStdString() : platform::FromQt(text);
}

}  // namespace

// The option strip and its highlight box, drawn shifted so that the first visible option
// starts one pixel from the bar's left edge.
class PromptStrip : public QWidget {
 public:
  PromptStrip(PromptBarForm& form, PromptBarModel& model, int tx, int ty, QWidget* parent)
      : QWidget(parent), form_(form), model_(model), tx_(tx), ty_(ty) {
    setFocusPolicy(Qt::StrongFocus);
    setFont(BarFont());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    // StripLeft moves every option alike: with -300, an option at 450 and 15 twips to the pixel,
    // it is drawn at -20 + 30 = 10 pixels.
    const int shift = model_.StripLeft() / tx_;
    const int textTop = kOptionTextTop / ty_;
    for (const PromptOption& o : model_.Options()) DrawOption(p, o, shift + o.left / tx_, textTop, font());
    PromptRect box = model_.HighlightBox();
    // This return must come before the lookup below. Highlighted counts from 1, so 0 less 1 would
    // become a huge index.
    if (box.width <= 0) return;
    const QColor title = QApplication::palette().color(QPalette::Highlight);
    QRect r(box.left / tx_, 0, box.width / tx_, height());
    p.fillRect(r, title);
    p.setPen(Qt::white);
    // The option is drawn a second time in another font; the clip keeps that text inside the box
    // and off its neighbours.
    p.setClipRect(r);
    const PromptOption& o = model_.Options()[static_cast<size_t>(model_.Highlighted() - 1)];
    DrawOption(p, o, shift + o.left / tx_, textTop, HighlightFont());
  }

  void mousePressEvent(QMouseEvent* e) override {
    // The box is compared in the bar's own coordinates, its right edge excluded, while ClickStrip
    // wants a place on the strip. With StripLeft at -300, a click at pixel 10 is 150 twips on the
    // bar and 450 on the strip.
    const int x = static_cast<int>(e->position().x()) * tx_;
    PromptRect box = model_.HighlightBox();
    if (x >= box.left && x < box.left + box.width)
      form_.Act(model_.ClickHighlight());
    else
      form_.Act(model_.ClickStrip(x - model_.StripLeft()));
  }

 private:
  // Two blanks, the first letter underlined, then the rest of the text.
  void DrawOption(QPainter& p, const PromptOption& o, int x, int top, const QFont& font) {
    if (o.text.empty()) return;
    QFont plain = font;
    QFont underlined = font;
    underlined.setUnderline(true);
    QFontMetrics fm(plain);
    // drawText takes the baseline as its y, not the top of the letters, so the ascent is added.
    const int baseline = top + fm.ascent();
    x += fm.horizontalAdvance("  ");
    p.setFont(underlined);
    const QString first = platform::ToQt(o.text.substr(0, 1));
    p.drawText(x, baseline, first);
    x += QFontMetrics(underlined).horizontalAdvance(first);
    p.setFont(plain);
    p.drawText(x, baseline, platform::ToQt(o.text.substr(1)));
  }

  PromptBarForm& form_;
  PromptBarModel& model_;
  int tx_, ty_;
};

PromptBarForm::PromptBarForm(PromptBarModel& model, const PromptPlacement& place, HelpRequest help, int tx,
                             int ty, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      model_(model), help_(std::move(help)), tx_(tx), ty_(ty) {
  setWindowTitle(QString());
  setFont(BarFont());
  setProperty("tag", QStringLiteral("M"));  // the main window ignores its strip while this is open
  const PromptLayout& l = model_.Layout();
  const QColor title = QApplication::palette().color(QPalette::Highlight);

  Label1 = new QLabel(platform::ToQtShown(model_.Question()), this);
  Label1->setWordWrap(true);
  Label1->setAutoFillBackground(true);
  QPalette lp = Label1->palette();
  lp.setColor(QPalette::Window, title);
  lp.setColor(QPalette::WindowText, Qt::white);
  Label1->setPalette(lp);
  Label1->setGeometry(Pixels(l.Label1));

  cmdS = new QPushButton("Enter", this);
  cmdS->setGeometry(Pixels(l.cmdS));
  cmdX = new QPushButton("Cancel", this);
  cmdX->setGeometry(Pixels(l.cmdX));
  // The buttons never take the focus on a click, so keys keep going to the field or strip, where
  // the event filter sees them.
  cmdS->setFocusPolicy(Qt::NoFocus);
  cmdX->setFocusPolicy(Qt::NoFocus);
  connect(cmdS, &QPushButton::clicked, this, [this] { Act(model_.PressEnter()); });
  connect(cmdX, &QPushButton::clicked, this, [this] { Act(model_.PressCancel()); });
  IgnoreRestAfterClickOn(*cmdS);
  IgnoreRestAfterClickOn(*cmdX);

  if (model_.TextMode()) {
    Text1 = new QLineEdit(ShownText(model_), this);
    if (model_.FileName()) platform::MarkFileNameBox(*Text1);
    Text1->setFrame(false);
    // Set after the text, so a starting text longer than the limit is cut here.
    Text1->setMaxLength(model_.MaxLength());
    QPalette tp = Text1->palette();
    tp.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    Text1->setPalette(tp);
    Text1->setGeometry(Pixels(l.Text1));
    Text1->setCursorPosition(static_cast<int>(Text1->text().size()));
    Text1->installEventFilter(this);
    Text1->setFocus();
  } else {
    Pic = new PromptStrip(*this, model_, tx, ty, this);
    Pic->setGeometry(0, l.strip.top / ty, l.innerWidth / tx, l.strip.height / ty);
    Pic->installEventFilter(this);
    hscl1 = new QScrollBar(Qt::Horizontal, this);
    hscl1->setGeometry(Pixels(l.hscl1));
    hscl1->setVisible(l.scrollBarVisible);
    // The range is set before the value, which the bar would otherwise clamp to its old range.
    // With no options the range is 1 to 1, not an inverted one.
    hscl1->setRange(1, std::max(static_cast<int>(model_.Options().size()), 1));
    hscl1->setValue(model_.Highlighted());
    hscl1->setFocusPolicy(Qt::NoFocus);  // the strip keeps the focus
    connect(hscl1, &QScrollBar::valueChanged, this, [this](int value) {
      if (loading_) return;
      model_.SetScrollValue(value);
      Redraw();
    });
    Pic->setFocus();
  }
  installEventFilter(this);
  setFixedSize(l.innerWidth / tx, l.innerHeight / ty);
  move(place.left / tx, place.top / ty);
  loading_ = false;
}

// Defined here because the header only forward-declares PromptStrip, and the conversion to
// QWidget* needs the full class.
QWidget* PromptBarForm::Strip() const { return Pic; }

// Each number is rounded down by itself: at 15 twips to the pixel, left 100 and width 100 give 6
// and 6, so the right edge falls at 12, not at 200 / 15 = 13.
QRect PromptBarForm::Pixels(const PromptRect& r) const {
  return QRect(r.left / tx_, r.top / ty_, r.width / tx_, r.height / ty_);
}

// Brings the scroll bar in line with the model. loading_ is raised meanwhile, or the bar's
// valueChanged would send the value back to the model and call Redraw again. In text mode both
// pointers are null and nothing happens.
void PromptBarForm::Redraw() {
  if (hscl1 && hscl1->value() != model_.Highlighted()) {
    loading_ = true;
    hscl1->setValue(model_.Highlighted());
    loading_ = false;
  }
  if (Pic) Pic->update();
}

void PromptBarForm::Act(const PromptOutcome& outcome) {
  if (outcome.help && help_) help_(0);
  Redraw();
  // Ending the dialog comes last, after help and redrawing. Esc gives Rejected, any other last key
  // Accepted.
  if (outcome.closed && model_.Closed()) done(model_.LastKey() == kKeyEsc ? QDialog::Rejected : QDialog::Accepted);
}

bool PromptBarForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  KeyStroke key = ToKeyStroke(*static_cast<QKeyEvent*>(event));
  // Copied before Key is called, so the model judges the key against what the field holds now,
  // including a paste made with the mouse.
  if (Text1) model_.SetText(HeldText(model_, Text1->text()));
  PromptOutcome outcome = model_.Key(key);
  Act(outcome);
  // Typing and moving the caret are left to the field itself, which keeps to the same
  // maximum length.
  return outcome.handled;
}

void PromptBarForm::closeEvent(QCloseEvent* event) {
  event->accept();
  // QDialog's handler below goes on to reject for a visible dialog; both places ask Closed()
  // first, so a model already closed is not cancelled again.
  if (!model_.Closed()) model_.PressCancel();
  QDialog::closeEvent(event);
}

void PromptBarForm::reject() {
  if (!model_.Closed()) model_.PressCancel();
  QDialog::reject();
}

PromptMeasures QtPromptBar::Measures() const {
  PromptMeasures m;
  const int tx = screen_.TwipsPerPixelX();
  const int ty = screen_.TwipsPerPixelY();
  const QFont font = BarFont();
  // The functions outlive this call, so they capture the font and the factors by value. A text 40
  // pixels wide is reported as 600 twips at 15 to the pixel.
  m.stripTextWidth = [font, tx](const std::string& s) {
    return QFontMetrics(font).horizontalAdvance(platform::ToQt(s)) * tx;
  };
  m.buttonTextWidth = m.stripTextWidth;
  m.questionHeight = [font, tx, ty](const std::string& s, int width) {
    // The height of 10000 only gives the wrapped lines room; the rectangle returned is as high as
    // the text needs.
    QRect r = QFontMetrics(font).boundingRect(QRect(0, 0, width / tx, 10000), Qt::TextWordWrap,
                                              platform::ToQtShown(s));
    return r.height() * ty;
  };
  m.scrollBarHeight = QScrollBar(Qt::Horizontal).sizeHint().height() * ty;
  m.onePixel = tx;
  return m;
}

void QtPromptBar::Run(PromptBarModel& model, const PromptPlacement& place, const HelpRequest& help) {
  screen_.SetBusy(false);
  PromptBarForm form(model, place, help, screen_.TwipsPerPixelX(), screen_.TwipsPerPixelY(),
                     QApplication::activeWindow());
  // Blocks until the bar is closed. The result of exec is dropped: the caller reads the answer
  // from the model.
  form.exec();
}

}  // namespace listwin

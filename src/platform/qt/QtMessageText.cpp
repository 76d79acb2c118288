#include "platform/qt/QtMessageText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <climits>

#include "platform/qt/QtPlatform.h"

namespace platform {

namespace {

// The width of the widest line of `label`'s text word-wrapped at `width`: more than
// `width` when a word is longer than the line.
int WidestLine(const QLabel& label, int width) {
  return label.fontMetrics()
      .boundingRect(QRect(0, 0, std::max(width, 1), INT_MAX / 4), Qt::TextWordWrap | Qt::AlignLeft, label.text())
      .width();
}

int ScrollBarExtent(const QWidget& widget) {
  return widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget);
}

// A word wider than the line would stand cut at the right edge: the label is made as
// wide as its longest wrapped line, to be scrolled to. True when it is.
bool KeepWordsWhole(QLabel& label, int width) {
  const int widest = WidestLine(label, width);
  label.setMinimumWidth(widest > width ? widest + 1 : 0);
  return widest > width;
}

}  // namespace

int WrapMessageText(QLabel& label, int width) {
  label.setWordWrap(true);
  label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  const bool sideways = KeepWordsWhole(label, width);
  int height = label.heightForWidth(std::max(width, label.minimumWidth()));
  if (height < 0) height = label.sizeHint().height();
  if (sideways) height += ScrollBarExtent(label);
  return height;
}

QScrollArea* PlaceMessageText(QWidget& window, QLabel* label, const QRect& place) {
  auto* area = new QScrollArea(&window);
  area->setFrameShape(QFrame::NoFrame);
  // The box's buttons keep the focus: a click on the text leaves the answer where it was.
  area->setFocusPolicy(Qt::NoFocus);
  area->setWidgetResizable(true);
  area->setGeometry(place);
  // The bars are decided here, from the text's measure, rather than by the area as it
  // lays itself out: a text that fits is never given a bar that would narrow it.
  const int bar = ScrollBarExtent(*label);
  const bool scrolls = WrapMessageText(*label, place.width()) > place.height();
  const bool sideways = KeepWordsWhole(*label, place.width() - (scrolls ? bar : 0));
  area->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  area->setHorizontalScrollBarPolicy(sideways ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  area->setWidget(label);
  // The page keeps the window's own colours: the text reads as if it stood in the box.
  area->viewport()->setAutoFillBackground(false);
  label->setAutoFillBackground(false);
  return area;
}

bool ScrollMessageText(QScrollArea& area, const QKeyEvent& key) {
  QScrollBar* bar = area.verticalScrollBar();
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  switch (key.key()) {
    case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
    case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
    default: return false;
  }
}

namespace {

// The desktop's frame around a window of `window`'s screen, in pixels across and down;
// where no window of the program has shown it yet, room for one as the style draws it.
QSize FrameAllowance(const QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen || (window.windowFlags() & Qt::FramelessWindowHint)) return {};
  const QSize frame =
      screen->availableGeometry().size() - InnerSizeWithinScreen(window, QSize(INT_MAX / 4, INT_MAX / 4));
  if (!frame.isNull()) return frame;
  const QStyle* style = window.style();
  const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
  return {2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + 2 * border};
}

}  // namespace

int RoomHeight(const QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return INT_MAX / 4;
  return screen->availableGeometry().height() - FrameAllowance(window).height();
}

void PlaceBoxOnScreen(QWidget& box, QPoint at) {
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  if (screen) at = FitWithin(QRect(at, box.size() + FrameAllowance(box)), screen->availableGeometry()).topLeft();
  box.move(at);
}

// ---- TextMessageBox ----

namespace {

QStyle::StandardPixmap PixmapOf(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Critical: return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Warning: return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Question: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
  }
}

// The widest the text is wrapped at: half the screen, and no wider than a line one
// reads at a glance.
constexpr int kTextWidthLimit = 500;  // pixels

}  // namespace

TextMessageBox::TextMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(title);
  setModal(true);
  auto* grid = new QGridLayout(this);
  grid->setSizeConstraint(QLayout::SetNoConstraint);
  const int iconColumn = icon == QMessageBox::NoIcon ? 0 : 1;
  if (iconColumn) {
    auto* picture = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(style()->standardIcon(PixmapOf(icon), nullptr, this).pixmap(size, size));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(picture, 0, 0, Qt::AlignTop);
  }
  text_ = new QLabel(text, this);
  text_->setTextFormat(Qt::PlainText);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text_->hide();  // shown in its scroll area once the box knows its width
  textColumn_ = iconColumn;
  buttons_ = new QDialogButtonBox(this);
  buttons_->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
  grid->addWidget(buttons_, 1, 0, 1, iconColumn + 1);
  connect(buttons_, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
    clicked_ = button;
    done(buttons_->standardButton(button));
  });
}

QString TextMessageBox::text() const { return text_->text(); }

QPushButton* TextMessageBox::addButton(QMessageBox::StandardButton button) {
  return buttons_->addButton(static_cast<QDialogButtonBox::StandardButton>(button));
}

void TextMessageBox::setDefaultButton(QPushButton* button) {
  if (!button) return;
  button->setDefault(true);
  button->setFocus();
}

QPushButton* TextMessageBox::EscapeButton() const {
  if (escape_) return escape_;
  const QList<QAbstractButton*> all = buttons_->buttons();
  if (all.size() == 1) return qobject_cast<QPushButton*>(all.front());
  for (QDialogButtonBox::ButtonRole role : {QDialogButtonBox::RejectRole, QDialogButtonBox::NoRole})
    for (QAbstractButton* b : all)
      if (buttons_->buttonRole(b) == role) return qobject_cast<QPushButton*>(b);
  return nullptr;
}

void TextMessageBox::reject() {
  if (QPushButton* escape = EscapeButton()) escape->click();
}

void TextMessageBox::keyPressEvent(QKeyEvent* event) {
  if (area_ && ScrollMessageText(*area_, *event)) return;
  QDialog::keyPressEvent(event);
}

void TextMessageBox::LayOut() {
  if (buttons_->buttons().isEmpty()) addButton(QMessageBox::Ok);
  if (area_) return;
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->availableGeometry().width() : 800;
  // Wrapped no wider than the text's longest line, and never so narrow that a short
  // message stands in a sliver.
  const QFontMetrics metrics(text_->font());
  int natural = 0;
  for (const QString& line : text_->text().split('\n')) natural = std::max(natural, metrics.horizontalAdvance(line));
  int width = std::max(std::min({natural + 2, screenWidth / 2, kTextWidthLimit}),
                       std::min(metrics.averageCharWidth() * 30, screenWidth / 2));
  int height = WrapMessageText(*text_, width);
  auto* grid = static_cast<QGridLayout*>(layout());
  const int others = grid->totalSizeHint().height();  // the buttons, the icon, the margins
  const int room = RoomHeight(*this) - others - grid->verticalSpacing();
  if (height > room) {
    // The text scrolls; its scroll bar takes room beside it rather than from it.
    width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    height = std::max(metrics.lineSpacing() * 2, room);
  }
  area_ = PlaceMessageText(*this, text_, QRect(0, 0, width, height));
  area_->setFixedSize(width, height);
  text_->show();
  grid->addWidget(area_, 0, textColumn_);
  grid->activate();
  setFixedSize(sizeHint());
}

int TextMessageBox::exec() {
  LayOut();
  clicked_ = nullptr;
  return QDialog::exec();
}

namespace {

void ShowOne(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text) {
  TextMessageBox box(icon, title, text, parent);
  box.setDefaultButton(box.addButton(QMessageBox::Ok));
  box.exec();
}

}  // namespace

void TextMessageBox::critical(QWidget* parent, const QString& title, const QString& text) {
  ShowOne(QMessageBox::Critical, parent, title, text);
}

void TextMessageBox::warning(QWidget* parent, const QString& title, const QString& text) {
  ShowOne(QMessageBox::Warning, parent, title, text);
}

void TextMessageBox::information(QWidget* parent, const QString& title, const QString& text) {
  ShowOne(QMessageBox::Information, parent, title, text);
}

}  // namespace platform

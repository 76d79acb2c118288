/*
 * Shows the state of a TagLabs model as a column of labels and a menu bar, and passes clicks,
 * keys, resizing and loss of activation back to it. The model works in twips and the widgets in
 * pixels, so sizes are converted on the way in and out. Update redraws everything from the model,
 * while LabelHeight and FrameHeight give the model the measurements for its own layout. A change
 * of width by the user runs through the model's Resize and back into Update, and `updating_` keeps
 * the resizing done by Update from starting that round again.
 */
#include "tagging/forms/TagLabsForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/Encoding.h"
#include "platform/qt/QtPlatform.h"

namespace tagging {

namespace {

constexpr int kBorder = 1;  // pixels of a label's single border
constexpr int kPadding = 2;

QFont LabelFont() {
  QFont font("Tahoma");
  font.setPointSizeF(8.25);
  return font;
}

}  // namespace

TagLabsForm::TagLabsForm(QWidget* parent, int twipsPerPixel)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), twipsPerPixel_(twipsPerPixel) {
  setObjectName("TagLabs");
  setWindowTitle("Tag detail");
  setFocusPolicy(Qt::StrongFocus);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  MenuBar = new QMenuBar(this);
  MenuBar->setNativeMenuBar(false);
  layout->setMenuBar(MenuBar);
  labelArea_ = new QWidget(this);
  layout->addWidget(labelArea_);

  m0 = MenuBar->addMenu("Menu");
  // The position in this list is the entry number handed to EntryClick, so "Copy tag" is entry 4;
  // the order must match the model's numbering. A null leaves the number without an action.
  static const std::array<const char*, TagLabs::kEntryCount> captions = {
      "Taxonomy tree", "Taxonomy tree - DPL", "Taxonomy tree - FRS 102", "Taxonomy tree - FRS 102 DPL",
      "Copy tag",      "Paste tag",           "Paste tag as previous year", "Clear tag",
      nullptr,         nullptr,               nullptr,                      "Copy all single tags to previous year"};
  for (int i = 0; i < TagLabs::kEntryCount; ++i) {
    // This entry is a submenu and is caught before its caption is looked at. Its own action still
    // goes into `mop`, so ShowMenus can hide or disable it like the others.
    if (i == TagLabs::kMinimumTagging) {
      MinimumMenu = m0->addMenu("Minimum tagging: No");
      mop[static_cast<size_t>(i)] = MinimumMenu->menuAction();
      for (int answer = 0; answer < 2; ++answer) {
        QAction* action = MinimumMenu->addAction(answer == 0 ? "Yes" : "No");
        connect(action, &QAction::triggered, this, [this, answer] {
          if (model_) model_->MinimumTaggingClick(answer);
        });
        mopM[static_cast<size_t>(answer)] = action;
      }
      continue;
    }
    if (!captions[static_cast<size_t>(i)]) continue;
    QAction* action = m0->addAction(captions[static_cast<size_t>(i)]);
    connect(action, &QAction::triggered, this, [this, i] {
      if (model_) model_->EntryClick(i);
    });
    mop[static_cast<size_t>(i)] = action;
  }
  // aboutToShow comes before the menu is drawn, so entry states the model changes in response are
  // the ones the user sees.
  connect(m0, &QMenu::aboutToShow, this, [this] {
    if (model_) model_->MenuOpened();
  });
  m1 = MenuBar->addAction("Layout");
  connect(m1, &QAction::triggered, this, [this] {
    if (model_) model_->LayoutClick();
  });
  m2 = MenuBar->addAction("Accounts");
  connect(m2, &QAction::triggered, this, [this] {
    if (model_) model_->AccountsClick();
  });
  resize(Px(TagLabs::kDesignWidth), Px(TagLabs::kDesignHeight));
}

QString TagLabsForm::LabelText(const std::string& caption) {
  std::string text = caption;
  // Just one closing line break is dropped: "A\r\nB\r\n" shows as two lines, while "A\r\n\r\n"
  // keeps an empty second line.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  QString shown = QString::fromStdString(core::Cp1252ToUtf8(text));
  shown.replace("\r\n", "\n");
  shown.replace("&&", "&");
  return shown;
}

// Measures with the font, border and padding ShowLabels gives its labels; if these differed, text
// would be cut off or leave a gap. For 3000 twips at 15 per pixel the label is 200 pixels wide and
// its text 200 - 6 = 194. Text 13 pixels high then gives (13 + 6) * 15 = 285 twips.
int TagLabsForm::LabelHeight(const std::string& caption, int width) {
  const QFontMetrics metrics(LabelFont());
  const int inner = std::max(Px(width) - 2 * (kBorder + kPadding), 1);
  const QString text = LabelText(caption);
  const int lines = static_cast<int>(text.count('\n')) + 1;
  int height = metrics.boundingRect(QRect(0, 0, inner, 1 << 20), Qt::TextWordWrap, text).height();
  // Counting the line breaks sets a lower limit, so that an empty line at the end keeps its height
  // whatever the bounding box makes of it.
  height = std::max(height, lines * metrics.lineSpacing());
  return (height + 2 * (kBorder + kPadding)) * twipsPerPixel_;
}

int TagLabsForm::FrameHeight() { return (MenuBar->sizeHint().height() + kBorder) * twipsPerPixel_; }

// Labels are placed before the window is sized, and the layout is activated before the label
// area's position is read, as the height below depends on both.
void TagLabsForm::Update(const TagLabs& form) {
  updating_ = true;
  ShowLabels(form);
  ShowMenus(form);
  resize(Px(form.Width()), Px(form.Height()));
  // The menu bar may take more than its size hint: the last label's border stays inside.
  layout()->activate();
  int bottom = 0;
  // isHidden tells whether a label itself was hidden; isVisible would be false for all of them
  // until the window is first shown. A QRect's bottom is its last row of pixels, hence the + 1.
  for (const QLabel* label : Lab)
    if (!label->isHidden()) bottom = std::max(bottom, label->geometry().bottom() + 1);
  // The place is the whole window's, as the title bar's top; the window stays on the
  // screen, its title bar never above the top.
  const QPoint at(Px(form.Left()), Px(form.Top()));
  // Label positions count from the label area, so its own offset is added: an area starting at 24
  // with labels ending at 100 needs at least 124.
  const QSize inner(width(), std::max(height(), labelArea_->y() + bottom));
  platform::PlaceWindowOnScreen(*this, at, inner);
  if (!isVisible()) {
    show();
    platform::PlaceWindowOnScreen(*this, at, inner);  // now with its own frame
  }
  raise();
  updating_ = false;
}

// Labels are reused and `Lab` only grows: with fewer captions the surplus labels are hidden, not
// deleted. A label's index in `Lab` is its caption's index, which eventFilter relies on to report
// clicks.
void TagLabsForm::ShowLabels(const TagLabs& form) {
  const std::vector<std::string>& captions = form.Captions();
  while (Lab.size() < captions.size()) {
    auto* label = new QLabel(labelArea_);
    label->setFont(LabelFont());
    label->setFrameShape(QFrame::Box);
    label->setLineWidth(kBorder);
    label->setMargin(kPadding);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->installEventFilter(this);
    Lab.push_back(label);
  }
  const QPalette base = palette();
  for (size_t i = 0; i < Lab.size(); ++i) {
    QLabel* label = Lab[i];
    if (i >= captions.size()) {
      label->hide();
      continue;
    }
    label->setText(LabelText(captions[i]));
    const bool selected = static_cast<int>(i) == form.SelectedLabel();
    QPalette look = label->palette();
    look.setColor(QPalette::Window, selected ? base.color(QPalette::Highlight) : Qt::white);
    look.setColor(QPalette::WindowText, base.color(QPalette::WindowText));
    label->setPalette(look);
    label->setAutoFillBackground(selected);
    // A caption that has no top or height in the model yet gets 0 instead of a read past the end.
    const int top = i < form.LabelTops().size() ? form.LabelTops()[i] : 0;
    const int height = i < form.LabelHeights().size() ? form.LabelHeights()[i] : 0;
    label->setGeometry(0, Px(top), Px(form.LabelWidth()), Px(height));
    label->show();
  }
}

void TagLabsForm::ShowMenus(const TagLabs& form) {
  m0->menuAction()->setEnabled(form.MenuEnabled());
  m1->setEnabled(form.LayoutEnabled());
  m2->setEnabled(form.AccountsEnabled());
  for (int i = 0; i < TagLabs::kEntryCount; ++i) {
    QAction* action = mop[static_cast<size_t>(i)];
    if (!action) continue;
    action->setVisible(form.EntryVisible(i));
    action->setEnabled(form.EntryEnabled(i));
  }
  // The submenu's title is taken from the model on each update, replacing the "No" it was built
  // with.
  MinimumMenu->setTitle(QString::fromStdString(form.EntryCaption(TagLabs::kMinimumTagging)));
}

// Hiding sends no close event, so the model's Unload is not called from here; closeEvent does that
// when the window is really closed.
void TagLabsForm::Close() { hide(); }

// Translates the three keys to the codes KeyDown is given: 38 for Up, 40 for Down and 112 for F1.
// Other keys get Qt's usual handling.
void TagLabsForm::keyPressEvent(QKeyEvent* event) {
  int keyCode = 0;
  switch (event->key()) {
    case Qt::Key_Up:
      keyCode = 38;
      break;
    case Qt::Key_Down:
      keyCode = 40;
      break;
    case Qt::Key_F1:
      keyCode = 112;
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  if (model_) model_->KeyDown(keyCode);
}

void TagLabsForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only a new width can change how the captions wrap, so a change of height alone is ignored, as
  // is a resize before the model is loaded.
  if (updating_ || !model_ || !model_->Loaded() || event->size().width() == event->oldSize().width()) return;
  // The outer width is followed by the inner one, both in twips; with a frame width of 0 they are
  // equal, 200 pixels giving 3000 for each at 15 per pixel.
  model_->Resize(width() * twipsPerPixel_, width() * twipsPerPixel_ - FrameWidth());
  Update(*model_);
}

void TagLabsForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A message box over the window (a refused paste, the layout check's questions) takes
  // the activation only for a moment; the window closes for other windows only.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !QApplication::activeModalWidget() && model_)
    model_->Deactivate();
}

void TagLabsForm::closeEvent(QCloseEvent* event) {
  if (model_) model_->Unload();
  event->accept();
}

// A press of any mouse button on a label selects by its index and is consumed; without a model it
// goes on to the label.
bool TagLabsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && model_) {
    for (size_t i = 0; i < Lab.size(); ++i) {
      if (Lab[i] == watched) {
        model_->LabelClick(static_cast<int>(i));
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tagging

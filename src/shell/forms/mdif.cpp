#include "shell/forms/mdif.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

#include "listwin/forms/QtKeySender.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtWindowFit.h"

namespace shell {
namespace {

// The main window's menus. A title made current from the keyboard (Alt, then the
// arrows) is drawn as an open one is: left to itself the style draws a title highlighted
// only while its menu is dropped down, so menu mode would show nothing at all. In the
// menus the arrow keys stop on a disabled item too, drawn highlighted with its grey
// caption, as the desktop's menus do: keys that move a counted number of items down
// land on the item they count to whatever is enabled above it. A disabled item still
// does nothing when chosen.
class MainMenuStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_Menu_AllowActiveAndDisabled && qobject_cast<const QMenu*>(widget)) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuBarItem && (option->state & State_Selected) && widget && widget->hasFocus()) {
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem current = *item;
        current.state |= State_Sunken;
        QProxyStyle::drawControl(element, &current, painter, widget);
        return;
      }
    }
    if (element == CE_MenuItem && (option->state & State_Selected) && !(option->state & State_Enabled)) {
      const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
      if (item && item->menuItemType != QStyleOptionMenuItem::Separator) {
        painter->fillRect(option->rect, option->palette.brush(QPalette::Active, QPalette::Highlight));
        QStyleOptionMenuItem grey = *item;
        grey.state &= ~State_Selected;
        QProxyStyle::drawControl(element, &grey, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

QRect PixelRect(const StripRect& r, int tx, int ty) {
  return QRect(r.left / tx, r.top / ty, r.width / tx, r.height / ty);
}

// The simple pictures of the buttons, drawn in the button's square.
void DrawButtonPicture(QPainter& p, const QRect& r, int k, const ToolbarStrip& strip) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QRect in = r.adjusted(4, 4, -4, -4);
  QPen ink(QColor(20, 20, 20));
  ink.setWidth(1);
  p.setPen(ink);
  QFont f = p.font();
  f.setPixelSize(14);
  switch (k) {
    case 0: {  // printer
      p.setBrush(QColor(240, 240, 240));
      p.drawRect(in.adjusted(3, 0, -3, -9));
      p.setBrush(QColor(120, 120, 130));
      p.drawRoundedRect(in.adjusted(0, 6, 0, -3), 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(in.adjusted(4, 11, -4, 0));
      break;
    }
    case 1:
    case 2:
    case 3: {
      f.setBold(k == 1);
      f.setItalic(k == 2);
      f.setUnderline(k == 3);
      f.setFamily("Times New Roman");
      p.setFont(f);
      p.drawText(r, Qt::AlignCenter, k == 1 ? "B" : k == 2 ? "I" : "U");
      break;
    }
    case 4: {
      f.setPixelSize(11);
      f.setBold(strip.FontSetTextBold);
      p.setFont(f);
      p.drawText(r.adjusted(5, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                 platform::ToQt(strip.FontSetText.empty() ? "St" : strip.FontSetText));
      break;
    }
    case 5:
    case 6:
    case 7: {  // lines aligned left, centred, right
      int widths[4] = {12, 8, 12, 6};
      for (int i = 0; i < 4; ++i) {
        int w = widths[i], y = in.top() + 1 + i * 4;
        int x = k == 5 ? in.left() : k == 6 ? in.center().x() - w / 2 : in.right() - w;
        p.drawLine(x, y, x + w, y);
      }
      break;
    }
    case 8: {
      f.setPixelSize(9);
      f.setBold(true);
      p.setFont(f);
      p.drawText(r, Qt::AlignCenter, "Dr\nCr");
      break;
    }
    case 9: {
      f.setBold(true);
      p.setFont(f);
      p.drawText(r, Qt::AlignCenter, QString(QChar(0x00A3)));
      break;
    }
    default: break;
  }
  p.restore();
}

}  // namespace

ToolbarStripWidget::ToolbarStripWidget(mdif& owner) : QWidget(&owner), owner_(owner) {
  setObjectName("Pic");
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
}

void ToolbarStripWidget::Repaint() {
  const MainWindow& logic = owner_.Logic();
  setFixedHeight(std::max(1, logic.Strip().Height / owner_.Ty()));
  update();
}

void ToolbarStripWidget::resizeEvent(QResizeEvent*) {
  // The gradient and the copyright line are painted again for the new width; the
  // buttons keep their states.
  if (!surface_) surface_ = std::make_unique<platform::QtSurface>(owner_.Tx(), owner_.Ty());
  MainWindow& logic = owner_.Logic();
  ToolbarStrip saved = logic.Strip();
  surface_->Resize(width() * owner_.Tx(), std::max(1, height()) * owner_.Ty());
  logic.PaintToolbar(*surface_, width() * owner_.Tx());
  logic.Strip().Shown = saved.Shown;
  logic.Strip().CellStyleStrip = saved.CellStyleStrip;
  owner_.PlaceTickedTotal();
}

void ToolbarStripWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const ToolbarStrip& strip = owner_.Logic().Strip();
  int tx = owner_.Tx(), ty = owner_.Ty();
  if (strip.CellStyleStrip) {
    // The layout editor's own strip: button face, then a gradient to the button shadow
    // below the buttons, without the copyright line.
    const StripColours colours;
    const QColor face = platform::ToQColor(colours.ButtonFace), shadow = platform::ToQColor(colours.ButtonShadow);
    p.fillRect(rect(), face);
    QLinearGradient ramp(0, strip.Img[5].height / ty + 8, 0, height());
    ramp.setColorAt(0, face);
    ramp.setColorAt(1, shadow);
    p.fillRect(QRect(0, strip.Img[5].height / ty + 8, width(), height()), ramp);
    p.setPen(QColor(255, 255, 255));
    for (int k : {1, 5, 9}) {
      const StripRect& b = strip.Img[static_cast<size_t>(k)];
      const int x = b.left / tx - 6;
      p.drawLine(x, 1, x, 1 + b.height / ty + 3);
    }
  } else if (surface_) {
    p.drawImage(0, 0, surface_->Image());
  }
  for (int pic = 0; pic <= 19; ++pic) {
    if (!strip.Shown[static_cast<size_t>(pic)]) continue;
    int k = pic >= 10 ? pic - 10 : pic;
    QRect r = PixelRect(strip.Img[static_cast<size_t>(pic)], tx, ty);
    p.fillRect(r, pic >= 10 ? QColor(255, 255, 255) : QColor(212, 208, 200));
    if (pic >= 10) {
      p.setPen(QColor(10, 36, 106));
      p.drawRect(r.adjusted(0, 0, -1, -1));
    } else if (pic == 0 && strip.PrintPressed) {
      p.setPen(QColor(64, 64, 64));
      p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    DrawButtonPicture(p, r, k, strip);
  }
}

int ToolbarStripWidget::PictureAt(const QPoint& pos) const {
  const ToolbarStrip& strip = owner_.Logic().Strip();
  for (int pic = 19; pic >= 0; --pic)
    if (strip.Shown[static_cast<size_t>(pic)] &&
        PixelRect(strip.Img[static_cast<size_t>(pic)], owner_.Tx(), owner_.Ty()).contains(pos))
      return pic;
  return -1;
}

void ToolbarStripWidget::mousePressEvent(QMouseEvent* event) {
  int pic = PictureAt(event->pos());
  if (pic == 0 && event->button() != Qt::RightButton) owner_.Logic().PrintButtonPressed(true);
}

void ToolbarStripWidget::mouseReleaseEvent(QMouseEvent* event) {
  int pic = PictureAt(event->pos());
  if (owner_.Logic().Strip().PrintPressed) owner_.Logic().PrintButtonPressed(false);
  if (pic >= 0) owner_.Logic().ApplyCellFormat(pic);
}

void ToolbarStripWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) owner_.Logic().StripKeyPress(27);
}

bool ToolbarStripWidget::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    int pic = PictureAt(help->pos());
    const char* tip = pic >= 0 ? ToolbarTooltip(pic) : "";
    if (*tip)
      QToolTip::showText(help->globalPos(), tip, this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

ProgressPanelWidget::ProgressPanelWidget(mdif& owner) : QWidget(&owner), owner_(owner) {
  setObjectName("Pnl1");
}

void ProgressPanelWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(212, 208, 200));
  const ProgressPanel& panel = owner_.Logic().Progress();
  p.setPen(Qt::black);
  p.drawText(rect().adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, platform::ToQt(panel.Text));
  if (panel.BarVisible)
    p.fillRect(QRect(4, height() - 8, panel.BarWidth / owner_.Tx(), 6), QColor(0, 128, 0));
}

mdif::mdif(int twipsPerPixelX, int twipsPerPixelY) : tx_(twipsPerPixelX), ty_(twipsPerPixelY) {
  setObjectName("mdif");
  // Placed before the desktop has framed it, the window may run past the screen by its
  // frame: it is brought back within the free area once the frame is known.
  platform::RefitWhenFramed(*this, [this] {
    platform::PlaceWindowOnScreen(*this, frameGeometry().topLeft(), platform::InnerSizeWithinScreen(*this, size()));
  });
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  strip_ = new ToolbarStripWidget(*this);
  progress_ = new ProgressPanelWidget(*this);
  progress_->hide();
  area_ = new QMdiArea(central);
  area_->setBackground(QColor(128, 128, 128));
  column->addWidget(strip_);
  column->addWidget(progress_);
  column->addWidget(area_, 1);
  setCentralWidget(central);
  const char* names[kTitleCount] = {"&File",          "&Edit",     "&Data",   "&Accounts", "&Nominal",
                                    "&Trial balance", "Data&base", "&Window", "&Help",     "Popup"};
  menuStyle_ = new MainMenuStyle;
  menuStyle_->setParent(menuBar());
  menuBar()->setStyle(menuStyle_);
  for (int t = 0; t < kTitleCount; ++t) {
    QMenu* menu = menuBar()->addMenu(names[t]);
    menu->setStyle(menuStyle_);
    titles_[static_cast<size_t>(t)] = menu;
    connect(menu, &QMenu::aboutToShow, this, [this, t] { PrepareTitle(t); });
  }
  titles_[kTitlePopup]->menuAction()->setVisible(false);

  bankPnl_ = new QLabel("Ticked total:", strip_);
  bankPnl_->setObjectName("BankPnl");
  bankPnl_->installEventFilter(this);
  bankPnl_->hide();
  combo1_ = new QComboBox(strip_);
  combo1_->setObjectName("Combo1");
  combo1_->setEditable(false);
  combo1_->setFont(QFont("Courier New", 9));
  combo1_->setMinimumContentsLength(19);
  combo1_->hide();
  connect(combo1_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
    if (!fillingCombo_ && combo1Click) combo1Click(index);
  });
}

void mdif::ShowBox(const std::vector<std::string>& items, int selected) {
  fillingCombo_ = true;
  combo1_->clear();
  for (const std::string& item : items) combo1_->addItem(platform::ToQt(item));
  combo1_->setCurrentIndex(selected);
  fillingCombo_ = false;
  bankPnl_->show();
  combo1_->show();
  PlaceTickedTotal();
}

void mdif::HideBox() {
  fillingCombo_ = true;
  combo1_->clear();
  fillingCombo_ = false;
  bankPnl_->hide();
  combo1_->hide();
}

void mdif::PlaceTickedTotal() {
  if (!combo1_ || !combo1_->isVisibleTo(strip_)) return;
  // Against the right edge of the strip: the label over the list when the strip is tall
  // enough for both, otherwise just before it on the same line.
  combo1_->adjustSize();
  bankPnl_->adjustSize();
  const int right = strip_->width();
  const int h = strip_->height();
  const int left = right - combo1_->width();
  if (h >= combo1_->height() + bankPnl_->height() + 2) {
    combo1_->move(left, h - combo1_->height() - 1);
    bankPnl_->move(left, combo1_->y() - bankPnl_->height());
  } else {
    combo1_->move(left, std::max(0, (h - combo1_->height()) / 2));
    bankPnl_->move(left - bankPnl_->width() - 6, std::max(0, (h - bankPnl_->height()) / 2));
  }
  bankPnl_->raise();
  combo1_->raise();
}

void mdif::Attach(MainWindow& logic) {
  logic_ = &logic;
  SetTitleVisibility(logic.TitleVisible());
}

void mdif::FillMenu(QMenu* menu, const std::vector<MenuItem>& items) {
  menu->clear();
  for (const MenuItem& item : items) {
    if (item.command == MenuCommand::Separator) {
      menu->addSeparator();
      continue;
    }
    QAction* action;
    if (!item.items.empty()) {
      QMenu* sub = menu->addMenu(platform::ToQt(item.caption));
      sub->setStyle(menuStyle_);
      FillMenu(sub, item.items);
      action = sub->menuAction();
    } else {
      action = menu->addAction(platform::ToQt(item.caption));
      if (!item.shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
      MenuCommand command = item.command;
      int index = item.index;
      connect(action, &QAction::triggered, this, [this, command, index] { logic_->Run(command, index); });
    }
    action->setEnabled(item.enabled);
    action->setVisible(item.visible);
    if (item.checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
}

void mdif::PrepareTitle(int title) {
  if (!logic_) return;
  std::vector<MenuTitle> menus = logic_->PrepareMenus();
  FillMenu(titles_[static_cast<size_t>(title)], menus[static_cast<size_t>(title)].items);
  if (title == kTitleWindow) {
    // The open child windows, as the desktop lists them under the Window title: those
    // on the screen. A closed window, or one left with Esc for another, is kept hidden
    // for its slot's next opening; choosing it here would show nothing.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area_->subWindowList())
      if (!w->isHidden()) windows.append(w);
    if (!windows.isEmpty()) titles_[kTitleWindow]->addSeparator();
    for (QMdiSubWindow* w : windows) {
      QAction* a = titles_[kTitleWindow]->addAction(w->windowTitle());
      connect(a, &QAction::triggered, this, [this, w] { area_->setActiveSubWindow(w); });
    }
  }
}

void mdif::RebuildMenus() {
  for (int t = 0; t < kTitleCount; ++t) PrepareTitle(t);
}

void mdif::SetCaption(const std::string& caption) { setWindowTitle(platform::ToQtShown(caption)); }

void mdif::SetFileTitle(const std::string& caption) { titles_[kTitleFile]->setTitle(platform::ToQt(caption)); }

void mdif::SetTitleVisibility(const std::array<bool, kTitleCount>& visible) {
  for (int t = 0; t < kTitleCount; ++t)
    titles_[static_cast<size_t>(t)]->menuAction()->setVisible(visible[static_cast<size_t>(t)]);
}

void mdif::ToolbarChanged() {
  if (!logic_) return;
  bool busy = logic_->Progress().Visible;
  progress_->setFixedHeight(std::max(1, logic_->Strip().Height / ty_));
  progress_->setVisible(busy);
  strip_->setVisible(!busy && logic_->Toggles().StripVisible);
  strip_->Repaint();
  progress_->update();
}

void mdif::ProcessEvents() { QApplication::processEvents(); }
void mdif::Cascade() { area_->cascadeSubWindows(); }
void mdif::Tile() { area_->tileSubWindows(); }

// The place kept in the session file: the outer top-left corner, frame and title bar
// included, so that a place fitted to the screen keeps the title bar on it, and the
// size of the inside, which SetGeometry gives back unchanged at the next start. While
// maximised, the place the window goes back to.
WindowRect mdif::Geometry() const {
  const QRect inside = (isMaximized() || isFullScreen()) && normalGeometry().isValid() ? normalGeometry() : geometry();
  const QPoint frame = geometry().topLeft() - frameGeometry().topLeft();
  const QPoint corner = inside.topLeft() - frame;
  return {corner.x() * tx_, corner.y() * ty_, inside.width() * tx_, inside.height() * ty_};
}

int mdif::ClientWidth() const { return area_->viewport()->width() * tx_; }
int mdif::ClientHeight() const { return area_->viewport()->height() * ty_; }

void mdif::SetGeometry(const WindowRect& r) {
  // A place kept from a larger screen, or a design as wide as this one, is brought
  // within the screen's free area, the frame and title bar included.
  platform::PlaceWindowOnScreen(*this, QPoint(r.left / tx_, r.top / ty_),
                                QSize(std::max(1, r.width / tx_), std::max(1, r.height / ty_)));
}

void mdif::ShowAbout(const std::string& labelText) {
  QDialog box(this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  box.setObjectName("FrmHelp");
  box.setWindowTitle("About Tavora");
  auto* layout = new QVBoxLayout(&box);
  auto* label = new QLabel(platform::ToQt(labelText).replace("\r\n", "\n"), &box);
  label->setObjectName("Label1");
  layout->addWidget(label);
  auto* buttons = new QHBoxLayout;
  auto* latest = new QPushButton("Latest version details", &box);
  auto* close = new QPushButton("Close", &box);
  buttons->addWidget(latest);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(close, &QPushButton::clicked, &box, &QDialog::accept);
  connect(latest, &QPushButton::clicked, this, [this] { logic_->Run(MenuCommand::HelpContext); });
  box.exec();
}

void mdif::ShowStylePopup(const std::vector<MenuItem>& items) {
  QMenu popup(this);
  popup.setStyle(menuStyle_);
  FillMenu(&popup, items);
  popup.exec(strip_->mapToGlobal(QPoint(logic_->Strip().Img[4].left / tx_, strip_->height())));
}

void mdif::ShowPopupMenu(const std::vector<MenuItem>& items, int x, int y) {
  QMenu popup(this);
  popup.setObjectName("Popup");
  popup.setStyle(menuStyle_);
  FillMenu(&popup, items);
  popup.exec(frameGeometry().topLeft() + QPoint(x / tx_, y / ty_));
}

void mdif::SetTitlesEnabled(int first, int last, bool enabled) {
  for (int t = std::max(first, 1); t <= std::min(last, static_cast<int>(kTitleHelp) + 1); ++t)
    if (QMenu* menu = titles_[static_cast<size_t>(t - 1)]) menu->menuAction()->setEnabled(enabled);
}

void mdif::FocusStartWindow() {
  if (focusStartWindow) focusStartWindow();
}

// The Alt key on its own, as the keyboard gives it: the menu bar takes it as the desktop
// does, active on its first shown title with no menu dropped down, the arrows then
// moving along the titles and Esc handing the focus back.
void mdif::EnterMenuMode() {
  QWidget* target = QApplication::focusWidget();
  listwin::PostAltAlone(target ? *target : *static_cast<QWidget*>(this));
}

void mdif::closeEvent(QCloseEvent* event) {
  if (logic_ && !logic_->QueryUnload(event->spontaneous()))
    event->ignore();
  else
    event->accept();
}

bool mdif::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bankPnl_ && event->type() == QEvent::MouseButtonRelease && bankPnlClick) bankPnlClick();
  return QMainWindow::eventFilter(watched, event);
}

void mdif::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (logic_) logic_->Resize(!isMinimized() && !isMaximized());
}

// The place from the session file is fitted to the screen by the size of the inside;
// once shown, the frame around it is known, and a frame that would pass the screen's
// right or bottom edge is moved back onto it (never past its top-left corner).
void mdif::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (isMaximized() || isFullScreen() || screen() == nullptr) return;
  const QRect area = screen()->geometry();
  const QRect frame = frameGeometry();
  const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  if (x != frame.left() || y != frame.top()) move(x, y);
}

}  // namespace shell

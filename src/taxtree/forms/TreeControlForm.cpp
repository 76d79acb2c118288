#include "taxtree/forms/TreeControlForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "platform/qt/QtPlatform.h"
#include "taxtree/ControlLayout.h"
#include "taxtree/MemberChoice.h"
#include "taxtree/TreeFile.h"

namespace taxtree {
namespace {

using platform::ToQt;

// The small pictures of the node kinds: "A0" item, "A1" tuple, "A2" heading.
QIcon KindIcon(const std::string& key) {
  static std::map<std::string, QIcon> icons;
  auto found = icons.find(key);
  if (found != icons.end()) return found->second;
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (key == "A2") {
    p.setBrush(QColor(230, 190, 80));
    p.setPen(QColor(150, 110, 30));
    p.drawRect(1, 3, 10, 7);
  } else if (key == "A1") {
    p.setBrush(QColor(90, 160, 90));
    p.setPen(QColor(40, 100, 40));
    p.drawRect(2, 2, 8, 8);
    p.drawLine(4, 6, 8, 6);
  } else {
    p.setBrush(QColor(70, 120, 200));
    p.setPen(QColor(30, 60, 130));
    p.drawEllipse(2, 2, 8, 8);
  }
  p.end();
  return icons[key] = QIcon(pixmap);
}

// The design's twips as pixels of the screen, across and down.
int PixelsX(double twips) { return static_cast<int>(std::lround(twips / platform::ScreenTwipsPerPixelX())); }
int PixelsY(double twips) { return static_cast<int>(std::lround(twips / platform::ScreenTwipsPerPixelY())); }

}  // namespace

TreeControlForm::TreeControlForm(TreeControlFRS102& control, QWidget* parent)
    : QWidget(parent), control_(control) {
  QFont font("Tahoma");
  font.setPointSizeF(8.25);
  setFont(font);
  QGroupBox* frame = nullptr;
  for (const ChildControl& c : control_.Design()) {
    QWidget* parentWidget = c.inFrame ? static_cast<QWidget*>(frame) : this;
    QWidget* w = nullptr;
    switch (c.kind) {
      case ChildKind::Tree:
      case ChildKind::CheckTree: {
        auto* tree = new QTreeWidget(parentWidget);
        tree->setHeaderHidden(true);
        if (c.name == "TrAssets") tree_ = tree;
        if (c.name == "trDim") dims_ = tree;
        w = tree;
        break;
      }
      case ChildKind::Label:
      case ChildKind::OpaqueLabel: {
        auto* label = new QLabel(ToQt(c.text), parentWidget);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (c.kind == ChildKind::OpaqueLabel) {
          label->setAutoFillBackground(true);
          label->setWordWrap(true);
        }
        if (c.name == "lblTag") {
          QFont big = label->font();
          big.setPointSizeF(9.75);
          label->setFont(big);
        }
        w = label;
        break;
      }
      case ChildKind::CheckBox:
        w = new QCheckBox(ToQt(c.text), parentWidget);
        break;
      case ChildKind::Option:
        w = new QRadioButton(ToQt(c.text), parentWidget);
        break;
      case ChildKind::List: {
        auto* list = new QComboBox(parentWidget);
        if (c.name == "cboBoolean") list->addItems({"True", "False"});
        if (c.name == "CboTuple")
          for (int i = 1; i <= 30; ++i) list->addItem(QString::number(i));
        if (c.name == "Cbocurrency")
          for (const std::string& code : CurrencyCodes()) list->addItem(ToQt(code));
        w = list;
        break;
      }
      case ChildKind::TextBox:
        search_ = new QLineEdit(parentWidget);
        connect(search_, &QLineEdit::returnPressed, this, [this] { RunSearch(); });
        w = search_;
        break;
      case ChildKind::Button: {
        auto* button = new QPushButton(ToQt(c.text), parentWidget);
        if (c.name == "cmdFind") connect(button, &QPushButton::clicked, this, [this] { RunSearch(); });
        if (c.name == "cmdImage")
          connect(button, &QPushButton::clicked, this, [this, button] {
            button->setEnabled(false);
            for (int i = 0; i < 3; ++i)
              if (auto* option = static_cast<QRadioButton*>(Child("optimage", i)); option->isChecked())
                control_.State().optimage = i;
            control_.TreeStyleButton();
            Refresh();
            button->setEnabled(true);
          });
        w = button;
        break;
      }
      case ChildKind::ListView:
        hits_ = new QTreeWidget(parentWidget);
        hits_->setRootIsDecorated(false);
        hits_->setHeaderLabels({"Label", "Tag", "Section"});
        hits_->header()->resizeSection(0, 300);
        hits_->header()->resizeSection(1, 260);
        // The hit's node is clicked: the panel and the members show it, as after a
        // click in the tree. The hits stay listed as they are, the chosen one current.
        connect(hits_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
          control_.State().lstFindSelected = hits_->indexOfTopLevelItem(item);
          control_.DoubleClickHit();
          RefreshNode();
        });
        w = hits_;
        break;
      case ChildKind::Frame:
        frame = new QGroupBox(ToQt(c.text), parentWidget);
        w = frame;
        break;
      case ChildKind::ImageList:
        break;
    }
    if (w) w->setVisible(c.visible);
    children_.push_back(w);
  }
  MakeReferencePairs();
  resize(PixelsX(kDesignWidth), PixelsY(kDesignHeight));
  PlaceChildren();
  ConnectPanel();
}

void TreeControlForm::MakeReferencePairs() {
  const char* names[][2] = {{"lblReference", "lblReferenceValue"}, {"lblReference2", "lblReferenceValue2"}};
  for (int p = 0; p < 2; ++p) {
    ReferencePair& pair = references_[p];
    pair.names = static_cast<QLabel*>(Child(names[p][0]));
    pair.values = static_cast<QLabel*>(Child(names[p][1]));
    if (!pair.names || !pair.values) continue;  // a control with one pair
    for (QLabel* label : {pair.names, pair.values}) {
      // Wrapping would put a value's lines out of step with the names beside them.
      label->setWordWrap(false);
      label->installEventFilter(this);
    }
    pair.scroll = new QScrollBar(Qt::Vertical, pair.values);
    pair.scroll->hide();
    connect(pair.scroll, &QScrollBar::valueChanged, this, [this, p] { ShowReferencePair(p); });
  }
}

// The lines of both labels from the scroll bar's position; the bar shows only when the
// lines do not fit the shorter label of the pair.
void TreeControlForm::ShowReferencePair(int p) {
  ReferencePair& pair = references_[p];
  const int lineHeight = std::max(1, pair.names->fontMetrics().lineSpacing());
  const int fit = std::max(1, std::min(pair.names->height(), pair.values->height()) / lineHeight);
  const int lines = static_cast<int>(pair.nameLines.size());
  const bool scrolls = lines > fit;
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  pair.scroll->setGeometry(pair.values->width() - barWidth, 0, barWidth, pair.values->height());
  pair.values->setContentsMargins(0, 0, scrolls ? barWidth : 0, 0);
  {
    const QSignalBlocker quiet(pair.scroll);
    pair.scroll->setRange(0, scrolls ? lines - fit : 0);
    pair.scroll->setPageStep(fit);
  }
  pair.scroll->setVisible(scrolls);
  const int first = pair.scroll->value();
  // A line longer than the room the control shows of its label (a narrow window cuts the
  // label at the control's edge) ends with an ellipsis; the label's tooltip holds the
  // whole reference.
  auto room = [](const QLabel& label) {
    const QRect text = label.contentsRect();
    const int shown = label.parentWidget() ? label.parentWidget()->width() - label.x() - text.left() : text.width();
    return std::max(1, std::min(text.width(), shown));
  };
  auto window = [&](const QLabel& label, const std::vector<QString>& all) {
    const int width = room(label);
    QStringList shown;
    for (int i = first; i < lines && i < first + fit; ++i)
      shown << (i < static_cast<int>(all.size()) ? label.fontMetrics().elidedText(all[i], Qt::ElideRight, width)
                                                  : QString());
    return shown.join('\n');
  };
  pair.names->setText(window(*pair.names, pair.nameLines));
  pair.values->setText(window(*pair.values, pair.valueLines));
}

bool TreeControlForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel)
    for (ReferencePair& pair : references_)
      if (pair.scroll && (watched == pair.names || watched == pair.values) && pair.scroll->isVisible()) {
        QCoreApplication::sendEvent(pair.scroll, event);
        return true;
      }
  return QWidget::eventFilter(watched, event);
}

void TreeControlForm::ConnectPanel() {
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    control_.Members().NodeClick(item->data(0, Qt::UserRole).toInt());
    Refresh();
  });
  connect(dims_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    if (refreshing_) return;
    NodeCheck(control_.DimNodes(), item->data(0, Qt::UserRole).toInt());
    RefreshDims();
  });
  for (int i = 0; i < 2; ++i)
    connect(static_cast<QRadioButton*>(Child("OptYear", i)), &QRadioButton::clicked, this, [this, i] {
      control_.Panel().OptYearClick(i);
      Refresh();
    });
  connect(static_cast<QCheckBox*>(Child("ChkReverse")), &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) control_.Panel().SetReverse(on);
  });
  auto choice = [this](const char* name, auto apply) {
    auto* list = static_cast<QComboBox*>(Child(name));
    connect(list, &QComboBox::currentTextChanged, this, [this, apply](const QString& text) {
      if (!refreshing_) apply(platform::FromQt(text));
    });
  };
  choice("Cbocurrency", [this](const std::string& code) { control_.Panel().Setcurrency(code); });
  choice("cboBoolean", [this](const std::string& value) { control_.Panel().SetBoolean(value); });
  choice("CboTuple", [this](const std::string& group) { control_.State().CboTuple = std::stoi(group); });
}

QWidget* TreeControlForm::Child(const std::string& name, int arrayIndex) const {
  const auto& design = control_.Design();
  for (std::size_t i = 0; i < design.size(); ++i)
    if (design[i].name == name && design[i].arrayIndex == arrayIndex) return children_[i];
  return nullptr;
}

void TreeControlForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  TreeControlState& state = control_.State();
  state.Height = event->size().height() * platform::ScreenTwipsPerPixelY();
  state.Width = event->size().width() * platform::ScreenTwipsPerPixelX();
  control_.UserControl_Resize();
  PlaceChildren();
}

void TreeControlForm::PlaceChildren() {
  const auto& places = control_.State().childPlaces;
  for (std::size_t i = 0; i < children_.size() && i < places.size(); ++i) {
    if (!children_[i]) continue;
    const TwipsRect& r = places[i];
    children_[i]->setGeometry(PixelsX(r.Left), PixelsY(r.Top), PixelsX(r.width), PixelsY(r.height));
  }
  FitCaptions();
  KeepApart();
  for (int p = 0; p < 2; ++p)
    if (references_[p].scroll) ShowReferencePair(p);
}

// Whether child `j` at `place` would lie over another shown child of its parent.
bool TreeControlForm::RunsIntoRow(std::size_t j, const QRect& place) const {
  for (std::size_t k = 0; k < children_.size(); ++k) {
    QWidget* other = children_[k];
    if (k == j || !other || other->isHidden() || other->parentWidget() != children_[j]->parentWidget()) continue;
    if (other->geometry().intersects(place) && !other->geometry().intersects(children_[j]->geometry())) return true;
  }
  return false;
}

QStringList TreeControlForm::WholeLinesOf(const QLabel& label) const {
  for (const ReferencePair& pair : references_) {
    const std::vector<QString>* lines = &label == pair.names    ? &pair.nameLines
                                        : &label == pair.values ? &pair.valueLines
                                                                : nullptr;
    if (lines) return QStringList(lines->begin(), lines->end());
  }
  return label.text().split('\n');
}

// The captions and choices are placed for a narrower font than this desktop may draw
// them in: one its width would cut ("Balance:", "Current Year") is widened to its text,
// and a control that starts beside it on the same row moves right, its right edge kept.
void TreeControlForm::FitCaptions() {
  const auto& design = control_.Design();
  constexpr int kGap = 3;  // pixels between a caption and what follows it
  // Drop-down lists last: a caption widened before them moves or narrows them, and they
  // then take back the room their choices need where the row has it.
  std::vector<std::size_t> order(std::min(children_.size(), design.size()));
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_partition(order.begin(), order.end(), [&](std::size_t i) { return design[i].kind != ChildKind::List; });
  for (const std::size_t i : order) {
    QWidget* own = children_[i];
    const ChildKind kind = design[i].kind;
    if (!own) continue;
    int needed = 0, neededHeight = 0;
    if (kind == ChildKind::Label || kind == ChildKind::OpaqueLabel) {
      // Its text now: a caption's, or a value the panel shows (a balance, a reference's
      // names), a line at a time.
      auto* caption = static_cast<QLabel*>(own);
      if (caption->text().isEmpty()) continue;
      for (const QString& line : WholeLinesOf(*caption))
        needed = std::max(needed, caption->fontMetrics().horizontalAdvance(line) + 2 * caption->margin() + 2);
      neededHeight = caption->fontMetrics().height() + 2 * caption->margin();
    } else if (kind == ChildKind::List) {
      // A drop-down list as wide as its longest choice needs ("False", not "Fals").
      needed = own->sizeHint().width();
    } else if (design[i].text.empty()) {
      continue;
    } else if (kind == ChildKind::Option || kind == ChildKind::CheckBox) {
      needed = own->sizeHint().width();
      neededHeight = own->sizeHint().height();
    } else if (kind == ChildKind::Button) {
      needed = own->fontMetrics().horizontalAdvance(static_cast<QPushButton*>(own)->text()) +
               2 * style()->pixelMetric(QStyle::PM_ButtonMargin) + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
      neededHeight = own->fontMetrics().height() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    } else {
      continue;
    }
    QRect place = own->geometry();
    // A caption made lower than its line (a short window) grows down to it; one that
    // would then run into the control under it is kept apart from it afterwards.
    if (place.height() < neededHeight && design[i].kind != ChildKind::OpaqueLabel) {
      place.setHeight(neededHeight);
      own->setGeometry(place);
    }
    const int wanted = place.left() + needed - 1;  // the last pixel its text needs
    int nearest = std::numeric_limits<int>::max();
    for (std::size_t j = 0; j < children_.size(); ++j) {
      QWidget* beside = children_[j];
      if (j == i || !beside || beside->parentWidget() != own->parentWidget()) continue;
      QRect g = beside->geometry();
      const int middle = g.center().y();
      const bool sameRow = middle >= place.top() && middle <= place.bottom();
      if (!sameRow || g.left() <= place.left() || g.left() > std::max(place.right(), wanted) + kGap) continue;
      if (g.left() <= wanted + kGap) {
        const int right = g.right();
        const int shift = wanted + 1 + kGap - g.left();
        // A caption or box moves whole where the row has room for it; anything else
        // (a value, a list) keeps its right edge.
        const ChildKind besideKind = design[j].kind;
        const bool moves = (besideKind == ChildKind::Label || besideKind == ChildKind::OpaqueLabel ||
                            besideKind == ChildKind::Option || besideKind == ChildKind::CheckBox) &&
                           g.right() + shift < beside->parentWidget()->width() && !RunsIntoRow(j, g.translated(shift, 0));
        if (moves)
          g.translate(shift, 0);
        else
          g.setLeft(std::min(wanted + 1 + kGap, right));
        beside->setGeometry(g);
      }
      nearest = std::min(nearest, g.left());
    }
    // As wide as its text, and never over the control beside it.
    int right = std::max(place.right(), wanted);
    if (nearest != std::numeric_limits<int>::max()) right = std::max(std::min(right, nearest - 1 - kGap), wanted);
    // A list grows no further than the control shows.
    if (kind == ChildKind::List && own->parentWidget())
      right = std::min(right, std::max(place.right(), own->parentWidget()->width() - 1));
    if (right != place.right()) {
      place.setRight(right);
      own->setGeometry(place);
    }
  }
}

// The design lets a few controls touch (the Search button reaches into the list under
// it), and a short window, keeping a drop-down list's height, brings rows closer: of two
// controls drawn whole over their place that meet, the upper one ends above the lower
// one, and of two on one row the left one ends before the other. Captions are kept apart
// from what stands beside them by FitCaptions; their places may overlap where their
// texts do not. Controls the design puts at one place, to be shown in turn, are left be.
void TreeControlForm::KeepApart() {
  const auto& design = control_.Design();
  auto solid = [&](std::size_t i) {
    const ChildKind kind = design[i].kind;
    return children_[i] && !children_[i]->isHidden() && kind != ChildKind::Label && kind != ChildKind::Option &&
           kind != ChildKind::CheckBox;
  };
  // A list or box under a caption starts below the caption's text.
  for (std::size_t i = 0; i < children_.size() && i < design.size(); ++i) {
    auto* caption = qobject_cast<QLabel*>(children_[i]);
    if (!caption || caption->isHidden() || caption->text().isEmpty() || design[i].kind != ChildKind::Label) continue;
    const QRect text = caption->fontMetrics()
                           .boundingRect(caption->contentsRect(), static_cast<int>(caption->alignment()), caption->text())
                           .translated(caption->pos());
    for (std::size_t j = 0; j < children_.size() && j < design.size(); ++j) {
      if (!solid(j) || children_[j]->parentWidget() != caption->parentWidget()) continue;
      QRect below = children_[j]->geometry();
      if (below.top() > caption->y() && below.intersects(text) && below.bottom() > text.bottom() + 1) {
        below.setTop(text.bottom() + 1);
        children_[j]->setGeometry(below);
      }
    }
  }
  for (std::size_t i = 0; i < children_.size() && i < design.size(); ++i) {
    if (!solid(i)) continue;
    for (std::size_t j = 0; j < children_.size() && j < design.size(); ++j) {
      if (j == i || !solid(j) || children_[j]->parentWidget() != children_[i]->parentWidget()) continue;
      QRect mine = children_[i]->geometry();
      const QRect theirs = children_[j]->geometry();
      if (!mine.intersects(theirs) || mine == theirs) continue;
      if (mine.top() < theirs.top())
        mine.setBottom(theirs.top() - 1);
      else if (mine.top() == theirs.top() && mine.left() < theirs.left())
        mine.setRight(theirs.left() - 1);
      else
        continue;
      children_[i]->setGeometry(mine);
    }
  }
}

void TreeControlForm::RunSearch() {
  control_.State().txtsearch = platform::FromQt(search_->text());
  control_.Search();
  RefreshHits();
}

void TreeControlForm::Refresh() {
  RefreshHits();
  RefreshNode();
}

void TreeControlForm::RefreshNode() {
  const TreeControlState& state = control_.State();
  RefreshTree();
  if (state.OptYear >= 0)
    if (auto* year = static_cast<QRadioButton*>(Child("OptYear", state.OptYear))) year->setChecked(true);
  if (state.optimage >= 0)
    if (auto* style = static_cast<QRadioButton*>(Child("optimage", state.optimage))) style->setChecked(true);
  if (!state.Cbocurrency.empty())
    static_cast<QComboBox*>(Child("Cbocurrency"))->setCurrentText(ToQt(state.Cbocurrency));
  if (!state.cboBoolean.empty())
    static_cast<QComboBox*>(Child("cboBoolean"))->setCurrentText(ToQt(state.cboBoolean));
  RefreshPanel();
  RefreshDims();
}

void TreeControlForm::RefreshPanel() {
  const TreeControlState& state = control_.State();
  refreshing_ = true;
  static_cast<QLabel*>(Child("lblTag"))->setText(ToQt(state.lblTag));
  for (int i = 0; i < 3; ++i) static_cast<QLabel*>(Child("lblTaginfo", i))->setText(ToQt(state.lblTaginfo[i]));
  for (const char* name : {"lblcurrrency", "Cbocurrency"}) Child(name)->setVisible(state.currencyShown);
  for (const char* name : {"lblBoolean", "cboBoolean"}) Child(name)->setVisible(state.booleanShown);
  for (const char* name : {"lblTuple", "CboTuple"}) Child(name)->setVisible(state.tupleShown);
  for (int p = 0; p < 2; ++p) {
    ReferencePair& pair = references_[p];
    if (!pair.scroll) continue;  // a control with one pair
    auto lines = [](const std::string& caption) {
      std::vector<QString> out;
      for (const QString& line : ToQt(caption).split("\r\n")) out.push_back(line);
      return out;
    };
    auto names = lines(state.referenceCaptions[2 * p]), values = lines(state.referenceCaptions[2 * p + 1]);
    // A reference shown afresh starts at its first line; one still shown keeps its place.
    const bool shown = state.referencesShown[2 * p] || state.referencesShown[2 * p + 1];
    if (!shown || names != pair.nameLines || values != pair.valueLines) {
      pair.nameLines = std::move(names);
      pair.valueLines = std::move(values);
      const QSignalBlocker quiet(pair.scroll);
      pair.scroll->setValue(0);
    }
    pair.values->setToolTip(ToQt(state.referenceCaptions[2 * p + 1]).replace("\r\n", "\n"));
    pair.names->setVisible(state.referencesShown[2 * p]);
    pair.values->setVisible(state.referencesShown[2 * p + 1]);
    ShowReferencePair(p);
  }
  auto* reverse = static_cast<QCheckBox*>(Child("ChkReverse"));
  reverse->setVisible(state.reverseShown);
  reverse->setChecked(state.ChkReverse);
  auto* tuple = static_cast<QComboBox*>(Child("CboTuple"));
  tuple->setCurrentIndex(state.CboTuple - 1);  // -1 for none
  tree_->setEnabled(state.TrAssetsEnabled);
  dims_->setEnabled(state.trDimEnabled);
  // Controls shown or hidden change what must be kept apart.
  PlaceChildren();
  refreshing_ = false;
}

void TreeControlForm::RefreshDims() {
  const TreeNodes& nodes = control_.DimNodes();
  const bool images = control_.State().trDimImagesAttached;
  refreshing_ = true;
  dims_->clear();
  std::map<int, QTreeWidgetItem*> items;
  for (int id : nodes.Order()) {
    const TreeNode& node = nodes.Node(id);
    auto* item = node.parent == -1 ? new QTreeWidgetItem(dims_) : new QTreeWidgetItem(items.at(node.parent));
    item->setText(0, ToQt(node.text));
    item->setData(0, Qt::UserRole, id);
    item->setCheckState(0, node.checked ? Qt::Checked : Qt::Unchecked);
    if (images && !node.image.empty()) item->setIcon(0, KindIcon(node.image));
    items[id] = item;
  }
  refreshing_ = false;
}

void TreeControlForm::RefreshTree() {
  const TreeNodes& nodes = control_.Nodes();
  const TreeControlState& state = control_.State();
  tree_->clear();
  std::map<int, QTreeWidgetItem*> items;
  QTreeWidgetItem* selected = nullptr;
  for (int id : nodes.Order()) {
    const TreeNode& node = nodes.Node(id);
    auto* item = node.parent == -1 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(items.at(node.parent));
    item->setText(0, ToQt(node.text));
    item->setData(0, Qt::UserRole, id);
    if (state.imagesAttached && !node.image.empty()) item->setIcon(0, KindIcon(node.image));
    if (state.imagesAttached) {
      const std::uint32_t rgb = BgrToRgb(node.colour);
      item->setForeground(0, QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }
    if (node.bold || state.BoldNodeIndex == id) {
      QFont bold = item->font(0);
      bold.setBold(true);
      item->setFont(0, bold);
    }
    if (id == nodes.Selected()) selected = item;
    items[id] = item;
  }
  if (selected) {
    for (QTreeWidgetItem* up = selected->parent(); up; up = up->parent()) up->setExpanded(true);
    tree_->setCurrentItem(selected);
  }
}

void TreeControlForm::RefreshHits() {
  hits_->clear();
  for (const SearchHit& hit : control_.State().lstFind) {
    auto* item = new QTreeWidgetItem(hits_, {ToQt(hit.LabelText), ToQt(hit.ElementName), ToQt(hit.Section)});
    item->setIcon(0, KindIcon("A" + hit.Kind));
  }
}

}  // namespace taxtree

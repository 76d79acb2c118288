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
  auto window = [&](const std::vector<QString>& all) {
    QStringList shown;
    for (int i = first; i < lines && i < first + fit; ++i)
      shown << (i < static_cast<int>(all.size()) ? all[i] : QString());
    return shown.join('\n');
  };
  pair.names->setText(window(pair.nameLines));
  pair.values->setText(window(pair.valueLines));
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
  for (int p = 0; p < 2; ++p)
    if (references_[p].scroll) ShowReferencePair(p);
}

// The captions and choices are placed for a narrower font than this desktop may draw
// them in: one its width would cut ("Balance:", "Current Year") is widened to its text,
// and a control that starts beside it on the same row moves right, its right edge kept.
void TreeControlForm::FitCaptions() {
  const auto& design = control_.Design();
  constexpr int kGap = 3;  // pixels between a caption and what follows it
  for (std::size_t i = 0; i < children_.size() && i < design.size(); ++i) {
    QWidget* own = children_[i];
    const ChildKind kind = design[i].kind;
    if (!own || design[i].text.empty()) continue;
    int needed = 0;
    if (kind == ChildKind::Label) {
      auto* caption = static_cast<QLabel*>(own);
      needed = caption->fontMetrics().horizontalAdvance(caption->text()) + 2 * caption->margin() + 2;
    } else if (kind == ChildKind::Option || kind == ChildKind::CheckBox) {
      needed = own->sizeHint().width();
    } else {
      continue;
    }
    QRect place = own->geometry();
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
        g.setLeft(std::min(wanted + 1 + kGap, right));
        beside->setGeometry(g);
      }
      nearest = std::min(nearest, g.left());
    }
    // As wide as its text, and never over the control beside it.
    int right = std::max(place.right(), wanted);
    if (nearest != std::numeric_limits<int>::max()) right = std::max(std::min(right, nearest - 1 - kGap), wanted);
    if (right != place.right()) {
      place.setRight(right);
      own->setGeometry(place);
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

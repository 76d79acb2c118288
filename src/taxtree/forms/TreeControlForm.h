#pragma once
// The window of the FRS 102 tree control: the child controls at their design places,
// scaled with the window, mirroring the control's tree, search hits and choices.

#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "taxtree/TreeControl.h"

class QTreeWidget;
class QLineEdit;
class QLabel;
class QScrollBar;

namespace taxtree {

class TreeControlForm : public QWidget {
 public:
  TreeControlForm(TreeControlFRS102& control, QWidget* parent = nullptr);
  // Shows the control's current nodes, hits and choices.
  void Refresh();
  // A child by name (and index within its control array).
  QWidget* Child(const std::string& name, int arrayIndex = -1) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The tree, the choices, the panel and the members: what a click on a node changes.
  void RefreshNode();
  void RefreshTree();
  void RefreshHits();
  void RefreshPanel();
  void RefreshDims();
  void ConnectPanel();
  void PlaceChildren();
  void FitCaptions();
  void KeepApart();
  bool RunsIntoRow(std::size_t j, const QRect& place) const;
  void RunSearch();
  void MakeReferencePairs();
  void ShowReferencePair(int pair);
  // The lines of a caption's text, whole: a reference label's as the reference holds
  // them, not as a narrow window shows them cut.
  QStringList WholeLinesOf(const QLabel& label) const;

  // A pair of reference labels: part names and values, line by line. When the lines do
  // not fit, one scroll bar moves both labels, so that each value stays beside its name.
  struct ReferencePair {
    QLabel* names = nullptr;
    QLabel* values = nullptr;
    QScrollBar* scroll = nullptr;
    std::vector<QString> nameLines, valueLines;
  };
  std::array<ReferencePair, 2> references_;

  TreeControlFRS102& control_;
  std::vector<QWidget*> children_;  // in the order of the design children; null for none
  QTreeWidget* tree_ = nullptr;
  QTreeWidget* dims_ = nullptr;
  bool refreshing_ = false;  // the window's own changes are not the user's
  QTreeWidget* hits_ = nullptr;
  QLineEdit* search_ = nullptr;
};

}  // namespace taxtree

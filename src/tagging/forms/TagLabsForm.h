#pragma once
// The "Tag detail" window on the desktop: a small modeless tool window over the main
// window with one bordered, word-wrapped label per tag stacked from the top, the
// selected one on the highlight colour, and the menu bar "Menu", "Layout", "Accounts".
// It only forwards its events to the TagLabs model and shows what the model holds.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <array>
#include <vector>

#include "tagging/TagLabs.h"

namespace tagging {

class TagLabsForm : public QWidget, public TagLabsDisplay {
 public:
  // `twipsPerPixel` converts the model's twips to this screen's pixels.
  explicit TagLabsForm(QWidget* parent = nullptr, int twipsPerPixel = 15);

  // The model the events go to; set once, before the window is first shown.
  void Attach(TagLabs& model) { model_ = &model; }

  void Update(const TagLabs& form) override;
  int LabelHeight(const std::string& caption, int width) override;
  int FrameHeight() override;
  int FrameWidth() override { return 0; }
  void Close() override;

  // A caption as a label shows it: UTF-8, "&&" as one "&", the last line break dropped
  // (a caption ends in one, which makes no line of its own).
  static QString LabelText(const std::string& caption);

  // The controls, for tests.
  QMenuBar* MenuBar;
  QMenu* m0;  // "Menu"
  QAction* m1;  // "Layout"
  QAction* m2;  // "Accounts"
  std::array<QAction*, TagLabs::kEntryCount> mop{};  // null for the entries never shown
  QMenu* MinimumMenu;
  std::array<QAction*, 2> mopM{};
  std::vector<QLabel*> Lab;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowLabels(const TagLabs& form);
  void ShowMenus(const TagLabs& form);
  int Px(int twips) const { return twips / twipsPerPixel_; }

  TagLabs* model_ = nullptr;
  int twipsPerPixel_;
  QWidget* labelArea_;
  bool updating_ = false;
};

}  // namespace tagging

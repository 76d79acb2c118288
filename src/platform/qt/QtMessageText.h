#pragma once
// A message's text as every box shows it: word-wrapped in a label that lies in a
// frameless scroll area, so that a box grows to its text within the screen's free area
// and scrolls only what is longer still. Never is a message cut where the box ends.

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <vector>

class QAbstractButton;
class QDialogButtonBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollArea;

namespace platform {

// Word-wraps `label`, which already stands in its window (whose font it takes), at
// `width` (pixels) and returns the height it needs to show its whole text there. A word
// longer than the line (a folder's name) cannot be wrapped: the label is then made wide
// enough for it, to be scrolled to sideways, and the height takes in the scroll bar.
int WrapMessageText(QLabel& label, int width);
// Puts `label`, as WrapMessageText left it, into a frameless scroll area made at `place`
// (pixels, its final place) in `window`: the label takes the area's width and scrolls
// when its text is larger than the area. Returns the area.
QScrollArea* PlaceMessageText(QWidget& window, QLabel* label, const QRect& place);
// The keys that scroll a text as a reader expects (Up, Down, Page Up, Page Down) moved
// on `area`'s text, for a box whose buttons keep the focus; false for any other key.
bool ScrollMessageText(QScrollArea& area, const QKeyEvent& key);
// The greatest inner height a window of `window`'s screen may take: the screen's free
// area less the desktop's frame (as the style would draw it, where the desktop has not
// shown one yet).
int RoomHeight(const QWidget& window);
// Moves `box` (its frame) to `at`, or as little from there as keeps it, frame and all,
// within the free area of its screen.
void PlaceBoxOnScreen(QWidget& box, QPoint at);

// A message box of the desktop's look (icon, text, standard buttons) whose text can
// always be read whole: the text is wrapped at a width the screen has room for, the box
// grows to it and, where the screen's free area ends, the text scrolls while the
// buttons stay in sight. Esc and the title bar's close answer as the escape button
// (given, or else a lone button, Cancel, Abort or No); with none, the box stays open.
class TextMessageBox : public QDialog {
 public:
  TextMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent = nullptr);
  QPushButton* addButton(QMessageBox::StandardButton button);
  void setDefaultButton(QPushButton* button);
  void setEscapeButton(QPushButton* button) { escape_ = button; }
  // The button that answered the box; null while it is open.
  QAbstractButton* clickedButton() const { return clicked_; }
  QString text() const;
  int exec() override;

  // One-button boxes, as the toolkit offers them.
  static void critical(QWidget* parent, const QString& title, const QString& text);
  static void warning(QWidget* parent, const QString& title, const QString& text);
  static void information(QWidget* parent, const QString& title, const QString& text);

 protected:
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void LayOut();
  QPushButton* EscapeButton() const;

  QLabel* text_;
  int textColumn_ = 0;
  QScrollArea* area_ = nullptr;
  QDialogButtonBox* buttons_;
  QPushButton* escape_ = nullptr;
  QAbstractButton* clicked_ = nullptr;
};

}  // namespace platform

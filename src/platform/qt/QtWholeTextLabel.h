#pragma once
// A label of one line for a text that may be longer than any window has room for, such
// as a path: where the label is too narrow it shows the text cut in the middle with an
// ellipsis, so that its start and its end (a file's name) both show, and the whole text
// stays at hand: it is still the label's text, its tooltip shows it broken into lines
// the screen can hold, and the Copy of its context menu puts it on the clipboard.

#include <QLabel>
#include <QString>

namespace platform {

class WholeTextLabel : public QLabel {
 public:
  explicit WholeTextLabel(QWidget* parent = nullptr);

  // Whether the label shows its text cut (too narrow for it).
  bool Elided() const;
  // The text as the label shows it: whole, or cut in the middle with an ellipsis.
  QString ShownText() const;
  // `text` broken into lines no wider than `width` pixels in the font of `metrics`, at
  // a blank or a path separator where one is near the end of a line, anywhere else.
  static QString BrokenToWidth(const QString& text, const QFontMetrics& metrics, int width);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform

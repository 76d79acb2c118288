#pragma once
// A label for a text whose lines may be longer than any window has room for, such as a
// path: where the label is too narrow it shows each line too long cut in the middle with
// an ellipsis, so that its start and its end (a file's name) both show, and the whole text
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
  // The text as the label shows it: whole, or each line too long cut in the middle with
  // an ellipsis.
  QString ShownText() const;
  // Each line of `text` broken into lines no wider than `width` pixels in the font of `metrics`, at
  // a blank or a path separator where one is near the end of a line, anywhere else.
  static QString BrokenToWidth(const QString& text, const QFontMetrics& metrics, int width);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // Where the label's text stands within it.
  QRect TextRoom() const;

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform

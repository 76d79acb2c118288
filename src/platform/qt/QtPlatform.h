#pragma once
// Qt implementations of the platform interfaces. Text crosses as Windows-1252 and is
// converted to the toolkit's Unicode here.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "platform/Ui.h"

class QWidget;

namespace platform {

QString ToQt(const std::string& text);     // Windows-1252 to QString
std::string FromQt(const QString& text);   // QString to Windows-1252
// Text that is only shown, never edited and kept (a message, a title, a question): the
// program's Windows-1252 words with names of files and folders inside them as the file
// system's bytes (core::ShownTextToUtf8).
QString ToQtShown(const std::string& text);

class QtMessageBox : public MessageBox {
 public:
  int Show(const std::string& prompt, int buttonSet, const std::string& title) override;
};

class QtScreen : public Screen {
 public:
  int TwipsPerPixelX() const override;
  int TwipsPerPixelY() const override;
  int WidthTwips() const override;
  int HeightTwips() const override;
  void Beep() override;
  void SetBusy(bool on) override;

 private:
  bool busy_ = false;
};

// Keeps every dialog at least as wide as its title needs, so that the desktop's title
// bar shows the whole title instead of eliding it ("Insert Data Schedule: Jour...s 98"),
// as far as the screen has room. Watches the whole application while it lives.
class DialogTitleFit : public QObject {
 public:
  DialogTitleFit();
  ~DialogTitleFit() override;
  // The width (pixels) a window needs for its title and the title bar's own buttons.
  static int NeededWidth(const QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Keeps every modal dialog over the program: one that would open wholly or partly
// outside the window it belongs to (its parent's window, else the active window, else
// the program's largest window shown) is centred over that window; with no program
// window shown yet, over the screen. A dialog that opens within its window keeps the
// place it was given. Watches the whole application while it lives.
class DialogPlacement : public QObject {
 public:
  DialogPlacement();
  ~DialogPlacement() override;
  // The window `dialog` belongs to; null when the program shows no other window.
  static QWidget* OwnerOf(const QWidget& dialog);
  // Where `dialog` goes: unchanged within `owner`, else centred over it (over
  // `screen` when there is no owner), kept on the screen.
  static QPoint PlaceOf(const QRect& dialog, const QRect* owner, const QRect& screen);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Places a top-level window so that its frame, title bar included, takes `frame`
// (pixels, as a window's outer place is given), kept within the available area of the
// screen it is on: a frame larger than the area is made smaller, one that runs over an
// edge is moved back inside. The window's inner size is the frame's less the desktop's
// decoration, taken from the window itself once it is shown and, before that, from
// another framed window of the program.
void PlaceFrameOnScreen(QWidget& window, QRect frame);
// The same for a window given the top left of its frame and the size of its inside.
void PlaceWindowOnScreen(QWidget& window, QPoint frameTopLeft, QSize innerSize);
// `frame` made no larger than `area`, then moved as little as may be to lie within it.
QRect FitWithin(QRect frame, const QRect& area);

// The page a window drawn at a design size (pixels) puts its controls on. The page lies
// in a scroll area that fills `window`; the window takes the design size or, where its
// screen's free area is smaller, that area less the desktop's frame, and scrolls, so
// that every control stays within reach. The window never grows past its design.
QWidget* ScrollingPage(QWidget& window, QSize design);
// A new design size for the page ScrollingPage gave `window`: the window takes it as
// there, and one already shown keeps its frame within the screen's free area, so that
// a window that widens while open never runs past the screen's edge.
void SetPageDesign(QWidget& window, QWidget& page, QSize design);
// `inner` made no larger than the inside of a window whose frame fills the free area
// of the screen `window` is on.
QSize InnerSizeWithinScreen(const QWidget& window, QSize inner);
// The screen's twips per pixel (1440 to the inch at its logical resolution): the one
// measure by which a window's design in twips becomes pixels.
int ScreenTwipsPerPixelX();
int ScreenTwipsPerPixelY();

class QtClipboard : public Clipboard {
 public:
  std::string Text() const override;
  void SetText(const std::string& text) override;
  std::string Refusal() const override;
};

}  // namespace platform

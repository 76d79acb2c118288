#pragma once
// Qt implementations of the platform interfaces. Text crosses as Windows-1252 and is
// converted to the toolkit's Unicode here.

#include <QObject>
#include <QString>

#include "platform/Ui.h"

namespace platform {

QString ToQt(const std::string& text);     // Windows-1252 to QString
std::string FromQt(const QString& text);   // QString to Windows-1252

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

class QtClipboard : public Clipboard {
 public:
  std::string Text() const override;
  void SetText(const std::string& text) override;
};

}  // namespace platform

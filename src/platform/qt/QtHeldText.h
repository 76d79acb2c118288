#pragma once
// Keyed text is held single-byte (Windows-1252). A character that cannot be held as
// itself is refused where it is typed or pasted, with a word to the user, instead of
// being turned into "?" (or, for "œ", into the byte that stands for the currency sign in
// layouts and formed lines). Boxes that take names of files and folders are left out:
// those names are the file system's bytes and are typed as UTF-8.

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QMenu;
class QWidget;

namespace platform {

// The first character of `text` that single-byte text cannot hold as itself; empty when
// every one can.
QString FirstUnheldCharacter(const QString& text);

// The message telling why `character` (as FirstUnheldCharacter gives it) was not entered.
std::string UnheldCharacterMessage(const QString& character);

// Marks a box (and everything in it) as taking names of files and folders.
void MarkFileNameBox(QWidget& box);

// Installed on the application: a key press, an input method's text, or a paste into a
// text box (Ctrl+V or Shift+Insert, the box's context menu, a middle click, a drop) that
// brings a character text cannot hold is stopped, and `tell` gets the message
// (Windows-1252) to show. Nothing in the box changes. It lives as long as its parent.
class HeldTextGuard : public QObject {
 public:
  HeldTextGuard(std::function<void(const std::string& message)> tell, QObject* parent);
  ~HeldTextGuard() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Refuse(const QString& text);
  void CheckMenuPaste(QMenu& menu);
  std::function<void(const std::string&)> tell_;
  bool telling_ = false;
};

}  // namespace platform

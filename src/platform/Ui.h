#pragma once
// What the system needs of the desktop beyond its own windows: the system message box
// with its answer codes, screen metrics, the busy pointer, the beep and the clipboard.
// Texts cross this layer as the system's single-byte text (Windows-1252).

#include <string>
#include <vector>

namespace platform {

// Answer codes of message boxes and dialogs.
enum Answer : int { kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

// Message-box styles, the numbers of the system message box: a button set, 0 OK, 1
// OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel; + 256
// makes the second button the default; + 16, 32, 48 or 64 shows the critical, question,
// warning or information icon; + 16384 adds a Help button.
enum ButtonSet : int {
  kButtonsOk = 0,
  kButtonsOkCancel = 1,
  kButtonsAbortRetryIgnore = 2,
  kButtonsYesNoCancel = 3,
  kButtonsYesNo = 4,
  kButtonsRetryCancel = 5,
  kDefaultSecond = 256,
  // Icons, added to the button set.
  kIconCritical = 16,
  kIconQuestion = 32,
  kIconWarning = 48,
  kIconInformation = 64,
  kHelpButton = 16384,
};

// A style number read into its parts.
struct MessageStyle {
  int buttons = kButtonsOk;    // 0..5
  bool defaultSecond = false;  // the second button is the default
  int icon = 0;                // 0 or one of the kIcon values
  bool help = false;           // a Help button
  // False when the number holds a value or a flag the boxes do not know. The parts are
  // then read as far as they go, and a button set above 5 shows OK and Cancel: never a
  // box that offers less than the caller may be waiting for. A caller passing such a
  // number is a fault that the tests catch (RequireKnownMessageStyle).
  bool known = true;
};
MessageStyle ReadMessageStyle(int style);

// The answer codes of a style's buttons, in the order the buttons stand.
std::vector<int> ButtonAnswers(int style);

// For the fakes the tests answer dialogs with: stops the program, naming the style,
// when `style` is not one the message boxes know, so that the test of the caller fails
// rather than shows a box the program cannot draw.
void RequireKnownMessageStyle(int style);

// The plain system message box.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual int Show(const std::string& prompt, int buttonSet, const std::string& title) = 0;
};

class Screen {
 public:
  virtual ~Screen() = default;
  virtual int TwipsPerPixelX() const = 0;
  virtual int TwipsPerPixelY() const = 0;
  virtual int WidthTwips() const = 0;
  virtual int HeightTwips() const = 0;
  virtual void Beep() = 0;
  // The hourglass pointer while on, the default pointer otherwise.
  virtual void SetBusy(bool on) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  // The message telling why the clipboard's text cannot be taken into text as it
  // stands: it holds a character that single-byte text cannot hold as itself (Text()
  // would give it as "?", or "œ" as the currency sign's byte). Empty when it can.
  virtual std::string Refusal() const = 0;
};

// Fakes for tests.
class FakeMessageBox : public MessageBox {
 public:
  struct Shown {
    std::string prompt;
    int buttonSet;
    std::string title;
  };
  int Show(const std::string& prompt, int buttonSet, const std::string& title) override;
  std::vector<Shown> shown;
  std::vector<int> answers;  // answered in order; when used up, the first button's code
};

class FakeScreen : public Screen {
 public:
  int TwipsPerPixelX() const override { return twipsX; }
  int TwipsPerPixelY() const override { return twipsY; }
  int WidthTwips() const override { return width; }
  int HeightTwips() const override { return height; }
  void Beep() override { ++beeps; }
  void SetBusy(bool on) override { busy = on; }
  int twipsX = 15, twipsY = 15;
  int width = 1280 * 15, height = 1024 * 15;
  int beeps = 0;
  bool busy = false;
};

class MemoryClipboard : public Clipboard {
 public:
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override {
    text_ = text;
    refusal_.clear();
  }
  std::string Refusal() const override { return refusal_; }
  // Text another program put there that the single-byte text cannot hold.
  void SetUnheldText(const std::string& text, const std::string& refusal) {
    text_ = text;
    refusal_ = refusal;
  }

 private:
  std::string text_;
  std::string refusal_;
};

}  // namespace platform

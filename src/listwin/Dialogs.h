#pragma once
// The program's own modal dialogs, as every screen reaches them: the message box with
// its fixed stack of buttons and a Help button, and the one-line input box. The
// behaviour of both boxes (which buttons show, where they stand, what each key answers)
// is kept here in plain models, so that the windows and the scripted fake answer alike.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "listwin/Keystrokes.h"
#include "platform/Ui.h"

namespace listwin {

// What the input box hands back: answer 1 (OK or Enter) with the text as typed, 2
// (Cancel or Esc) with an empty text, or 0 with an empty text when the box was closed
// from its title bar.
struct InputAnswer {
  int answer = 0;
  std::string text;
  bool operator==(const InputAnswer&) const = default;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows prompt with a button set (platform::ButtonSet, + 256 for the second button
  // as default) under title; F1 opens help topic helpTopic. Returns the answer code
  // of the button pressed (platform::Answer).
  virtual int ShowMessage(const std::string& prompt, int buttonSet, const std::string& title,
                          int helpTopic) = 0;
  // Asks for one line of text, starting from text with the caret after its end; F1
  // opens help topic helpTopic.
  virtual InputAnswer AskText(const std::string& prompt, const std::string& title,
                              const std::string& text, int helpTopic) = 0;
};

// Called with the help topic when F1 or a Help button is pressed in a dialog.
using HelpRequest = std::function<void(int helpTopic)>;

// The message box's buttons by their place in the stack (`Cmd` index).
enum MessageButton : int {
  kCmdOk = 0,
  kCmdYes = 1,
  kCmdNo = 2,
  kCmdRetry = 3,
  kCmdAbort = 4,
  kCmdIgnore = 5,
  kCmdCancel = 6,
  kCmdHelp = 7,
};

// Captions of the buttons by index.
const char* MessageButtonCaption(int index);

// What a key or a press did to a box: answer 0 leaves the box open.
struct BoxOutcome {
  int answer = 0;
  bool help = false;  // help for the box's topic was asked
};

// The message box: its buttons, their place in twips, the focus, and the answer of each
// key. The style is read as platform::ReadMessageStyle reads it: icons and the Help mark
// leave the stack as it is, and a style the box does not know shows OK and Cancel.
class MessageBoxModel {
 public:
  static constexpr int kWidth = 5520;       // twips
  static constexpr int kButtonLeft = 4080;
  static constexpr int kButtonWidth = 1215;
  static constexpr int kButtonHeight = 375;
  static constexpr int kLeft = 2760;        // fixed place on the screen
  static constexpr int kTop = 3810;

  explicit MessageBoxModel(int buttonSet);

  int ButtonSet() const { return set_; }            // 0..5, without the marks and icons
  const std::vector<int>& Shown() const { return shown_; }  // indices, top to bottom, Help last
  int Top(int index) const;                          // twips; -1 for a hidden button
  int Height() const;                                // twips
  int Focus() const { return focus_; }
  void SetFocus(int index);

  // The button with that index pressed (`ButtonProcess`): its answer, or help for the
  // Help button and any index outside 0..6.
  BoxOutcome Press(int index) const;
  // A key seen by the box before its buttons.
  BoxOutcome Key(const KeyStroke& key);
  // Esc, and closing the box from its title bar.
  BoxOutcome Escape() const;

 private:
  int set_ = 0;
  std::vector<int> shown_;
  int focus_ = kCmdOk;
};

// The input box: the text with the caret at its end, and the answer of each key.
class InputBoxModel {
 public:
  static constexpr int kExtraHeight = 2500;  // twips added to the prompt's height

  explicit InputBoxModel(std::string text) : text_(std::move(text)) {}
  const std::string& Text() const { return text_; }
  // A key in the text box: characters are typed at the caret, Backspace removes the one
  // before it; Enter answers 1 with the text, Esc answers 2; F1 asks for help.
  BoxOutcome Key(const KeyStroke& key);
  static InputAnswer Result(const BoxOutcome& outcome, const std::string& typed);

 private:
  std::string text_;
};

// Dialogs that show their messages in the plain system message box, for the start-up
// before the program's own windows exist. It has no input box: AskText answers Cancel.
class SystemBoxDialogs : public Dialogs {
 public:
  explicit SystemBoxDialogs(platform::MessageBox& box) : box_(box) {}
  int ShowMessage(const std::string& prompt, int buttonSet, const std::string& title,
                  int helpTopic) override {
    return box_.Show(prompt, buttonSet, title);
  }
  InputAnswer AskText(const std::string&, const std::string&, const std::string&, int) override {
    return {platform::kCancel, {}};
  }

 private:
  platform::MessageBox& box_;
};

// Answers every dialog from a script and records each question, so that a screen can
// be tested without a display. A reply is typed into the box in key notation and acts
// through the same models as the real boxes. A message style the boxes do not know
// stops the test (platform::RequireKnownMessageStyle).
class ScriptedDialogs : public Dialogs {
 public:
  struct Question {
    bool input = false;  // AskText rather than ShowMessage
    std::string prompt;
    int buttonSet = 0;   // ShowMessage: as passed, with the 256 mark
    std::string title;
    std::string text;    // AskText: the default text
    int helpTopic = 0;
  };
  struct Reply {
    std::string keys;               // typed into the box ("n", "{esc}", "abc{enter}")
    bool closeFromTitleBar = false; // after the keys, the box is closed from its title bar
  };

  static Reply Keys(std::string keys) { return {std::move(keys), false}; }
  static Reply CloseBox(std::string keys = {}) { return {std::move(keys), true}; }

  int ShowMessage(const std::string& prompt, int buttonSet, const std::string& title,
                  int helpTopic) override;
  InputAnswer AskText(const std::string& prompt, const std::string& title,
                      const std::string& text, int helpTopic) override;

  std::deque<Reply> replies;   // used in order; when none is left, Enter is pressed
  std::vector<Question> asked;
  std::vector<int> helpShown;  // the topic of every F1 or Help press

 private:
  Reply NextReply();
};

}  // namespace listwin

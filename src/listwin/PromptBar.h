#pragma once
// The prompt bar `frmg`: a modal strip laid over the top of the current list window (or
// across the main window) that either takes one line of text or offers a horizontal
// menu of options. Like the other dialogs it works only through shared variables: the
// question, the maximum length and the preselected option in `PromptVariables`, the
// default text or option list and the answer in the contract's ScreenText and Choice.
//
// What the bar does with each key and click, where it stands and how its rows are laid
// out is decided by `PromptBarModel`, so the Qt window and the scripted fake act alike.
// Lengths are twips.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "listwin/Contract.h"
#include "listwin/Dialogs.h"
#include "listwin/Keystrokes.h"
#include "listwin/Window.h"

namespace listwin {

// The dialog variables the bar reads when it opens and sets when it closes.
struct PromptVariables {
  std::string PromptText;  // the question at the top of the bar
  int PromptMaxLen = 0;    // 1 or more: text mode with this maximum length; else option mode
  int InitialChoice = 1;   // option preselected (from 1); out of range is set back to 1
  int LastKey = 0;         // 13 Enter (text mode), 27 Esc, 0 an option was chosen
  // Text mode: the line is a path or a name of a file, the file system's bytes (UTF-8),
  // shown and typed as such and never through the single-byte text; PromptMaxLen
  // counts its characters.
  bool PromptFileName = false;
};

// The bar's place on the screen.
struct PromptPlacement {
  int left = 0, top = 0, width = 0;
  bool operator==(const PromptPlacement&) const = default;
};

// The main window `mdif` as the bar needs it: outer edges and size, inner size.
struct MainWindowGeometry {
  int left = 0, top = 0, width = 0, height = 0;
  int innerWidth = 0, innerHeight = 0;
};

// Where the bar stands over the list window of winSlot (1 or more, its window open), or
// across the main window's work area otherwise.
PromptPlacement PlacePromptBar(const MainWindowGeometry& main, const ListWindow* list, int winSlot);

// Text measures of the bar's fonts, supplied by the window that shows it.
struct PromptMeasures {
  std::function<int(const std::string&)> stripTextWidth;   // the option strip's font
  std::function<int(const std::string&)> buttonTextWidth;  // the bar's own font
  std::function<int(const std::string&, int width)> questionHeight;  // word-wrapped
  int scrollBarHeight = 255;
  int onePixel = 15;     // twips per pixel across
  int borderWidth = 0;   // outer less inner width of the bar
};

struct PromptRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PromptRect&) const = default;
};

// The bar's rows and controls, relative to its inner area.
struct PromptLayout {
  int innerWidth = 0, innerHeight = 0;
  PromptRect Label1, Text1, strip, hscl1, cmdS, cmdX;
  bool textMode = true;
  bool scrollBarVisible = false;
};

// One option of the strip: its text, its width (the text and four blanks) and its left
// edge within the strip.
struct PromptOption {
  std::string text;
  int width = 0;
  int left = 0;
};

// The options of an option list: each one ends with a comma, text after the last comma
// is dropped, an empty option keeps its number. At most kMaxPromptOptions are kept.
inline constexpr int kMaxPromptOptions = 30;
std::vector<std::string> ParseOptionList(const std::string& optionList);

// What a key or a click did: the bar closed, F1 asked for help, or the key is left to
// the text field (text mode typing in a real window).
struct PromptOutcome {
  bool closed = false;
  bool help = false;
  bool handled = true;
};

class PromptBarModel {
 public:
  // maxLen 1 or more opens text mode with text as the default; otherwise text is the
  // option list and initialChoice the option preselected.
  // fileName: text mode holds a path (PromptVariables::PromptFileName).
  // textSelected: text mode opens with the whole text selected (a refused answer asked
  // again), so that the first key typed replaces it.
  PromptBarModel(std::string question, int maxLen, std::string text, int initialChoice,
                 PromptMeasures measures, int barWidth, bool fileName = false, bool textSelected = false);

  bool TextMode() const { return maxLen_ >= 1; }
  bool FileName() const { return fileName_; }
  const std::string& Question() const { return question_; }
  int MaxLength() const { return maxLen_; }
  const PromptLayout& Layout() const { return layout_; }

  // Text mode: the field's text and caret.
  const std::string& Text() const { return text_; }
  int Caret() const { return caret_; }
  // The whole text is selected: typing replaces it, Backspace and Delete clear it.
  bool TextSelected() const { return textSelected_; }
  // Takes over what a real text field holds (it does its own typing and selecting).
  void SetText(std::string text);

  // Option mode.
  const std::vector<PromptOption>& Options() const { return options_; }
  int InitialChoice() const { return initialChoice_; }  // after correction
  int Highlighted() const { return highlighted_; }
  int FirstVisible() const { return firstVisible_; }
  int StripLeft() const;          // x of the strip in the bar: the first visible at one pixel
  PromptRect HighlightBox() const;  // in bar coordinates
  // The scroll bar's value changed (arrow keys, dragging): highlight and scroll.
  void SetScrollValue(int value);

  // A key on the strip or in the text field; every key is first kept as LastKey.
  PromptOutcome Key(const KeyStroke& key);
  // The "Enter" and "Cancel" buttons.
  PromptOutcome PressEnter();
  PromptOutcome PressCancel();
  // Clicks, at x twips from the strip's own left edge, and on the highlight box.
  PromptOutcome ClickStrip(int x);
  PromptOutcome ClickHighlight();

  bool Closed() const { return closed_; }
  int LastKey() const { return lastKey_; }
  int ChosenOption() const { return choice_; }  // 0 when cancelled
  // The typed text (text mode, Enter) or the chosen option's text.
  const std::string& Answer() const { return answer_; }

 private:
  void LayOut(const PromptMeasures& m, int barWidth, const std::string& question);
  void ScrollIntoView();
  PromptOutcome Choose(int option);
  PromptOutcome Cancel();
  PromptOutcome TextKey(const KeyStroke& key);
  // The caret's step over one character of the text, back or on (whole UTF-8 sequences
  // in a file name).
  int CharacterBefore(int at) const;
  int CharacterAfter(int at) const;

  std::string question_;
  int maxLen_;
  bool fileName_ = false;
  std::string text_;
  int caret_ = 0;
  bool textSelected_ = false;
  std::vector<PromptOption> options_;
  int initialChoice_ = 1;
  int highlighted_ = 0;
  int firstVisible_ = 1;
  int onePixel_ = 15;
  PromptLayout layout_;
  bool closed_ = false;
  int lastKey_ = 0;
  int choice_ = 0;
  std::string answer_;
};

// The window that shows the bar: the Qt form, or a scripted fake in tests.
class PromptBarDisplay {
 public:
  virtual ~PromptBarDisplay() = default;
  virtual MainWindowGeometry MainWindow() const = 0;
  virtual PromptMeasures Measures() const = 0;
  // Shows the bar at place, modally, until the model is closed; F1 calls help.
  virtual void Run(PromptBarModel& model, const PromptPlacement& place, const HelpRequest& help) = 0;
};

// The bar's entry points, as every screen calls them. None takes arguments: the
// variables say what to ask and receive the answer.
//  text mode:   Enter: LastKey 13, ScreenText = the typed text; Esc: LastKey 27,
//               ScreenText unchanged.
//  option mode: Choice = the option's number, ScreenText = its text, LastKey 0; Esc:
//               Choice 0, LastKey 27, ScreenText unchanged.
class PromptBar {
 public:
  PromptBar(ListContext& ctx, PromptVariables& vars, PromptBarDisplay& display)
      : ctx_(ctx), vars_(vars), display_(display) {}

  void AskLine();
  void AskLineMain();  // over the main window; WinSlot is as it was afterwards
  void ChooseOption();
  void ChooseOptionFirst();
  void ChooseOptionMain();
  // Works out the place for the bar's next loading.
  void PlacePromptBar();
  const PromptPlacement& Placement() const { return place_; }

 private:
  ListContext& ctx_;
  PromptVariables& vars_;
  PromptBarDisplay& display_;
  PromptPlacement place_;
};

// Answers the bar from a script of keys in key notation and records every question, so
// that a screen can be tested without a display. When no reply is left, Esc is pressed.
class ScriptedPromptBar : public PromptBarDisplay {
 public:
  struct Question {
    std::string prompt;
    bool textMode = true;
    std::string text;  // the default text, or the option list as parsed
    int highlighted = 0;
    PromptPlacement place;
  };

  MainWindowGeometry MainWindow() const override { return main; }
  PromptMeasures Measures() const override;
  void Run(PromptBarModel& model, const PromptPlacement& place, const HelpRequest& help) override;

  MainWindowGeometry main{0, 0, 12000, 9000, 11880, 8400};
  std::deque<std::string> replies;
  std::vector<Question> asked;
};

}  // namespace listwin

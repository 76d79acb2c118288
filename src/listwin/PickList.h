#pragma once
// The borderless form `frmh` in its two uses: the pick list at the right edge of the
// screen (`ShowPickList`) and the one-line cell entry popup over a list window's tool
// strip (`AskCell`), with its "Menu F4" context menu, the code picker of the account-code
// column and the completion of narratives. Like the prompt bar it works through shared
// variables: `PromptVariables`, the contract's ScreenText and the F4 menu variables.
//
// `PickListModel` decides what every key and click does and where every control stands,
// so the Qt form and the scripted fake act alike. Lengths are twips.

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "listwin/Contract.h"
#include "listwin/Dialogs.h"
#include "listwin/Keystrokes.h"
#include "listwin/PromptBar.h"

namespace listwin {

inline constexpr int kPostingEntrySlot = 5;
inline constexpr int kPostingEntryScreen = 4050;
inline constexpr int kCodeColumn = 2;
inline constexpr int kPickListWidth = 4500;
inline constexpr int kPickListMinHeight = 400;
inline constexpr int kPickListFullHeightItems = 50;

// One item of the "Menu F4" popup as the F4 menu variables make it.
struct F4MenuEntry {
  std::string caption;
  bool visible = false;
  bool enabled = false;
  bool operator==(const F4MenuEntry&) const = default;
};
// Entries 1..F4MenuSize (index 0 unused): hidden above F4MenuCount, otherwise captioned
// F4MenuItems(i), and enabled up to F4MenuEnabled.
std::vector<F4MenuEntry> F4MenuState(const ListContext& ctx);

// The value of a pick-list item: everything before its first Tab (the whole item when
// it has none).
std::string PickItemValue(const std::string& item);

// The numeric value of a text as the entry grid reads it: leading blanks, a sign, then
// digits with at most one decimal point; 0 when no digit leads.
double LeadingNumber(const std::string& text);

// Measures of the form's font and controls, supplied by the window that shows it.
struct PickMeasures {
  std::function<int(const std::string&)> buttonTextWidth;  // Tahoma 8.25
  int fieldHeight = 282;  // the entry field `Text1`
  int onePixelX = 15, onePixelY = 15;
  int screenWidth = 0, screenHeight = 0;
};

struct PickLayout {
  PromptRect form;  // on the screen
  // Relative to the form.
  PromptRect Pnl, List1, Text1, cmdS, CmdF4, cmdX;
  bool listMode = true;
  bool enterShown = false, menuShown = false;
};

// The pick list: itemCount items of lineHeight (font set 1), "Enter" shown when the
// posting-entry window is current.
PickLayout LayOutPickList(int itemCount, int lineHeight, const PickMeasures& m, bool enterShown);

// The entry popup over the open list window of slot, level with the second row of its
// tool-bar buttons (over the main window's work area when list is null); "Menu F4"
// shown when menuShown.
PickLayout LayOutEntryPopup(const MainWindowGeometry& main, const ListWindow* list, int slot,
                            const PickMeasures& m, bool menuShown);

// What the entry popup asks of the subsystems around it.
class EntryPopupServices {
 public:
  virtual ~EntryPopupServices() = default;
  // The code picker, modal: the chosen code, 0 or less when cancelled.
  virtual int PickCode(ListContext& ctx, const std::string& caption, const std::string& codeSearch,
                       int codeFilter) = 0;
  // The narratives of the posting entries 1..count, as the schedules hold them.
  virtual int NarrativeCount() = 0;
  virtual std::string Narrative(int entry) = 0;
};

// What a key or a click did.
struct PickOutcome {
  bool closed = false;
  bool help = false;
  bool handled = true;  // false: left to the field (typing, caret moves in a real window)
  bool textChanged = false;  // the model changed the field's text or selection
};

class PickListModel {
 public:
  // Pick-list mode over items.
  PickListModel(std::vector<std::string> items, PickLayout layout);
  // Entry mode: text is the cell's present text, maxLen the field's maximum length.
  // openMenu opens the "Menu F4" popup; services give the code picker and narratives.
  PickListModel(ListContext& ctx, std::string text, int maxLen, PickLayout layout, bool autoComplete,
                EntryPopupServices& services, std::function<void()> openMenu);

  bool ListMode() const { return layout_.listMode; }
  const PickLayout& Layout() const { return layout_; }

  // Pick-list mode: the items and the selected one (from 0; -1 none).
  const std::vector<std::string>& Items() const { return items_; }
  int Selected() const { return selected_; }
  void Select(int index);
  PickOutcome Click(int index);
  PickOutcome DoubleClick(int index);

  // Entry mode: the field's text, caret and selection.
  const std::string& Text() const { return text_; }
  int MaxLength() const { return maxLen_; }
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  // Takes over what a real field holds (it does its own typing).
  void SetText(std::string text);
  void SetSelection(int start, int length);
  // The field got the focus: a completion may be made again.
  void FieldFocused() { completed_ = false; }
  // A key released in the field: the narrative completion.
  PickOutcome KeyReleased(const KeyStroke& key);
  PickOutcome RightClick();
  PickOutcome PressMenuF4();

  // A key in the list or the field; every key is first kept as LastKey.
  PickOutcome Key(const KeyStroke& key);
  PickOutcome PressEnter();
  PickOutcome PressCancel();

  bool Closed() const { return closed_; }
  int LastKey() const { return lastKey_; }
  // The chosen item's value (pick list, Enter) or the typed text (entry, Enter).
  const std::string& Answer() const { return answer_; }

 private:
  PickOutcome Close(int key);
  PickOutcome OpenMenu();
  PickOutcome TextKey(const KeyStroke& key);
  void EraseSelection();

  PickLayout layout_;
  std::vector<std::string> items_;
  int selected_ = -1;
  int clicked_ = -1;  // the item the last click (or the opening) selected
  ListContext* ctx_ = nullptr;
  EntryPopupServices* services_ = nullptr;
  std::function<void()> openMenu_;
  std::string text_;
  int maxLen_ = 0;
  int caret_ = 0, selStart_ = 0, selLength_ = 0;
  bool autoComplete_ = false;
  bool completed_ = false;
  bool closed_ = false;
  int lastKey_ = 0;
  std::string answer_;
};

// The window that shows `frmh`: the Qt form, or a scripted fake in tests.
class PickListDisplay {
 public:
  virtual ~PickListDisplay() = default;
  virtual MainWindowGeometry MainWindow() const = 0;
  virtual PickMeasures Measures() const = 0;
  // Shows the form modally until the model is closed; F1 calls help.
  virtual void Run(PickListModel& model, const HelpRequest& help) = 0;
  // While a cell is asked for: the border of the current-cell picture and the prompt
  // panel of the list window, which shows a blank and the question (on); both go when
  // the popup has closed (off).
  virtual void MarkCell(ListContext& ctx, bool on, const std::string& prompt) {}
};

// The entry points. Neither takes arguments: the variables say what to show and
// receive the answer.
//  ShowPickList: the items in List1 (value, Tab, text). Enter: ScreenText = the selected
//                item's value, LastKey 13; Esc: ScreenText unchanged, LastKey 27.
//  AskCell:      PromptText, PromptMaxLen, ScreenText and the F4 menu variables in,
//                WinSlot the list window. Enter: LastKey 13, ScreenText = the typed text;
//                Esc: LastKey 27, ScreenText unchanged.
class PickList {
 public:
  PickList(ListContext& ctx, PromptVariables& vars, PickListDisplay& display, EntryPopupServices& services)
      : ctx_(ctx), vars_(vars), display_(display), services_(services) {}

  std::vector<std::string> List1;

  void ShowPickList();
  void AskCell();

 private:
  void ShowHelp();
  // Frames the current cell of the current list window and shows the prompt in its
  // prompt panel (slot 5), or takes both away.
  void MarkCurrentCell(bool on, const std::string& prompt);
  ListContext& ctx_;
  PromptVariables& vars_;
  PickListDisplay& display_;
  EntryPopupServices& services_;
};

// Answers the form from a script of keys in key notation and records every showing, so
// that a screen can be tested without a display. When no reply is left, Esc is pressed.
// A reply may also say "click:n" or "dblclick:n" (item n from 0) for the pick list, or
// "menu" for the "Menu F4" button; several are separated by "|".
class ScriptedPickList : public PickListDisplay {
 public:
  struct Shown {
    bool listMode = true;
    std::vector<std::string> items;
    std::string text;  // entry mode: the field's text at the start
    int maxLen = 0;
    PickLayout layout;
    std::string finalText;  // entry mode: the field's text when it closed
  };
  MainWindowGeometry MainWindow() const override { return main; }
  PickMeasures Measures() const override;
  void Run(PickListModel& model, const HelpRequest& help) override;
  void MarkCell(ListContext& ctx, bool on, const std::string& prompt) override;

  MainWindowGeometry main{0, 0, 12000, 9000, 11880, 8400};
  int screenWidth = 19200, screenHeight = 14400;
  std::deque<std::string> replies;
  std::vector<Shown> shown;
  std::vector<std::string> cellMarks;  // "on:<prompt>" and "off"
  // What the current list window showed at each mark: "border" when its current cell
  // was framed, then "panel:<text>" when its prompt panel was shown.
  std::vector<std::string> windowMarks;
  int helpShown = 0;
};

}  // namespace listwin

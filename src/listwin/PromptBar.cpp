/*
 * Runs a one-line prompt that takes typed text or offers a row of options. PromptBar works out the
 * place, builds a PromptBarModel from the shared variables, hands it to the display's Run and then
 * copies the result back into those variables. The model holds the behaviour: its constructor cuts
 * or parses the input, lays out the rows and scrolls the strip, and keys and clicks then change
 * its state until Choose, Cancel or PressEnter closes it. ScriptedPromptBar drives the same model
 * from queued key strings, so tests follow the same path as a window.
 */
#include "listwin/PromptBar.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/Ascii.h"
#include "core/Encoding.h"

namespace listwin {
namespace {

constexpr int kTextQuestionRow = 432;
constexpr int kShortQuestionRow = 228;
constexpr int kOneLineQuestion = 312;  // a wrapped question at most this high fits one line
constexpr int kTextRow = 312;
constexpr int kStripRow = 288;

char Upper(char c) { return core::AsciiUpper(c); }

}  // namespace

// Half the difference between outer and inner width is taken as one side border; the height
// difference holds the title area and both borders. A main window at 0,0 of 12000 x 9000 with an
// inner 11880 x 8400 has a border of 60 and a frame height of 600, so without a list the bar
// stands at left 60, top 540, width 11880.
PromptPlacement PlacePromptBar(const MainWindowGeometry& main, const ListWindow* list, int winSlot) {
  const int mainBorder = (main.width - main.innerWidth) / 2;
  const int mainFrameHeight = main.height - main.innerHeight;
  if (list != nullptr && winSlot >= 1) {
    const int childBorder = (list->width - list->innerWidth()) / 2;
    PromptPlacement p;
    p.width = list->innerWidth();
    // A list window that is not in its normal state is placed one main border higher.
    p.top = main.top + mainFrameHeight + list->top - (list->normalState ? 0 : mainBorder);
    p.left = list->left + main.left + childBorder + mainBorder;
    return p;
  }
  return {main.left + mainBorder, main.top + mainFrameHeight - mainBorder, main.innerWidth};
}

// "Yes,No,Maybe" gives Yes and No, because an option is stored when its comma is found; ",No,"
// gives an empty option 1 and No as option 2.
std::vector<std::string> ParseOptionList(const std::string& optionList) {
  std::vector<std::string> options;
  size_t start = 0;
  for (size_t comma = optionList.find(','); comma != std::string::npos && options.size() < kMaxPromptOptions;
       comma = optionList.find(',', start)) {
    options.push_back(optionList.substr(start, comma - start));
    start = comma + 1;
  }
  return options;
}

// The order matters: the options must be measured before LayOut sums their widths, and LayOut must
// set the inner width before ScrollIntoView compares against it. A file name flag is dropped in
// option mode.
PromptBarModel::PromptBarModel(std::string question, int maxLen, std::string text, int initialChoice,
                               PromptMeasures measures, int barWidth, bool fileName, bool textSelected)
    : question_(std::move(question)), maxLen_(maxLen), fileName_(fileName && maxLen >= 1),
      onePixel_(measures.onePixel) {
  if (TextMode()) {
    text_ = std::move(text);
    // A default longer than the field allows is cut, as the field would show it; a file
    // name between its characters.
    const size_t room = fileName_ ? core::Utf8Prefix(text_, static_cast<size_t>(maxLen_))
                                  : static_cast<size_t>(maxLen_);
    if (text_.size() > room) text_.resize(room);
    caret_ = static_cast<int>(text_.size());
    textSelected_ = textSelected && !text_.empty();
  } else {
    int left = 0;
    for (std::string& option : ParseOptionList(text)) {
      // The four blanks are part of the clickable width. At 100 twips a character, "Yes" is 700
      // wide at left 0 and "No" is 600 wide at left 700.
      int width = measures.stripTextWidth(option + "    ");
      options_.push_back({std::move(option), width, left});
      left += width;
    }
    const int n = static_cast<int>(options_.size());
    initialChoice_ = (initialChoice < 1 || initialChoice > n) ? 1 : initialChoice;
    // 0 means nothing is highlighted, which happens just with an empty list; otherwise the number
    // is 1 to n.
    highlighted_ = n > 0 ? initialChoice_ : 0;
  }
  LayOut(measures, barWidth, question_);
  if (!TextMode()) ScrollIntoView();
}

// Rows are stacked from the top: question, then the text field, or the option strip with the
// scroll bar below it. The buttons are set from the right edge inwards, Cancel outermost. With a
// question 200 high and a scroll bar of 255, text mode is 432 + 312 = 744 high and option mode 228
// + 288 + 255 = 771.
void PromptBarModel::LayOut(const PromptMeasures& m, int barWidth, const std::string& question) {
  PromptLayout& l = layout_;
  l.textMode = TextMode();
  l.innerWidth = barWidth - m.borderWidth;
  const int enterWidth = m.buttonTextWidth("Enter  ");
  const int cancelWidth = m.buttonTextWidth("Cancel  ");
  int questionRow = kTextQuestionRow;
  const int questionHeight = m.questionHeight(question, l.innerWidth);
  if (!TextMode() && questionHeight <= kOneLineQuestion) questionRow = kShortQuestionRow;
  // A question longer than two lines grows the bar rather than being cut off.
  if (questionHeight > kTextQuestionRow) questionRow = questionHeight;
  l.Label1 = {0, 0, l.innerWidth, questionRow};
  const int rowHeight = TextMode() ? kTextRow : m.scrollBarHeight;
  const int rowTop = questionRow + (TextMode() ? 0 : kStripRow);
  l.cmdX = {l.innerWidth - cancelWidth, rowTop, cancelWidth, rowHeight};
  l.cmdS = {l.cmdX.left - enterWidth, rowTop, enterWidth, rowHeight};
  if (TextMode()) {
    l.Text1 = {0, rowTop, l.cmdS.left, kTextRow};
    l.innerHeight = questionRow + kTextRow;
    return;
  }
  // The options lie side by side from 0, so the right edge of the last one is the width of the
  // whole strip.
  const int total = options_.empty() ? 0 : options_.back().left + options_.back().width;
  l.strip = {0, questionRow, total, kStripRow};
  l.scrollBarVisible = total >= l.innerWidth;
  l.hscl1 = {0, rowTop, std::min(l.cmdS.left, 3 * enterWidth), m.scrollBarHeight};
  l.innerHeight = questionRow + kStripRow + m.scrollBarHeight;
}

void PromptBarModel::SetText(std::string text) {
  text_ = std::move(text);
  textSelected_ = false;
  // The new text may be shorter than the old one, so the caret is pulled back to its end at most;
  // otherwise it stays where it was.
  caret_ = std::min(caret_, static_cast<int>(text_.size()));
}

// Shifts the strip so that the first visible option begins one pixel in. If option 2 starts at 700
// and is the first visible, the result is 15 - 700 = -685.
int PromptBarModel::StripLeft() const {
  if (options_.empty()) return onePixel_;
  return onePixel_ - options_[static_cast<size_t>(firstVisible_ - 1)].left;
}

PromptRect PromptBarModel::HighlightBox() const {
  // Without options there is nothing to index, so an empty rectangle is returned.
  if (highlighted_ < 1) return {};
  const PromptOption& o = options_[static_cast<size_t>(highlighted_ - 1)];
  return {StripLeft() + o.left + onePixel_, layout_.strip.top, o.width, layout_.strip.height};
}

// Any value may be passed in: ScrollIntoView brings it into the range 1 to n.
void PromptBarModel::SetScrollValue(int value) {
  if (options_.empty()) return;
  highlighted_ = value;
  ScrollIntoView();
}

// Keeps 1 <= firstVisible_ <= highlighted_ <= n, which the indexing here and in StripLeft relies
// on. A highlight left of the view pulls the view back to it; one past the right edge drops
// options from the left. With widths 700 and 600 and an inner width of 1000, highlighting option 2
// gives 1300 >= 1000, so option 2 becomes the first visible.
void PromptBarModel::ScrollIntoView() {
  const int n = static_cast<int>(options_.size());
  // std::clamp needs a lower bound no greater than the upper one, so an empty list must leave
  // before it.
  if (n == 0) return;
  highlighted_ = std::clamp(highlighted_, 1, n);
  firstVisible_ = std::clamp(firstVisible_, 1, highlighted_);
  const PromptOption& h = options_[static_cast<size_t>(highlighted_ - 1)];
  // Stops at the highlighted option itself: one wider than the bar then starts at the
  // left edge rather than scrolling out of sight.
  while (firstVisible_ < highlighted_ &&
         h.left + h.width - options_[static_cast<size_t>(firstVisible_ - 1)].left >= layout_.innerWidth)
    ++firstVisible_;
}

PromptOutcome PromptBarModel::Choose(int option) {
  // An option outside the list leaves the bar open and unchanged, so Enter on an empty list does
  // nothing.
  if (option < 1 || option > static_cast<int>(options_.size())) return {};
  highlighted_ = option;
  ScrollIntoView();
  closed_ = true;
  // Replaces the key that Key has already stored: an option taken with Enter or by its letter
  // reports 0, not that key.
  lastKey_ = 0;
  choice_ = option;
  answer_ = options_[static_cast<size_t>(option - 1)].text;
  return {true, false, true};
}

// answer_ is left alone; the caller tells a cancelled bar by key 27 and choice 0.
PromptOutcome PromptBarModel::Cancel() {
  closed_ = true;
  lastKey_ = kKeyEsc;
  choice_ = 0;
  return {true, false, true};
}

// Serves both the Enter key and the button, so lastKey_ is set here for the case where no key was
// pressed.
PromptOutcome PromptBarModel::PressEnter() {
  if (!TextMode()) return Choose(highlighted_);
  closed_ = true;
  lastKey_ = kKeyEnter;
  answer_ = text_;
  return {true, false, true};
}

PromptOutcome PromptBarModel::PressCancel() { return Cancel(); }

PromptOutcome PromptBarModel::Key(const KeyStroke& key) {
  // Keys that arrive after closing must not change the stored answer or last key.
  if (closed_) return {true, false, true};
  lastKey_ = key.key;
  if (key.key == kKeyF1) return {false, true, true};
  if (key.key == kKeyEsc) return Cancel();
  if (key.key == kKeyEnter) return PressEnter();
  if (TextMode()) return TextKey(key);
  const int n = static_cast<int>(options_.size());
  switch (key.key) {
    case kKeyLeft: SetScrollValue(std::max(highlighted_ - 1, 1)); return {};
    case kKeyRight: SetScrollValue(std::min(highlighted_ + 1, n)); return {};
    case kKeyHome: SetScrollValue(1); return {};
    case kKeyEnd: SetScrollValue(n); return {};
    default: break;
  }
  // A plain character picks the first option starting with it, whatever its case: with
  // "Save,Skip," the letter s takes Save. Empty options are passed over, and Ctrl or Alt
  // combinations are ignored.
  if (key.ch == 0 || (key.modifiers & (kCtrl | kAlt)) != 0) return {};
  for (int i = 0; i < n; ++i) {
    const std::string& text = options_[static_cast<size_t>(i)].text;
    if (!text.empty() && Upper(text[0]) == Upper(key.ch)) return Choose(i + 1);
  }
  return {};
}

// In a file name a character may take several bytes and CharacterAfter steps just forwards, so
// this walks from the start and keeps the last boundary before at. In "aéb" the boundaries are 0,
// 1, 3 and 4, so from 3 it goes back to 1.
int PromptBarModel::CharacterBefore(int at) const {
  if (at <= 0) return 0;
  if (!fileName_) return at - 1;
  int before = 0;
  for (int next = CharacterAfter(0); next < at; next = CharacterAfter(next)) before = next;
  return before;
}

int PromptBarModel::CharacterAfter(int at) const {
  const int length = static_cast<int>(text_.size());
  if (at >= length) return length;
  if (!fileName_) return at + 1;
  return at + static_cast<int>(core::Utf8Prefix(std::string_view(text_).substr(static_cast<size_t>(at)), 1));
}

// Keeps the model's own copy of the text and caret up to date, yet answers handled = false for
// editing keys so that a real field still acts on them. Up and Down are reported as handled.
PromptOutcome PromptBarModel::TextKey(const KeyStroke& key) {
  const int length = static_cast<int>(text_.size());
  if (textSelected_) {
    // A selection goes with the first key that moves the caret (to its start or its
    // end) or that types over it; Backspace and Delete take it away.
    const unsigned char c = static_cast<unsigned char>(key.ch);
    switch (key.key) {
      case kKeyUp:
      case kKeyDown: return {};
      case kKeyLeft:
      case kKeyHome: textSelected_ = false; caret_ = 0; return {false, false, false};
      case kKeyRight:
      case kKeyEnd: textSelected_ = false; caret_ = length; return {false, false, false};
      case kKeyBackspace:
      case kKeyDelete: break;
      default:
        // A key that types nothing leaves the selection in place.
        if (c < 32 || c == 127 || (key.modifiers & (kCtrl | kAlt)) != 0) return {false, false, false};
        break;
    }
    // From here a typed character goes on into an empty text. length still holds the old size, but
    // the keys that use it have already returned.
    textSelected_ = false;
    text_.clear();
    caret_ = 0;
    if (key.key == kKeyBackspace || key.key == kKeyDelete) return {false, false, false};
  }
  switch (key.key) {
    case kKeyUp:
    case kKeyDown: return {};  // swallowed: the bar has one line
    case kKeyLeft: caret_ = CharacterBefore(caret_); return {false, false, false};
    case kKeyRight: caret_ = CharacterAfter(caret_); return {false, false, false};
    case kKeyHome: caret_ = 0; return {false, false, false};
    case kKeyEnd: caret_ = length; return {false, false, false};
    case kKeyBackspace:
      if (caret_ > 0) {
        const int from = CharacterBefore(caret_);
        text_.erase(static_cast<size_t>(from), static_cast<size_t>(caret_ - from));
        caret_ = from;
      }
      return {false, false, false};
    case kKeyDelete:
      if (caret_ < length) text_.erase(static_cast<size_t>(caret_), static_cast<size_t>(CharacterAfter(caret_) - caret_));
      return {false, false, false};
    default: break;
  }
  const unsigned char c = static_cast<unsigned char>(key.ch);
  // The limit counts characters, not bytes, so accented letters in a file name use up one place
  // each.
  const size_t characters = fileName_ ? core::Utf8Length(text_) : text_.size();
  // Control characters and anything past the maximum length are refused, as the field
  // refuses them. A key's character is single-byte text; a file name holds it as UTF-8.
  if (c >= 32 && c != 127 && (key.modifiers & (kCtrl | kAlt)) == 0 && characters < static_cast<size_t>(maxLen_)) {
    // The caret is a byte offset and moves by the converted size: é is one byte in code page 1252
    // but two in UTF-8.
    const std::string typed = fileName_ ? core::Cp1252ToUtf8(std::string(1, key.ch)) : std::string(1, key.ch);
    text_.insert(static_cast<size_t>(caret_), typed);
    caret_ += static_cast<int>(typed.size());
  }
  return {false, false, false};
}

// Takes the first option whose right edge lies beyond x: with widths 700 and 600, x = 699 is
// option 1 and 700 is option 2. A click past the end takes the last option, and with no options
// Choose(0) does nothing.
PromptOutcome PromptBarModel::ClickStrip(int x) {
  const int n = static_cast<int>(options_.size());
  for (int i = 0; i < n; ++i) {
    const PromptOption& o = options_[static_cast<size_t>(i)];
    if (x < o.left + o.width) return Choose(i + 1);
  }
  return Choose(n);
}

PromptOutcome PromptBarModel::ClickHighlight() { return Choose(highlighted_); }

void PromptBar::PlacePromptBar() {
  const int slot = ctx_.WinSlot;
  const bool open = slot >= 1 && slot <= WinSlotCount && ctx_.Slot(slot).SlotOpen == -1;
  // The namespace is spelled out because this method hides the free function of the same name. A
  // slot out of range or not open passes null, which puts the bar across the main window.
  place_ = listwin::PlacePromptBar(display_.MainWindow(), open ? &ctx_.Window(slot) : nullptr, slot);
}

// The place comes first, since the model is laid out for its width. After Run the result goes back
// into the shared variables; ScreenText is overwritten just when there is an answer.
void PromptBar::AskLine() {
  PlacePromptBar();
  // The flag is cleared as it is read, so the text opens selected for this one prompt and not for
  // the next.
  const bool refused = std::exchange(ctx_.PromptTextRefused, false);
  PromptBarModel model(vars_.PromptText, vars_.PromptMaxLen, ctx_.ScreenText, vars_.InitialChoice,
                       display_.Measures(), place_.width, vars_.PromptFileName, refused);
  // Hands the corrected number back, so the caller's variable holds 1 after an out-of-range value.
  if (!model.TextMode()) vars_.InitialChoice = model.InitialChoice();
  // F1 asks for the caller's topic; the bar leaves HelpId alone.
  display_.Run(model, place_, [this](int) {
    if (ctx_.services.help) ctx_.services.help->ShowHelp(kKeyF1, ctx_.HelpId);
  });
  if (!model.Closed()) model.PressCancel();  // the window went away without an answer
  vars_.LastKey = model.LastKey();
  if (model.TextMode()) {
    if (model.LastKey() == kKeyEnter) ctx_.ScreenText = model.Answer();
    return;
  }
  ctx_.Choice = model.ChosenOption();
  if (ctx_.Choice > 0) ctx_.ScreenText = model.Answer();
}

// Slot 0 makes PlacePromptBar choose the main window. The old slot is put back on an exception
// too, such as the one ScriptedPromptBar::Run throws.
void PromptBar::AskLineMain() {
  const int slot = ctx_.WinSlot;
  ctx_.WinSlot = 0;
  try {
    AskLine();
  } catch (...) {
    ctx_.WinSlot = slot;
    throw;
  }
  ctx_.WinSlot = slot;
}

// A maximum length of 0 is what selects option mode, and it stays in the shared variable
// afterwards.
void PromptBar::ChooseOption() {
  vars_.PromptMaxLen = 0;
  AskLine();
}

void PromptBar::ChooseOptionFirst() {
  vars_.InitialChoice = 1;
  ChooseOption();
}

void PromptBar::ChooseOptionMain() {
  vars_.PromptMaxLen = 0;
  AskLineMain();
}

PromptMeasures ScriptedPromptBar::Measures() const {
  PromptMeasures m;
  // Every character 100 twips wide and every wrapped line 200 high: easy sums in tests.
  m.stripTextWidth = [](const std::string& s) { return static_cast<int>(s.size()) * 100; };
  m.buttonTextWidth = m.stripTextWidth;
  m.questionHeight = [](const std::string& s, int width) {
    // Rounds up to whole lines: a width of 11880 holds 118 characters, so 119 take two lines and
    // measure 400. The lower bounds of 1 prevent a division by zero and give an empty question one
    // line.
    const int perLine = std::max(width / 100, 1);
    const int lines = std::max((static_cast<int>(s.size()) + perLine - 1) / perLine, 1);
    return lines * 200;
  };
  return m;
}

void ScriptedPromptBar::Run(PromptBarModel& model, const PromptPlacement& place, const HelpRequest& help) {
  std::string shown = model.Text();
  if (!model.TextMode()) {
    shown.clear();
    for (const PromptOption& o : model.Options()) shown += o.text + ",";
  }
  // Recorded before any key is played, so a test sees the prompt as it opened.
  asked.push_back({model.Question(), model.TextMode(), shown, model.Highlighted(), place});
  std::string keys = "{esc}";
  if (!replies.empty()) {
    keys = std::move(replies.front());
    replies.pop_front();
  }
  for (const KeyStroke& k : ParseKeystrokes(keys)) {
    PromptOutcome o = model.Key(k);
    // The callback from AskLine ignores its argument, so 0 will do.
    if (o.help && help) help(0);
    // Keys left in the reply after the bar closes are dropped.
    if (o.closed) return;
  }
  // A reply that does not close the bar is an error in the script, so it stops the test instead of
  // counting as a cancel.
  throw std::logic_error("scripted reply \"" + keys + "\" leaves the prompt \"" + model.Question() + "\" open");
}

}  // namespace listwin

/*
 * Lays out and runs two modal forms, a list to pick from and a one-line popup for a cell.
 * ShowPickList and AskCell measure the screen, compute a PickLayout, wrap it in a PickListModel
 * and hand that to the display's Run, which feeds it keys and clicks until it closes. Afterwards
 * they copy LastKey to the shared variables, and the answer to ScreenText only if that key was
 * Enter. The model holds the state and touches no window; its PickOutcome tells the display what
 * to do next. While AskCell runs, OpenEntryPopup points at its model, so that a menu item can
 * reach the field.
 */
#include "listwin/PickList.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/Ascii.h"
#include "core/Text.h"
#include "core/TextCase.h"

namespace listwin {
namespace {

constexpr const char* kCodePickerCaption = "Choose from Codelist";
constexpr int kCodeFilterAll = 3;
// Measured together with a button's caption, so that the button comes out wider than its words; at
// 100 twips a character the blanks add 800.
constexpr const char* kEightBlanks = "        ";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<F4MenuEntry> F4MenuState(const ListContext& ctx) {
  // The size is cut to the last index of F4MenuItems, so the loop reads captions without a further
  // check. With size 5, F4MenuCount 3 and F4MenuEnabled 2, entries 1 and 2 are enabled, 3 is shown
  // disabled, and 4 and 5 stay hidden without a caption.
  const int size = std::clamp(ctx.F4MenuSize, 0, static_cast<int>(ctx.F4MenuItems.size()) - 1);
  std::vector<F4MenuEntry> entries(static_cast<size_t>(size) + 1);
  for (int i = 1; i <= size; ++i) {
    F4MenuEntry& e = entries[static_cast<size_t>(i)];
    if (i > ctx.F4MenuCount) continue;
    e.caption = ctx.F4MenuItems[static_cast<size_t>(i)];
    e.visible = true;
    e.enabled = i <= ctx.F4MenuEnabled;
  }
  return entries;
}

// Without a Tab, find returns npos and substr then takes the whole item.
std::string PickItemValue(const std::string& item) { return item.substr(0, item.find('\t')); }

double LeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  double sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  // scale stays 0 until the point is met, then becomes 1 and shrinks tenfold at each digit; being
  // nonzero, it also makes a second point end the number. "-12.5x" runs 1, 12, 12 + 5 * 0.1 and
  // gives -12.5.
  double value = 0, scale = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && scale == 0) {
      scale = 1;
    } else if (core::IsAsciiDigit(c)) {
      if (scale > 0) {
        scale /= 10;
        value += (c - '0') * scale;
      } else {
        value = value * 10 + (c - '0');
      }
    } else {
      break;
    }
  }
  return sign * value;
}

PickLayout LayOutPickList(int itemCount, int h, const PickMeasures& m, bool enterShown) {
  PickLayout l;
  l.listMode = true;
  l.enterShown = enterShown;
  // Ten items of height 240, a field of 282 and 15 twips to the pixel give 282 + 2400 + 180 =
  // 2862.
  int height = m.fieldHeight + h * itemCount + 12 * m.onePixelY;
  if (itemCount >= kPickListFullHeightItems) height = m.screenHeight;
  // The minimum is applied last, so it wins over the screen limit. Even a list long enough for the
  // full height stops two lines short of it.
  height = std::max(std::min(height, m.screenHeight - 2 * h), kPickListMinHeight);
  l.form = {m.screenWidth - kPickListWidth, 0, kPickListWidth, height};
  l.Pnl = {0, 0, kPickListWidth, height};
  const int listTop = h + 6 * m.onePixelY;
  l.List1 = {6 * m.onePixelX, listTop, kPickListWidth - 12 * m.onePixelX, std::max(height - listTop, 0)};
  const int cancelWidth = m.buttonTextWidth(std::string("Cancel") + kEightBlanks);
  const int enterWidth = m.buttonTextWidth(std::string("Enter") + kEightBlanks);
  // The buttons are placed from the right edge. At 100 twips a character and 15 to the pixel,
  // Cancel is 1400 wide and starts at 4500 - 75 - 1400 = 3025, and Enter, 1300 wide, starts at
  // 1725. Enter gets a place even when enterShown is false; that flag alone tells whether it is
  // wanted.
  l.cmdX = {kPickListWidth - 5 * m.onePixelX - cancelWidth, 0, cancelWidth, listTop};
  l.cmdS = {l.cmdX.left - enterWidth, 0, enterWidth, listTop};
  return l;
}

PickLayout LayOutEntryPopup(const MainWindowGeometry& main, const ListWindow* list, int slot,
                            const PickMeasures& m, bool menuShown) {
  PickLayout l;
  l.listMode = false;
  l.enterShown = true;
  l.menuShown = menuShown;
  const int px = m.onePixelX, py = m.onePixelY;
  const PromptPlacement inner = PlacePromptBar(main, list, list ? slot : 0);
  // PlacePromptBar gives the window's outer top; its title bar lies above the inner area.
  int secondRow = 0;
  if (list && list->port)
    secondRow = list->port->BorderHeight() - list->port->BorderWidth() / 2 + 2 * py + list->port->ButtonHeight();
  // Over an open posting entry window the popup is as tall as that window's own Text1; elsewhere
  // the form's own field height counts.
  if (list && slot == kPostingEntrySlot) {
    l.form = {inner.left + 3 * px, 0, inner.width - 3 * px, list->Text1.rect.height + 2 * py};
  } else {
    l.form = {inner.left + 2 * px, 0, inner.width - 4 * px, m.fieldHeight + py};
  }
  l.form.top = inner.top + secondRow + 3 * py;
  const int h = l.form.height;
  const int cancelWidth = m.buttonTextWidth(std::string("Cancel") + kEightBlanks);
  const int menuWidth = m.buttonTextWidth(std::string("Menu F4") + kEightBlanks);
  const int enterWidth = m.buttonTextWidth(std::string("Enter") + kEightBlanks);
  l.cmdX = {l.form.width - 2 * px - cancelWidth, 0, cancelWidth, h};
  // The left edge of the last button placed, so that Enter closes up to Cancel when there is no
  // menu button. The field takes what remains: in a form 8000 wide, at 100 twips a character and
  // 15 to the pixel, the buttons start at 6570, 5070 and 3770, and the field is 3770 wide.
  int right = l.cmdX.left;
  if (menuShown) {
    l.CmdF4 = {right - menuWidth, 0, menuWidth, h};
    right = l.CmdF4.left;
  }
  l.cmdS = {right - enterWidth, 0, enterWidth, h};
  l.Text1 = {0, 0, std::max(l.cmdS.left, 0), h};
  return l;
}

PickListModel::PickListModel(std::vector<std::string> items, PickLayout layout)
    : layout_(std::move(layout)), items_(std::move(items)) {
  layout_.listMode = true;
  selected_ = items_.empty() ? -1 : 0;
  // The first item counts as clicked already, so a single click on it chooses it at once.
  clicked_ = selected_;
}

PickListModel::PickListModel(ListContext& ctx, std::string text, int maxLen, PickLayout layout, bool autoComplete,
                             EntryPopupServices& services, std::function<void()> openMenu)
    : layout_(std::move(layout)), ctx_(&ctx), services_(&services), openMenu_(std::move(openMenu)),
      text_(std::move(text)), maxLen_(maxLen), autoComplete_(autoComplete) {
  layout_.listMode = false;
  // A maxLen below 1 means no limit, here and in the typing and completion below.
  if (maxLen_ >= 1 && text_.size() > static_cast<size_t>(maxLen_)) text_.resize(static_cast<size_t>(maxLen_));
  caret_ = static_cast<int>(text_.size());
  selStart_ = caret_;
}

void PickListModel::Select(int index) {
  // An index outside the list is ignored. The keys rely on this in an empty list, where Down and
  // End ask for -1.
  if (index >= 0 && index < static_cast<int>(items_.size())) selected_ = index;
}

PickOutcome PickListModel::Click(int index) {
  if (closed_ || index < 0 || index >= static_cast<int>(items_.size())) return {};
  // A click on the item that the previous click (or the opening) selected chooses it;
  // an item reached with the keys is only selected by its first click.
  selected_ = index;
  // Keys don't move clicked_: after a click on item 3 and Down to item 4, one click on item 3
  // chooses it.
  if (index == clicked_) return PressEnter();
  clicked_ = index;
  return {};
}

PickOutcome PickListModel::DoubleClick(int index) {
  // If the first click of the pair has already chosen the item, the form is closed and its answer
  // stays as it is.
  if (closed_ || index < 0 || index >= static_cast<int>(items_.size())) return {};
  selected_ = index;
  return PressEnter();
}

void PickListModel::SetText(std::string text) {
  text_ = std::move(text);
  const int n = static_cast<int>(text_.size());
  // A shorter text may end before the old caret or selection, so both are pulled back inside it;
  // later edits use them as positions unchecked.
  caret_ = std::min(caret_, n);
  selStart_ = std::min(selStart_, n);
  selLength_ = std::min(selLength_, n - selStart_);
}

void PickListModel::SetSelection(int start, int length) {
  const int n = static_cast<int>(text_.size());
  selStart_ = std::clamp(start, 0, n);
  selLength_ = std::clamp(length, 0, n - selStart_);
  caret_ = selStart_ + selLength_;
}

PickOutcome PickListModel::Close(int key) {
  closed_ = true;
  lastKey_ = key;
  return {true, false, true, false};
}

PickOutcome PickListModel::PressCancel() { return Close(kKeyEsc); }

PickOutcome PickListModel::PressEnter() {
  if (closed_) return {true, false, true, false};
  if (ListMode()) {
    if (selected_ < 0) return Close(kKeyEsc);  // nothing to choose: as Esc
    answer_ = PickItemValue(items_[static_cast<size_t>(selected_)]);
    return Close(kKeyEnter);
  }
  // In the account-code column a word (no leading number, not "a" or "c") is looked up
  // in the code list rather than entered.
  const std::string upper = core::UpperCaseText(text_);
  // "12 rent" has the leading number 12 and is entered as typed, while "rent" gives 0 and goes to
  // the code picker. Without a Menu F4 button there is no lookup.
  if (ctx_->CurCol == kCodeColumn && layout_.menuShown && !text_.empty() && LeadingNumber(text_) == 0 &&
      upper != "A" && upper != "C") {
    lastKey_ = kKeyEnter;
    const int code = services_->PickCode(*ctx_, kCodePickerCaption, text_, kCodeFilterAll);
    // Choice is overwritten even when the picker was cancelled.
    ctx_->Choice = code;
    if (code <= 0) return {false, false, true, false};  // cancelled: the field keeps its text
    SetText(std::to_string(code));
    SetSelection(static_cast<int>(text_.size()), 0);
    // The text is now a positive number, so this second call skips the lookup and closes with the
    // code as the answer. textChanged then tells the window to show it.
    PickOutcome o = PressEnter();
    o.textChanged = true;
    return o;
  }
  answer_ = text_;
  return Close(kKeyEnter);
}

PickOutcome PickListModel::OpenMenu() {
  if (ListMode() || !layout_.menuShown) return {};
  if (openMenu_) openMenu_();
  // A Popup item may have set the text and pressed Enter meanwhile.
  PickOutcome o;
  o.closed = closed_;
  o.textChanged = true;
  return o;
}

PickOutcome PickListModel::PressMenuF4() { return closed_ ? PickOutcome{true} : OpenMenu(); }

PickOutcome PickListModel::RightClick() {
  if (closed_ || ListMode()) return {};
  const SlotTables& entry = ctx_->Slots[kPostingEntrySlot];
  // The right click opens the menu only while slot 5 is open with the posting entry screen;
  // otherwise it is left to the field.
  if (entry.SlotScreen != kPostingEntryScreen || entry.SlotOpen != -1) return {false, false, false, false};
  return OpenMenu();
}

PickOutcome PickListModel::Key(const KeyStroke& key) {
  if (closed_) return {true, false, true, false};
  // Kept before the key is acted on, so F1 and typing keys are recorded too; Close later
  // overwrites it with Enter or Esc.
  lastKey_ = key.key;
  if (key.key == kKeyF1) return {false, true, true, false};
  if (key.key == kKeyEsc) return PressCancel();
  if (key.key == kKeyEnter) return PressEnter();
  if (ListMode()) {
    const int n = static_cast<int>(items_.size());
    switch (key.key) {
      case kKeyUp: Select(std::max(selected_ - 1, 0)); break;
      case kKeyDown: Select(std::min(selected_ + 1, n - 1)); break;
      case kKeyHome: Select(0); break;
      case kKeyEnd: Select(n - 1); break;
      default: return {false, false, false, false};  // paging is the list's own
    }
    return {};
  }
  if (key.key == kKeyUp) return {};
  // Down and F4 both open the menu. Without one they still count as handled, so the field does not
  // see them.
  if (key.key == kKeyDown || key.key == kKeyF1 + 3) {
    if (!layout_.menuShown) return {};
    return OpenMenu();
  }
  return TextKey(key);
}

void PickListModel::EraseSelection() {
  if (selLength_ <= 0) return;
  text_.erase(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
  caret_ = selStart_;
  selLength_ = 0;
}

PickOutcome PickListModel::TextKey(const KeyStroke& key) {
  // Even a key applied here is reported as not handled: a real field does its own typing and hands
  // the result back through SetText and SetSelection.
  const PickOutcome leftToField{false, false, false, false};
  switch (key.key) {
    case kKeyLeft: caret_ = std::max(caret_ - 1, 0); break;
    case kKeyRight: caret_ = std::min(caret_ + 1, static_cast<int>(text_.size())); break;
    case kKeyHome: caret_ = 0; break;
    case kKeyEnd: caret_ = static_cast<int>(text_.size()); break;
    case kKeyBackspace:
      if (selLength_ > 0) {
        EraseSelection();
      } else if (caret_ > 0) {
        text_.erase(static_cast<size_t>(--caret_), 1);
      }
      break;
    case kKeyDelete:
      if (selLength_ > 0) {
        EraseSelection();
      } else if (caret_ < static_cast<int>(text_.size())) {
        text_.erase(static_cast<size_t>(caret_), 1);
      }
      break;
    default: {
      // The unsigned value lets bytes above 127 through; as a signed char they would be negative
      // and fall under the test for control characters.
      const unsigned char c = static_cast<unsigned char>(key.ch);
      if (c < 32 || c == 127 || (key.modifiers & (kCtrl | kAlt)) != 0) return leftToField;
      // The selection goes before the length is checked, so a full field can still be typed over:
      // with maxLen 3 and "abc" all selected, "x" leaves "x".
      EraseSelection();
      if (maxLen_ >= 1 && static_cast<int>(text_.size()) >= maxLen_) return leftToField;
      text_.insert(static_cast<size_t>(caret_), 1, key.ch);
      ++caret_;
      break;
    }
  }
  selStart_ = caret_;
  selLength_ = 0;
  return leftToField;
}

PickOutcome PickListModel::KeyReleased(const KeyStroke& key) {
  // One completion is made per visit to the field; FieldFocused allows the next. Otherwise a user
  // who deletes the proposed ending would get it back at the next letter.
  if (closed_ || ListMode() || !autoComplete_ || completed_) return {false, false, false, false};
  if (key.key < 32 || key.key > 122 || text_.size() < 3) return {false, false, false, false};
  const std::string typed = core::UpperCaseText(text_);
  const int count = services_->NarrativeCount();
  std::string candidate;  // trimmed, in its own case
  std::string candidateUpper;
  for (int i = 1; i <= count; ++i) {
    std::string narrative = core::Trim(services_->Narrative(i));
    // A narrative no longer than the typed text has nothing to add and does not count as a rival
    // either.
    if (narrative.size() <= typed.size()) continue;
    std::string upper = core::UpperCaseText(narrative);
    if (upper.compare(0, typed.size(), typed) != 0) continue;
    if (candidate.empty()) {
      candidate = std::move(narrative);
      // Narratives that differ only in case count as one text, and the first one found lends its
      // spelling.
      candidateUpper = std::move(upper);
    } else if (upper != candidateUpper) {
      return {false, false, false, false};  // two different texts: no completion
    }
  }
  if (candidate.empty()) return {false, false, false, false};
  const int start = static_cast<int>(text_.size());
  // Typed "ren" with the narrative "Rent March" gets "t March" and reads "rent March": the typed
  // letters keep their case. The added part is selected, so the next key replaces it. With maxLen
  // 6 only "t M" is added.
  std::string rest = candidate.substr(text_.size());
  if (maxLen_ >= 1) rest.resize(std::min(rest.size(), static_cast<size_t>(std::max(maxLen_ - start, 0))));
  if (rest.empty()) return {false, false, false, false};
  text_ += rest;
  SetSelection(start, static_cast<int>(rest.size()));
  completed_ = true;
  return {false, false, true, true};
}

void PickList::ShowHelp() {
  if (ctx_.services.help) ctx_.services.help->ShowHelp(kKeyF1, ctx_.HelpId);
}

void PickList::ShowPickList() {
  const PickMeasures m = display_.Measures();
  const auto& sets = ctx_.program.fonts.FontSets;
  const int h = sets.size() > 1 ? sets[1].LineHeight : 0;
  const bool enterShown = ctx_.WinSlot == kPostingEntrySlot;
  PickListModel model(List1, LayOutPickList(static_cast<int>(List1.size()), h, m, enterShown));
  vars_.PromptMaxLen = 0;
  display_.Run(model, [this](int) { ShowHelp(); });
  if (!model.Closed()) model.PressCancel();  // the window went away without an answer
  vars_.LastKey = model.LastKey();
  if (model.LastKey() == kKeyEnter) ctx_.ScreenText = model.Answer();
}

void PickList::MarkCurrentCell(bool on, const std::string& prompt) {
  const int slot = ctx_.WinSlot;
  // The range test comes first because WinSlot may name no list window. The display is told of the
  // mark in either case.
  if (slot >= 1 && slot <= WinSlotCount && ctx_.Slot(slot).SlotOpen == -1) {
    ListWindow& w = ctx_.Window(slot);
    w.highlightBorder = on;
    w.Ptext1.text = on ? prompt : std::string();
    w.Ptext1.visible = on && slot == 5;
    if (w.port) {
      w.port->Sync(w);
      w.port->Refresh();
    }
  }
  display_.MarkCell(ctx_, on, prompt);
}

void PickList::AskCell() {
  const int slot = ctx_.WinSlot;
  // Without an open list window the popup stands over the main window's work area.
  const bool open = slot >= 1 && slot <= WinSlotCount && ctx_.Slot(slot).SlotOpen == -1;
  const PickMeasures m = display_.Measures();
  const MainWindowGeometry main = display_.MainWindow();
  const bool menuShown = ctx_.F4MenuCount > 0;
  PickLayout layout = LayOutEntryPopup(main, open ? &ctx_.Window(slot) : nullptr, slot, m, menuShown);
  MarkCurrentCell(true, " " + vars_.PromptText);
  PickListModel* model = nullptr;
  // The lambda is needed to build the model, so it can't hold the model itself; it captures the
  // pointer by reference, which is set before Run can open the menu.
  auto openMenu = [this, &model, main] {
    const PickLayout& l = model->Layout();
    // Just below the button, in the main window's frame like the edit buttons' menu.
    const int x = l.form.left - main.left + l.CmdF4.left;
    const int y = l.form.top - main.top + l.CmdF4.top + l.CmdF4.height;
    ctx_.hooks->ShowMenuF4Popup(ctx_, x, y);
  };
  // Read and cleared in one step, so that a refusal affects only the next popup.
  const bool refused = std::exchange(ctx_.PromptTextRefused, false);
  PickListModel entry(ctx_, ctx_.ScreenText, vars_.PromptMaxLen, layout, ctx_.program.AutoCompleteNarrative != 0,
                      services_, openMenu);
  // A refused answer asked again is selected, so that the next keys replace it.
  if (refused) entry.SetSelection(0, static_cast<int>(entry.Text().size()));
  model = &entry;
  // entry is a local object, so this pointer must be cleared on every way out, exceptions
  // included.
  ctx_.OpenEntryPopup = &entry;
  try {
    display_.Run(entry, [this](int) { ShowHelp(); });
  } catch (...) {
    ctx_.OpenEntryPopup = nullptr;
    MarkCurrentCell(false, {});
    throw;
  }
  ctx_.OpenEntryPopup = nullptr;
  if (!entry.Closed()) entry.PressCancel();
  MarkCurrentCell(false, {});
  vars_.LastKey = entry.LastKey();
  if (entry.LastKey() == kKeyEnter) ctx_.ScreenText = entry.Answer();
}

PickMeasures ScriptedPickList::Measures() const {
  PickMeasures m;
  // Every character 100 twips wide: easy sums in tests.
  m.buttonTextWidth = [](const std::string& s) { return static_cast<int>(s.size()) * 100; };
  m.screenWidth = screenWidth;
  m.screenHeight = screenHeight;
  return m;
}

void ScriptedPickList::MarkCell(ListContext& ctx, bool on, const std::string& prompt) {
  // MarkCurrentCell sets the window's fields before it calls this, so windowMarks records the new
  // state; after "off" that is an empty string.
  cellMarks.push_back(on ? "on:" + prompt : "off");
  std::string seen;
  if (ctx.WinSlot >= 1 && ctx.WinSlot <= WinSlotCount) {
    const ListWindow& w = ctx.Window(ctx.WinSlot);
    if (w.highlightBorder) seen += "border";
    if (w.Ptext1.visible) seen += " panel:" + w.Ptext1.text;
  }
  windowMarks.push_back(seen);
}

void ScriptedPickList::Run(PickListModel& model, const HelpRequest& help) {
  // The text is recorded before any key is played; finalText is filled in at the end.
  shown.push_back({model.ListMode(), model.Items(), model.Text(), model.MaxLength(), model.Layout(), {}});
  std::string script = "{esc}";
  if (!replies.empty()) {
    script = std::move(replies.front());
    replies.pop_front();
  }
  auto act = [&](const PickOutcome& o) {
    if (o.help) {
      ++helpShown;
      if (help) help(0);
    }
    return o.closed;
  };
  size_t start = 0;
  while (start <= script.size()) {
    const size_t bar = script.find('|', start);
    const std::string part = script.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    // Past the last part, start becomes size + 1 and ends the loop. "click:2|{esc}" has 13
    // characters: the parts start at 0 and 8, then start is 14.
    start = bar == std::string::npos ? script.size() + 1 : bar + 1;
    bool closed = false;
    if (part.rfind("click:", 0) == 0) {
      closed = act(model.Click(std::stoi(part.substr(6))));
    } else if (part.rfind("dblclick:", 0) == 0) {
      closed = act(model.DoubleClick(std::stoi(part.substr(9))));
    } else if (part == "menu") {
      closed = act(model.PressMenuF4());
    } else if (part == "rightclick") {
      closed = act(model.RightClick());
    } else if (part == "focus") {
      model.FieldFocused();
    } else {
      for (const KeyStroke& k : ParseKeystrokes(part)) {
        closed = act(model.Key(k));
        if (closed) break;
        // The release follows each key that leaves the form open, so narrative completion runs as
        // it would with real typing.
        model.KeyReleased(k);
      }
    }
    if (closed || model.Closed()) {
      shown.back().finalText = model.Text();
      return;
    }
  }
  shown.back().finalText = model.Text();
  // A script that never closes the form is an error in the test; AskCell clears its marks before
  // the exception travels on.
  throw std::logic_error("scripted reply \"" + script + "\" leaves the pick list open");
}

}  // namespace listwin

/*
 * Works out what the two modal boxes show and answer without drawing anything, and plays scripted
 * replies through the same rules. The message box model turns its button set into a top-to-bottom
 * list of shown buttons; positions, height, Tab order and letter keys are read from that list.
 * Keys go in one at a time, and answer 0 means the box stays open, so a caller feeds keys until
 * another answer comes back. The scripted dialogs run that loop and throw if the script ends with
 * the box still open.
 */
#include "listwin/Dialogs.h"

#include "listwin/DialogSizes.h"

#include <algorithm>
#include <stdexcept>

#include "core/Ascii.h"

namespace listwin {
namespace {

constexpr int kStackTop = 200;  // twips
constexpr int kStackGap = 50;

// Which sets show each of the buttons 0..6.
bool ShownInSet(int index, int set) {
  switch (index) {
    case kCmdOk: return set == 0 || set == 1;
    case kCmdYes:
    case kCmdNo: return set == 3 || set == 4;
    case kCmdRetry: return set == 2 || set == 5;
    case kCmdAbort:
    case kCmdIgnore: return set == 2;
    case kCmdCancel: return set == 1 || set == 3 || set == 5;
    default: return false;
  }
}

}  // namespace

const char* MessageButtonCaption(int index) {
  static const char* const kCaptions[] = {"OK", "Yes", "No", "Retry", "Abort", "Ignore", "Cancel", "Help"};
  return index >= 0 && index <= kCmdHelp ? kCaptions[index] : "";
}

MessageBoxModel::MessageBoxModel(int buttonSet) {
  // Icons and the Help mark do not change the stack: the box has no icon, and its Help
  // button is always shown.
  const platform::MessageStyle style = platform::ReadMessageStyle(buttonSet);
  const bool secondDefault = style.defaultSecond;
  set_ = style.buttons;
  // Ascending index order is the stack order, so set 3 gives Yes, No, Cancel and set 2 gives
  // Retry, Abort, Ignore. Sets 0 to 5 each show at least one button, which the choice of focus
  // below relies on.
  for (int i = kCmdOk; i <= kCmdCancel; ++i)
    if (ShownInSet(i, set_)) shown_.push_back(i);
  // The default mark moves the focus to the second answer button; a set with a single
  // answer button keeps it there rather than on Help.
  focus_ = shown_[secondDefault && shown_.size() > 1 ? 1 : 0];
  // Help joins after the focus is chosen, so the size test above counts answer buttons alone.
  shown_.push_back(kCmdHelp);
}

int MessageBoxModel::Top(int index) const {
  auto at = std::find(shown_.begin(), shown_.end(), index);
  if (at == shown_.end()) return -1;
  // Each place is 425 twips below the one before: in set 3 Help is fourth, at 200 + 3 * 425 =
  // 1475.
  return kStackTop + static_cast<int>(at - shown_.begin()) * (kButtonHeight + kStackGap);
}

int MessageBoxModel::Height() const {
  // The next free place after the last button, plus 700; the prompt does not count.
  return Top(kCmdHelp) + kButtonHeight + kStackGap + 700;
}

int MessageBoxHeight(const MessageBoxModel& box, int promptHeight) {
  // With set 3 the stack needs 1475 + 375 + 50 + 700 = 2600, so the prompt decides once it is
  // higher than 2120.
  return std::max(box.Height(), kMessagePromptTop + promptHeight + kMessagePromptTop);
}

int InputBoxHeight(int promptHeight) { return promptHeight + InputBoxModel::kExtraHeight; }

int InputBoxTextTop(int promptHeight) {
  // A prompt up to 1200 high leaves the text box at 1680; one of 1500 moves it to 240 + 1500 + 240
  // = 1980.
  return std::max(kInputTextTop, kInputPromptTop + promptHeight + kInputPromptTop);
}

void MessageBoxModel::SetFocus(int index) {
  // Refusing hidden buttons keeps focus_ inside shown_, where the Tab handling looks it up without
  // testing for a miss.
  if (std::find(shown_.begin(), shown_.end(), index) != shown_.end()) focus_ = index;
}

BoxOutcome MessageBoxModel::Press(int index) const {
  static const int kAnswers[] = {platform::kOk,    platform::kYes,    platform::kNo,
                                 platform::kRetry, platform::kAbort,  platform::kIgnore,
                                 platform::kCancel};
  if (index < kCmdOk || index > kCmdCancel) return {0, true};
  return {kAnswers[index], false};
}

BoxOutcome MessageBoxModel::Escape() const {
  switch (set_) {
    case 0: return {platform::kOk, false};
    case 1:
    case 3:
    case 5: return {platform::kCancel, false};
    default: return {};  // Abort/Retry/Ignore and Yes/No cannot be escaped
  }
}

BoxOutcome MessageBoxModel::Key(const KeyStroke& key) {
  if (key.key == kKeyF1) return {0, true};
  if (key.key == kKeyEnter || key.ch == ' ') return Press(focus_);
  if (key.key == kKeyEsc) return Escape();
  if (key.key == kKeyTab) {
    auto at = std::find(shown_.begin(), shown_.end(), focus_);
    size_t pos = static_cast<size_t>(at - shown_.begin());
    size_t n = shown_.size();
    // Adding n before subtracting keeps the unsigned position from wrapping below zero: Shift+Tab
    // from place 0 of 4 gives 3, which is Help.
    focus_ = shown_[(key.modifiers & kShift) ? (pos + n - 1) % n : (pos + 1) % n];
    return {};
  }
  if (core::IsAsciiLetter(key.ch) && !(key.modifiers & kCtrl)) {
    const char letter = core::AsciiUpper(key.ch);
    for (int index : shown_)
      if (index != kCmdHelp && MessageButtonCaption(index)[0] == letter) return Press(index);
  }
  return {};
}

BoxOutcome InputBoxModel::Key(const KeyStroke& key) {
  if (key.key == kKeyF1) return {0, true};
  if (key.key == kKeyEnter) return {platform::kOk, false};
  if (key.key == kKeyEsc) return {platform::kCancel, false};
  if (key.key == kKeyBackspace) {
    if (!text_.empty()) text_.pop_back();
  } else if (key.ch != 0 && !(key.modifiers & (kCtrl | kAlt)) && static_cast<unsigned char>(key.ch) >= 32) {
    // The unsigned cast in the test lets bytes from 128 up through where plain char is signed.
    text_ += key.ch;
  }
  return {};
}

InputAnswer InputBoxModel::Result(const BoxOutcome& outcome, const std::string& typed) {
  if (outcome.answer == platform::kOk) return {platform::kOk, typed};
  return {outcome.answer, {}};
}

ScriptedDialogs::Reply ScriptedDialogs::NextReply() {
  if (replies.empty()) return Keys("{enter}");
  Reply r = std::move(replies.front());
  replies.pop_front();
  return r;
}

int ScriptedDialogs::ShowMessage(const std::string& prompt, int buttonSet, const std::string& title,
                                 int helpTopic) {
  platform::RequireKnownMessageStyle(buttonSet);
  // Recorded before the keys are played, so the question is in asked even when the script leaves
  // the box open and this throws.
  asked.push_back({false, prompt, buttonSet, title, {}, helpTopic});
  MessageBoxModel box(buttonSet);
  Reply reply = NextReply();
  for (const KeyStroke& k : ParseKeystrokes(reply.keys)) {
    BoxOutcome o = box.Key(k);
    if (o.help) helpShown.push_back(helpTopic);
    if (o.answer != 0) return o.answer;
  }
  // Abort/Retry/Ignore and Yes/No give no answer here, so closing them from the title bar ends in
  // the throw below.
  if (reply.closeFromTitleBar) {
    BoxOutcome o = box.Escape();
    if (o.answer != 0) return o.answer;
  }
  throw std::logic_error("scripted reply \"" + reply.keys + "\" leaves the box \"" + prompt + "\" open");
}

InputAnswer ScriptedDialogs::AskText(const std::string& prompt, const std::string& title,
                                     const std::string& text, int helpTopic) {
  asked.push_back({true, prompt, 0, title, text, helpTopic});
  InputBoxModel box(text);
  Reply reply = NextReply();
  for (const KeyStroke& k : ParseKeystrokes(reply.keys)) {
    BoxOutcome o = box.Key(k);
    if (o.help) helpShown.push_back(helpTopic);
    if (o.answer != 0) return InputBoxModel::Result(o, box.Text());
  }
  if (reply.closeFromTitleBar) return {0, {}};
  throw std::logic_error("scripted reply \"" + reply.keys + "\" leaves the box \"" + prompt + "\" open");
}

}  // namespace listwin

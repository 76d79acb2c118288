/*
 * Splits a message box style number by bit masks into button set, icon and flags; the answer
 * codes, the check that aborts on unknown styles and the fake box's replies all build on that one
 * reading.
 */
#include "platform/Ui.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

constexpr int kButtonsMask = 0x0F;
constexpr int kIconMask = 0x70;

}  // namespace

MessageStyle ReadMessageStyle(int style) {
  MessageStyle m;
  if (style < 0) {
    m.known = false;
    m.buttons = kButtonsOkCancel;
    return m;
  }
  const int buttons = style & kButtonsMask;
  m.buttons = buttons <= kButtonsRetryCancel ? buttons : kButtonsOkCancel;
  m.defaultSecond = (style & kDefaultSecond) != 0;
  // 292 is 256 + 32 + 4: Yes/No, question icon, second button the default. The mask also lets 80,
  // 96 and 112 through, which become no icon and an unknown style.
  const int icon = style & kIconMask;
  m.icon = icon <= kIconInformation ? icon : 0;
  m.help = (style & kHelpButton) != 0;
  const int rest = style & ~(kButtonsMask | kIconMask | kDefaultSecond | kHelpButton);
  m.known = buttons <= kButtonsRetryCancel && icon <= kIconInformation && rest == 0;
  return m;
}

std::vector<int> ButtonAnswers(int style) {
  switch (ReadMessageStyle(style).buttons) {
    case kButtonsOkCancel: return {kOk, kCancel};
    case kButtonsAbortRetryIgnore: return {kAbort, kRetry, kIgnore};
    case kButtonsYesNoCancel: return {kYes, kNo, kCancel};
    case kButtonsYesNo: return {kYes, kNo};
    case kButtonsRetryCancel: return {kRetry, kCancel};
    default: return {kOk};
  }
}

void RequireKnownMessageStyle(int style) {
  if (ReadMessageStyle(style).known) return;
  std::fprintf(stderr, "message box style %d is not one the message boxes know\n", style);
  std::fflush(stderr);
  std::abort();
}

int FakeMessageBox::Show(const std::string& prompt, int buttonSet, const std::string& title) {
  RequireKnownMessageStyle(buttonSet);
  // Recording first makes the count of shown boxes the index: the second call takes answers[1].
  shown.push_back({prompt, buttonSet, title});
  if (shown.size() <= answers.size()) return answers[shown.size() - 1];
  return ButtonAnswers(buttonSet).front();
}

}  // namespace platform

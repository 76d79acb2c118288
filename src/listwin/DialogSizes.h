#pragma once
// Where the prompt of the message box and of the input box stands, and how the boxes
// grow for it (twips): a prompt is never cut where the box would otherwise end.

#include "listwin/Dialogs.h"

namespace listwin {

// The message box's prompt, word-wrapped at its width.
inline constexpr int kMessagePromptLeft = 240;
inline constexpr int kMessagePromptTop = 240;
inline constexpr int kMessagePromptWidth = 3600;

// The input box's prompt, and its text box below it.
inline constexpr int kInputPromptLeft = 120;
inline constexpr int kInputPromptTop = 240;
inline constexpr int kInputPromptWidth = 3720;
inline constexpr int kInputTextTop = 1680;
inline constexpr int kInputTextHeight = 315;

// The message box's height for a prompt promptHeight high: that of its stack of
// buttons, or, for a prompt that runs further down, the prompt's with the margin above
// it below it too.
int MessageBoxHeight(const MessageBoxModel& box, int promptHeight);
// The input box's height for a prompt promptHeight high, and the top of its text box,
// which stands below a prompt long enough to reach its usual place.
int InputBoxHeight(int promptHeight);
int InputBoxTextTop(int promptHeight);

}  // namespace listwin

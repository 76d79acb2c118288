#pragma once
// Keeping a shown window within its screen once the desktop has framed it. A window's
// frame (title bar and borders) is known only after the window manager has put it on,
// a moment after the window shows; a window sized to the screen before then may run
// past the screen's edge by that frame.

#include <functional>

class QWidget;

namespace platform {

// Calls `refit` whenever `window`, shown, lies partly outside its screen's free area
// just after it shows or after the desktop gives its frame a new size; moves the user
// makes are left alone. Lives as long as the window.
void RefitWhenFramed(QWidget& window, std::function<void()> refit);

}  // namespace platform

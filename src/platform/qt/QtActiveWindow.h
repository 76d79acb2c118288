#pragma once
// The active window's name on the desktop: the object name of the active top-level
// widget of this program.

#include "platform/ActiveWindow.h"

namespace platform {

class QtActiveWindow : public ActiveWindow {
 public:
  std::string ActiveWindowName() const override;
};

}  // namespace platform

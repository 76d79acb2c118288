// This build has no X11 libraries: keys cannot be typed into another program, and every
// hand-off says so.

#include "platform/ProgramKeys.h"

namespace platform {

X11ProgramKeys::X11ProgramKeys(DisplayChoice display, std::chrono::milliseconds focusWait)
    : display_(std::move(display)), focusWait_(focusWait) {}

KeyHandOff X11ProgramKeys::TypeInto(int, const std::vector<ProgramKey>&) {
  if (display_.display.empty()) return {false, display_.whyNone};
  return {false, "this build of the program cannot type into other programs (it was built without the X11 "
                 "libraries)"};
}

}  // namespace platform

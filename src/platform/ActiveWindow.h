#pragma once
// Which of the program's windows the desktop has made active, by the window's name: a
// window that closes itself when the user turns to anything else asks this once it has
// lost the activation, to tell a window it works with from any other.

#include <string>

namespace platform {

class ActiveWindow {
 public:
  virtual ~ActiveWindow() = default;
  // The name of the active window of this program; empty when none of its windows is
  // active (another program is in front).
  virtual std::string ActiveWindowName() const = 0;
};

// For tests: answers the name it is given.
class FakeActiveWindow : public ActiveWindow {
 public:
  std::string ActiveWindowName() const override { return name; }
  std::string name;
};

}  // namespace platform

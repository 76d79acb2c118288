#pragma once
// Keys typed into the window of another program that this program has started, as if
// the user typed them there. The program must first have a window with the focus; the
// wait for it is bounded, and every way the keys can fail to arrive is told in words,
// never passed over as if they had been typed.

#include <chrono>
#include <string>
#include <vector>

namespace platform {

// One key pressed and released, coded as the key notation codes it: `key` the key
// code (13 Enter, 27 Esc, 40 down arrow, 112 to 127 F1 to F16 ...; a capital letter or
// a digit for those keys), `ch` the single-byte (Windows-1252) character it types or
// 0, `modifiers` 1 Shift, 2 Ctrl, 4 Alt.
struct ProgramKey {
  int key = 0;
  char ch = 0;
  int modifiers = 0;

  bool operator==(const ProgramKey&) const = default;
};

// Whether the keys were typed; when not, why, as a phrase that can end a sentence
// ("no window of it had the focus within 10 seconds").
struct KeyHandOff {
  bool typed = false;
  std::string failure;
};

class OtherProgramKeys {
 public:
  virtual ~OtherProgramKeys() = default;
  // Types the keys into the focused window of process `pid` (or of a process it
  // started), bringing its window to the front when it has one that is not focused
  // yet. Returns once the display has handled the keys, or with the reason they were
  // not typed.
  virtual KeyHandOff TypeInto(int pid, const std::vector<ProgramKey>& keys) = 0;
};

// Where another program's windows can be typed into: the X11 display, or none with
// the reason.
struct DisplayChoice {
  std::string display;  // "" when none
  std::string whyNone;
};

// What the choice depends on: the variables DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM of the environment.
struct DisplayEnvironment {
  std::string display, waylandDisplay, qtPlatform;
  static DisplayEnvironment FromProcess();
};

// The X11 display the programs started from here show their windows on. None in a
// Wayland session (no program may type into another's windows there), when the
// toolkit is told to use a platform other than X11 (such as "offscreen"), and when no
// display is set.
DisplayChoice ChooseX11Display(const DisplayEnvironment& environment);

// Types into the programs of an X11 display through its XTest extension. Built without
// the X11 libraries, every hand-off says that this build has no X11 support.
class X11ProgramKeys : public OtherProgramKeys {
 public:
  explicit X11ProgramKeys(DisplayChoice display, std::chrono::milliseconds focusWait = std::chrono::seconds(10));
  KeyHandOff TypeInto(int pid, const std::vector<ProgramKey>& keys) override;

 private:
  DisplayChoice display_;
  std::chrono::milliseconds focusWait_;
};

// Types nowhere and says why; for a window that has no display to type into.
class NoOtherProgramKeys : public OtherProgramKeys {
 public:
  explicit NoOtherProgramKeys(std::string why) : why_(std::move(why)) {}
  KeyHandOff TypeInto(int, const std::vector<ProgramKey>&) override { return {false, why_}; }

 private:
  std::string why_;
};

// Records every hand-off and answers from a set result; for tests.
class RecordingOtherProgramKeys : public OtherProgramKeys {
 public:
  struct Call {
    int pid;
    std::vector<ProgramKey> keys;
  };
  KeyHandOff TypeInto(int pid, const std::vector<ProgramKey>& keys) override {
    calls.push_back({pid, keys});
    return answer;
  }
  std::vector<Call> calls;
  KeyHandOff answer{true, {}};
};

}  // namespace platform

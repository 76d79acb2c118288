#include <gtest/gtest.h>

#include "platform/ProgramKeys.h"

namespace platform {
namespace {

// Only an X11 display can be typed into, and only when this program itself shows its
// windows there: the sibling it starts does the same.
TEST(ProgramKeys, TheX11DisplayIsChosenOnlyWhereTheWindowsAre) {
  struct Case {
    DisplayEnvironment environment;  // DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM
    std::string display;
    std::string whyNone;
  } cases[] = {
      {{":0", "", ""}, ":0", ""},
      {{":0", "", "xcb"}, ":0", ""},
      {{":0", "wayland-0", "xcb"}, ":0", ""},
      {{"", "", ""}, "", "there is no X11 display (DISPLAY is not set)"},
      {{"", "", "xcb"}, "", "there is no X11 display (DISPLAY is not set)"},
      {{":0", "wayland-0", ""}, "", "this is a Wayland session, where one program cannot type into another's windows"},
      {{":0", "", "offscreen"}, "", "this program runs on the \"offscreen\" platform, not on an X11 display"},
      {{":0", "", "wayland;xcb"}, "", "this program runs on the \"wayland\" platform, not on an X11 display"},
      {{":0", "", "xcb:nograb"}, ":0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment.display + "|" + c.environment.waylandDisplay + "|" + c.environment.qtPlatform);
    const DisplayChoice choice = ChooseX11Display(c.environment);
    EXPECT_EQ(choice.display, c.display);
    EXPECT_EQ(choice.whyNone, c.whyNone);
    // With no display the hand-off gives that reason and types nothing.
    if (c.display.empty()) {
      X11ProgramKeys keys(choice);
      const KeyHandOff handOff = keys.TypeInto(1, {{13, 13, 0}});
      EXPECT_FALSE(handOff.typed);
      EXPECT_EQ(handOff.failure, c.whyNone);
    }
  }
}

}  // namespace
}  // namespace platform

#include "platform/ProgramKeys.h"

#include <cstdlib>

namespace platform {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

DisplayEnvironment DisplayEnvironment::FromProcess() {
  return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("QT_QPA_PLATFORM")};
}

DisplayChoice ChooseX11Display(const DisplayEnvironment& env) {
  // The toolkit takes the first platform of a list ("wayland;xcb"); a platform named
  // with options ("xcb:...") is still X11.
  const std::string platform = env.qtPlatform.substr(0, env.qtPlatform.find_first_of(";:"));
  if (!platform.empty() && platform != "xcb")
    return {"", "this program runs on the \"" + platform + "\" platform, not on an X11 display"};
  if (platform.empty() && !env.waylandDisplay.empty())
    return {"", "this is a Wayland session, where one program cannot type into another's windows"};
  if (env.display.empty()) return {"", "there is no X11 display (DISPLAY is not set)"};
  return {env.display, ""};
}

}  // namespace platform

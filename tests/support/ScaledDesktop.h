#pragma once
// A desktop of the test's own on a private Xvfb server: a screen of the size asked, the
// window manager where the machine has one (so that windows get the title bars and the
// placement a user's desktop gives them), and the resolution a desktop sets through the
// resource Xft.dpi. A program is started on it under a toolkit scale factor. `display`
// is empty, and `why` says why, where no server could be started.

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/PrivateXServer.h"

namespace testsupport {

class ScaledDesktop {
 public:
  // `screen` as "1280x1024"; `xftDpi` 0 leaves the resource unset.
  ScaledDesktop(const std::string& screen, int xftDpi);
  ~ScaledDesktop();
  ScaledDesktop(const ScaledDesktop&) = delete;
  ScaledDesktop& operator=(const ScaledDesktop&) = delete;

  // Runs `argv` on the display under QT_SCALE_FACTOR `scale` (none when empty), with
  // `extra` ("NAME=value") added to the environment and the caller's display settings
  // left out; the exit status as waitpid gives it, -1 when it could not start.
  int Run(const std::vector<std::string>& argv, const std::string& scale, const std::vector<std::string>& extra) const;

  std::string display;
  std::string why;
  std::string windowManager;  // the one running; empty where the machine has none

 private:
  PrivateXServer server_;
  pid_t manager_ = 0;
};

}  // namespace testsupport

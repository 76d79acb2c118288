#pragma once
// The command-line front run as a user runs it, without a display.

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Files.h"

namespace ixbrl::front {

struct FrontRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs the front with the display taken away; arguments are quoted for the shell, and
// what it prints is kept in `scratch`.
inline FrontRun RunFront(const std::string& scratch, const std::vector<std::string>& args) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                        std::string(TAVORA_CONVERT) + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  const std::string out = scratch + "out.txt";
  const std::string err = scratch + "err.txt";
  const int status = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, core::ReadWholeFile(out),
          core::ReadWholeFile(err)};
}

}  // namespace ixbrl::front

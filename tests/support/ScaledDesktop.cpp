/*
 * Sets up a private X display for a test and runs programs on it, each to its end. The
 * constructor's order matters: the resolution goes on the root window before the window manager
 * starts, and `display` is filled in last, so an early return leaves it empty and Run then starts
 * nothing. The manager and the programs both get the environment from CleanEnvironment with the
 * private DISPLAY added.
 */
#include "support/ScaledDesktop.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// The X headers last: their macros (None, Status, ...) clash with other names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace testsupport {

namespace {

constexpr const char* kWindowManager = "/usr/bin/openbox";

// The pointers lead into `strings`, which must outlive them unchanged; the closing null ends the
// list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// The environment without the caller's display and toolkit settings.
std::vector<std::string> CleanEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // rfind from position 0 matches only at the start: "QT_SCALE_FACTOR=2" is dropped, "MY_QT_X=1"
    // stays.
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("QT_", 0) == 0 || entry.rfind("WAYLAND_", 0) == 0) continue;
    env.push_back(entry);
  }
  return env;
}

// Whether a window manager has announced itself on the root window.
bool ManagerRunning(Display* x) {
  // True asks for an existing atom only, so 0 means no client has named it yet.
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                    &after, &data);
  // A missing property still returns 0, so the item count decides.
  const bool running = rc == 0 && items == 1;
  if (data) XFree(data);
  return running;
}

}  // namespace

ScaledDesktop::ScaledDesktop(const std::string& screen, int xftDpi) : server_(screen) {
  if (server_.display.empty()) {
    why = server_.why;
    return;
  }
  Display* x = XOpenDisplay(server_.display.c_str());
  if (!x) {
    why = "the private X server " + server_.display + " takes no client";
    return;
  }
  if (xftDpi > 0) {
    const std::string resources = "Xft.dpi:\t" + std::to_string(xftDpi) + "\n";
    XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    // Waits until the server has handled the change, so the manager, on its own connection, finds
    // it set.
    XSync(x, False);
  }
  if (::access(kWindowManager, X_OK) == 0) {
    std::vector<std::string> env = CleanEnvironment();
    env.push_back("DISPLAY=" + server_.display);
    std::vector<char*> envp = Pointers(env);
    const char* argv[] = {kWindowManager, "--sm-disable", nullptr};
    if (posix_spawn(&manager_, kWindowManager, nullptr, nullptr, const_cast<char**>(argv), envp.data()) != 0)
      manager_ = 0;
    // At most 200 waits of 50 ms, about 10 seconds; a manager still unannounced then leaves
    // `windowManager` empty.
    for (int i = 0; manager_ > 0 && i < 200 && !ManagerRunning(x); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (manager_ > 0 && ManagerRunning(x)) windowManager = kWindowManager;
  }
  XCloseDisplay(x);
  display = server_.display;
}

ScaledDesktop::~ScaledDesktop() {
  // The guard matters: kill with pid 0 would signal the test's own process group.
  if (manager_ > 0) {
    ::kill(manager_, SIGTERM);
    ::waitpid(manager_, nullptr, 0);
  }
}

int ScaledDesktop::Run(const std::vector<std::string>& argv, const std::string& scale,
                       const std::vector<std::string>& extra) const {
  if (display.empty() || argv.empty()) return -1;
  std::vector<std::string> env = CleanEnvironment();
  env.push_back("DISPLAY=" + display);
  env.push_back("QT_QPA_PLATFORM=xcb");
  if (!scale.empty()) env.push_back("QT_SCALE_FACTOR=" + scale);
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<std::string> args = argv;
  std::vector<char*> envp = Pointers(env);
  std::vector<char*> argp = Pointers(args);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be a path.
  if (posix_spawn(&pid, argp[0], nullptr, nullptr, argp.data(), envp.data()) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Still encoded: an exit code of 3 comes back as 768, for WEXITSTATUS to unpack.
  return status;
}

}  // namespace testsupport

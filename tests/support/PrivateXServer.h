#pragma once
// A private Xvfb server for one test, with a screen of the size asked, on a display
// number it picks itself. `display` is empty, and `why` says why, where no server could
// be started (the package xvfb not installed, for one).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace testsupport {

class PrivateXServer {
 public:
  explicit PrivateXServer(const std::string& screen) {
    static constexpr const char* kXvfb = "/usr/bin/Xvfb";
    if (::access(kXvfb, X_OK) != 0) {
      why = std::string(kXvfb) + " is missing (package xvfb)";
      return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      why = "no pipe for the server's display number";
      return;
    }
    // The server writes its display number to descriptor 9 once it accepts clients.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 9);
    const std::string size = screen + "x24";
    const char* argv[] = {kXvfb, "-displayfd", "9", "-noreset", "-nolisten", "tcp", "-screen", "0", size.c_str(), nullptr};
    const int rc = posix_spawn(&pid_, kXvfb, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      pid_ = 0;
      ::close(fds[0]);
      why = "Xvfb could not be started";
      return;
    }
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&ready, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
      why = "Xvfb gave no display number";
      return;
    }
    display = ":" + number;
  }
  ~PrivateXServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  std::string display;
  std::string why;

 private:
  pid_t pid_ = 0;
};

}  // namespace testsupport

// The letters window (letters and e-mail modes) and the e-mail form on a real X display
// smaller than their design: a 1280x1024 screen at scale factor 2, and a 1366x768 one
// whose desktop sets Xft.dpi 144. Each window must lie within the screen's free area,
// with every button reachable. The windows are opened by a helper program on a private
// Xvfb server (a toolkit application keeps the platform it started with); without Xvfb
// the tests are skipped, saying so. Pictures of the screen go to TAVORA_SHOTS when set.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/PrivateXServer.h"

namespace {

struct Run {
  int status = -1;
  std::string out;
};

// The helper on `display`, with the environment's QT_ and DISPLAY settings replaced by
// those given.
Run RunHelper(const std::string& display, const std::string& scale, int xftDpi, const std::string& tag) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("QT_", 0) == 0 || entry.rfind("WAYLAND_", 0) == 0) continue;
    env.push_back(entry);
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("QT_QPA_PLATFORM=xcb");
  if (!scale.empty()) env.push_back("QT_SCALE_FACTOR=" + scale);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const char* shotsEnv = std::getenv("TAVORA_SHOTS");
  const std::string shots = shotsEnv ? shotsEnv : ::testing::TempDir();
  const std::string dpi = std::to_string(xftDpi);
  const char* argv[] = {TAVORA_WINDOWS_ON_SCREEN, dpi.c_str(), shots.c_str(), tag.c_str(), nullptr};

  Run run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, TAVORA_WINDOWS_ON_SCREEN, &actions, nullptr, const_cast<char**>(argv), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return run;
  }
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  ::waitpid(pid, &run.status, 0);
  return run;
}

void ExpectAllWithin(const Run& run) {
  ASSERT_TRUE(WIFEXITED(run.status)) << run.out;
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.out;
  // Every window and its buttons were looked at: the letters window's four buttons and
  // Help and Exit, the e-mail mode's three, the e-mail form's six.
  for (const char* seen : {"Letters: frame", "Letters: button \"Load existing letter\"", "Letters: button \"Exit\"",
                           "Email: frame", "Email: button \"Load template\"", "Email: button \"Help\"",
                           "Email form: frame", "Email form: button \"Exit\""})
    EXPECT_NE(run.out.find(std::string("ok ") + seen), std::string::npos) << seen << "\n" << run.out;
}

TEST(WindowsOnScreen, LettersAndEmailFitAScreenAtScaleFactor2) {
  testsupport::PrivateXServer server("1280x1024");
  if (server.display.empty()) GTEST_SKIP() << server.why;
  ExpectAllWithin(RunHelper(server.display, "2", 0, "scale2_1280x1024"));
}

TEST(WindowsOnScreen, LettersAndEmailFitAScreenAtXftDpi144) {
  testsupport::PrivateXServer server("1366x768");
  if (server.display.empty()) GTEST_SKIP() << server.why;
  ExpectAllWithin(RunHelper(server.display, "", 144, "dpi144_1366x768"));
}

}  // namespace

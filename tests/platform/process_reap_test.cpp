// Programs started without waiting are reaped when they end: none stays a zombie for
// as long as this program runs, and a child that other code waits for is left to it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/Process.h"
#include "support/Children.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

using testsupport::ChildState;
using testsupport::StateAfterWaiting;

TEST(ProcessReaping, AStartedProgramThatEndsLeavesNoZombie) {
  testsupport::TempFolder temp;
  const std::string opener = temp.Root() + "opener";
  std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
  ::chmod(opener.c_str(), 0755);
  PosixProcessRunner runner;
  const struct {
    const char* how;
    StartResult started;
  } cases[] = {
      {"Start", runner.Start("/bin/true", {})},
      {"Start of a program that fails", runner.Start("/bin/false", {})},
      {"StartWithInput", runner.StartWithInput("/bin/sh", {"-c", "read line"}, "text\n")},
      {"OpenUrl", OpenUrl(runner, temp.Root() + "letter.docx", opener)},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.started.started) << c.how << ": " << c.started.errorText;
    ASSERT_GT(c.started.pid, 0) << c.how;
    EXPECT_EQ(StateAfterWaiting(c.started.pid), 0) << c.how << ": the ended child is still there";
  }
}

// A child still running is left alone (its number stays its own for whoever looks for
// its windows), and is reaped only once it ends; the waiting never holds up the caller.
TEST(ProcessReaping, ARunningChildIsLeftAloneUntilItEnds) {
  PosixProcessRunner runner;
  const auto before = std::chrono::steady_clock::now();
  const StartResult sleeper = runner.Start("/bin/sleep", {"0.5"});
  ASSERT_TRUE(sleeper.started);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
  const char running = ChildState(sleeper.pid);
  EXPECT_TRUE(running == 'S' || running == 'R') << running;
  EXPECT_EQ(StateAfterWaiting(sleeper.pid), 0);
}

// Children that other code starts and waits for itself keep their exit status while
// started programs are being reaped around them.
TEST(ProcessReaping, ChildrenWaitedForByOthersKeepTheirExitStatus) {
  PosixProcessRunner runner;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(runner.Start("/bin/sleep", {"0.1"}).started);
  const pid_t own = ::fork();
  if (own == 0) {
    ::usleep(200000);
    ::_exit(7);
  }
  ASSERT_GT(own, 0);
  EXPECT_EQ(runner.RunAndWait("/bin/sh", {"-c", "sleep 0.2; exit 3"}).exitCode, 3);
  int status = 0;
  ASSERT_EQ(::waitpid(own, &status, 0), own);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
}  // namespace platform

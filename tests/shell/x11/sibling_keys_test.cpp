// The start list's hand-off to a sibling program on a real X11 display: a private
// Xvfb server, a small X11 program standing in for the sibling, and the keys it gets.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "../ShellTestSupport.h"
#include "platform/ProgramKeys.h"
#include "shell/Launcher.h"
#include "support/PrivateXServer.h"
#include "support/QuietLauncherHost.h"

namespace shell {
namespace {

// A private X server for one test; DISPLAY names it while the test runs, so that the
// programs started find it.
class PrivateXServer : public testsupport::PrivateXServer {
 public:
  PrivateXServer() : testsupport::PrivateXServer("640x480") {
    if (display.empty()) return;
    if (const char* old = std::getenv("DISPLAY")) oldDisplay_ = old, hadDisplay_ = true;
    ::setenv("DISPLAY", display.c_str(), 1);
  }
  ~PrivateXServer() {
    if (display.empty()) return;
    if (hadDisplay_) ::setenv("DISPLAY", oldDisplay_.c_str(), 1);
    else ::unsetenv("DISPLAY");
  }

 private:
  std::string oldDisplay_;
  bool hadDisplay_ = false;
};

// Ends a stand-in sibling started by the launcher (a child of this test) by the id it
// wrote, once the test has read what it got.
void EndSibling(const testing::ProgramFolder& folder, const std::string& name) {
  const long pid = std::atol(folder.Read(name + ".pid").c_str());
  if (pid <= 0) return;
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  ::waitpid(static_cast<pid_t>(pid), nullptr, 0);
}

// What the sibling recorded once it holds `lines` keys, or after a few seconds.
std::string KeysGot(const testing::ProgramFolder& folder, const std::string& name, size_t lines) {
  std::string got;
  for (int i = 0; i < 500; ++i) {
    got = folder.Has(name + ".keys") ? folder.Read(name + ".keys") : "";
    if (static_cast<size_t>(std::count(got.begin(), got.end(), '\n')) >= lines) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return got;
}

struct Rig {
  explicit Rig(const std::string& tag) : folder(tag) { state.ProgramFolder = folder.Program(); }
  // The stand-in program as the sibling's program file.
  void Install(const std::string& name, const std::string& program) {
    std::filesystem::create_symlink(program, folder.File(name));
  }
  LaunchResult Enter(platform::OtherProgramKeys& keys, const std::string& edition, const std::string& mask, int index) {
    state.settings.ProgramVersion = edition;
    LaunchServices services{state, host, processes, keys, dialogs};
    return StartListKey(services, BuildStartList(edition, mask), index, kKeyEnter);
  }
  testing::ProgramFolder folder;
  ProgramState state;
  testing::QuietLauncherHost host;
  platform::PosixProcessRunner processes;
  testing::RecordingDialogs dialogs;
};

#ifdef TAVORA_FAKE_SIBLING

TEST(SiblingKeysOnX11, TheSiblingGetsItsListIndexOrTheClientReference) {
  PrivateXServer server;
  if (server.display.empty()) GTEST_SKIP() << server.why;
  platform::X11ProgramKeys keys({server.display, ""});

  // Rights that hide positions 5 and 6 put "Fixed assets register" at list index 5.
  Rig rig("x11_sibling");
  rig.Install("Pellor", TAVORA_FAKE_SIBLING);
  rig.Install("Drisket", TAVORA_FAKE_SIBLING);
  const std::string mask = "    XX" + std::string(44, ' ');
  EXPECT_EQ(rig.Enter(keys, "QA", mask, 5), LaunchResult::EndProgram);
  EXPECT_EQ(KeysGot(rig.folder, "Pellor", 6), "Down\nDown\nDown\nDown\nDown\nReturn\n");
  EndSibling(rig.folder, "Pellor");

  rig.state.session.ClientRef = "OAK1";
  EXPECT_EQ(rig.Enter(keys, "QC", std::string(50, ' '), 10), LaunchResult::EndProgram);
  EXPECT_EQ(KeysGot(rig.folder, "Drisket", 4), "O\nA\nK\n1\n");
  EndSibling(rig.folder, "Drisket");
  for (const auto& shown : rig.dialogs.shown) ADD_FAILURE() << shown.prompt;
}

// A sibling that never shows a window is started, and the wait for its window ends in
// a message; the program still ends.
TEST(SiblingKeysOnX11, NoWindowTakingTheFocusIsTold) {
  PrivateXServer server;
  if (server.display.empty()) GTEST_SKIP() << server.why;
  platform::X11ProgramKeys keys({server.display, ""}, std::chrono::milliseconds(500));
  Rig rig("x11_nowindow");
  rig.folder.Put("Quillon", "#!/bin/sh\nexec sleep 2\n");
  std::filesystem::permissions(rig.folder.File("Quillon"), std::filesystem::perms::owner_all);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(rig.Enter(keys, "QA", std::string(50, ' '), 3), LaunchResult::EndProgram);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  ASSERT_EQ(rig.dialogs.shown.size(), 1u);
  EXPECT_EQ(rig.dialogs.shown[0].prompt,
            "Quillon was started, but it could not be taken to Word-processor: no window of it had the focus "
            "within 500 milliseconds.");
}

#else

TEST(SiblingKeysOnX11, NeedsTheX11Libraries) {
  GTEST_SKIP() << "built without libx11-dev and libxtst-dev: no keys are typed into other programs";
}

#endif

}  // namespace
}  // namespace shell

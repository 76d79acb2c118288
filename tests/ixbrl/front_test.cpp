#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "ConversionFixture.h"
#include "core/Files.h"

namespace ixbrl {
namespace {

using fixture::ConversionFolders;

struct FrontRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs the front with the display taken away; arguments are quoted for the shell.
FrontRun RunFront(const ConversionFolders& folders, const std::vector<std::string>& args) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(TAVORA_CONVERT) + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  const std::string out = folders.temp.Root() + "out.txt";
  const std::string err = folders.temp.Root() + "err.txt";
  const int status = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, core::ReadWholeFile(out),
          core::ReadWholeFile(err)};
}

TEST(TavoraConvert, RunsTheFixtureAndWritesTheDocument) {
  ConversionFolders folders;
  const FrontRun run = RunFront(folders, {"frs102", folders.accounts(), folders.program(),
                                     folders.client(), "gbp", "--prev-start", "1 April 2022",
                                     "--prev-end", "31/03/2023", "--trading", "BUS.TRADING"});
  // Written, with the warnings of the checks after the path: this fixture tags little.
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), folders.client() + "31-03-2024XBRL.html\n");
  EXPECT_NE(run.out.find("\nwarning: The tag LegalformEntity is missing"), std::string::npos);
  EXPECT_EQ(core::ReadWholeFile(folders.client() + "FRS102FA.tmp2a"),
            core::ReadWholeFile(fixture::FixturePath("expected/FRS102FA.tmp2a")));
  EXPECT_EQ(folders.ClientFiles(),
            (std::vector<std::string>{"2024-03-31 frs102.tmp", "31-03-2024XBRL.html",
                                      "FRS102FA.tmp2a"}));
}

TEST(TavoraConvert, FailuresGoToStderrWithExitCodeOne) {
  ConversionFolders folders;
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{"frs102", folders.accounts()}, "usage"},
      {{"ukgaap", folders.accounts(), folders.program(), folders.client()}, "usage"},
      {{"frs102", folders.accounts(), folders.program(), folders.client(), "--bogus", "x"},
       "unknown option"},
      {{"frs102", folders.accounts(), folders.program(), folders.client(), "--prev-start",
        "soon", "--prev-end", "later"},
       "two dates"},
      {{"frs102", folders.accounts(), folders.program(), folders.client(), "pounds"},
       "three letters"},
      {{"frs102", folders.accounts(), folders.temp.Root(), folders.client()},
       "TreecodesFRS102.sqlite"},
  };
  for (const Case& c : cases) {
    const FrontRun run = RunFront(folders, c.args);
    EXPECT_EQ(run.exitCode, 1) << c.reason;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  }
  EXPECT_EQ(folders.ClientFiles(), std::vector<std::string>{"2024-03-31 frs102.tmp"});
}

}  // namespace
}  // namespace ixbrl

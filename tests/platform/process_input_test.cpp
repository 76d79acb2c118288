// Starting a program with a text on its standard input.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Process.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

std::string ReadWhenDone(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::stringstream s;
      s << in.rdbuf();
      return s.str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "(never written)";
}

TEST(ProcessInput, TheChildGetsItsArgumentsAndTheTextOnStandardInput) {
  testsupport::TempFolder temp;
  const std::string script = temp.Root() + "stand-in";
  // The text is read to its end before the arguments are written, so the arguments'
  // file tells that both are complete.
  std::ofstream(script) << "#!/bin/sh\ncat > \"$0.in\"\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$0.args.tmp\"\n"
                           "mv \"$0.args.tmp\" \"$0.args\"\n";
  chmod(script.c_str(), 0755);
  PosixProcessRunner runner;
  const std::string text(100000, 'x');  // more than a pipe holds by default
  const StartResult r = runner.StartWithInput(script, {"one two", "a|b;$(echo no)"}, text + "\n");
  ASSERT_TRUE(r.started) << r.errorText;
  EXPECT_EQ(ReadWhenDone(script + ".args"), "[one two][a|b;$(echo no)]");
  EXPECT_EQ(ReadWhenDone(script + ".in"), text + "\n");
}

TEST(ProcessInput, AChildThatNeverReadsDoesNotEndThisProgram) {
  PosixProcessRunner runner;
  const std::string text(200000, 'y');
  // Some of these children are gone before the text is written: the broken pipe must
  // come back as an answer, not as a signal.
  for (int i = 0; i < 20; ++i) runner.StartWithInput("/bin/true", {}, text);
  const StartResult missing = runner.StartWithInput("/no/such/program", {}, "text");
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(missing.errorText.empty());
}

}  // namespace
}  // namespace platform

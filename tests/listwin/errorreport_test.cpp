/*
 * Checks how an error becomes a message box and how a help request reaches the viewer. The fixture
 * hands its scripted dialogs, fake screen and a closing counter to the reporter, so each report
 * can be read back from those three. The help test uses a real temporary folder and a fake process
 * runner instead, since the request travels in a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "listwin/ErrorReport.h"

namespace listwin {
namespace {

struct ErrorReportTest : ::testing::Test {
  ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  int closed = 0;
  // Declared last: members are built in order, so the dialogs, screen and counter exist before the
  // reporter takes them.
  ErrorReporter reporter{dialogs, screen, [this] { ++closed; }};
};

TEST_F(ErrorReportTest, TitleAndTextByteForByte) {
  screen.busy = true;
  // The braces give number, el, mo, f, while ErrorTitle takes number, mo, f, el; swapping them
  // still compiles.
  reporter.ReportError({53, 120, 3030, 3, "/data/ABC/CODES.TVR", 3030, ""});
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Error 53 mo 3030 f 3 el 120");
  EXPECT_EQ(dialogs.asked[0].prompt, "File not found");
  EXPECT_EQ(dialogs.asked[0].buttonSet, 0);
  EXPECT_EQ(dialogs.asked[0].helpTopic, 3030);
  EXPECT_EQ(screen.beeps, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(screen.busy);
}

TEST_F(ErrorReportTest, TitlesAndMessages) {
  EXPECT_EQ(ErrorTitle(53, 0, 0, 0), "Error 53 mo 0 f 0 el 0");
  // A minus sign takes the place of the space before a number.
  EXPECT_EQ(ErrorTitle(-5, 12, -1, 7), "Error-5 mo 12 f-1 el 7");
  EXPECT_EQ(ErrorMessage({75, 0, 0, 0, "/data/ABC/CF.TVR", 0, ""}),
            "Path/File access error\r\n/data/ABC/CF.TVR");
  EXPECT_EQ(ErrorMessage({1001, 0, 0, 0, "", 0, "Damaged file CFF.1"}), "Damaged file CFF.1");
}

TEST_F(ErrorReportTest, FileErrorTellsAMissingFileByItsPath) {
  // Error 53 gets the short box titled with the path; 76 falls through to the full report.
  reporter.ReportFileError({53, 4, 2010, 2, "/data/ABC/LAY.TVR", 2010, ""});
  reporter.ReportFileError({76, 4, 2010, 2, "/data/ABC/LAY.TVR", 2010, ""});
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].prompt, "File not found");
  EXPECT_EQ(dialogs.asked[0].title, "/data/ABC/LAY.TVR");
  EXPECT_EQ(dialogs.asked[1].prompt, "Path not found");
  EXPECT_EQ(dialogs.asked[1].title, "Error 76 mo 2010 f 2 el 4");
  EXPECT_EQ(closed, 1);  // only the full report closes files
}

std::string ReadAll(const std::string& path) {
  // Binary mode keeps the \r\n pairs that the checks compare.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ShowHelp, WritesTheRequestAndStartsTheViewerWithIt) {
  auto folder = std::filesystem::temp_directory_path() / "tavora_help_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  platform::FakeProcessRunner runner;
  HelpHandOff help(runner, folder.string() + "/", DefaultHelpViewer(folder.string() + "/"));

  help.ShowHelp(113, 7250);
  EXPECT_TRUE(runner.calls.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "Hlp.tmp"));

  help.ShowHelp(112, 7250);
  EXPECT_EQ(ReadAll((folder / "Hlp.tmp").string()), " 7250\r\n 1\r\n");
  help.ShowHelp(112, 3110);
  // The second request replaces the first instead of being appended.
  EXPECT_EQ(ReadAll((folder / "Hlp.tmp").string()), " 3110\r\n 1\r\n");
  ASSERT_EQ(runner.calls.size(), 2u);
  EXPECT_EQ(runner.calls[0].program, (folder / "Tavora Help").string());
  EXPECT_EQ(runner.calls[0].args, (std::vector<std::string>{(folder / "Hlp.tmp").string()}));
  EXPECT_FALSE(runner.calls[0].waited);

  // A viewer that cannot start, or a folder that cannot take the request, is ignored.
  runner.result = {false, -1, "No such file or directory"};
  EXPECT_NO_THROW(help.ShowHelp(112, 1));
  HelpHandOff nowhere(runner, (folder / "missing/").string(), "viewer");
  EXPECT_NO_THROW(nowhere.ShowHelp(112, 1));
  // Two good starts and the failed one make three; the unwritable request never reached the
  // runner.
  EXPECT_EQ(runner.calls.size(), 3u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace listwin

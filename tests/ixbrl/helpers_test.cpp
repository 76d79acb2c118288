#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/Error.h"
#include "core/Files.h"
#include "ixbrl/ConversionUi.h"
#include "ixbrl/Helpers.h"
#include "ixbrl/frs102/OutputNames.h"
#include "support/TempFolder.h"

namespace ixbrl {
namespace {

TEST(ShowConversionError, ShowsNumberTextProcedureAndLineAndKeepsTheAnswer) {
  ConversionState state;
  ScriptedConversionUi ui;
  ui.messageAnswers = {4};  // Retry
  const int answer = ShowConversionError(state, ui, "ixbrlGeneration", 2, core::AppError(5), 0);
  EXPECT_EQ(answer, 4);
  EXPECT_EQ(state.ErrorAnswer, "4");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].prompt, "5 - Invalid procedure call or argument");
  EXPECT_EQ(ui.messages[0].title, "Error in : ixbrlGeneration :  0");
  EXPECT_EQ(ui.messages[0].buttons, 2 + 16);
}

TEST(ShowConversionError, ShowsEveryErrorWithItsOwnTextAndSign) {
  // The provider's generic failure is shown like any other, so the user learns why
  // the run stopped.
  ConversionState state;
  ScriptedConversionUi ui;
  ui.messageAnswers = {3};
  const int answer = ShowConversionError(state, ui, "ixbrlGeneration", 2,
                                         core::AppError(-2147467259, "Unspecified error"), 12);
  EXPECT_EQ(answer, 3);
  EXPECT_EQ(state.ErrorAnswer, "3");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].prompt, "-2147467259 - Unspecified error");
  EXPECT_EQ(ui.messages[0].title, "Error in : ixbrlGeneration :  12");
}

TEST(ShowConversionError, FallsBackToAPlainBoxWhenTheFirstCannotShow) {
  struct FailingFirstUi : ScriptedConversionUi {
    int MessageBox(const std::string& prompt, int buttons, const std::string& title) override {
      if (messages.empty()) {
        messages.push_back({prompt, buttons, title});
        throw core::AppError(7, "Out of memory");
      }
      return ScriptedConversionUi::MessageBox(prompt, buttons, title);
    }
  } ui;
  ConversionState state;
  EXPECT_EQ(ShowConversionError(state, ui, "ixbrlGeneration", 2, core::AppError(53), 0), 0);
  EXPECT_EQ(state.ErrorAnswer, "0");
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].prompt, "Error 53 at ixbrlGenerationLine  0");
  EXPECT_EQ(ui.messages[1].title, "Error : lErrorHandler");
  EXPECT_EQ(ui.messages[1].buttons, 16);
}

TEST(RepairTableRow, Cases) {
  struct Case {
    const char* line;
    const char* previous;
    const char* expected;
  };
  const Case cases[] = {
      // A row start before each cell that follows a quoted start tag.
      {"<table width=\"0\"><td a>1</td></table>", "",
       "<table width=\"0\"><tr><td a>1</td></tr></table>"},
      // No quote before "><td ": only the end-of-table and nowrap repairs.
      {"<x><td a>1</td></table> nowrap=\"true\"", "", "<x><td a>1</td></tr></table> "},
      // After a line ending in 0"> every cell of a line starting "<td" opens a row.
      {"<td a>1</td><td b>2</td></table>", "<table border=\"0\">",
       "<tr><td a>1</td><tr><td b>2</td></tr></table>"},
      {"<td a>1</td>", "<table border=\"1\">", "<td a>1</td>"},
      {" <td a>1</td>", "<table border=\"0\">", " <td a>1</td>"},
      // nowrap goes in any line; other letter cases stay.
      {"<td nowrap=\"true\">x</td>", "y", "<td >x</td>"},
      {"<td NOWRAP=\"true\">x</td>", "y", "<td NOWRAP=\"true\">x</td>"},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(RepairTableRow(line, c.previous), c.expected) << c.line;
    EXPECT_EQ(line, c.expected);
  }
}

TEST(GetAnchorText, Cases) {
  struct Case {
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"<td><a href=\"uk-bus_EndDateForPeriodCoveredByReport\">31 March 2024</a></td>",
       "31 March 2024"},
      {"<td><a href=\"x\"></a></td>", ""},
      {"<td><a href=\"x\">1,234</td>", ""},
      {"<td class=\"v\">plain</a></td>", "plain"},
      {"<p>before <a href=\"a\">first</a> <a href=\"b\">second</a>", "first"},
      {"<a href=\"a\"><b>bold</b></a>", "<b>bold</b>"},
      {"no markup at all", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetAnchorText(c.line), c.expected) << c.line;
  // Positions are not limited to 16 bits.
  const std::string far = std::string(40000, ' ') + "<a href=\"x\">far</a>";
  EXPECT_EQ(GetAnchorText(far), "far");
}

TEST(FileHasContent, MissingEmptyAndFilled) {
  testsupport::TempFolder folder;
  std::ofstream(folder.Root() + "empty");
  std::ofstream(folder.Root() + "full") << "x";
  EXPECT_FALSE(FileHasContent(folder.Root() + "missing"));
  EXPECT_FALSE(FileHasContent(folder.Root() + "empty"));
  EXPECT_FALSE(FileHasContent(folder.Root()));
  EXPECT_TRUE(FileHasContent(folder.Root() + "full"));
}

TEST(OutputFileNames, Cases) {
  struct Case {
    const char* periodEnd;
    bool dormant, gaapAbbreviated, reduced;
    const char* output;
    const char* staging;
  };
  const Case cases[] = {
      {"31/03/2024", false, false, false, "31-03-2024XBRL.html", "131-03-2024XBRL.html"},
      // Reduced accounts are named like full ones in this flow.
      {"31/03/2024", false, false, true, "31-03-2024XBRL.html", "131-03-2024XBRL.html"},
      {"31/03/2024", false, true, false, "31-03-2024s444.html", "131-03-2024s444.html"},
      {"31/03/2024", true, true, false, "31-03-2024DORM.html", "131-03-2024DORM.html"},
      {"", false, false, true, "FAXBRL.html", "1FAXBRL.html"},
      {"", true, false, false, "FAXBRL.html", "1FAABBR.html"},
      {"", false, true, false, "FAXBRL.html", "1FAABBR.html"},
  };
  for (const Case& c : cases) {
    ConversionState state;
    state.PeriodEnd = c.periodEnd;
    state.DormantAccounts = c.dormant;
    state.GaapAbbreviated = c.gaapAbbreviated;
    state.ReducedAccounts = c.reduced;
    const frs102::OutputNames names = frs102::OutputFileNames(state);
    EXPECT_EQ(names.output, c.output) << c.periodEnd << c.dormant << c.gaapAbbreviated;
    EXPECT_EQ(names.staging, c.staging) << c.periodEnd << c.dormant << c.gaapAbbreviated;
  }
}

// A conversion's work file has a fixed name in the client folder, which other users may
// write: a link put there leads nowhere, and the work file is written in its place.
TEST(WriteScratchFile, NeverWritesThroughALink) {
  testsupport::TempFolder folder, elsewhere;
  const std::string victim = elsewhere.Root() + "mine", path = folder.Root() + "FA.tmp1";
  core::WriteFileAtomically(victim, "precious");
  ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
  WriteScratchFile(path, "first pass");
  EXPECT_EQ(core::ReadWholeFile(victim), "precious");
  EXPECT_EQ(core::ReadWholeFile(path), "first pass");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
  WriteScratchFile(path, "short");  // a work file of its own is written over whole
  EXPECT_EQ(core::ReadWholeFile(path), "short");
}

}  // namespace
}  // namespace ixbrl

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "ConversionFixture.h"
#include "FrontRun.h"
#include "RoadFixture.h"
#include "StructureCheck.h"
#include "core/Files.h"

namespace ixbrl {
namespace {

using fixture::ConversionFolders;
using front::FrontRun;
using front::RunFront;

TEST(TavoraConvert, RunsTheFixtureAndWritesTheDocument) {
  ConversionFolders folders;
  const FrontRun run = RunFront(folders.temp.Root(), {"frs102", folders.accounts(), folders.program(),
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

// The fixture client's tagged accounts, as full accounts and again as s444 accounts
// (the accounts file's name tells them apart), in a copy of the client folder: the
// options answer Enter Dates and Confirm, and the front prints the document's path and
// then the warnings the checks give.
TEST(TavoraConvert, TheFixtureClientsAccountsBecomeValidDocuments) {
  for (const auto& [input, reduced] :
       {std::pair{"2024-03-31 FRS102.tmp", false}, std::pair{"2024-03-31 S444.tmp", true}}) {
    road::RoadFolders folders;
    const FrontRun run = RunFront(
        folders.temp.Root(),
        {"frs102", folders.Accounts(input), folders.program(), folders.client(), "--prev-start",
         "01/04/2022", "--prev-end", "31/03/2023", "--legal-form", "BUS.PRIVATELIMITEDCOMPANYLTD"});
    EXPECT_EQ(run.exitCode, 3) << input << run.err;
    EXPECT_EQ(run.err, "") << input;
    const std::string document = folders.client() + "31-03-2024XBRL.html";
    std::string printed = document + "\n";
    for (const std::string& warning : road::ExpectedWarnings(reduced))
      printed += "warning: " + warning + "\n";
    EXPECT_EQ(run.out, printed) << input;
    // The Confirm answer is filed, and the previous period has its dates.
    const std::string text = core::ReadWholeFile(document);
    EXPECT_NE(text.find("name='uk-bus:LegalFormEntity'"), std::string::npos) << input;
    EXPECT_NE(text.find("<xbrli:startDate>2022-04-01</xbrli:startDate>"), std::string::npos) << input;

    EXPECT_EQ(structure::Faults(document), std::vector<std::string>{}) << input;
    const road::CheckRun check = road::RunCheck(document, folders.temp.Root());
    EXPECT_EQ(check.exitCode, 0) << input << check.output;
    EXPECT_NE(check.output.find("Inline XBRL 1.0"), std::string::npos) << check.output;
  }
}

TEST(TavoraConvert, FailuresGoToStderrWithExitCodeOne) {
  ConversionFolders folders;
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{"frs102", folders.accounts()}, "usage"},
      // The UK-GAAP conversion needs its own taxonomy database.
      {{"ukgaap", folders.accounts(), folders.program(), folders.client()}, "Treecodes.sqlite"},
      {{"ukgaap", folders.accounts(), folders.program(), folders.client(), "--on-error", "later"},
       "--on-error takes"},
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
    const FrontRun run = RunFront(folders.temp.Root(), c.args);
    EXPECT_EQ(run.exitCode, 1) << c.reason;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  }
  EXPECT_EQ(folders.ClientFiles(), std::vector<std::string>{"2024-03-31 frs102.tmp"});
}

}  // namespace
}  // namespace ixbrl

// The program's whole road without a display: formed accounts of the fixture client are
// written as tagged HTML, handed through the program's converter to the conversion
// library, and the document it writes is what the viewer is asked to show.

#include <gtest/gtest.h>

#include "AppHtmlConverter.h"
#include "ixbrl/RoadFixture.h"
#include "ixbrl/StructureCheck.h"
#include "tagging/GoldenAccounts.h"

namespace tagging {
namespace {

TEST(HandOffRoad, FormedAccountsBecomeTheDocumentTheViewerShows) {
  for (const auto& [standardCode, reduced] : {std::pair{"FRS102", false}, std::pair{"S444", true}}) {
    ixbrl::road::RoadFolders folders;  // the program's databases; the client's folder "client"
    testing::AccountsFixture f;
    testing::BuildGoldenAccounts(f);
    const std::string accounts = testing::PrepareWriting(f, folders.temp.Root(), "client", standardCode);
    ixbrl::ScriptedConversionUi ui;
    ui.dates = ixbrl::PeriodDates{"01/04/2022", "31/03/2023"};
    ui.confirmAnswer = {"", "BUS.PRIVATELIMITEDCOMPANYLTD"};
    RecordingViewer viewer;
    HtmlAccountsWriter writer(f.tags(), f.state, f.pages, f.pageView, f.client, AppHtmlConverters(ui), viewer);
    writer.WriteHtmlAccounts();

    // The conversion's input is the golden file the accounts writer is held to.
    EXPECT_EQ(core::ReadWholeFile(accounts), core::ReadWholeFile(ixbrl::road::ClientAccountsFixture()))
        << standardCode;
    const std::string document = folders.client() + "31-03-2024XBRL.html";
    // Unloaded before the accounts are written and again before the document is shown.
    EXPECT_EQ(viewer.calls, (std::vector<std::string>{"unload", "unload", "show " + document})) << standardCode;
    EXPECT_TRUE(f.listFixture().dialogs.asked.empty()) << standardCode;
    EXPECT_TRUE(ui.messages.empty()) << standardCode;
    EXPECT_EQ(ui.warnings, ixbrl::road::ExpectedWarnings(reduced)) << standardCode;
    EXPECT_EQ(ixbrl::structure::Faults(document), std::vector<std::string>{}) << standardCode;
    const ixbrl::road::CheckRun check = ixbrl::road::RunCheck(document, folders.temp.Root());
    EXPECT_EQ(check.exitCode, 0) << standardCode << check.output;
    EXPECT_NE(check.output.find("Inline XBRL 1.0"), std::string::npos) << check.output;
  }
}

}  // namespace
}  // namespace tagging

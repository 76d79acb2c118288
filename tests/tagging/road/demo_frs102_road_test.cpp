// The demo client's FRS 102 format on the program's whole road: a copy of HARBOUR is
// opened, its format FRS102 formed and paged, written as tagged HTML by the accounts
// writer and converted through the program's converter with the taxonomy database
// imported from the public FRC release and the demo's tag database. The document must
// pass check-ixbrl and the structural check.
#ifdef TAVORA_DEMO

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "AppHtmlConverter.h"
#include "FormatSource.h"
#include "core/Files.h"
#include "formatting/FakeUi.h"
#include "formatting/FormatFiles.h"
#include "formatting/FormatListScreen.h"
#include "formatting/LayoutLine.h"
#include "formatting/FormingDriver.h"
#include "formatting/PageSettings.h"
#include "formatting/PageViewScreen.h"
#include "formatting/PagesScreen.h"
#include "ixbrl/RoadFixture.h"
#include "ixbrl/StructureCheck.h"
#include "listwin/ListTestSupport.h"
#include "schedules/ScriptDialogs.h"
#include "support/DemoClient.h"
#include "tagging/AccountsTestSupport.h"
#include "tagging/HtmlAccounts.h"
#include "tagging/TagState.h"
#include "platform/Ui.h"
#include "taxtree/TreeBuilder.h"
#include "taxtree/import/Import.h"

namespace tagging {
namespace {

namespace fs = std::filesystem;

const std::string kDemo = TAVORA_DEMO;
const std::string kRelease = std::string(TAVORA_PROJECT_ROOT) + "/../shared/taxonomy/FRC-Taxonomy-v2-1-0.zip";
constexpr int kCharWidth = 100;  // the demo program's accounts character (twips)

class LineHigh : public formatting::FormingOutput {
  int MeasureLineHeight(const std::string&, const formatting::PageLayoutValues&, int) override { return 240; }
  int CheckLayoutWidths(formatting::PageLayoutValues&, int, const formatting::FormattingState&, int, int, int,
                        int set) override {
    return set;
  }
  void SetToolbarFont(int) override {}
  void MarkPageViewClosed() override {}
  void UnloadLayoutEditor() override {}
};

// A copy of HARBOUR with its FRS102 format formed whole and paged on A4 with one-inch
// margins, and a program folder as scripts/run prepares it.
struct DemoRoad {
  DemoRoad() {
    testsupport::OpenDemoClient(temp.Root(), program, client, dialogs);
    client.Settings.CurrencyCode = "GBP";
    const std::string folder = temp.Root() + "HARBOUR/";

    formatting::SizeFormattingTables(state, 40, 150, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    const formatting::FormatFile file = formatting::ReadFormatFile(folder + "FRS102.F", 150);
    state.FormatCount = 1;
    state.Formats[1] = file.Format;
    state.CurrentFormat = 1;
    for (size_t k = 0; k < file.Entries.size(); ++k) state.Contents[k + 1] = file.Entries[k];
    state.ContentsCount = static_cast<int>(file.Entries.size());
    state.ComparativeMode = formatting::OptionCode(file.Format, 2);
    state.FigureMode = formatting::OptionCode(file.Format, 3);
    state.AccountsStandardCode = formatting::StandardCodeOfFormat("FRS102");

    inputs.AccountRanges = program.settings.AccountRanges;
    inputs.TBColumns = client.TBColumns;
    inputs.YearColumnMap = {0, 1, 2, 3, 4};
    inputs.TodayShort = "01/06/25";
    inputs.ProgramVersion = "QA";
    formatting::FormingRun run(inputs, formatting::ClientFolder{program.settings.ClientDataPath, "HARBOUR"}, database,
                               output, program);
    run.FormingMode = formatting::kFormWholeFormat;
    formatting::FormAccounts(run);
    formingMode = run.FormingMode;
    formatting::PagesScreenRun paging(state, pages, ui);
    paging.Paging = {16838, 1440, 1440, 240, 15};
    paging.FormingMode = run.FormingMode;
    formatting::PagesScreen(paging);

    core::ProgramState& shown = list.ctx.program;
    shown.fonts.AccountsCharWidth = kCharWidth;
    shown.CurrencySign = "\xA3";
    shown.ProgramFolder = temp.Root() + "program/";
    shown.settings.ClientDataPath = temp.Root();
    fs::create_directories(shown.ProgramFolder);
    fs::copy_file(kDemo + "/program/" + kHtmlHeadTemplate, shown.ProgramFolder + kHtmlHeadTemplate);
  }
  std::string ProgramFolder() { return list.ctx.program.ProgramFolder; }

  testsupport::TempFolder temp;
  core::ProgramState program;
  clientstore::ClientState client;
  schedules::testing::ScriptDialogs dialogs;
  formatting::FormattingState state;
  formatting::PageLayoutValues page;
  formatting::testing::FakeUi ui;
  testsupport::DemoFormingClient database{client.Database};
  formatting::FormingInputs inputs{state, page, client.TbFigures, client.CodeList, ui, database};
  LineHigh output;
  formatting::FormedPages pages;
  int formingMode = 0;

  listwin::testing::ListFixture list;
  TagState tags{list.ctx};
  formatting::AccountsView view;
  formatting::AccountsContext acc{state, pages, client, view, ui};
  testing::NoDrawing drawer;
  formatting::PageViewHooks pageView{acc, drawer};
};

demo::SourceReader DemoSources() {
  return [](const std::string& name) { return core::ReadWholeFile(kDemo + "/formatgen/" + name); };
}

// The generator makes the committed files of the format from its source, writing only
// its own layouts: the reused ones stay the accounts format's files.
TEST(DemoFrs102Format, GeneratorMakesTheCommittedFilesAndLeavesTheReusedLayouts) {
  testsupport::TempFolder temp;
  const std::string folder = temp.Root() + "HARBOUR/";
  const demo::FormatSource source =
      demo::ParseFormatSource(core::ReadWholeFile(kDemo + "/formatgen/FRS102.fmt"), kCharWidth, DemoSources());
  demo::WriteDemoFormat(source, folder, "", "HARBOUR");
  std::vector<std::string> written;
  for (const auto& file : fs::directory_iterator(folder)) {
    const std::string name = file.path().filename().string();
    written.push_back(name);
    EXPECT_TRUE(core::ReadWholeFile(file.path().string()) == core::ReadWholeFile(testsupport::kDemoClient + name))
        << name << " differs";
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"FBS.L", "FCONTS.L", "FCOVER.L", "FCOVGAP.L", "FCREDITS.L", "FDIRREP.L",
                                               "FPL.L", "FRS102.F", "FSTAFF.L", "XBRLCO.L", "XBRLFRS.L"}));
  // Entries in the source's order, the reused ones among them.
  ASSERT_EQ(source.Format.Entries.size(), 20u);
  EXPECT_EQ(source.Format.Entries[0].LayoutFileName, "XBRLFRS ");
  EXPECT_EQ(source.Format.Entries[5].LayoutFileName, "FOOTER  ");
  EXPECT_EQ(source.Format.Entries[19].LayoutFileName, "SHARES  ");
}

TEST(DemoFrs102Format, TagsAndReusedLayoutsInTheSource) {
  const std::string base = "format B\nlayout ONE\nlines:\n2: one\nlayout TWO\nlines:\n2: two\n";
  const demo::SourceReader read = [&](const std::string& name) {
    if (name != "base.fmt") throw core::AppError(53, "no " + name);
    return base;
  };
  const demo::FormatSource source = demo::ParseFormatSource(
      "format F\nreuses: base.fmt\nreuse TWO\nlayout OWN\nlines:\n2: Sales\xC2\xAC" "a\\b#uk-core_X#Y=CY#F\nreuse ONE\n",
      kCharWidth, read);
  ASSERT_EQ(source.Format.Entries.size(), 3u);
  EXPECT_EQ(source.Format.Entries[0].LayoutFileName, "TWO     ");
  EXPECT_EQ(source.Format.Entries[1].LayoutFileName, "OWN     ");
  EXPECT_EQ(source.Format.Entries[2].LayoutFileName, "ONE     ");
  ASSERT_EQ(source.Layouts.size(), 1u);
  ASSERT_EQ(source.Layouts[0].Lines.size(), 1u);
  // "¬" is stored as the single byte that joins a cell text to its tags.
  EXPECT_NE(source.Layouts[0].Lines[0].find("Sales\xAC" "a\\b#uk-core_X#Y=CY#F"), std::string::npos);

  const std::pair<std::string, std::string> cases[] = {
      {"format F\nreuse ONE\n", "line 2: no reused source has a layout ONE"},
      {"format F\nreuses: base.fmt\nreuse THREE\n", "line 3: no reused source has a layout THREE"},
      {"format F\nreuses: base.fmt\nreuse ONE\ncolumn: 2\n", "line 4: expected \"key: value\""},
  };
  for (const auto& [text, message] : cases) {
    try {
      demo::ParseFormatSource(text, kCharWidth, read);
      ADD_FAILURE() << "no error for " << text;
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.text(), message) << text;
    }
  }
  EXPECT_THROW(demo::ParseFormatSource("format F\nreuses: base.fmt\n", kCharWidth), core::AppError);
}

// Opening a demo tag in the FRS 102 tree window selects the node of its path: every
// element tag of the demo format names a path of the tree that the importer builds from
// the public FRC release, and the node there is the tag's element.
TEST(DemoFrs102Format, EveryTagNamesItsElementsPlaceInTheImportedTree) {
  if (!fs::exists(kRelease)) GTEST_SKIP() << "the public FRC release is not at " << kRelease;
  testsupport::TempFolder temp;
  const std::string unpacked = temp.Root() + "release/";
  ASSERT_EQ(std::system(("unzip -q '" + kRelease + "' -d '" + unpacked + "'").c_str()), 0);
  taxtree::import::ImportOptions options;
  options.releaseFolder = unpacked;
  options.outputFolder = temp.Root() + "program/";
  fs::create_directories(options.outputFolder);
  taxtree::import::ImportTaxonomy(options);
  taxtree::TreeControlState tree;
  tree.TreeDataPath = options.outputFolder;
  taxtree::TreeNodes nodes;
  platform::FakeMessageBox messages;
  taxtree::BuildImageTree(tree, nodes, messages);  // as the window's InitialiseData(1) builds it
  ASSERT_TRUE(messages.shown.empty());
  // The first node of each path, as the replay selects it.
  std::map<std::string, std::string> elementAt;
  for (int id : nodes.Order()) {
    const std::string& key = nodes.Node(id).key;
    elementAt.emplace(nodes.FullPath(id), key.substr(0, key.find('#')));
  }

  const demo::FormatSource source =
      demo::ParseFormatSource(core::ReadWholeFile(kDemo + "/formatgen/FRS102.fmt"), kCharWidth, DemoSources());
  int tags = 0;
  for (const formatting::LayoutFile& layout : source.Layouts) {
    for (const std::string& line : layout.Lines) {
      formatting::LineCells cells;
      formatting::CellAttrs attrs{};
      formatting::SplitLayoutLine(line, cells, attrs);
      for (const std::string& cell : cells) {
        const std::vector<std::string> parts = SplitParts(cell, '\xAC');
        for (size_t k = 1; k < parts.size(); ++k) {
          const std::vector<std::string> tag = SplitParts(parts[k], '#');
          // The registered office's address tag names no tree place.
          if (tag.size() < 2 || !tag[1].starts_with("uk-")) continue;
          ++tags;
          const auto found = elementAt.find(tag[0]);
          if (found == elementAt.end()) {
            ADD_FAILURE() << "no tree item at " << tag[0];
            continue;
          }
          EXPECT_EQ("uk-" + found->second, tag[1]) << tag[0];
        }
      }
    }
  }
  EXPECT_GT(tags, 50);
}

TEST(DemoFrs102Road, TheDemoFormatBecomesAFileableDocument) {
  if (!fs::exists(kRelease)) GTEST_SKIP() << "the public FRC release is not at " << kRelease;
  DemoRoad road;
  ASSERT_EQ(road.formingMode, formatting::kFormWholeFormat);
  EXPECT_TRUE(road.ui.messages.empty());
  EXPECT_TRUE(road.ui.errors.empty());
  ASSERT_GT(road.pages.PageCount, 3);

  // The program folder: the taxonomy database imported from the release, the demo's
  // tag database.
  const std::string unpacked = road.temp.Root() + "release/";
  ASSERT_EQ(std::system(("unzip -q '" + kRelease + "' -d '" + unpacked + "'").c_str()), 0);
  taxtree::import::ImportOptions options;
  options.releaseFolder = unpacked;
  options.outputFolder = road.ProgramFolder();
  taxtree::import::ImportTaxonomy(options);
  ixbrl::fixture::RunSql(core::ReadWholeFile(kDemo + "/tags/TavoraTag.sql"), road.ProgramFolder() + "TavoraTag.sqlite");

  ixbrl::ScriptedConversionUi ui;
  RecordingViewer viewer;
  HtmlAccountsWriter writer(road.tags, road.state, road.pages, road.pageView, road.client, AppHtmlConverters(ui),
                            viewer);
  writer.WriteHtmlAccounts();

  const std::string client = road.temp.Root() + "HARBOUR/";
  const std::string document = client + "31-03-2025XBRL.html";
  EXPECT_TRUE(fs::exists(client + "2025-03-31 FRS102.tmp"));
  EXPECT_EQ(viewer.calls, (std::vector<std::string>{"unload", "unload", "show " + document}));
  EXPECT_TRUE(road.list.dialogs.asked.empty());
  // The accounts give both periods and the legal form, so the conversion asks for no
  // dates and confirms nothing.
  EXPECT_TRUE(ui.datePresets.empty());
  EXPECT_TRUE(ui.confirmQuestions.empty());
  for (const auto& m : ui.messages) ADD_FAILURE() << "message: " << m.prompt;
  // The accounts carry every fact the filing rules ask of an audit-exempt small company:
  // the signing dates and directors, the principal activity, the company name, the
  // registered number, the average number of employees and the four statements.
  EXPECT_EQ(ui.warnings, std::vector<std::string>{});
  // The signer is filed on the first director's context.
  EXPECT_EQ(ixbrl::structure::XPath(document, "count(//*[@name='uk-core:DirectorSigningFinancialStatements']"
                                              "[@contextRef='BUS.DIRECTOR1'])"),
            "1\n");
  // Every section starts at the left margin: no table keeps the accounts' empty
  // leading column.
  EXPECT_EQ(ixbrl::structure::XPath(document, "count(//*[local-name()='table']/*[local-name()='col'][1]"
                                              "[@width][not(contains(@width, '%'))])"),
            "0\n");
  EXPECT_NE(ixbrl::structure::XPath(document, "count(//*[local-name()='table'])"), "0\n");
  EXPECT_EQ(ixbrl::structure::Faults(document), std::vector<std::string>{});
  const ixbrl::road::CheckRun check = ixbrl::road::RunCheck(document, road.temp.Root());
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_NE(check.output.find("Inline XBRL 1.0"), std::string::npos) << check.output;

  // Facts of the body in both years. The prior year's figures are the demo's keyed
  // comparatives; costs, tax and creditors are positive facts although the accounts
  // show them in brackets, so no figure of this profitable year carries a sign.
  auto fact = [&](const std::string& kind, const std::string& name, const std::string& context) {
    const auto values = ixbrl::structure::Values(ixbrl::structure::XPath(
        document, "//*[local-name()='" + kind + "'][@name='" + name + "'][@contextRef='" + context + "']/text()"));
    return values.empty() ? std::string("(none)") : values.front();
  };
  const struct {
    const char* name;
    const char* context;
    const char* value;
  } figures[] = {
      {"uk-core:TurnoverRevenue", "FY31032024", "171,250"},
      {"uk-core:CostSales", "FY31032024", "100,700"},
      {"uk-core:TaxTaxCreditOnProfitOrLossOnOrdinaryActivities", "FY31032024", "3,800"},
      {"uk-core:PropertyPlantEquipment", "FY31032024A", "8,400"},
      {"uk-core:Creditors", "PrevCORE.WITHINONEYEARB", "10,200"},
      {"uk-core:Equity", "CORE.SHARECAPITALB", "100"},
      {"uk-core:Equity", "PrevCORE.SHARECAPITALB", "100"},
  };
  for (const auto& f : figures) EXPECT_EQ(fact("nonFraction", f.name, f.context), f.value) << f.name << " " << f.context;
  // Only the 2024 loss is filed negative: its two tags carry the reverse sign, while a
  // cost in brackets is filed as its digits.
  EXPECT_EQ(ixbrl::structure::Values(
                ixbrl::structure::XPath(document, "//*[local-name()='nonFraction'][@sign='-']/@name")),
            (std::vector<std::string>{"uk-core:ProfitLossOnOrdinaryActivitiesBeforeTax", "uk-core:ProfitLoss"}));
  EXPECT_EQ(ixbrl::structure::Values(
                ixbrl::structure::XPath(document, "//*[local-name()='nonFraction'][@sign]/@contextRef")),
            (std::vector<std::string>{"FY31032024", "FY31032024"}));
  for (const char* context : {"FY31032025", "FY31032024"})
    EXPECT_NE(fact("nonFraction", "uk-core:ProfitLoss", context), "(none)") << context;
  // The balance sheet balances in the facts as on the page.
  for (const char* context : {"FY31032025A", "FY31032024A"})
    EXPECT_EQ(fact("nonFraction", "uk-core:NetAssetsLiabilities", context), fact("nonFraction", "uk-core:Equity", context))
        << context;
  const struct {
    const char* name;
    const char* context;
    const char* value;
  } texts[] = {
      {"uk-bus:UKCompaniesHouseRegisteredNumber", "FY31032025", "09876543"},
      {"uk-bus:LegalFormEntity", "BUS.PRIVATELIMITEDCOMPANYLTD", "private company limited by shares"},
      {"uk-bus:DescriptionPrincipalActivities", "FY31032025", "Retail of marine and outdoor equipment"},
      {"uk-bus:NameEntityOfficer", "BUS.DIRECTOR1", "J Patel"},
      {"uk-bus:NameEntityOfficer", "BUS.DIRECTOR2", "S Morgan"},
      {"uk-bus:BalanceSheetDate", "FY31032025A", "31 March 2025"},
      {"uk-core:DateAuthorisationFinancialStatementsForIssue", "FY31032025A", "15 December 2025"},
      {"uk-direp:StatementThatMembersHaveNotRequiredCompanyToObtainAnAudit", "FY31032025",
       "The members have not required the company to obtain an audit in accordance with section 476 of the "
       "Companies Act 2006."},
  };
  for (const auto& t : texts) EXPECT_EQ(fact("nonNumeric", t.name, t.context), t.value) << t.name;
}

}  // namespace
}  // namespace tagging

#endif  // TAVORA_DEMO

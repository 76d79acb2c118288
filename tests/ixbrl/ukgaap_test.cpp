// The UK-GAAP conversion end to end: the front on CA1, abbreviated and dormant copies
// of the hand-written accounts, the document's bindings, the error report's answers,
// the database checks and the names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "FrontRun.h"
#include "RoadFixture.h"
#include "StructureCheck.h"
#include "core/Files.h"
#include "ixbrl/Tavora.h"
#include "ixbrl/ukgaap/Document.h"
#include "ukgaap/UkGaapFixture.h"
#include "support/TempFolder.h"

namespace ixbrl {
namespace {

using front::RunFront;
using ukgaap::testing::FixtureSql;
using ukgaap::testing::RunSql;

constexpr const char* kAccounts = "2024-03-31 ca1.tmp";

// A program folder with both databases and a client folder with the accounts under
// the name of each kind.
struct UkGaapFolders {
  UkGaapFolders() {
    std::filesystem::create_directories(program());
    std::filesystem::create_directories(client());
    RunSql(program() + "TavoraTag.sqlite", FixtureSql("TavoraTag.sql"));
    RunSql(program() + "Treecodes.sqlite", FixtureSql("Treecodes.sql"));
  }
  std::string program() const { return temp.Root() + "program/"; }
  std::string client() const { return temp.Root() + "client/"; }
  // The accounts copied under "2024-03-31 <kind>.tmp".
  std::string Accounts(const std::string& kind, const std::string& text = "") const {
    const std::string path = client() + "2024-03-31 " + kind + ".tmp";
    core::WriteFileAtomically(path, text.empty() ? FixtureSql(kAccounts) : text);
    return path;
  }
  std::set<std::string> ClientFiles() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(client()))
      names.insert(entry.path().filename().string());
    return names;
  }
  testsupport::TempFolder temp;
};

std::vector<std::string> ExpectedWarnings() {
  std::vector<std::string> warnings = {
      "The tag dpl:SALES has the value '300', which cannot be written as its fact. This tag must be "
      "resolved before submission.",
      // "T:" is no prefix of the older tags: the namespace reads as "t", nothing is filed.
      "The tag t:UK-BUS is not in the taxonomy, so its value 'true' is not filed. This tag must be "
      "resolved before submission.",
      "The tag uk-core:ENTITYCURRENTLEGALORREGISTEREDNAME is from the FRS 102 taxonomy. This tag must "
      "be removed before submission.",
      // The filing rules ask abbreviated accounts for the directors' report's signing too.
      "The tag DateSigningDirectorsReport is missing from the XBRL report, Please ensure a "
      "director is in the report and the signing date has been completed",
      "The tag DateApprovalAccounts is missing from the XBRL report, Please ensure the date of approval "
      "is in on the balance sheet and a director has been added to the system",
      "The tag BalanceSheetDate is missing from the XBRL report, Please ensure the balance sheet signing "
      "date is in on the balance sheet and a director has been added to the system",
      "The tag UKCompaniesHouseRegisteredNumber is missing from the XBRL report, Please ensure a valid "
      "registered number has been entered/tagged",
      "A FRS 102 tag was found, Please ensure this tag is cleared."};
  return warnings;
}

// Every prefix a fact name, a dimension or a member uses.
std::set<std::string> UsedPrefixes(const std::string& document) {
  static const std::regex used(
      "(?:name='|dimension=\")([A-Za-z0-9-]+):|>([A-Za-z0-9-]+):[A-Za-z0-9-]+</xbrldi:explicitMember>");
  std::set<std::string> prefixes;
  for (auto it = std::sregex_iterator(document.begin(), document.end(), used); it != std::sregex_iterator(); ++it)
    prefixes.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
  return prefixes;
}

TEST(UkGaapConversion, AllThreeKindsBecomeValidDocumentsOnThe2009Taxonomies) {
  UkGaapFolders folders;
  for (const auto& [kind, output] :
       {std::pair{"ca1", "31-03-2024XBRL.html"}, std::pair{"abbr", "31-03-2024ABBR.html"},
        std::pair{"dorm", "31-03-2024DORM.html"}}) {
    const front::FrontRun run =
        RunFront(folders.temp.Root(), {"ukgaap", folders.Accounts(kind), folders.program(), folders.client()});
    EXPECT_EQ(run.exitCode, 3) << kind << run.err;
    const std::string document = folders.client() + output;
    std::string printed = document + "\n";
    for (const std::string& warning : ExpectedWarnings()) printed += "warning: " + warning + "\n";
    EXPECT_EQ(run.out, printed) << kind;

    const road::CheckRun check = road::RunCheck(document, folders.temp.Root());
    EXPECT_EQ(check.exitCode, 0) << kind << check.output;
    EXPECT_NE(check.output.find("Inline XBRL 1.0"), std::string::npos) << check.output;
    EXPECT_EQ(structure::Faults(document), std::vector<std::string>{}) << kind;

    const std::string text = core::ReadWholeFile(document);
    for (const std::string& prefix : UsedPrefixes(text)) {
      bool bound = prefix == "ix" || prefix == "xbrli";
      for (const ukgaap::Binding& b : ukgaap::kBindings)
        if (prefix == b.prefix && text.find(std::string("xmlns:") + b.prefix + "=\"" + b.ns + "\"") != std::string::npos)
          bound = true;
      EXPECT_TRUE(bound) << kind << ": " << prefix;
    }
    EXPECT_EQ(text.find("frc.org.uk"), std::string::npos) << kind;
    EXPECT_EQ(structure::Values(structure::XPath(document, "//*[local-name()='schemaRef']/@*[local-name()='href']")),
              std::vector<std::string>{"http://www.xbrl.org/uk/gaap/core/2009-09-01/uk-gaap-full-2009-09-01.xsd"});
    // The author tuple, two loans and two donations; the donation tagged in other
    // letter case joins its amount's tuple.
    EXPECT_EQ(structure::Values(structure::XPath(document, "//*[@tupleRef='Tuple.5']/@order")),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(structure::Count(document, "//*[local-name()='tuple']"), "5");
  }
  EXPECT_EQ(folders.ClientFiles(),
            (std::set<std::string>{"2024-03-31 abbr.tmp", "2024-03-31 ca1.tmp", "2024-03-31 dorm.tmp",
                                   "31-03-2024ABBR.html", "31-03-2024DORM.html", "31-03-2024XBRL.html",
                                   "FA.tmp2a"}));
}

// Answers the error report from a script, running a hook before each answer.
class TrapUi : public ScriptedConversionUi {
 public:
  std::vector<int> reportAnswers;
  std::function<void()> beforeAnswer;
  size_t reports = 0;
  int MessageBox(const std::string& prompt, int buttons, const std::string& title) override {
    const int answer = ScriptedConversionUi::MessageBox(prompt, buttons, title);
    if ((buttons & 0xF) != 2) return answer;
    if (beforeAnswer) beforeAnswer();
    return reportAnswers.at(reports++);
  }
};

class UkGaapTrapTest : public ::testing::Test {
 protected:
  UkGaapTrapTest() {
    core::WriteFileAtomically(output, "the earlier document");
    RunSql(folders.program() + "TavoraTag.sqlite", "ALTER TABLE Tupledir RENAME TO Gone;");
  }
  std::string Convert() {
    Tavora tavora(ui);
    return tavora.openHtml(folders.Accounts("ca1"), folders.program(), folders.client());
  }
  UkGaapFolders folders;
  std::string output = folders.client() + "31-03-2024XBRL.html";
  TrapUi ui;
};

TEST_F(UkGaapTrapTest, AbortEndsTheRunAndLeavesTheWorkFilesAndTheEarlierOutput) {
  ui.reportAnswers = {3};
  EXPECT_EQ(Convert(), "");
  EXPECT_EQ(ui.reports, 1u);
  EXPECT_EQ(ui.messages.back().title, "Error in : ixbrlGeneration :  0");
  EXPECT_EQ(core::ReadWholeFile(output), "the earlier document");
  EXPECT_EQ(folders.ClientFiles(), (std::set<std::string>{"2024-03-31 ca1.tmp", "31-03-2024XBRL.html",
                                                          "FA.tmp1", "FA.tmp1a"}));
}

TEST_F(UkGaapTrapTest, RetryOnceTheTableIsBackCompletesTheRun) {
  ui.reportAnswers = {4};
  ui.beforeAnswer = [&] { RunSql(folders.program() + "TavoraTag.sqlite", "ALTER TABLE Gone RENAME TO Tupledir;"); };
  EXPECT_EQ(Convert(), output);
  EXPECT_EQ(ui.reports, 1u);
  EXPECT_EQ(structure::Faults(output), std::vector<std::string>{});
  EXPECT_EQ(structure::Count(output, "//*[local-name()='tuple']"), "5");
}

TEST_F(UkGaapTrapTest, IgnoreKeepsAnAnchorsTextButEndsTheRunOnAnyOtherStep) {
  // The four donation anchors fail: their text stays and the check names each.
  ui.reportAnswers = {5, 5, 5, 5};
  EXPECT_EQ(Convert(), output);
  EXPECT_EQ(ui.reports, 4u);
  const std::string text = core::ReadWholeFile(output);
  EXPECT_NE(text.find(" of 50</td>"), std::string::npos);
  EXPECT_EQ(std::count(ui.warnings.begin(), ui.warnings.end(),
                       "The tag uk-direp_AmountSpecificCharitableDonation!1 has the value '50', which cannot be "
                       "written as its fact. This tag must be resolved before submission."),
            1);
  EXPECT_EQ(structure::Faults(output), std::vector<std::string>{});

  // A work file that cannot be written: Ignore cannot skip it, so nothing is written.
  RunSql(folders.program() + "TavoraTag.sqlite", "ALTER TABLE Gone RENAME TO Tupledir;");
  core::WriteFileAtomically(output, "the earlier document");
  std::filesystem::create_directories(folders.client() + "FA.tmp2/x");
  TrapUi again;
  again.reportAnswers = {5};
  Tavora tavora(again);
  EXPECT_EQ(tavora.openHtml(folders.Accounts("ca1"), folders.program(), folders.client()), "");
  EXPECT_EQ(again.reports, 1u);
  EXPECT_EQ(core::ReadWholeFile(output), "the earlier document");
}

std::string SmallFixture(const std::string& name) { return FixtureSql("small/" + name); }

TEST(UkGaapConversion, SmallAccountsGiveTheDocumentWrittenByHand) {
  UkGaapFolders folders;
  ScriptedConversionUi ui;
  Tavora tavora(ui);
  const std::string input = folders.Accounts("ca1", SmallFixture(kAccounts));
  const std::string output = tavora.openHtml(input, folders.program(), folders.client());
  ASSERT_EQ(output, folders.client() + "31-03-2024XBRL.html");
  EXPECT_EQ(core::ReadWholeFile(output), SmallFixture("31-03-2024XBRL.html"));
}

// The closing hidden facts as the pre-scan reads their anchors: yes or no in any
// letter case, the later of two anchors deciding; any other text files nothing, and the
// check says the fact is missing.
TEST(UkGaapConversion, PreScanAnswersDecideTheClosingHiddenFacts) {
  const std::string kTradingMissing =
      "The tag EntityTrading is missing from the XBRL report, Please ensure the companies trading status has been "
      "tagged as true or false";
  const std::string trading = "<td class=\"n\">Trading <a href=\"uk-bus_EntityTrading\">Yes</a></td>";
  const std::string dormant = "<td class=\"n\">Dormant <a href=\"uk-bus_EntityDormant\">No</a></td>";
  auto fact = [](const std::string& name, const char* value) {
    return "<ix:nonNumeric contextRef='FY31032024' name='" + name + "'>" + value + "</ix:nonNumeric>\r\n";
  };
  const std::string exempt = fact("uk-gaap:CompanyExemptFromPreparingCashFlowStatementUnderFRS1", "false");
  struct Case {
    std::string tradingLine, dormantLine, tail, warning;
  } const cases[] = {
      {"<td class=\"n\">Trading <a href=\"uk-bus_EntityTrading\">TRUE</a></td>",
       dormant + "\r\n<td class=\"n\">Dormant <a href=\"uk-bus_EntityDormant\">yes</a></td>",
       fact("uk-bus:EntityTrading", "true") + fact("uk-bus:EntityDormant", "true") + exempt, ""},
      {"<td class=\"n\">Trading <a href=\"uk-bus_EntityTrading\">maybe</a></td>", dormant,
       fact("uk-bus:EntityDormant", "false") + exempt,
       kTradingMissing},
      {"<td class=\"n\">Trading</td>", dormant, fact("uk-bus:EntityDormant", "false") + exempt, kTradingMissing},
  };
  for (const Case& c : cases) {
    UkGaapFolders folders;
    ScriptedConversionUi ui;
    Tavora tavora(ui);
    std::string text = SmallFixture(kAccounts);
    text.replace(text.find(trading), trading.size(), c.tradingLine);
    text.replace(text.find(dormant), dormant.size(), c.dormantLine);
    const std::string document =
        core::ReadWholeFile(tavora.openHtml(folders.Accounts("ca1", text), folders.program(), folders.client()));
    const size_t end = document.find("</ix:hidden>");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(document.substr(end - c.tail.size(), c.tail.size()), c.tail) << c.tradingLine;
    const auto tradingWarnings = std::count_if(ui.warnings.begin(), ui.warnings.end(), [](const std::string& w) {
      return w.find("EntityTrading") != std::string::npos;
    });
    EXPECT_EQ(tradingWarnings, c.warning.empty() ? 0 : 1) << c.tradingLine;
    if (!c.warning.empty()) {
      EXPECT_NE(std::find(ui.warnings.begin(), ui.warnings.end(), c.warning), ui.warnings.end()) << c.tradingLine;
    }
  }
}

// An answer tagged on the page is filed by the tag converter where the tag database
// holds its element, and the driver, which reads the same anchor, files it no more: the
// very same fact once. The same fact with another value is written as well, and the
// check warns of the pair.
TEST(UkGaapConversion, AnAnswerTaggedOnThePageIsFiledOnce) {
  const std::string dormant = "<td class=\"n\">Dormant <a href=\"uk-bus_EntityDormant\">No</a></td>";
  const std::string dormantYes = "<td class=\"n\">Dormant <a href=\"uk-bus_EntityDormant\">yes</a></td>";
  auto fact = [](const std::string& name, const char* value) {
    return "<ix:nonNumeric contextRef='FY31032024' name='" + name + "'>" + value + "</ix:nonNumeric>\r\n";
  };
  auto count = [](const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  const std::string kDifferentValue =
      "The tag uk-bus:EntityDormant has a duplicate entry which is a different value. Value = ";
  // A second answer goes in a row of its own after another anchor: anchors of one tag
  // next to each other are one anchor to the first pass.
  const std::string exempt =
      "<td class=\"n\">Exempt <a href=\"uk-gaap_CompanyExemptFromPreparingCashFlowStatementUnderFRS1\">no</a></td>";
  struct Case {
    const char* name;
    std::string second;
    size_t dormantFalse, dormantTrue;
    bool warned;
  } const cases[] = {
      {"tagged once", "", 1, 0, false},
      {"tagged twice alike", dormant, 1, 0, false},
      {"tagged twice, unlike", dormantYes, 1, 1, true},
  };
  for (const Case& c : cases) {
    UkGaapFolders folders;
    // This tag database holds the trading status too.
    RunSql(folders.program() + "TavoraTag.sqlite",
           "INSERT INTO MinTaggingBUS VALUES ('EntityTrading', 'Boolean', 'duration', '');");
    std::string text = SmallFixture(kAccounts);
    if (!c.second.empty()) text.insert(text.find(exempt) + exempt.size(), "\r\n</tr>\r\n<tr>\r\n" + c.second);
    ScriptedConversionUi ui;
    Tavora tavora(ui);
    const std::string output = tavora.openHtml(folders.Accounts("ca1", text), folders.program(), folders.client());
    ASSERT_FALSE(output.empty()) << c.name;
    const std::string document = core::ReadWholeFile(output);
    EXPECT_EQ(count(document, "name='uk-bus:EntityTrading'"), 1u) << c.name;
    EXPECT_EQ(count(document, fact("uk-bus:EntityTrading", "true")), 1u) << c.name;
    EXPECT_EQ(count(document, fact("uk-bus:EntityDormant", "false")), c.dormantFalse) << c.name;
    EXPECT_EQ(count(document, fact("uk-bus:EntityDormant", "true")), c.dormantTrue) << c.name;
    EXPECT_EQ(count(document, fact("uk-gaap:CompanyExemptFromPreparingCashFlowStatementUnderFRS1", "false")), 1u)
        << c.name;
    const auto warned = std::count_if(ui.warnings.begin(), ui.warnings.end(), [&](const std::string& w) {
      return w.rfind(kDifferentValue, 0) == 0;
    });
    EXPECT_EQ(warned, c.warned ? 1 : 0) << c.name;
    // Answers filed are not asked for.
    for (const std::string& w : ui.warnings) {
      EXPECT_EQ(w.find("The tag EntityDormant is missing"), std::string::npos) << c.name;
      EXPECT_EQ(w.find("The tag EntityTrading is missing"), std::string::npos) << c.name;
    }
  }
}

// The period dates are filed once each, whether the tag database holds their elements
// (as the public release does: the page's anchors become the facts) or not (the driver
// files them: the start hidden, the end around the date the page shows). A start date
// the page files is not filed hidden as well, an end date the page files is not wrapped
// again (neither inside itself nor around another line showing it), and a date written
// two ways is one value to the check.
TEST(UkGaapConversion, PeriodDatesAreFiledOnceWhereverThePageTagsThem) {
  const std::string end = "<td class=\"n\">to <a href=\"uk-bus_EndDateForPeriodCoveredByReport\">31 March 2024</a></td>";
  const std::string firstRow = "<tr>\r\n<td class=\"n\">From";
  auto count = [](const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  struct Case {
    const char* name;
    bool datesInTagDatabase;
    std::string endLine;  // in place of the page's end date, when not empty
    std::string startFact, endFact;
  } const cases[] = {
      {"elements not in the tag database", false, "",
       "<ix:nonNumeric contextRef='FY31032024A' name='uk-bus:StartDateForPeriodCoveredByReport'>2023-04-01"
       "</ix:nonNumeric>",
       "<td class=\"n\">to <ix:nonNumeric contextRef='FY31032024A' name='uk-bus:EndDateForPeriodCoveredByReport' "
       "format='ixt:datelonguk'>31 March 2024</ix:nonNumeric></td>"},
      {"elements in the tag database", true, "",
       "From <ix:nonNumeric   contextRef='FY31032024A' name='uk-bus:StartDateForPeriodCoveredByReport' "
       "format='ixt:datelonguk'>01 April 2023</ix:nonNumeric></td>",
       "to <ix:nonNumeric   contextRef='FY31032024A' name='uk-bus:EndDateForPeriodCoveredByReport' "
       "format='ixt:datelonguk'>31 March 2024</ix:nonNumeric></td>"},
      {"the page's end date day first, the long date shown above it", true,
       "<td class=\"n\">to <a href=\"uk-bus_EndDateForPeriodCoveredByReport\">31/03/2024</a></td>",
       "format='ixt:datelonguk'>01 April 2023</ix:nonNumeric></td>",
       "to <ix:nonNumeric   contextRef='FY31032024A' name='uk-bus:EndDateForPeriodCoveredByReport' "
       "format='ixt:dateslasheu'>31/03/2024</ix:nonNumeric></td>"},
  };
  for (const Case& c : cases) {
    UkGaapFolders folders;
    if (c.datesInTagDatabase)
      RunSql(folders.program() + "TavoraTag.sqlite",
             "INSERT INTO MinTaggingBUS VALUES ('StartDateForPeriodCoveredByReport', 'Date', 'instant', '0'),"
             " ('EndDateForPeriodCoveredByReport', 'Date', 'instant', '0');");
    std::string text = SmallFixture(kAccounts);
    if (!c.endLine.empty()) {
      text.replace(text.find(end), end.size(), c.endLine);
      text.insert(text.find(firstRow), "<tr>\r\n<td class=\"n\">Year ended 31 March 2024</td>\r\n</tr>\r\n");
    }
    ScriptedConversionUi ui;
    Tavora tavora(ui);
    const std::string output = tavora.openHtml(folders.Accounts("ca1", text), folders.program(), folders.client());
    ASSERT_FALSE(output.empty()) << c.name;
    const std::string document = core::ReadWholeFile(output);
    EXPECT_EQ(count(document, "name='uk-bus:StartDateForPeriodCoveredByReport'"), 1u) << c.name;
    EXPECT_EQ(count(document, "name='uk-bus:EndDateForPeriodCoveredByReport'"), 1u) << c.name;
    EXPECT_EQ(count(document, c.startFact), 1u) << c.name;
    EXPECT_EQ(count(document, c.endFact), 1u) << c.name;
    if (!c.endLine.empty()) {
      EXPECT_EQ(count(document, "<td class=\"n\">Year ended 31 March 2024</td>"), 1u) << c.name;
    }
    for (const std::string& w : ui.warnings) {
      EXPECT_EQ(w.find("different value"), std::string::npos) << c.name << ": " << w;
      EXPECT_EQ(w.find("PeriodCoveredByReport"), std::string::npos) << c.name << ": " << w;
    }
    EXPECT_EQ(structure::Faults(output), std::vector<std::string>{}) << c.name;
    const road::CheckRun check = road::RunCheck(output, folders.temp.Root());
    EXPECT_EQ(check.exitCode, 0) << c.name << check.output;
  }
}

TEST(UkGaapConversion, DatabasesAreCheckedTagDatabaseFirst) {
  struct Case {
    std::vector<const char*> missing;
    const char* shown;
  } const cases[] = {
      {{"TavoraTag.sqlite", "Treecodes.sqlite"}, "TavoraTag.sqlite"},
      {{"TavoraTag.sqlite"}, "TavoraTag.sqlite"},
      {{"Treecodes.sqlite"}, "Treecodes.sqlite"},
  };
  for (const Case& c : cases) {
    UkGaapFolders folders;
    for (const char* name : c.missing) std::filesystem::remove(folders.program() + name);
    ScriptedConversionUi ui;
    Tavora tavora(ui);
    EXPECT_EQ(tavora.openHtml(folders.Accounts("ca1"), folders.program(), folders.client()), "");
    ASSERT_EQ(ui.messages.size(), 1u) << c.shown;
    EXPECT_EQ(ui.messages[0].prompt, folders.program() + c.shown);
    EXPECT_EQ(folders.ClientFiles(), std::set<std::string>{"2024-03-31 ca1.tmp"});
  }
}

TEST(UkGaapConversion, NamesFollowTheKindInTheInputName) {
  const std::pair<const char*, const char*> cases[] = {
      {"ca1", "31-03-2024XBRL.html"}, {"ABBR", "31-03-2024ABBR.html"}, {"Dorm", "31-03-2024DORM.html"},
      {"abbr.tmp dorm", "31-03-2024DORM.html"}, {"frs102", "31-03-2024XBRL.html"}};
  for (const auto& [kind, output] : cases) {
    UkGaapFolders folders;
    ScriptedConversionUi ui;
    Tavora tavora(ui);
    EXPECT_EQ(tavora.openHtml(folders.Accounts(kind), folders.program(), folders.client()),
              folders.client() + output)
        << kind;
  }
}

}  // namespace
}  // namespace ixbrl

// Lines of every shape converted in one conversion: every reference resolves, no id is
// written twice, every prefix is declared, tags that cannot meet these rules write no
// fact, and the result in a small document frame passes the project's iXBRL schema
// check. The check must be there: a missing tool fails the test.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "ConverterFixture.h"
#include "ixbrl/contexts/Contexts.h"

namespace ixbrl::frs102 {
namespace {

using testing::Anchor;
using testing::ConverterTest;

// Runs the check from the source folder, with its output discarded, and returns its exit code; -1
// means that the process did not exit normally, so that case cannot be taken for a pass.
int CheckIxbrl(const std::string& document) {
  const std::string command =
      "cd '" TAVORA_SOURCE_DIR "' && '" TAVORA_CHECK_IXBRL "' '" + document + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every first capture of `pattern` in `text`, with how often each occurs.
std::map<std::string, int> Captures(const std::string& text, const std::string& pattern) {
  // The pattern needs a group, as only capture 1 is kept. The regex is a named local because the
  // iterators keep a pointer to it, so it must outlive the loop.
  std::map<std::string, int> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    ++found[(*it)[1].str()];
  return found;
}

// Lines that become facts.
const std::vector<std::string> kFactLines = {
    Anchor("uk-core_TurnoverRevenue", "1,234"),
    Anchor("M:S3:uk-core_TurnoverRevenue", "(1,234)"),
    Anchor("uk-core_TurnoverRevenue", "&#163;500"),
    Anchor("uk-core_TurnoverRevenue", "-1234.50"),
    Anchor("M:uk-core_TurnoverRevenue", "-"),
    Anchor("C-EUR:uk-core_TurnoverRevenue", "7"),
    Anchor("C-EUR:R3:uk-core_FixedAssets", "8"),
    Anchor("uk-core_NumberSharesAuthorised", "1,000"),
    Anchor("uk-core_ApplicableTaxRate", "25"),
    Anchor("uk-core_ApplicableTaxRate", "-5"),
    Anchor("uk-core_AverageNumberEmployeesDuringPeriod", "7"),
    Anchor("uk-core_DateAuthorisationFinancialStatementsForIssue", "1 January 2024"),
    Anchor("uk-core_DateAuthorisationFinancialStatementsForIssue", "31/12/2023"),
    Anchor("T:uk-bus_EntityDormantTruefalse", "Dormant"),
    Anchor("uk-bus_EntityDormantTruefalse", "FALSE"),
    Anchor("uk-core_BorrowingCostsPolicy", "Cost &amp; value"),
    Anchor("uk-bus_AccountsType", "Full"),
    Anchor("uk-bus_DescriptionPrincipalActivities", "Trade"),
    Anchor("dpl-core_WagesSalaries", "3"),
    Anchor("dpl-frc_Rent", "4"),
    Anchor("uk-aurep_NameSeniorStatutoryAuditor", "A Auditor"),
    Anchor("uk-accrep_NameAccountantResponsible", "B Accountant"),
    Anchor("uk-gaap_bus_EntityDormantTruefalse", "TRUE"),
    Anchor("PY:uk-core_TurnoverRevenue", "1"),
    Anchor("PY:uk-core_FixedAssets", "2"),
    Anchor("PY:D:uk-core_TurnoverRevenue", "3"),
    Anchor("D:uk-core_FixedAssets", "4"),
    Anchor("uk-bus_NameEntityOfficer|BUS_DIRECTOR1", "Jane Smith"),
    Anchor("uk-bus_NameEntityOfficer|BUS.DIRECTOR2", "Ann Lee"),
    Anchor("uk-core_FixedAssets|BUS_DIRECTOR.2.S", "9"),
    Anchor("PY:uk-core_FixedAssets|BUS_DIRECTOR.2.E", "9"),
    Anchor("uk-core_TurnoverRevenue|CORE_ABC", "1"),
    Anchor("uk-core_FixedAssets|CORE_ABC", "1"),
    Anchor("PY:uk-core_TurnoverRevenue|CORE_ABC", "1"),
    Anchor("uk-core_TurnoverRevenue|CORE_ABC|CORE_DEF|CORE_GHI", "1"),
    Anchor("uk-core_FixedAssets|CORE_ABC|CORE_DEF", "1"),
    Anchor("uk-core_TurnoverRevenue|CORE.ABCSUB", "1"),
    Anchor("uk-core_TurnoverRevenue|COUNTRIES_ENGLAND", "1"),
    Anchor("uk-core_TurnoverRevenue|CURR_EUR", "1"),
    Anchor("uk-core_FixedAssets|STARTPERIOD", "1"),
    Anchor("D:uk-core_TurnoverRevenue|DPL_WAGES", "1"),
    Anchor("D:uk-core_TurnoverRevenue|DPL.DIRECTORPAY", "1"),
    Anchor("uk-core_BorrowingCostsPolicy", Anchor("uk-core_TurnoverRevenue", "1,234")),
    Anchor("uk-core_FixedAssets", Anchor("uk-core_TurnoverRevenue", "(5)")),
    Anchor("uk-core_DirectorSigningFinancialStatements", "Jane Smith"),
    Anchor("uk-direp_DirectorSigningDirectorsReport", "Ann Lee"),
    Anchor("uk-core_DirectorSigningFinancialStatements|BUS_COMPANYSECRETARY", "Sam Cole"),
};

// Lines whose tags cannot become sound facts: the shown text stays.
const std::vector<std::pair<std::string, std::string>> kRefusedLines = {
    {Anchor("uk-core_TurnoverRevenue|CORE_NOTHING", "1"), "1"},
    {Anchor("uk-core_TurnoverRevenue|COUNTRIES_WALES", "2"), "2"},
    {Anchor("uk-core_TurnoverRevenue|DIREP_POLITICALDONATIONS", "3"), "3"},
    {Anchor("uk-core_TurnoverRevenue|A.1.S.X", "4"), "4"},
    {Anchor("C-EU:uk-core_TurnoverRevenue", "5"), "5"},
    {Anchor("uk-core_DateAuthorisationFinancialStatementsForIssue", "soon"), "soon"},
    {Anchor("uk-bus_EntityDormantTruefalse", "maybe"), "maybe"},
    {Anchor("uk-core_TurnoverRevenue", "nil"), "nil"},
};

TEST_F(ConverterTest, EveryShapeGivesAResolvedDeclaredValidDocument) {
  ASSERT_TRUE(std::filesystem::exists(TAVORA_CHECK_IXBRL)) << "check-ixbrl missing: " << TAVORA_CHECK_IXBRL;
  // The previous period is left unset here, so a PY line has to ask for it; the ui answers with
  // these dates, and the single entry in datePresets checked further down shows that later PY
  // lines do not ask again.
  ui.dates = PeriodDates{"01/01/2022", "31/12/2022"};
  // What the driver writes around the converter: the hidden facts' start, the
  // conversion currency's unit, and the units for shares and ratios.
  std::string body;
  // ConvertAll forgets the written facts before each line, so lines that repeat a tag and value
  // still write a fact each. The 47 lines have to give 50 facts in the count below.
  for (const std::string& line : kFactLines) body += "<p>" + ConvertAll(line) + "</p>\r\n";
  // A refused tag must leave no trace that upsets the later checks: its text goes into the same
  // body, so a half-written fact would show up there as an unresolved reference or a wrong count.
  for (const auto& [line, shown] : kRefusedLines) {
    const std::string out = ConvertAll(line);
    EXPECT_EQ(out, shown) << line;
    body += "<p>" + out + "</p>\r\n";
  }
  // The facts refer to GBP, but the converter itself adds the unit of a foreign currency such as
  // EUR only; without the units added here, the unitRef check below would find references to
  // nothing.
  contexts::AddCurrencyUnit("GBP", state.UnitRegistry, state.ResourcesText);
  std::string sql;
  state.ResourcesText += contexts::GetUnit("Shares", false, state.TaxonomyConnection.get(), sql);
  state.ResourcesText += contexts::GetUnit("Pure", false, state.TaxonomyConnection.get(), sql);
  EXPECT_TRUE(state.SharesUnitUsed);
  EXPECT_TRUE(state.PureUnitUsed);
  EXPECT_EQ(ui.datePresets.size(), 1u);

  // Signers, and numeric facts that enclosed another anchor, are in the hidden text only, so
  // references, counts and prefixes are taken from both.
  const std::string facts = body + state.HiddenText;
  EXPECT_EQ(facts.find("<a href"), std::string::npos);
  const auto contextIds = Captures(state.ResourcesText, "<xbrli:context id=\"([^\"]*)\"");
  const auto unitIds = Captures(state.ResourcesText, "<xbrli:unit id='([^']*)'");
  for (const auto& [id, n] : contextIds) EXPECT_EQ(n, 1) << id;
  for (const auto& [id, n] : unitIds) EXPECT_EQ(n, 1) << id;
  const auto contextRefs = Captures(facts, "contextRef='([^']*)'");
  // Ratio facts put spaces round the equals sign of unitRef and other numeric facts do not; the
  // pattern takes both.
  const auto unitRefs = Captures(facts, "unitRef ?= ?'([^']*)'");
  // Guards the loops that follow: a pattern that matched nothing would leave them empty and
  // passing.
  EXPECT_GE(contextRefs.size(), 20u);
  for (const auto& [ref, n] : contextRefs) EXPECT_TRUE(contextIds.count(ref)) << ref;
  for (const auto& [ref, n] : unitRefs) EXPECT_TRUE(unitIds.count(ref)) << ref;
  // One fact a line; the two doubled lines give two; the signing secretary gives a
  // hidden fact and an officer fact, the signing directors a hidden fact only.
  EXPECT_EQ(Captures(facts, "(<ix:non)").at("<ix:non"), static_cast<int>(kFactLines.size()) + 3);

  const std::string frame = core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/ixbrl/frs102/frame.xhtml");
  const auto declared = Captures(frame, "xmlns:([^=]+)=");
  // An XML parser does not check prefixes inside attribute values and text, so they are gathered
  // here from fact names, dimension attributes and member texts, and compared with the frame's
  // declarations.
  std::map<std::string, int> used = Captures(facts, " name='([^:']+):");
  for (const char* pattern : {"dimension=\"([^:\"]+):", ">([^:<]+):[^<]*</xbrldi:explicitMember>"})
    for (const auto& [prefix, n] : Captures(state.ResourcesText, pattern)) used[prefix] += n;
  EXPECT_GE(used.size(), 8u);
  for (const auto& [prefix, n] : used) EXPECT_TRUE(declared.count(prefix)) << prefix;

  std::string document = frame;
  // Works on document by reference, so the three calls build on each other. The frame must hold
  // each marker: with none found, replace throws out_of_range.
  auto place = [&](const std::string& marker, const std::string& text) {
    document.replace(document.find(marker), marker.size(), text);
  };
  place("<!--HIDDEN-->", state.HiddenText);
  place("<!--RESOURCES-->", state.ResourcesText);
  place("<!--BODY-->", body);
  const std::string path = folder_.Root() + "accounts.html";
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // check opens it; binary mode keeps the CRLF line ends as converted.
  std::ofstream(path, std::ios::binary) << document;
  EXPECT_EQ(CheckIxbrl(path), 0) << document;
}

}  // namespace
}  // namespace ixbrl::frs102

// The written document: header texts, hidden facts, units, assembly, the byte pass,
// and the whole road from the tagged accounts of the fixture client to a document the
// inline-XBRL check accepts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "ConversionFixture.h"
#include "RoadFixture.h"
#include "StructureCheck.h"
#include "ixbrl/Frc2023Names.h"
#include "ixbrl/checks/Checks.h"
#include "core/Error.h"
#include "core/Files.h"
#include "ixbrl/Helpers.h"
#include "ixbrl/Tavora.h"
#include "ixbrl/contexts/Contexts.h"
#include "ixbrl/contexts/FactRegister.h"
#include "ixbrl/frs102/Document.h"

namespace ixbrl {
namespace {

using fixture::FixturePath;
using road::RoadFolders;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The business and directors' report concepts of a document that the 2023 schemas,
// which the document names, do not declare as it uses them: a fact's concept must be
// declared, not abstract and of its context's period type; a dimension or member
// must be declared.
std::vector<std::string> UndeclaredIn2023(const std::string& document) {
  const auto declared = frc2023::Names();
  const auto contexts = checks::ReadContexts(document);
  std::vector<std::string> faults;
  auto lookUp = [&](const std::string& qname) -> const frc2023::Declaration* {
    const std::string name = qname.substr(3);  // "uk-bus:X" -> "bus:X"
    const auto found = declared.find(name);
    if (found == declared.end()) faults.push_back(qname + " is not declared");
    return found == declared.end() ? nullptr : &found->second;
  };
  static const std::regex fact("<ix:non(?:Numeric|Fraction)[^>]*>");
  static const std::regex name("name='(uk-(?:bus|direp):[^']+)'");
  static const std::regex context("contextRef='([^']*)'");
  for (auto it = std::sregex_iterator(document.begin(), document.end(), fact); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    std::smatch n, c;
    if (!std::regex_search(tag, n, name)) continue;
    const frc2023::Declaration* d = lookUp(n[1]);
    if (!d) continue;
    if (d->abstract) faults.push_back(n[1].str() + " is abstract");
    if (!std::regex_search(tag, c, context) || !contexts.count(c[1])) {
      faults.push_back(n[1].str() + " has no context");
      continue;
    }
    const bool instant = contexts.at(c[1]).period.find(" - ") == std::string::npos;
    if (instant != (d->periodType == "instant"))
      faults.push_back(n[1].str() + " stands on " + c[1].str() + ", not of its period type " + d->periodType);
  }
  static const std::regex member("dimension=\"(uk-(?:bus|direp):[^\"]+)\">(?:(uk-(?:bus|direp):[^<]+)<)?");
  for (auto it = std::sregex_iterator(document.begin(), document.end(), member); it != std::sregex_iterator(); ++it) {
    lookUp((*it)[1]);
    if ((*it)[2].matched) lookUp((*it)[2]);
  }
  return faults;
}

TEST(WholeRoad, FullAndReducedAccountsBecomeValidDocuments) {
  struct Case {
    const char* input;
    bool reduced;
  };
  for (const Case& c : {Case{"2024-03-31 FRS102.tmp", false}, Case{"2024-03-31 s444.tmp", true}}) {
    RoadFolders folders;
    ScriptedConversionUi ui;
    ui.dates = PeriodDates{"01/04/2022", "31/03/2023"};
    ui.confirmAnswer = {"", "BUS.PRIVATELIMITEDCOMPANYLTD"};
    Tavora tavora(ui);
    const std::string path =
        tavora.openHtmlFRS102(folders.Accounts(c.input), folders.program(), folders.client());
    ASSERT_EQ(path, folders.client() + "31-03-2024XBRL.html") << c.input;
    const std::string document = core::ReadWholeFile(path);
    // One reference to the entry point, whatever the kind of accounts.
    EXPECT_EQ(Count(document, "FRS-102-2023-01-01.xsd"), 1u) << c.input;
    // The accounts hold a detailed profit-and-loss fact: its schema is referenced once.
    EXPECT_EQ(Count(document, "dpl/2023-01-01/dpl-2023-01-01.xsd"), 1u) << c.input;
    EXPECT_EQ(Count(document, "name='uk-bus:LegalFormEntity'"), 1u);
    // A missing principal activity is warned of, never filed as invented text.
    EXPECT_EQ(Count(document, "DescriptionPrincipalActivities"), 0u);
    EXPECT_EQ(structure::Faults(path), std::vector<std::string>{}) << c.input;
    // The facts the driver writes itself are concepts of the schema the document names.
    EXPECT_EQ(UndeclaredIn2023(document), std::vector<std::string>{}) << c.input;
    EXPECT_EQ(Count(document, "name='uk-bus:AccountsType'"), 1u) << c.input;

    // The share capital is filed under its equity class, so no fact is left on the
    // default dimension.
    EXPECT_EQ(Count(document, "<xbrldi:explicitMember dimension=\"uk-core:EquityClassesDimension\">"
                              "uk-core:ShareCapital</xbrldi:explicitMember>"), 2u) << c.input;
    EXPECT_EQ(ui.warnings, road::ExpectedWarnings(c.reduced)) << c.input;

    // The four-line registered office is filed, every line in the one registered office
    // context. (The notes' three-line one sits in rows the document does not show.)
    EXPECT_EQ(Count(document, "contextRef='RegisteredOffice'"), 4u) << c.input;
    EXPECT_EQ(Count(document, "<xbrli:context id=\"RegisteredOffice\">"), 1u) << c.input;
    EXPECT_EQ(Count(document, "<xbrldi:explicitMember dimension=\"uk-bus:EntityContactTypeDimension\">"
                              "uk-bus:RegisteredOffice</xbrldi:explicitMember>"), 1u) << c.input;
    EXPECT_EQ(Count(document, "name='uk-bus:AddressLine3'>York</ix:nonNumeric>"), 1u) << c.input;
    // Two directors and a secretary, each on its own member; the signer's hidden fact
    // is on the second director's context.
    for (const char* member : {"Director1", "Director2", "CompanySecretary1"})
      EXPECT_EQ(Count(document, std::string("<xbrldi:explicitMember dimension=\"uk-bus:EntityOfficersDimension\">uk-bus:") +
                                    member + "</xbrldi:explicitMember>"), 1u) << member;
    EXPECT_EQ(Count(document, "name='uk-bus:NameEntityOfficer'>"), 3u) << c.input;
    EXPECT_EQ(Count(document, "contextRef='BUS_DIRECTOR2' name='uk-core:DirectorSigningFinancialStatements'"), 1u)
        << c.input;

    const road::CheckRun check = road::RunCheck(path, folders.temp.Root());
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("Inline XBRL 1.0"), std::string::npos) << check.output;
  }
}

// A missing period date refuses the conversion with a message naming it; no file is
// written and an earlier document stays as it was.
TEST(WholeRoad, AMissingPeriodDateWritesNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"href=\"uk-bus_EndDateForPeriodCoveredByReport\"", "period end"},
      {"href=\"uk-bus_StartDateForPeriodCoveredByReport\"", "period start"},
  };
  for (const auto& [anchor, what] : cases) {
    RoadFolders folders;
    const std::string input = folders.Accounts("2024-03-31 FRS102.tmp", anchor, "href=\"x\"");
    std::ofstream(folders.client() + "FAXBRL.html") << "old";
    ScriptedConversionUi ui;
    Tavora tavora(ui);
    EXPECT_EQ(tavora.openHtmlFRS102(input, folders.program(), folders.client()), "") << what;
    ASSERT_EQ(ui.messages.size(), 1u) << what;
    EXPECT_NE(ui.messages[0].prompt.find(what), std::string::npos) << ui.messages[0].prompt;
    EXPECT_EQ(core::ReadWholeFile(folders.client() + "FAXBRL.html"), "old");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folders.client()))
      files += entry.path().filename() != "FAXBRL.html" &&
               entry.path().filename() != "2024-03-31 FRS102.tmp";
    EXPECT_EQ(files, 0u) << what;
  }
}

// The header and the hidden facts on a state with the road's taxonomy.
class HiddenFacts : public ::testing::Test {
 protected:
  void SetUp() override {
    state.PeriodStart = "01/04/2023";
    state.PeriodEnd = "31/03/2024";
    state.EntityIdentifier = "01234567";
    state.ConversionCurrency = "GBP";
    state.FactRegister.assign(1, FactEntry{});
    state.TaxonomyConnection = std::make_unique<platform::Database>();
    ASSERT_TRUE(state.TaxonomyConnection->Open(folders.program() + "TreecodesFRS102.sqlite", true));
    state.TagConnection = std::make_unique<platform::Database>();
    ASSERT_TRUE(state.TagConnection->Open(folders.program() + "TavoraTag.sqlite", true));
  }
  // The names and contexts of the hidden facts after the two date facts.
  std::vector<std::string> Facts() const {
    std::vector<std::string> facts;
    size_t at = state.HiddenText.find("</ix:nonNumeric>", 0);
    at = state.HiddenText.find("</ix:nonNumeric>", at + 1);  // past the two date facts
    for (size_t from = state.HiddenText.find("contextRef='", at); from != std::string::npos;
         from = state.HiddenText.find("contextRef='", from + 1)) {
      const size_t endContext = state.HiddenText.find('\'', from + 12);
      const size_t name = state.HiddenText.find("name='uk-bus:", endContext) + 13;
      facts.push_back(state.HiddenText.substr(name, state.HiddenText.find('\'', name) - name) +
                      "@" + state.HiddenText.substr(from + 12, endContext - from - 12));
    }
    return facts;
  }
  RoadFolders folders;
  ConversionState state;
  ScriptedConversionUi ui;
};

TEST_F(HiddenFacts, EachAnswerAndFlagGivesItsFacts) {
  struct Case {
    const char* what;
    std::optional<bool> dormant;
    std::vector<std::string> taggedMembers;
    bool auditors, accountants;
    ConfirmAnswer answer;
    std::vector<ConfirmQuestion> asked;
    std::vector<std::string> facts;
  };
  const std::string dormantFalse = "EntityDormantTruefalse@FY31032024";
  const std::string trading = "EntityTradingStatus@FY31032024";
  const Case cases[] = {
      {"no answer, nothing tagged", std::nullopt, {}, false, false, {"", "BUS.PRIVATELIMITEDCOMPANYLTD"},
       {{false, true}},
       {dormantFalse, trading, "AccountingStandardsApplied@BUS.FRS102", "AccountsType@BUS.FULLACCOUNTS",
        "AccountsStatusAuditedOrUnaudited@BUS.AUDITEXEMPT-NOACCOUNTANTSREPORT",
        "LegalFormEntity@BUS.PRIVATELIMITEDCOMPANYLTD"}},
      {"dormant, trading status chosen", true, {"BUS.PRIVATELIMITEDCOMPANYLTD"}, false, true,
       {"BUS.ENTITYHASNEVERTRADED", "BUS.PUBLICLIMITEDCOMPANYPLC"},
       {{true, false}},
       {"EntityDormantTruefalse@FY31032024", "AccountingStandardsApplied@BUS.FRS102",
        "AccountsType@BUS.FULLACCOUNTS",
        "AccountsStatusAuditedOrUnaudited@BUS.AUDITEXEMPTWITHACCOUNTANTSREPORT",
        "EntityTradingStatus@BUS.ENTITYHASNEVERTRADED"}},
      {"everything tagged already: nothing asked", true,
       {"bus.frs102", "BUS.FULLACCOUNTS", "BUS.AUDITED", "BUS.ENTITYNOLONGERTRADINGBUTTRADEDINPAST",
        "BUS.OTHERUK"},
       true, true, {}, {}, {"EntityDormantTruefalse@FY31032024"}},
      {"auditors win over accountants; closed without a choice", false, {}, true, true, {},
       {{false, true}},
       {dormantFalse, trading, "AccountingStandardsApplied@BUS.FRS102", "AccountsType@BUS.FULLACCOUNTS",
        "AccountsStatusAuditedOrUnaudited@BUS.AUDITED"}},
  };
  for (const Case& c : cases) {
    SetUp();
    state.ContextRegistry = contexts::ContextRegistry{};
    state.HiddenText.clear();
    state.ResourcesText.clear();
    ui.confirmQuestions.clear();
    frs102::BeginHeader(state);
    for (const std::string& member : c.taggedMembers) state.ContextRegistry.AddSlot(member, member);
    state.AuditorsReportTagged = c.auditors;
    state.AccountantsReportTagged = c.accountants;
    ui.confirmAnswer = c.answer;
    frs102::AddHiddenFacts(state, ui, c.dormant);
    EXPECT_EQ(Facts(), c.facts) << c.what;
    ASSERT_EQ(ui.confirmQuestions.size(), c.asked.size()) << c.what;
    for (size_t i = 0; i < c.asked.size(); ++i) {
      EXPECT_EQ(ui.confirmQuestions[i].tradingStatusMissing, c.asked[i].tradingStatusMissing) << c.what;
      EXPECT_EQ(ui.confirmQuestions[i].legalFormMissing, c.asked[i].legalFormMissing) << c.what;
    }
    // Every fact written is recorded, and every context it names is written.
    EXPECT_EQ(state.FactRegister.size(), 1 + c.facts.size()) << c.what;
    for (const std::string& fact : c.facts) {
      const std::string context = fact.substr(fact.find('@') + 1);
      EXPECT_NE(state.ResourcesText.find("id=\"" + context + "\""), std::string::npos) << fact;
    }
  }
}

// A member the taxonomy has no dimension for gives no fact, which could not be filed,
// and is recorded as a dimension error for the checks to report.
TEST_F(HiddenFacts, AMemberWithoutDimensionIsReportedNotWritten) {
  frs102::BeginHeader(state);
  ui.confirmAnswer = {"", "BUS.OTHERUK"};
  frs102::AddHiddenFacts(state, ui, false);
  EXPECT_EQ(state.HiddenText.find("LegalFormEntity"), std::string::npos);
  EXPECT_EQ(state.HiddenText.find("contextRef=''"), std::string::npos);
  const FactEntry& last = state.FactRegister.back();
  EXPECT_EQ(last.sName, "uk-bus:LegalFormEntity");
  EXPECT_EQ(last.svalue, "BUS.OTHERUK");
  EXPECT_EQ(last.sdimension, contexts::kMarkerDimensionError);
}

TEST_F(HiddenFacts, UnitsCurrencyOnceSharesWhenUsedPureAlways) {
  for (const bool currencyWritten : {false, true})
    for (const bool shares : {false, true}) {
      state.ResourcesText = "<ix:resources>";
      state.UnitRegistry = contexts::UnitRegistry{};
      if (currencyWritten)
        contexts::AddCurrencyUnit("GBP", state.UnitRegistry, state.ResourcesText);
      state.SharesUnitUsed = shares;
      frs102::HeaderTexts header;
      frs102::CloseHeader(state, header);
      EXPECT_EQ(Count(state.ResourcesText, "iso4217:GBP"), 1u);
      EXPECT_EQ(Count(state.ResourcesText, "xbrli:shares"), shares ? 1u : 0u);
      EXPECT_EQ(Count(state.ResourcesText, "xbrli:pure"), 1u);
      EXPECT_EQ(state.ResourcesText.substr(state.ResourcesText.size() - 17), "</ix:resources>\r\n");
    }
}

// A small body, assembled with its header, byte for byte against a file written by hand:
// trimmed lines, the body line and the empty line after it, the header's order, the
// first context on the resources line, one schema reference, and the period end left
// as text in the body, since the hidden section already files that very fact.
TEST_F(HiddenFacts, SmallDocumentByteForByte) {
  frs102::HeaderTexts header = frs102::BeginHeader(state);
  frs102::CloseHeader(state, header);
  EXPECT_EQ(frs102::AssembleDocument(core::ReadWholeFile(FixturePath("road/small-body.txt")),
                                     state, header),
            core::ReadWholeFile(FixturePath("road/small-expected.html")));
}

// Both period dates are facts of the period-end instant, the one context the filing
// rules read them from, whatever the period; that context is an instant at the end.
TEST_F(HiddenFacts, PeriodDatesStandOnThePeriodEndInstant) {
  const struct {
    const char *start, *end, *context, *instant, *shownStart, *shownEnd;
  } cases[] = {
      {"01/04/2023", "31/03/2024", "FY31032024A", "2024-03-31", "01 April 2023", "31 March 2024"},
      {"01/01/2023", "31/12/2023", "FY31122023A", "2023-12-31", "01 January 2023", "31 December 2023"},
      // A long first period ending on a leap day.
      {"15/08/2022", "29/02/2024", "FY29022024A", "2024-02-29", "15 August 2022", "29 February 2024"},
  };
  for (const auto& c : cases) {
    state.PeriodStart = c.start;
    state.PeriodEnd = c.end;
    state.ContextRegistry = contexts::ContextRegistry{};
    frs102::BeginHeader(state);
    for (const auto& [name, shown] : {std::pair{"StartDateForPeriodCoveredByReport", c.shownStart},
                                      std::pair{"EndDateForPeriodCoveredByReport", c.shownEnd}})
      EXPECT_NE(state.HiddenText.find(std::string("<ix:nonNumeric contextRef='") + c.context + "' name='uk-bus:" +
                                      name + "' format='ixt2:datedaymonthyearen'>" + shown + "</ix:nonNumeric>"),
                std::string::npos)
          << name << " " << c.end << "\n" << state.HiddenText;
    EXPECT_EQ(Count(state.HiddenText, "contextRef="), 2u);
    EXPECT_NE(state.ResourcesText.find(std::string("<xbrli:context id=\"") + c.context + "\">"), std::string::npos);
    EXPECT_NE(state.ResourcesText.find(std::string("<xbrli:instant>") + c.instant + "</xbrli:instant>"),
              std::string::npos)
        << c.end;
  }
}

TEST_F(HiddenFacts, SchemaRefsForFullReducedAndDetailedAccounts) {
  struct Case {
    bool reduced, dormant;
    const char* body;
    size_t frs102, dpl;
  };
  const Case cases[] = {
      {false, false, "<body>\r\n", 1, 0},
      {true, false, "<body>\r\n", 1, 0},
      {false, true, "<body>\r\n", 1, 0},
      {true, false, "<body>\r\n<ix:nonFraction name='dpl-core:Sales'>1</ix:nonFraction>\r\n", 1, 1},
  };
  for (const Case& c : cases) {
    state.ReducedAccounts = c.reduced;
    state.DormantAccounts = c.dormant;
    frs102::HeaderTexts header = frs102::BeginHeader(state);
    frs102::CloseHeader(state, header);
    const std::string document = frs102::AssembleDocument(c.body, state, header);
    EXPECT_EQ(Count(document, "FRS-102-2023-01-01.xsd"), c.frs102) << c.body;
    EXPECT_EQ(Count(document, "dpl-2023-01-01.xsd"), c.dpl) << c.body;
  }
}

TEST(Assembly, WithoutABodyLineNoDocumentIsMade) {
  ConversionState state;
  state.PeriodEnd = "31/03/2024";
  frs102::HeaderTexts header;
  for (const char* body : {"<html>\r\n<BODY>\r\n</html>\r\n", "<html>\r\n <body> x\r\n", ""})
    EXPECT_THROW(frs102::AssembleDocument(body, state, header), core::AppError) << body;
}

TEST(Assembly, ByteOrderMarkAndNulBytesAreDropped) {
  using namespace std::string_literals;
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBF<a>\0b\0"s, "<a>b"},
      {"<a>\xEF\xBB\xBF"s, "<a>\xEF\xBB\xBF"},  // only a leading mark
      {"\xEF\xBB"s, "\xEF\xBB"},
      {"\0\0z"s, "z"},
      {""s, ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(frs102::WithoutMarkAndNuls(in), out);
}

// The structural check finds each fault it looks for.
TEST(Assembly, StructureCheckFindsEachFault) {
  testsupport::TempFolder temp;
  const std::string path = temp.Root() + "bad.html";
  core::WriteFileAtomically(
      path,
      "<html xmlns='http://www.w3.org/1999/xhtml' xmlns:ix='http://www.xbrl.org/2008/inlineXBRL' "
      "xmlns:xbrli='http://www.xbrl.org/2003/instance'><body>"
      "<xbrli:context id='C'/><xbrli:unit id='U'><xbrli:measure>iso4217:GBP</xbrli:measure></xbrli:unit>"
      "<p id='C'>\xC2\xA3</p>"
      "<ix:nonFraction contextRef='D' unitRef='V' name='uk-core:X'>1</ix:nonFraction>"
      "</body></html>");
  const std::vector<std::string> faults = structure::Faults(path);
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "a byte above 127", "id C twice", "contextRef D names no context",
                        "unitRef V names no unit", "uk-core:X has no declared prefix",
                        "iso4217:GBP has no declared prefix", "an ix:nonFraction without decimals"}));
}

TEST(Assembly, LongDatesAreEnglish) {
  EXPECT_EQ(frs102::LongDate("01/04/2023"), "01 April 2023");
  EXPECT_EQ(frs102::LongDate("31/12/2024"), "31 December 2024");
  EXPECT_EQ(frs102::LongDate("31/13/2024"), "");
}

}  // namespace
}  // namespace ixbrl

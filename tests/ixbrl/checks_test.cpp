/*
 * Runs the two filing checks, CheckForErrorsFRS102 and CheckForErrors, and the text readers they
 * share a namespace with against one small fixture document. A test builds a conversion state
 * whose fact register is filled through Populateerrors, gives it to a check with a scripted UI and
 * the document's path, and compares the warnings returned with those the UI was shown. The
 * register supplies names, values and context ids or markers; the document supplies the periods
 * and members those ids stand for. Register order matters, since it decides which duplicate counts
 * as the first and where marker warnings come in the list.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ConversionFixture.h"
#include "core/Error.h"
#include "core/Files.h"
#include "support/TempFolder.h"
#include "ixbrl/checks/Checks.h"
#include "ixbrl/contexts/FactRegister.h"

namespace ixbrl::checks {
namespace {

using fixture::FixturePath;

// Holds three contexts that the tests name by id: FY31032024A is the instant 2024-03-31,
// FY31032024 is the year from 01/04/2023 to 31/03/2024, and Director1 is that same year with one
// officer member. Changing an id or a date in the fixture changes the messages expected below.
const std::string kDocument = FixturePath("road/check-contexts.html");

// Every fact the FRS 102 check needs, in the duration context.
const char* const kFrs102Needed[] = {
    "uk-bus:UKCompaniesHouseRegisteredNumber", "uk-bus:BalanceSheetDate",
    "uk-core:DateAuthorisationFinancialStatementsForIssue",
    "uk-core:DirectorSigningFinancialStatements", "uk-direp:DirectorSigningDirectorsReport",
    "uk-bus:NameEntityOfficer", "uk-bus:EntityDormantTruefalse", "uk-bus:EntityTradingStatus",
    "uk-direp:DateSigningDirectorsReport", "uk-bus:AccountingStandardsApplied",
    "uk-bus:AccountsStatusAuditedOrUnaudited", "uk-bus:AccountsType", "uk-bus:LegalFormEntity",
    "uk-bus:DescriptionPrincipalActivities", "uk-bus:EntityCurrentLegalOrRegisteredName",
    "uk-core:AverageNumberEmployeesDuringPeriod",
    "uk-direp:StatementThatCompanyEntitledToExemptionFromAuditUnderSection477CompaniesAct2006RelatingToSmallCompanies",
    "uk-direp:StatementThatMembersHaveNotRequiredCompanyToObtainAnAudit",
    "uk-direp:StatementThatDirectorsAcknowledgeTheirResponsibilitiesUnderCompaniesAct",
    "uk-direp:StatementThatAccountsHaveBeenPreparedInAccordanceWithProvisionsSmallCompaniesRegime"};

// A fact to put in the register. The context is an id of kDocument, or empty for a fact that
// belongs to no context of it.
struct Fact {
  std::string name, value, context;
};

// Builds a state whose register has a blank entry, then the twenty needed facts if asked for, then
// the test's own facts. With the needed facts present, the warnings that remain come from the
// test's own facts; without them, each need shows up as a missing-fact warning.
ConversionState StateWith(const std::vector<Fact>& facts, bool allNeeded = true) {
  ConversionState state;
  // The blank entry takes index 0, so the needed facts fill 1 to 20 and the first of the test's
  // own facts is at 21. The test that reads sPeriod by index depends on this.
  state.FactRegister.assign(1, FactEntry{});
  // The needed facts have the value "x" in FY31032024. A test fact with one of these names, in
  // that context and with another value, would therefore count as a duplicate and add a warning.
  if (allNeeded)
    for (const char* name : kFrs102Needed)
      contexts::Populateerrors(state.FactRegister, name, "", "x", "FY31032024", "");
  // Order is kept because the duplicate check measures later values against the first one in the
  // register.
  for (const Fact& f : facts)
    contexts::Populateerrors(state.FactRegister, f.name, "", f.value, f.context, "");
  return state;
}

// An instant is read as its single date in the document's year-first form, while a duration
// becomes two day-first dates joined by " - ". Members read as dimension=member, and as an empty
// string when the context has none.
TEST(ReadContexts, PeriodsAndMembersOfTheFirstBlockOfEachId) {
  const auto contexts = ReadContexts(core::ReadWholeFile(kDocument));
  ASSERT_EQ(contexts.size(), 3u);
  EXPECT_EQ(contexts.at("FY31032024A").period, "2024-03-31");
  EXPECT_EQ(contexts.at("FY31032024").period, "01/04/2023 - 31/03/2024");
  EXPECT_EQ(contexts.at("FY31032024").members, "");
  EXPECT_EQ(contexts.at("Director1").members, "uk-bus:EntityOfficersDimension=uk-bus:Director1");
}

// The file is read in pieces: a context split across two pieces reads as in one text.
TEST(ReadContexts, AFileReadInPiecesReadsAsTheWholeText) {
  const std::string fixture = core::ReadWholeFile(kDocument);
  testsupport::TempFolder folder;
  // The filler moves the fixture around the 1 MiB mark (1,048,576 bytes). With the two bytes of
  // the line break added, the second filler leaves the fixture's first 38 bytes before the mark
  // and the rest after it; the third starts the fixture 9 bytes past it. The zero filler is the
  // plain case.
  for (const size_t filler : {size_t{0}, (size_t{1} << 20) - 40, (size_t{1} << 20) + 7}) {
    const std::string document = std::string(filler, 'x') + "\r\n" + fixture;
    const std::string path = folder.Root() + "document.html";
    core::WriteFileAtomically(path, document);
    // The reading of the whole text in memory is the yardstick, so the loop needs no expected
    // periods of its own.
    const auto whole = ReadContexts(document);
    const auto pieces = ReadContextsOfFile(path);
    ASSERT_EQ(pieces.size(), 3u) << filler;
    // An id found in the whole text but lost in the pieces makes at() throw, which fails the test
    // as well.
    for (const auto& [id, reading] : whole) {
      EXPECT_EQ(pieces.at(id).period, reading.period) << id;
      EXPECT_EQ(pieces.at(id).members, reading.members) << id;
    }
  }
  EXPECT_THROW(ReadContextsOfFile(folder.Root() + "missing.html"), core::AppError);
  // A FIFO put under the document's name is refused, naming it, without waiting (a hang
  // ends the test program).
  const std::string fifo = folder.Root() + "fifo.html";
  // Opening a FIFO to read normally blocks until someone opens it to write, and no one does here.
  // The alarm's default action ends the process after 20 seconds, so a reader that waits cannot
  // stall the run for good.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ::alarm(20);
  try {
    ReadContextsOfFile(fifo);
    // This failure and the check in the handler are the non-fatal kind, so control still reaches
    // the call that cancels the alarm. A fatal ASSERT would return early and leave the alarm to
    // end the program during some later test.
    ADD_FAILURE() << "a FIFO was read";
  } catch (const core::AppError& e) {
    EXPECT_EQ(e.text(), "Damaged file " + fifo + ": it is a named pipe, not a file");
  }
  ::alarm(0);
}

TEST(CheckForErrorsFRS102, Duplicates) {
  // One register content with the exact messages it must give, in order; an empty list means the
  // facts agree or are not the same fact.
  struct Case {
    const char* what;
    std::vector<Fact> facts;
    std::vector<std::string> messages;
  };
  // The end that the duplicate messages share. It follows directly after "Dimension= ", or after
  // the context's members when it has some, as in the Director1 case.
  const std::string tail =
      ":\r\nThis can be an issue if a b/fwd value in the current year doesnt match the C/fwd in "
      "the previous Year";
  // Facts are duplicates when name, letter case included, and context are the same. The message
  // gives the later value first and the earlier one second: 1,234 followed by 1234 reads "Value =
  // 1234 Value = 1,234". For 1, 2, 3 the pairs reported are 2 against 1 and 3 against 1, not 3
  // against 2.
  const Case cases[] = {
      {"brackets are not a difference",
       {{"uk-core:Creditors", "(1,234)", "FY31032024A"}, {"uk-core:Creditors", "1,234", "FY31032024A"}},
       {}},
      {"separators are",
       {{"uk-core:Creditors", "1,234", "FY31032024A"}, {"uk-core:Creditors", "1234", "FY31032024A"}},
       {"The tag uk-core:Creditors has a duplicate entry which is a different value. Value = 1234 "
        "Value = 1,234 Period = 2024-03-31 Dimension= " + tail}},
      {"three values give two messages, each against the first",
       {{"uk-core:Creditors", "1", "FY31032024"}, {"uk-core:Creditors", "2", "FY31032024"},
        {"uk-core:Creditors", "3", "FY31032024"}},
       {"The tag uk-core:Creditors has a duplicate entry which is a different value. Value = 2 "
        "Value = 1 Period = 01/04/2023 - 31/03/2024 Dimension= " + tail,
        "The tag uk-core:Creditors has a duplicate entry which is a different value. Value = 3 "
        "Value = 1 Period = 01/04/2023 - 31/03/2024 Dimension= " + tail}},
      {"a reported pair is not reported again",
       {{"uk-core:Creditors", "1", "Director1"}, {"uk-core:Creditors", "2", "Director1"},
        {"uk-core:Creditors", "1", "Director1"}},
       {"The tag uk-core:Creditors has a duplicate entry which is a different value. Value = 2 "
        "Value = 1 Period = 01/04/2023 - 31/03/2024 Dimension= "
        "uk-bus:EntityOfficersDimension=uk-bus:Director1" + tail}},
      {"a date is one value however it is written",
       {{"uk-bus:StartDateForPeriodCoveredByReport", "1 April 2023", "FY31032024A"},
        {"uk-bus:StartDateForPeriodCoveredByReport", "2023-04-01", "FY31032024A"},
        {"uk-bus:StartDateForPeriodCoveredByReport", "01/04/2023", "FY31032024A"}},
       {}},
      {"another day is another value, said as written",
       {{"uk-bus:EndDateForPeriodCoveredByReport", "2024-03-31", "FY31032024A"},
        {"uk-bus:EndDateForPeriodCoveredByReport", "30 March 2024", "FY31032024A"},
        {"uk-bus:EndDateForPeriodCoveredByReport", "31/03/2024", "FY31032024A"}},
       {"The tag uk-bus:EndDateForPeriodCoveredByReport has a duplicate entry which is a different value. "
        "Value = 30 March 2024 Value = 2024-03-31 Period = 2024-03-31 Dimension= " + tail}},
      {"other contexts and other letter case are different facts",
       {{"uk-core:Creditors", "1", "FY31032024A"}, {"uk-core:Creditors", "2", "FY31032024"},
        {"uk-core:creditors", "3", "FY31032024A"}},
       {}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh state, because the check writes periods into the register it is
    // given.
    ConversionState state = StateWith(c.facts);
    ScriptedConversionUi ui;
    EXPECT_EQ(CheckForErrorsFRS102(state, ui, kDocument), c.messages) << c.what;
    // The UI must be shown the same list, in the same order, as the caller gets back.
    EXPECT_EQ(ui.warnings, c.messages) << c.what;
  }
}

TEST(CheckForErrorsFRS102, MarkersAndMissingFacts) {
  // Markers are reported in register order and never count as present.
  ConversionState state = StateWith({}, false);
  // A marker is passed in the argument where a real fact has its context id, so a marked entry
  // belongs to no context of the document.
  contexts::Populateerrors(state.FactRegister, "uk-gaap:Debtors", "", "1", contexts::kMarkerError, "");
  // This name is also one of the needed facts. The marked entry must not satisfy that need, which
  // is why the total below is still 3 marker warnings plus all 20 missing ones.
  contexts::Populateerrors(state.FactRegister, "uk-bus:NameEntityOfficer", "", "Jo",
                           contexts::kMarkerDimensionError, "");
  contexts::Populateerrors(state.FactRegister, "uk-core:Creditors", "", "1.2.3",
                           contexts::kMarkerValueError, "");
  ScriptedConversionUi ui;
  const std::vector<std::string> warnings = CheckForErrorsFRS102(state, ui, kDocument);
  ASSERT_EQ(warnings.size(), 3u + 20u);
  EXPECT_EQ(warnings[0],
            "The tag uk-gaap:Debtors is from the uk-gaap taxonomy. This tag must be removed before "
            "submission.");
  EXPECT_EQ(warnings[1],
            "The tag uk-bus:NameEntityOfficer requires a dimension other than the default. This "
            "tag must be resolved before submission.");
  EXPECT_NE(warnings[2].find("uk-core:Creditors"), std::string::npos);
  EXPECT_NE(warnings[2].find("1.2.3"), std::string::npos);
  // From here the missing-fact warnings follow the order of kFrs102Needed, three places on: the
  // accounts type is at index 11 of that array, so its warning is at 14, with the legal form at 15
  // and the activities at 16.
  EXPECT_EQ(warnings[3],
            "The tag UKCompaniesHouseRegisteredNumber is missing from the XBRL report, Please "
            "ensure a valid registered number has been entered/tagged");
  EXPECT_EQ(warnings[14],
            "The tag AccountsTypeFullOrAbbrevidated is missing from the XBRL report, Please ensure "
            "the accounts type is in the report and has been entered/tagged");
  EXPECT_EQ(warnings[15],
            "The tag LegalformEntity is missing from the XBRL report, Please ensure the companies "
            "legal form has been entered/tagged");
  EXPECT_EQ(warnings[16],
            "The tag DescriptionPrincipalActivities is missing from the XBRL report, Please ensure "
            "the companies description of principal actvities has been entered/tagged");
}

// Each fact a small company's filing needs, missing alone, gives its one warning; the
// statements of an audit exemption are needed only when no auditors' report is tagged.
TEST(CheckForErrorsFRS102, EachRequiredFactMissingGivesItsWarning) {
  // The name in a message is not always the fact's name: uk-bus:AccountsType is reported as
  // AccountsTypeFullOrAbbrevidated and uk-bus:LegalFormEntity as LegalformEntity. The messages are
  // therefore written out and not derived from the fact.
  const struct {
    const char* missing;
    const char* message;  // its start
  } cases[] = {
      {"uk-bus:UKCompaniesHouseRegisteredNumber", "The tag UKCompaniesHouseRegisteredNumber is missing"},
      {"uk-bus:BalanceSheetDate", "The tag BalanceSheetDate is missing"},
      {"uk-core:DateAuthorisationFinancialStatementsForIssue",
       "The tag DateAuthorisationFinancialStatementsForIssue is missing"},
      {"uk-core:DirectorSigningFinancialStatements", "The tag DirectorSigningFinancialStatements is missing"},
      {"uk-direp:DirectorSigningDirectorsReport", "The tag DirectorSigningDirectorsReport is missing"},
      {"uk-bus:NameEntityOfficer", "The tag NameEntityOfficer is missing"},
      {"uk-bus:EntityDormantTruefalse", "The tag EntityDormantTruefalse is missing"},
      {"uk-bus:EntityTradingStatus", "The tag EntityTradingStatus is missing"},
      {"uk-direp:DateSigningDirectorsReport", "The tag DateSigningDirectorsReport is missing"},
      {"uk-bus:AccountingStandardsApplied", "The tag AccountingStandardsApplied is missing"},
      {"uk-bus:AccountsStatusAuditedOrUnaudited", "The tag AccountsStatusAuditedOrUnaudited is missing"},
      {"uk-bus:AccountsType", "The tag AccountsTypeFullOrAbbrevidated is missing"},
      {"uk-bus:LegalFormEntity", "The tag LegalformEntity is missing"},
      {"uk-bus:DescriptionPrincipalActivities", "The tag DescriptionPrincipalActivities is missing"},
      {"uk-bus:EntityCurrentLegalOrRegisteredName",
       "The tag EntityCurrentLegalOrRegisteredName is missing from the XBRL report, Please ensure the company "
       "name has been entered/tagged"},
      {"uk-core:AverageNumberEmployeesDuringPeriod",
       "The tag AverageNumberEmployeesDuringPeriod is missing from the XBRL report, Please ensure the average "
       "number of employees has been entered/tagged"},
      {"uk-direp:StatementThatCompanyEntitledToExemptionFromAuditUnderSection477CompaniesAct2006RelatingToSmallCompanies",
       "The tag StatementThatCompanyEntitledToExemptionFromAuditUnderSection477CompaniesAct2006RelatingToSmallCompanies "
       "is missing"},
      {"uk-direp:StatementThatMembersHaveNotRequiredCompanyToObtainAnAudit",
       "The tag StatementThatMembersHaveNotRequiredCompanyToObtainAnAudit is missing"},
      {"uk-direp:StatementThatDirectorsAcknowledgeTheirResponsibilitiesUnderCompaniesAct",
       "The tag StatementThatDirectorsAcknowledgeTheirResponsibilitiesUnderCompaniesAct is missing"},
      {"uk-direp:StatementThatAccountsHaveBeenPreparedInAccordanceWithProvisionsSmallCompaniesRegime",
       "The tag StatementThatAccountsHaveBeenPreparedInAccordanceWithProvisionsSmallCompaniesRegime is missing"},
  };
  // Keeps the table and the array the same length, so a fact added to one without the other stops
  // the test here. It compares counts, not names.
  ASSERT_EQ(std::size(cases), std::size(kFrs102Needed));
  for (const auto& c : cases) {
    for (const bool audited : {false, true}) {
      // Starts without the needed facts, then adds the other nineteen by hand, so that exactly one
      // is absent.
      ConversionState state = StateWith({}, false);
      for (const char* name : kFrs102Needed)
        if (std::string(name) != c.missing)
          contexts::Populateerrors(state.FactRegister, name, "", "x", "FY31032024", "");
      state.AuditorsReportTagged = audited;
      ScriptedConversionUi ui;
      const auto warnings = CheckForErrorsFRS102(state, ui, kDocument);
      // Picks out the four exemption statements by the start of their name. With an auditors'
      // report tagged, leaving one out must give no warning; the other sixteen facts are needed
      // either way.
      const bool statement = std::string(c.missing).rfind("uk-direp:Statement", 0) == 0;
      if (audited && statement) {
        EXPECT_TRUE(warnings.empty()) << c.missing;
        continue;
      }
      // Fatal on purpose, because the next check reads warnings[0], which does not exist in an
      // empty list.
      ASSERT_EQ(warnings.size(), 1u) << c.missing << (audited ? " (audited)" : "");
      EXPECT_EQ(warnings[0].rfind(c.message, 0), 0u) << warnings[0];
      EXPECT_EQ(ui.warnings, warnings);
    }
  }
}

// Tags the taxonomy lacks and signers who are nobody are listed, with the value that
// was not filed.
TEST(CheckForErrorsFRS102, ValuesNotFiledAreListed) {
  // All needed facts are present, so the list holds just the two marker warnings. The marked
  // signer does not clash with the needed fact of the same name and value "x", as its context
  // differs.
  ConversionState state = StateWith({});
  contexts::Populateerrors(state.FactRegister, "dpl-core:Sales", "", "50", contexts::kMarkerUnknownElement, "");
  contexts::Populateerrors(state.FactRegister, "uk-core:DirectorSigningFinancialStatements", "", "B Brown",
                           contexts::kMarkerSignerError, "");
  ScriptedConversionUi ui;
  EXPECT_EQ(CheckForErrorsFRS102(state, ui, kDocument),
            (std::vector<std::string>{
                "The tag dpl-core:Sales is not in the taxonomy, so its value '50' is not filed. This tag must be "
                "resolved before submission.",
                "The tag uk-core:DirectorSigningFinancialStatements names 'B Brown', who is not a director tagged "
                "before it in the accounts, so no signer is filed. This tag must be resolved before submission."}));
}

TEST(CheckForErrorsFRS102, ReducedAccountsNeedNoDirectorsReport) {
  for (const bool withFact : {false, true}) {
    // Creditors is not a needed fact; it is there so that the register has something besides its
    // blank entry. The waiver takes effect only then: with one fact 20 - 2 = 18 warnings remain,
    // and with none all 20 are given.
    ConversionState state = StateWith(
        withFact ? std::vector<Fact>{{"uk-core:Creditors", "1", "FY31032024A"}} : std::vector<Fact>{},
        false);
    state.ReducedAccounts = true;
    ScriptedConversionUi ui;
    const auto warnings = CheckForErrorsFRS102(state, ui, kDocument);
    size_t directorsReport = 0;
    // The text matches both the DirectorSigningDirectorsReport and the DateSigningDirectorsReport
    // warning, hence the count of 2 when neither is waived.
    for (const std::string& w : warnings)
      directorsReport += w.find("SigningDirectorsReport is missing") != std::string::npos;
    EXPECT_EQ(directorsReport, withFact ? 0u : 2u);
    EXPECT_EQ(warnings.size(), withFact ? 18u : 20u);
  }
}

TEST(CheckForErrorsFRS102, NoWarningsOpenNoWindowAndPeriodsAreFilled) {
  // The second fact repeats a needed name with an empty value, but its empty context keeps it from
  // being a duplicate of the one in FY31032024.
  ConversionState state = StateWith({{"uk-core:Creditors", "1", "FY31032024A"},
                                     {"uk-bus:EntityTradingStatus", "", ""}});
  ScriptedConversionUi ui;
  EXPECT_TRUE(CheckForErrorsFRS102(state, ui, kDocument).empty());
  EXPECT_TRUE(ui.warnings.empty());
  EXPECT_TRUE(ui.messages.empty());
  // Entry 21 is the Creditors fact, after the blank entry and the twenty needed ones. The check
  // fills its period from the document; entry 22 has no context to look up, so its period stays
  // empty.
  EXPECT_EQ(state.FactRegister[21].sPeriod, "2024-03-31");
  EXPECT_EQ(state.FactRegister[22].sPeriod, "");
}

TEST(CheckForErrorsFRS102, AnUnreadableDocumentIsSaidOnce) {
  ConversionState state = StateWith({{"uk-core:Creditors", "1", "FY31032024A"}});
  ScriptedConversionUi ui;
  // An empty result here does not mean the accounts passed: the failure is told through a UI
  // message, not through the list of warnings.
  EXPECT_TRUE(CheckForErrorsFRS102(state, ui, "/nowhere/missing.html").empty());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].prompt.find("/nowhere/missing.html"), std::string::npos);
}

// Every fact the filing rules require of a UK-GAAP document: the six the check has
// always asked for, then the average number of employees, the company name, the period
// dates, dormancy and trading.
const char* const kUkGaapNeeded[] = {
    "uk-direp:DateSigningDirectorsReport",     "uk-direp:DirectorSigningReport",
    "uk-gaap:NameDirectorSigningAccounts",     "uk-gaap:DateApprovalAccounts",
    "uk-bus:BalanceSheetDate",                 "uk-bus:UKCompaniesHouseRegisteredNumber",
    "uk-gaap:AverageNumberEmployeesDuringPeriod", "uk-bus:EntityCurrentLegalOrRegisteredName",
    "uk-bus:StartDateForPeriodCoveredByReport",   "uk-bus:EndDateForPeriodCoveredByReport",
    "uk-bus:EntityDormant",                    "uk-bus:EntityTrading"};

// Registers the twelve UK-GAAP facts except the one named. An empty name matches none of them, so
// it gives the complete set.
ConversionState UkGaapStateWithout(const std::string& missing) {
  ConversionState state = StateWith({}, false);
  for (const char* name : kUkGaapNeeded)
    if (name != missing) contexts::Populateerrors(state.FactRegister, name, "", "x", "FY31032024", "");
  return state;
}

// Each required fact, missing alone, gives its one warning, for abbreviated accounts as
// for full ones: the rules waive nothing for abbreviated accounts.
TEST(CheckForErrors, EachRequiredFactMissingGivesItsWarning) {
  const struct {
    const char* missing;
    const char* message;  // its start
  } cases[] = {
      {"uk-direp:DateSigningDirectorsReport", "The tag DateSigningDirectorsReport is missing"},
      {"uk-direp:DirectorSigningReport", "The tag DirectorSigningReport is missing"},
      {"uk-gaap:NameDirectorSigningAccounts", "The tag NameofDirectorsigningAccounts is missing"},
      {"uk-gaap:DateApprovalAccounts", "The tag DateApprovalAccounts is missing"},
      {"uk-bus:BalanceSheetDate", "The tag BalanceSheetDate is missing"},
      {"uk-bus:UKCompaniesHouseRegisteredNumber", "The tag UKCompaniesHouseRegisteredNumber is missing"},
      {"uk-gaap:AverageNumberEmployeesDuringPeriod",
       "The tag AverageNumberEmployeesDuringPeriod is missing from the XBRL report, Please ensure the average "
       "number of employees has been entered/tagged"},
      {"uk-bus:EntityCurrentLegalOrRegisteredName",
       "The tag EntityCurrentLegalOrRegisteredName is missing from the XBRL report, Please ensure the company "
       "name has been entered/tagged"},
      {"uk-bus:StartDateForPeriodCoveredByReport", "The tag StartDateForPeriodCoveredByReport is missing"},
      {"uk-bus:EndDateForPeriodCoveredByReport", "The tag EndDateForPeriodCoveredByReport is missing"},
      {"uk-bus:EntityDormant", "The tag EntityDormant is missing"},
      {"uk-bus:EntityTrading", "The tag EntityTrading is missing"},
  };
  ASSERT_EQ(std::size(cases), std::size(kUkGaapNeeded));
  // Each of the twelve facts is tried twice, and the abbreviated flag must make no difference to
  // the result.
  for (const auto& c : cases) {
    for (const bool abbreviated : {false, true}) {
      ConversionState state = UkGaapStateWithout(c.missing);
      state.GaapAbbreviated = abbreviated;
      ScriptedConversionUi ui;
      const auto warnings = CheckForErrors(state, ui, kDocument);
      ASSERT_EQ(warnings.size(), 1u) << c.missing << (abbreviated ? " (abbreviated)" : "");
      EXPECT_EQ(warnings[0].rfind(c.message, 0), 0u) << warnings[0];
      EXPECT_EQ(ui.warnings, warnings);
    }
  }
  // The employees figure of the FRS 102 taxonomy does not stand for the UK-GAAP one.
  ConversionState state = UkGaapStateWithout("uk-gaap:AverageNumberEmployeesDuringPeriod");
  contexts::Populateerrors(state.FactRegister, "uk-core:AverageNumberEmployeesDuringPeriod", "", "3", "FY31032024",
                           "");
  ScriptedConversionUi ui;
  // A single warning also shows that a uk-core fact in a real context adds none by itself here:
  // the FRS 102 line depends on Frs102TagInGaap, which this state leaves unset.
  EXPECT_EQ(CheckForErrors(state, ui, kDocument).size(), 1u);
}

TEST(CheckForErrors, NotesAndTheFrs102Line) {
  {
    ConversionState state = StateWith({}, false);
    // The notes take the place of the standard missing-fact messages for DirectorSigningReport and
    // NameDirectorSigningAccounts; they are not added to them. The total is thus one marker
    // warning, twelve for missing facts and the closing FRS 102 line, 14 in all.
    state.DirectorReportWarning = "Director note";
    state.SigningDirectorWarning = "Signing note";
    contexts::Populateerrors(state.FactRegister, "uk-core:Creditors", "", "1", contexts::kMarkerError, "");
    state.Frs102TagInGaap = true;
    ScriptedConversionUi ui;
    const auto warnings = CheckForErrors(state, ui, kDocument);
    ASSERT_EQ(warnings.size(), 2u + std::size(kUkGaapNeeded));
    EXPECT_EQ(warnings[0],
              "The tag uk-core:Creditors is from the FRS 102 taxonomy. This tag must be removed "
              "before submission.");
    // The marker warning is at 0 and the missing facts follow in the order of kUkGaapNeeded, so
    // its second and third entries come at 2 and 3.
    EXPECT_EQ(warnings[2], "Director note");
    EXPECT_EQ(warnings[3], "Signing note");
    EXPECT_EQ(warnings.back(), "A FRS 102 tag was found, Please ensure this tag is cleared.");
  }
  {
    // Present facts silence their notes.
    ConversionState state = UkGaapStateWithout("");
    state.DirectorReportWarning = "Director note";
    state.SigningDirectorWarning = "Signing note";
    ScriptedConversionUi ui;
    EXPECT_TRUE(CheckForErrors(state, ui, kDocument).empty());
    EXPECT_TRUE(ui.warnings.empty());
  }
  {
    // A signer who is nobody: said by the signing note while no signer is filed, and on
    // its own once another anchor filed one.
    for (const bool signerFiled : {false, true}) {
      // Without a filed signer the note is the one warning and the marker's own message is held
      // back, so the same problem is not said twice. With a signer filed the note is silent, and
      // the marker's message must name the rejected value.
      ConversionState state = UkGaapStateWithout(signerFiled ? "" : "uk-gaap:NameDirectorSigningAccounts");
      state.SigningDirectorWarning = "Signing note";
      contexts::Populateerrors(state.FactRegister, "uk-gaap:NameDirectorSigningAccounts", "", "B Brown",
                               contexts::kMarkerSignerError, "");
      ScriptedConversionUi ui;
      const auto warnings = CheckForErrors(state, ui, kDocument);
      ASSERT_EQ(warnings.size(), 1u) << signerFiled;
      if (signerFiled)
        EXPECT_NE(warnings[0].find("names 'B Brown'"), std::string::npos) << warnings[0];
      else
        EXPECT_EQ(warnings[0], "Signing note");
    }
  }
}

TEST(TextReaders, ActualValueNameAndContext) {
  EXPECT_EQ(CheckGetActualValue("<td class=\"v\">&#163;1,500</td>"), "1,500");
  EXPECT_EQ(CheckGetActualValue("no markup"), "");
  EXPECT_EQ(CheckGetActualValue("<a>x>y</a>"), "x>yy");
  EXPECT_EQ(GetName("<ix:nonNumeric contextRef='FY1' name='uk-bus:X'>"), "uk-bus:X");
  // The result is the contextRef value, that is the id of a context, and not the name of a
  // dimension.
  EXPECT_EQ(GetDimensionName("<ix:nonNumeric contextRef='FY1' name='uk-bus:X'>"), "FY1");
  EXPECT_EQ(GetName("<p>none</p>"), "");
  // An attribute that is absent gives an empty string, but one whose quote is never closed is an
  // error.
  EXPECT_THROW(GetName("name='open"), core::AppError);
}

}  // namespace
}  // namespace ixbrl::checks

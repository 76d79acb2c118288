#pragma once
// The formed accounts of the fixture client whose tagged HTML file, written by hand, is
// the golden file of the accounts writer and the input of the conversion's whole road.

#include <filesystem>
#include <string>

#include "AccountsTestSupport.h"
#include "tagging/HtmlAccounts.h"

namespace tagging::testing {

inline std::string Tag(const std::string& element, const std::string& items) { return kNot + "Tree\\Node#" + element + items; }

// The formed accounts of a small FRS 102 client over three pages: a blank first page,
// the two leading tables the conversion reads for the period, the registered number
// and the dormant answer, a balance sheet with a split figure column running over a
// page break, a notes layout with a three-line office address and nested markers, and a layout of
// the officers (two directors, one signing, and a secretary) with a four-line office
// address typed on one line. The client
// keeps its accounts in pounds.
inline void BuildGoldenAccounts(AccountsFixture& f) {
  f.list().program.CurrencySign = "\xA3";
  f.client.Settings.CurrencyCode = "GBP";
  const std::string round = "#F#R=S3:R3:";
  const int info = f.AddLayout({30, 40});
  const int company = f.AddLayout({30, 40});
  const int balance = f.AddLayout({30, 4, 2, 24, 1, 12}, {10, 10});
  const int notes = f.AddLayout({4, 60});
  const int officers = f.AddLayout({4, 60});

  f.AddFiller();
  f.AddFiller();
  f.EndPage();

  const std::string start = "uk-bus_StartDateForPeriodCoveredByReport", end = "uk-bus_EndDateForPeriodCoveredByReport";
  f.AddRow(info, Line({{1, "Period start"}, {2, "1 April 2023" + Tag(start, "#Y=CY#F")}}));
  f.AddRow(info, Line({{1, "Period end"}, {2, "31 March 2024" + Tag(end, "#Y=CY#F")}}));
  f.AddRow(info, Line({{1, "Previous period start"}, {2, "1 April 2022" + Tag(start, "#Y=PY#F")}}));
  f.AddRow(info, Line({{1, "Previous period end"}, {2, "31 March 2023" + Tag(end, "#Y=PY#F")}}));
  f.AddRow(info, Line({{1, "Registered number"}, {2, "01234567" + Tag("uk-bus_UKCompaniesHouseRegisteredNumber", "#Y=CY#F")}}));
  f.AddRow(info, Line({{1, "Dormant"}, {2, "FALSE" + Tag("uk-bus_EntityDormantTruefalse", "#Y=CY#B=F#F")}}));
  f.AddRow(company, Line({{1, "Company name"},
                          {2, "Example Trading Ltd" + Tag("uk-bus_EntityCurrentLegalOrRegisteredName", "#Y=CY#F")}}));
  f.AddRow(company, Line({{1, "Director"}, {2, "J Smith" + Tag("uk-bus_NameEntityOfficer", "#Y=CY#T=1#D=uk-bus_Director1#F")}}));
  f.AddRow(balance, Line({{1, "Balance sheet", 0, 1}}));
  f.AddRow(balance, Line({{4, "\x9C", 2}, {6, "\x9C"}}));
  f.AddRow(balance, Line({{1, "Fixed assets"}, {4, "12" + Tag("uk-core_FixedAssets", "#Y=CY" + round)},
                          {6, "10" + Tag("uk-core_FixedAssets", "#Y=PY" + round)}}));
  f.AddRow(balance, Line({{1, "Creditors"}, {4, "(5)" + Tag("uk-core_Creditors", "#Y=CY#S=-" + round)},
                          {6, "(4)" + Tag("uk-core_Creditors", "#Y=PY#S=-" + round)}}));
  f.AddRow(balance, Line({{4, "-"}, {6, "-"}}));
  f.AddRow(balance, Line({{1, "Net assets"}, {4, "7" + Tag("uk-core_NetAssetsLiabilities", "#Y=CY#C=USD" + round)},
                          {6, "6" + Tag("uk-core_NetAssetsLiabilities", "#Y=PY" + round)}}));
  f.EndPage();

  f.AddRow(-balance, Line({{1, "Balance sheet (continued)", 0, 1}}));
  const std::string share = "#D=core_ShareCapital" + round;
  f.AddRow(balance, Line({{1, "Called up share capital"}, {4, "1" + Tag("uk-core_Equity", "#Y=CY" + share), 1},
                          {6, "1" + Tag("uk-core_Equity", "#Y=PY" + share)}}));
  f.AddRow(balance, Line({{1, "Sales (detailed)"}, {4, "50" + Tag("dpl-core_Sales", "#Y=CY#C=EUR#K#R=S3:R3:")}}));
  f.AddRow(balance, std::string("\x03") + "graph");
  f.AddRow(notes, Line({{2, "Registered office", 0, 1}}));
  f.AddRow(notes, Line({{2, "1 High Street\r\nLeeds\r\nLS1 4AB" + kNot + "#Address:Office"}}));
  f.AddRow(notes, Line({{2, "Profit for the year was ##12,345> after tax & charges." + Tag("uk-core_ProfitLoss", "#Y=CY#F") +
                                Tag("uk-core_ProfitLossOnOrdinaryActivitiesAfterTax", "#Y=CY#F")}}));
  f.AddRow(notes, Line({{2, "The director\x92s e-mail is j_smith@example.com \x96 see note 3."}}));
  const std::string officer = "uk-bus_NameEntityOfficer";
  f.AddRow(officers, Line({{2, "Officers and registered office", 0, 1}}));
  f.AddRow(officers, Line({{2, "A Jones" + Tag(officer, "#Y=CY#D=DIRECTOR.1.E#F")}}));
  f.AddRow(officers, Line({{2, "B Brown" + Tag(officer, "#Y=CY#D=BUS_DIRECTOR.2.E#F")}}));
  f.AddRow(officers, Line({{2, "C Clark" + Tag(officer, "#Y=CY#D=SECRETARY.1.E#F")}}));
  f.AddRow(officers, Line({{2, "B Brown" + Tag("uk-core_DirectorSigningFinancialStatements", "#Y=CY#F")}}));
  f.AddRow(officers, Line({{2, "Unit 4, Mill Lane, York, YO1 7HH" + kNot + "#Address:Office"}}));
  f.EndPage();
}

// Points the fixture's program at `root` + "program/", with the shipped head template,
// and its client `ref` at `root` + ref + "/", for the year to 31 March 2024 under
// `standardCode`. Returns the path of the tagged accounts file the writer will write.
inline std::string PrepareWriting(AccountsFixture& f, const std::string& root, const std::string& ref,
                                  const std::string& standardCode) {
  std::filesystem::create_directories(root + "program");
  std::filesystem::create_directories(root + ref);
  std::filesystem::copy_file(std::string(TAVORA_FIXTURES) + "/../../demo/program/" + kHtmlHeadTemplate,
                             root + "program/" + kHtmlHeadTemplate);
  core::ProgramState& program = f.list().program;
  program.ProgramFolder = root + "program/";
  program.settings.ClientDataPath = root;
  f.client.ClientRef = ref;
  f.client.YearCode = "310324";
  f.state.AccountsStandardCode = standardCode;
  return root + ref + "/2024-03-31 " + standardCode + ".tmp";
}

}  // namespace tagging::testing

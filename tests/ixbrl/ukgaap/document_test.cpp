// The UK-GAAP document texts: 2009 bindings, names and the hidden facts.
#include <gtest/gtest.h>

#include "core/Error.h"
#include "ixbrl/ukgaap/Document.h"

namespace ixbrl::ukgaap {
namespace {

// kBindings is the list of what must be declared, so a prefix added there fails here until the
// html element carries it too. The match is on exact text: each of these declarations needs a
// leading space and double quotes, while the ixt one below is expected in single quotes. Changing
// the quote style breaks the test even though the XML would mean the same.
TEST(UkGaapDocument, BindsEveryPrefixItWritesTo2009AndNothingOf2023) {
  const std::string html(kHtmlElement);
  for (const Binding& b : kBindings)
    EXPECT_NE(html.find(std::string(" xmlns:") + b.prefix + "=\"" + b.ns + "\""), std::string::npos) << b.prefix;
  EXPECT_NE(html.find("xmlns:ixt='http://www.xbrl.org/inlineXBRL/transformation/2010-04-20'"), std::string::npos);
  // These are bare substrings looked for in the whole element, so "dpl" fails the test wherever it
  // appears, not just as a declared prefix.
  for (const char* absent : {"frc.org.uk", "uk-core", "dpl", "uk-accrep", "uk-curr"})
    EXPECT_EQ(html.find(absent), std::string::npos) << absent;
  EXPECT_EQ(std::string(kSchemaRefLine),
            "<link:schemaRef xlink:href=\"http://www.xbrl.org/uk/gaap/core/2009-09-01/uk-gaap-full-2009-09-01.xsd\" "
            "xlink:type=\"simple\"/>");
}

// The dormant flag is decided before the abbreviated one, so the row with both set expects DORM.
// With a period end the staging name is the output name behind a "1". Without one that does not
// hold for dormant accounts, FAXBRL.html against 1FAABBR.html, which is why each row spells out
// both names.
TEST(UkGaapDocument, OutputNamesByKind) {
  struct Case {
    std::string end;
    bool dormant, abbreviated;
    std::string output, staging;
  } cases[] = {
      {"31/03/2024", false, false, "31-03-2024XBRL.html", "131-03-2024XBRL.html"},
      {"31/03/2024", false, true, "31-03-2024ABBR.html", "131-03-2024ABBR.html"},
      {"31/03/2024", true, true, "31-03-2024DORM.html", "131-03-2024DORM.html"},
      {"", true, false, "FAXBRL.html", "1FAABBR.html"},
      {"", false, false, "FAXBRL.html", "1FAXBRL.html"},
  };
  for (const Case& c : cases) {
    ConversionState state;
    state.PeriodEnd = c.end;
    state.DormantAccounts = c.dormant;
    state.GaapAbbreviated = c.abbreviated;
    const auto names = UkGaapOutputNames(state);
    EXPECT_EQ(names.output, c.output);
    EXPECT_EQ(names.staging, c.staging);
  }
}

// The context id is FY and the period end without its slashes, 31/03/2024 giving FY31032024; a
// trailing A marks the start-date fact's context. Dates are turned round for the fact's value,
// 01/04/2023 becoming 2023-04-01. The two author facts share Tuple.1 and are told apart by their
// order.
TEST(UkGaapDocument, HiddenFactsNameTheirContextsAndFileOnlyWhatAnAnchorSaid) {
  ConversionState state;
  state.PeriodStart = "01/04/2023";
  state.PeriodEnd = "31/03/2024";
  EXPECT_EQ(HiddenHeadFacts(state),
            "<ix:nonNumeric contextRef='FY31032024A' name='uk-bus:StartDateForPeriodCoveredByReport'>2023-04-01</ix:nonNumeric>\r\n"
            "<ix:nonNumeric contextRef='FY31032024' name='uk-bus:NameAuthor' order='1' tupleRef='Tuple.1'>Tavora Accounts Production</ix:nonNumeric>\r\n"
            "<ix:nonNumeric contextRef='FY31032024' name='uk-bus:DescriptionOrTitleAuthor' order='2' tupleRef='Tuple.1'>Software</ix:nonNumeric>\r\n");

  std::vector<std::string> warnings;
  // The answers stand in the order trading, dormant, cash-flow exemption. An answer of false is
  // still filed as a fact; just an absent one leaves its line out.
  EXPECT_EQ(HiddenTailFacts(state, {true, false, false}, warnings),
            "<ix:nonNumeric contextRef='FY31032024' name='uk-bus:EntityTrading'>true</ix:nonNumeric>\r\n"
            "<ix:nonNumeric contextRef='FY31032024' name='uk-bus:EntityDormant'>false</ix:nonNumeric>\r\n"
            "<ix:nonNumeric contextRef='FY31032024' name='uk-gaap:CompanyExemptFromPreparingCashFlowStatementUnderFRS1'>false</ix:nonNumeric>\r\n");
  EXPECT_TRUE(warnings.empty());
  // Without anchors nothing is filed on a guess. A missing trading answer is left to
  // the check, which asks for every fact the filing rules require; the cash-flow answer,
  // which they do not, is said here.
  EXPECT_EQ(HiddenTailFacts(state, {std::nullopt, true, std::nullopt}, warnings),
            "<ix:nonNumeric contextRef='FY31032024' name='uk-bus:EntityDormant'>true</ix:nonNumeric>\r\n");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("CompanyExemptFromPreparingCashFlowStatementUnderFRS1"), std::string::npos);

  // The period start is still set here, so the missing end alone causes the throw.
  state.PeriodEnd = "";
  EXPECT_THROW(HiddenHeadFacts(state), core::AppError);
}

}  // namespace
}  // namespace ixbrl::ukgaap

// Registered office address lines and the company's officers: the anchors the accounts
// writer lays for them become facts in the contexts the taxonomy gives them, or are
// reported; none is dropped without a word.
#include <gtest/gtest.h>

#include "ConverterFixture.h"

namespace ixbrl::frs102 {
namespace {

using testing::Anchor;
using testing::ConverterTest;

// The tests send tagged anchors through ParseTagText, Convert and ConvertAll and compare the
// returned markup character by character. They then look at what the conversion left behind:
// contexts in state.ResourcesText, entries in the fact register, officer names, hidden facts and
// the messages shown to the user. That state builds up from one conversion to the next within a
// test, so the order of the calls matters and several counts cover more than one conversion. Loops
// that need a fresh start reset the register and the messages themselves.
const char kOfficeMember[] =
    "<xbrldi:explicitMember dimension=\"uk-bus:EntityContactTypeDimension\">uk-bus:RegisteredOffice"
    "</xbrldi:explicitMember>";

TEST(ParseTagText, AddressKindBeforeTheNamespace) {
  struct Case {
    std::string text, kind;
    std::vector<std::string> parts;
  };
  // The kind is the word before a blank that precedes the namespace. The namespace comes out in
  // lower case while the element name keeps its case, and a leading PY: shows up in neither the
  // kind nor the parts.
  const Case cases[] = {
      {"OFFICE UK-BUS_ADDRESSLINE1", "OFFICE", {"uk-bus", "ADDRESSLINE1"}},
      {"OFFICE UK-BUS_POSTALCODEZIP", "OFFICE", {"uk-bus", "POSTALCODEZIP"}},
      // After an empty second line the third keeps its number.
      {"OFFICE UK-BUS_ADDRESSLINE3", "OFFICE", {"uk-bus", "ADDRESSLINE3"}},
      {"HOME UK-BUS_ADDRESSLINE1", "HOME", {"uk-bus", "ADDRESSLINE1"}},
      {"UK-BUS_ADDRESSLINE1", "", {"uk-bus", "ADDRESSLINE1"}},
      // A blank after the namespace names no kind.
      {"UK-BUS_ADDRESS LINE", "", {"uk-bus", "ADDRESS LINE"}},
      {"PY:UK-CORE_X Y", "", {"uk-core", "X Y"}},
  };
  for (const Case& c : cases) {
    const ParsedTag tag = ParseTagText(c.text);
    EXPECT_EQ(tag.addressKind, c.kind) << c.text;
    EXPECT_EQ(tag.parts, c.parts) << c.text;
  }
}

std::string OfficeLine(int n, const std::string& text) {
  return Anchor("Office uk-bus_AddressLine" + std::to_string(n), text);
}
std::string Postcode(const std::string& text) { return Anchor("Office uk-bus_PostalCodeZip", text); }
// The comparison is exact, so the three blanks after nonNumeric and the single quotes belong to
// the expected output.
std::string Fact(const std::string& name, const std::string& text) {
  return "<ix:nonNumeric   contextRef='RegisteredOffice' name='uk-bus:" + name + "'>" + text +
         "</ix:nonNumeric>";
}

TEST_F(ConverterTest, OfficeAddressLinesBecomeFactsInOneRegisteredOfficeContext) {
  const std::string three = OfficeLine(1, "1 High Street") + "<br />" + OfficeLine(2, "Leeds") +
                            "<br />" + Postcode("LS1 1AA");
  EXPECT_EQ(ConvertAll(three), Fact("AddressLine1", "1 High Street") + "<br />" +
                                   Fact("AddressLine2", "Leeds") + "<br />" +
                                   Fact("PostalCodeZip", "LS1 1AA"));
  // A second address, typed on one line, and with an empty second line.
  const std::string four = OfficeLine(1, "Unit 4") + ", " + OfficeLine(3, "Mill Lane") + ", " +
                           OfficeLine(4, "York") + ", " + Postcode("YO1 7HH");
  EXPECT_EQ(ConvertAll(four), Fact("AddressLine1", "Unit 4") + ", " +
                                  Fact("AddressLine3", "Mill Lane, York") + ", " +
                                  Fact("PostalCodeZip", "YO1 7HH"));
  // Both addresses went through the same state, so a count of one shows that the second address
  // reused the context of the first.
  EXPECT_EQ(Count(state.ResourcesText, "<xbrli:context id=\"RegisteredOffice\">"), 1u);
  EXPECT_EQ(Count(state.ResourcesText, kOfficeMember), 1u);
  EXPECT_EQ(Count(state.ResourcesText, "<xbrli:startDate>2023-01-01</xbrli:startDate>"), 2u);
  // The messages were not cleared between the two conversions, so this also proves that the plain
  // three-line address raised none.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].prompt.find("\"York\" is filed with address line 3"), std::string::npos);
  EXPECT_EQ(Entries()[0], "uk-bus:AddressLine1|1 High Street|RegisteredOffice");
}

TEST_F(ConverterTest, ExtraAddressLinesJoinTheLastAddressLine) {
  // Lines 4 and 5 join line 3; without a line 3 the first extra line takes its place.
  const std::string five = OfficeLine(1, "a") + "<br />" + OfficeLine(2, "b") + "<br />" +
                           OfficeLine(3, "c") + "<br />" + OfficeLine(4, "d") + "<br />" +
                           OfficeLine(5, "e") + "<br />" + Postcode("pc");
  EXPECT_EQ(ConvertAll(five), Fact("AddressLine1", "a") + "<br />" + Fact("AddressLine2", "b") +
                                  "<br />" + Fact("AddressLine3", "c, d, e") + "<br />" +
                                  Fact("PostalCodeZip", "pc"));
  const std::string gap = OfficeLine(1, "a") + "<br />" + OfficeLine(4, "d") + "<br />" +
                          OfficeLine(5, "e") + "<br />" + Postcode("pc");
  EXPECT_EQ(ConvertAll(gap), Fact("AddressLine1", "a") + "<br />" + Fact("AddressLine3", "d, e") +
                                 "<br />" + Fact("PostalCodeZip", "pc"));
  // One message comes from each conversion, not one from each joined line: d and e are quoted
  // together in a single prompt.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_NE(ui.messages[0].prompt.find("\"d, e\""), std::string::npos);
}

TEST_F(ConverterTest, AnAddressThatCannotBeFiledIsReportedWithItsLine) {
  struct Case {
    std::string tag, entry;
  };
  // Each case breaks one condition: a kind other than Office, an Office tag on an element that is
  // no address line, and an address element in the wrong namespace.
  const Case cases[] = {
      {"Home uk-bus_AddressLine1", "uk-bus:ADDRESSLINE1|2 Low Road|Error"},
      {"Office uk-bus_NameEntityOfficer", "uk-bus:NAMEENTITYOFFICER|2 Low Road|Error"},
      {"Office uk-core_AddressLine1", "uk-core:ADDRESSLINE1|2 Low Road|Error"},
  };
  const std::string resources = state.ResourcesText;
  for (const Case& c : cases) {
    // The register is reset to one blank entry rather than emptied; Entries() is expected to list
    // only what the conversion adds after it.
    state.FactRegister.assign(1, FactEntry{});
    ui.messages.clear();
    EXPECT_EQ(ConvertAll(Anchor(c.tag, "2 Low Road")), "2 Low Road") << c.tag;
    EXPECT_EQ(Entries(), std::vector<std::string>{c.entry}) << c.tag;
    ASSERT_EQ(ui.messages.size(), 1u) << c.tag;
    EXPECT_NE(ui.messages[0].prompt.find("\"2 Low Road\" is tagged " + c.tag), std::string::npos)
        << ui.messages[0].prompt;
  }
  // Compared once after the loop, so none of the refused tags may have added a context.
  EXPECT_EQ(state.ResourcesText, resources);
}

TEST_F(ConverterTest, OfficersInBothSpellingsGetTheirOwnContextsAndSign) {
  struct Case {
    std::string tag, name, context, member;
  };
  // Both spellings, with and without BUS_, lead to the same form of context id, and SECRETARY
  // becomes COMPANYSECRETARY in the id and CompanySecretary in the member.
  const Case cases[] = {
      {"uk-bus_NameEntityOfficer|DIRECTOR.1.E", "Jane Smith", "BUS_DIRECTOR1", "uk-bus:Director1"},
      {"uk-bus_NameEntityOfficer|BUS_DIRECTOR.2.E", "Ann Lee", "BUS_DIRECTOR2", "uk-bus:Director2"},
      {"uk-bus_NameEntityOfficer|SECRETARY.1.E", "Sam Cole", "BUS_COMPANYSECRETARY1",
       "uk-bus:CompanySecretary1"},
      {"uk-bus_NameEntityOfficer|BUS_SECRETARY.2.E", "Kim Park", "BUS_COMPANYSECRETARY2",
       "uk-bus:CompanySecretary2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(Anchor(c.tag, c.name)),
              "<ix:nonNumeric   contextRef='" + c.context + "' name='uk-bus:NameEntityOfficer'>" + c.name +
                  "</ix:nonNumeric>")
        << c.tag;
    EXPECT_EQ(Count(state.ResourcesText, "<xbrli:context id=\"" + c.context + "\">"), 1u) << c.tag;
    EXPECT_EQ(Count(state.ResourcesText,
                    "<xbrldi:explicitMember dimension=\"uk-bus:EntityOfficersDimension\">" + c.member +
                        "</xbrldi:explicitMember>"),
              1u)
        << c.tag;
  }
  // The same officer in the other spelling shares the context and is not counted twice.
  const std::string resources = state.ResourcesText;
  Convert(Anchor("uk-bus_NameEntityOfficer|BUS_DIRECTOR.1.E", "Jane Smith"));
  EXPECT_EQ(state.ResourcesText, resources);
  // Index 0 stays blank so that an officer's number is also the index: Ann Lee, tagged as director
  // 2, is at index 2. The repeated Jane Smith adds no fourth element.
  EXPECT_EQ(state.DirectorNames, (std::vector<std::string>{"", "Jane Smith", "Ann Lee"}));
  EXPECT_EQ(state.DirectorMembers, (std::vector<std::string>{"", "Director1", "Director2"}));
  EXPECT_EQ(state.SecretaryNames, (std::vector<std::string>{"", "Sam Cole", "Kim Park"}));

  // The signing director's hidden fact is on that director's context.
  EXPECT_EQ(Convert(Anchor("uk-core_DirectorSigningFinancialStatements", "Ann Lee")), "Ann Lee ");
  // The signing anchor carries a name but no number. Ann Lee is director 2 in DirectorNames, which
  // matches the BUS_DIRECTOR2 context expected here.
  EXPECT_EQ(state.HiddenText,
            "<ix:nonNumeric contextRef='BUS_DIRECTOR2' name='uk-core:DirectorSigningFinancialStatements'>"
            "</ix:nonNumeric>\r\n");
  EXPECT_TRUE(state.SigningDirectorWarning.empty());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ConverterTest, OfficersOutsideTheTaxonomyAreRefusedAndPreviousOnesNotRegistered) {
  // The fixture's taxonomy has directors 1 and 2 only.
  for (const char* tag : {"uk-bus_NameEntityOfficer|DIRECTOR.3.E", "uk-bus_NameEntityOfficer|DIRECTOR.0.E",
                          "uk-bus_NameEntityOfficer|DIRECTOR.X.E"}) {
    ui.messages.clear();
    state.FactRegister.assign(1, FactEntry{});
    EXPECT_EQ(Convert(Anchor(tag, "Ed Gray")), "Ed Gray") << tag;
    // A refused officer is still registered, with DimensionError in place of a context, and the
    // name stays in the document as plain text.
    EXPECT_EQ(Entries(), std::vector<std::string>{"uk-bus:NameEntityOfficer|Ed Gray|DimensionError"}) << tag;
    ASSERT_EQ(ui.messages.size(), 1u) << tag;
    EXPECT_NE(ui.messages[0].prompt.find(std::string("The officer tag ") + tag), std::string::npos) << tag;
  }
  GivePreviousPeriod();
  EXPECT_EQ(Convert(Anchor("PY:uk-bus_NameEntityOfficer|DIRECTOR.1.E", "Old Hand")),
            "<ix:nonNumeric   contextRef='PrevBUS_DIRECTOR1' name='uk-bus:NameEntityOfficer'>Old Hand"
            "</ix:nonNumeric>");
  // Still zero after the three refused tags and the previous-period director, since neither sort
  // counts as a current director.
  EXPECT_EQ(state.DirectorCount, 0u);
  // Old Hand is known only from the previous period, so the signature finds no current director:
  // the text comes back without the trailing blank of a matched name, and the warning is set.
  EXPECT_EQ(Convert(Anchor("uk-core_DirectorSigningFinancialStatements", "Old Hand")), "Old Hand");
  EXPECT_FALSE(state.SigningDirectorWarning.empty());
}

}  // namespace
}  // namespace ixbrl::frs102

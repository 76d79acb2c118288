/*
 * Checks how a tag, a string of parts separated by #, becomes link text and how a cell's tags are
 * laid onto its display text as anchors. LinkText judges and converts a single tag, and LayTags
 * pairs the # markers in the text with the tag list and puts that link text into the href. Address
 * tags take a separate path, in which the cell is split into lines that each get their own anchor.
 * A tag that cannot be used never costs the reader any words, and callbacks in AnchorReports tell
 * the caller about it.
 */
#include <gtest/gtest.h>

#include "tagging/TagAnchors.h"

namespace tagging {
namespace {

using Tags = std::vector<std::string>;

TEST(TagAnchorsTest, LinkTextPutsPrefixesInTheFixedOrder) {
  struct Case {
    std::string tag;
    std::optional<std::string> link;
  };
  // The first part is the path and the second the element; the rest are recognised by their
  // letter. In the long case Y=PY gives PY:, S=- gives M:, Z gives D:, C=USD gives C-USD:, B=T
  // gives T: and R=D2: is added as it stands, just before the element. Y=CY and F add nothing, so
  // a plain current-year tag yields the bare element.
  const std::vector<Case> cases = {
      {"Income\\Turnover#uk-core_Turnover#Y=CY#F", "uk-core_Turnover"},
      {"P#uk-core_Creditors#Y=PY#S=-#F", "PY:M:uk-core_Creditors"},
      {"P#dpl-core_Sales#Y=CY#C=EUR#K", "D:C-EUR:dpl-core_Sales"},
      {"P#uk-bus_EntityDormant#Y=CY#B=F#F", "F:uk-bus_EntityDormant"},
      {"P#uk-core_Turnover#Y=CY#F#R=S3:R3:", "S3:R3:uk-core_Turnover"},
      {"P#uk-bus_NameEntityOfficer#Y=CY#T=2#D=bus.Director1#D=bus.Director2#F",
       "uk-bus_NameEntityOfficer!2|bus.Director1|bus.Director2"},
      // Parts in any order still give the prefixes in the order the conversion strips them.
      {"P#uk-gaap_Sales#B=T#R=D2:#C=USD#S=-#Y=PY#Z", "PY:M:D:C-USD:T:D2:uk-gaap_Sales"},
      // No element part: no link text.
      {"Path only", std::nullopt},
      {"Path#", std::nullopt},
      // A quote, markup or an ampersand would break out of the attribute.
      {"P#uk-core_X\"><b>#Y=CY", std::nullopt},
      {"P#uk-core_X#Y=CY#D=a&b", std::nullopt},
      {"P#uk-core_X#Y=CY#T=1 2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkText(c.tag), c.link) << c.tag;
  EXPECT_EQ(TagAnchorHref("P#uk-core_Turnover#Y=CY"), std::optional<std::string>("<a href=\"uk-core_Turnover\""));
}

// The three elements differ so that nesting order shows in the expected HTML, and only kB is a
// previous-year tag, recognisable by its PY: prefix.
constexpr const char* kA = "P#uk-core_A#Y=CY#F";
constexpr const char* kB = "P#uk-core_B#Y=PY#F";
constexpr const char* kC = "P#uk-core_C#Y=CY#F";

TEST(TagAnchorsTest, LaysTagsOntoCellText) {
  struct Case {
    std::string name, text;
    Tags tags;
    std::string html;
  };
  // Entry 0 of each tag list is a placeholder, so the first marker takes entry 1. Every # uses up
  // one entry even if that entry is empty: in "a #b> c #d" b takes the empty tag and d takes kB. A
  // > closes all anchors open at that point, which is why ## needs only one.
  const std::vector<Case> cases = {
      {"unmarked", "Turnover", {"", kA}, "<a href=\"uk-core_A\">Turnover</a>"},
      {"unmarked trims and turns > into &GT;", " 5 > 4 ", {"", kA}, "<a href=\"uk-core_A\">5 &GT; 4</a>"},
      {"unmarked, later tags unused", "Sales", {"", kA, kB}, "<a href=\"uk-core_A\">Sales</a>"},
      {"one word", "The #word> only", {"", kA}, "The <a href=\"uk-core_A\">word</a> only"},
      {"two markers, two tags", "Sales #UK> and #abroad> in total", {"", kA, kB},
       "Sales <a href=\"uk-core_A\">UK</a> and <a href=\"PY:uk-core_B\">abroad</a> in total"},
      {"## closed at >", "Profit ##1,234> net", {"", kA, kB},
       "Profit <a href=\"uk-core_A\"><a href=\"PY:uk-core_B\">1,234</a></a> net"},
      {"## closed at the end", "Profit ##1,234", {"", kA, kB},
       "Profit <a href=\"uk-core_A\"><a href=\"PY:uk-core_B\">1,234</a></a>"},
      {"### all closed in the cell", "###9> x", {"", kA, kB, kC},
       "<a href=\"uk-core_A\"><a href=\"PY:uk-core_B\"><a href=\"uk-core_C\">9</a></a></a> x"},
      {"## with nothing after", "Loss ##", {"", kA, kB}, "Loss "},
      {"marker with an empty tag", "a #b> c #d", {"", "", kB}, "a b c <a href=\"PY:uk-core_B\">d</a>"},
      {"more markers than tags", "#x> #y", {"", kA}, "<a href=\"uk-core_A\">x</a> y"},
      {"> before the first marker dropped", "a>b #c", {"", kA}, "ab <a href=\"uk-core_A\">c</a>"},
      {"tag without element", "Turnover", {"", "Path only"}, "Turnover"},
      {"marked tag without element", "a #b> c", {"", "Path"}, "a b c"},
      {"blank text gets no anchor", "   ", {"", kA}, "   "},
      {"blank span gets no anchor", "x #  > y", {"", kA}, "x    y"},
  };
  for (const Case& c : cases) EXPECT_EQ(LayTags(c.text, c.tags, {}), c.html) << c.name;
}

TEST(TagAnchorsTest, RefusedTagIsReportedAndTheTextKept) {
  std::vector<std::string> refused;
  AnchorReports reports;
  // The callback gets the whole tag, not the link text, once for each time the tag is met, so two
  // calls to LayTags give two entries.
  reports.refusedTag = [&](const std::string& tag) { refused.push_back(tag); };
  const std::string bad = "P#uk-core_X\"onclick=#Y=CY";
  EXPECT_EQ(LayTags("Fees", {"", bad}, reports), "Fees");
  EXPECT_EQ(LayTags("a #b> c", {"", bad}, reports), "a b c");
  EXPECT_EQ(refused, (std::vector<std::string>{bad, bad}));
}

TEST(TagAnchorsTest, AddressTag) {
  EXPECT_EQ(AddressTag("#Address:Office"), std::optional<std::string>("Office"));
  EXPECT_EQ(AddressTag("#Address:"), std::nullopt);
  EXPECT_EQ(AddressTag("P#uk-bus_AddressLine1#Y=CY"), std::nullopt);
}

TEST(TagAnchorsTest, OfficeAddressLinesBecomeAnchors) {
  const Tags office = {"", "#Address:Office"};
  const std::string line1 = "<a href=\"Office uk-bus_AddressLine1\">1 High Street</a>";
  const std::string line2 = "<a href=\"Office uk-bus_AddressLine2\">Leeds</a>";
  const std::string post = "<a href=\"Office uk-bus_PostalCodeZip\">LS1 4AB</a>";
  // Each line is trimmed and matched to an element by its position. Line breaks come out as <br />
  // and commas as a comma and a space, and an empty last line keeps its break but gets no anchor.
  EXPECT_EQ(LayTags("1 High Street\r\n Leeds \r\nLS1 4AB", office, {}), line1 + "<br />" + line2 + "<br />" + post);
  EXPECT_EQ(LayTags("1 High Street, Leeds,LS1 4AB>", office, {}), line1 + ", " + line2 + ", " + post);
  EXPECT_EQ(LayTags("1 High Street\r\nLeeds\r\n", office, {}), line1 + "<br />" + line2 + "<br />");
}

TEST(TagAnchorsTest, OtherAddressKindReportsEachLineAndKeepsThem) {
  std::vector<std::string> messages;
  AnchorReports reports;
  reports.message = [&](const std::string& prompt) { messages.push_back(prompt); };
  // Only the Office kind has elements here, so the three lines give three messages and are still
  // joined with breaks.
  EXPECT_EQ(LayTags("1 High Street\r\nLeeds\r\nLS1 4AB", {"", "#Address:Home"}, reports),
            "1 High Street<br />Leeds<br />LS1 4AB");
  EXPECT_EQ(messages, (std::vector<std::string>(3, "Address error")));
}

}  // namespace
}  // namespace tagging

/*
 * Runs the text passes over short HTML strings and compares the whole output, line ends included,
 * with the expected text. The first pass also fills a ConversionState, so its tests read dates,
 * the registered number and report flags from there as well as from the returned text. The second
 * pass gets a tag converter from the caller, while the merge and table passes map a string to a
 * string. Tables of cases drive most tests, with state, folder and converter made anew inside the
 * loop so that no row depends on the row before it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ixbrl/ConversionUi.h"
#include "ixbrl/frs102/Passes.h"
#include "support/TempFolder.h"

namespace ixbrl::frs102 {
namespace {

// The two literals join into one line. The first pass drops a line holding this doctype, whereas
// the short "<!DOCTYPE html>" must come through untouched; both R4 rows depend on that difference.
constexpr const char* kDoctype =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">";

// One row of the tables for all four passes. The rule text is only the label printed on a failure,
// so it can be reworded freely, but input and expected are compared exactly, down to blanks and
// "\r\n".
struct PassCase {
  const char* rule;
  std::string input;
  std::string expected;
};

// The state comes in by reference because the pass writes its findings there and some callers
// check them afterwards. The folder is new for the call, so no staging file from another case can
// be present. Only the text is returned; a test that needs dormantAnswer has to call FirstPass
// itself.
std::string RunFirstPass(const std::string& input, ConversionState& state) {
  testsupport::TempFolder client;
  ScriptedConversionUi ui;
  return FirstPass(input, state, ui, client.Root()).text;
}

// The width rows show how the rules divide the work: 40.0 and 20.0 become 2% and lose the blank
// before the tag, 123.45 is cut to 123 and not rounded, 60.0 becomes 60, and 33.33% keeps its
// decimals. In the body skip row, a, the first <p/>, b and the second <p/> go, the div stays, and
// output resumes with c, so the third <p/> is kept.
TEST(FirstPass, OneRowPerRule) {
  const std::string html(kHtmlElement);
  // Byte literals such as "\x9c" "5" are split on purpose: a hex escape takes every hex digit that
  // follows, so "\x9c5" would be read as one number too large for a char. The rows expect byte 9c
  // as &#163;, 80 as &#8364; and e9 as &#233;.
  const PassCase cases[] = {
      {"R1 head with blanks", "  <HEAD>\r\n", "  <head>\r\n<title></title>\r\n"},
      {"R2", "</HEAD>\r\n </BODY> \r\n</HTML>\r\n", "</head>\r\n </body> \r\n</html>\r\n"},
      {"R3 plain", "<HTML>\r\n", html + "\r\n"},
      {"R3 xhtml", " <html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n", html + "\r\n"},
      {"R3 other attributes", "<html lang=\"en\">\r\n", "<html lang=\"en\">\r\n"},
      {"R4", std::string(kDoctype) + "\r\nx\r\n", "x\r\n"},
      {"R4 other doctype", "<!DOCTYPE html>\r\n", "<!DOCTYPE html>\r\n"},
      {"R5", "<col width=\"40.0\"/>\r\n <col width=\"20.0\"/>\r\n",
       "<col width=\"2%\"/>\r\n<col width=\"2%\"/>\r\n"},
      {"R6 decimals cut", "<col width=\"123.45\" align=\"right\"/>\r\n",
       "<col width=\"123\" align=\"right\"/>\r\n"},
      {"R6 point nought", "<col width=\"60.0\"/>\r\n", "<col width=\"60\"/>\r\n"},
      {"R6 percent kept", "<col width=\"33.33%\"/>\r\n<col width=\"50%\"/>\r\n",
       "<col width=\"33.33%\"/>\r\n<col width=\"50%\"/>\r\n"},
      {"div joined and aligned",
       "<div style=\"width:600px;\">\r\n<span align=\"left\">a</span>\r\n<p align=\"center\">b</p></div>\r\nz\r\n",
       "<div style=\"width:600px;text-align:center;\"><span align=\"left\">a</span><p "
       "align=\"center\">b</p></div>\r\nz\r\n"},
      {"div keeps its own alignment",
       "<div style=\"text-align:left;width:9px;\">\r\n<p align=\"right\">b</p>\r\n</div>\r\n",
       "<div style=\"text-align:left;width:9px;\"><p align=\"right\">b</p></div>\r\n"},
      {"div rows repaired",
       "<div><table border=\"0\">\r\n<td a>1</td><td b>2</td></table></div>\r\n",
       "<div><table border=\"0\"><tr><td a>1</td><tr><td b>2</td></tr></table></div>\r\n"},
      {"a div block is made safe too", "<div>\x9c" "5 &copy;\r\n\xe9</div>\r\n",
       "<div>&#163;5 &#169;&#233;</div>\r\n"},
      {"6.4 pound, capitals entities",
       "\x9c" "1 &LT;a&GT; &lt;b&gt; &Lt;\r\n", "&#163;1 &#60;a&#62; &lt;b&gt; &amp;Lt;\r\n"},
      {"6.4 other bytes and entities",
       "Caf\xe9 \x80 &copy; &amp; &quot; &#8364; &nbsp; &bogus; A & B\r\n",
       "Caf&#233; &#8364; &#169; &amp; &quot; &#8364; &nbsp; &amp;bogus; A & B\r\n"},
      {"body skip to the second <p/>, divs kept",
       "<BODY>\r\na\r\n<p/>\r\nb\r\n<div>kept</div>\r\n<p/>\r\nc\r\n<p/>\r\n",
       "<body>\r\n<div>kept</div>\r\nc\r\n<p/>\r\n"},
      {"body line with blanks starts no skip", " <BODY>\r\na\r\n", " <body>\r\na\r\n"},
      {"LF and CR line ends", "a\nb\rc", "a\r\nb\r\nc\r\n"},
  };
  for (const PassCase& c : cases) {
    // A new state for each row keeps dates and flags found in one input from influencing the next.
    ConversionState state;
    EXPECT_EQ(RunFirstPass(c.input, state), c.expected) << c.rule;
  }
}

// Looks only at what the pass leaves in the state. Dates arrive in several spellings and are
// stored as dd/mm/yyyy, with the PY: prefix choosing the previous period. A later valid date
// replaces an earlier one, but a text that is no date leaves the stored value alone: 29/02/2023
// does not exist, so the start stays empty.
TEST(FirstPass, PreScanTable) {
  struct Case {
    const char* what;
    std::string input;
    // In this and the fields below, an empty string means that the state must hold no value after
    // the pass.
    const char* start;
    const char* end;
    const char* prevStart;
    const char* prevEnd;
    const char* entity;
  };
  // Puts one anchor in one cell on one line. The text goes in unescaped, which lets a row place
  // markup inside the anchor, as in 0123<b>4</b>, where the number must be refused.
  auto anchor = [](const std::string& href, const std::string& text) {
    return "<td><a href=\"" + href + "\">" + text + "</a></td>\r\n";
  };
  const Case cases[] = {
      {"current and previous",
       anchor("uk-bus_StartDateForPeriodCoveredByReport", "1 April 2023") +
           anchor("uk-bus_EndDateForPeriodCoveredByReport", "31 March 2024") +
           anchor("PY:uk-bus_StartDateForPeriodCoveredByReport", "1 Apr 2022") +
           anchor("PY:uk-bus_EndDateForPeriodCoveredByReport", "31/03/2023"),
       "01/04/2023", "31/03/2024", "01/04/2022", "31/03/2023", ""},
      {"the last match wins",
       anchor("uk-bus_EndDateForPeriodCoveredByReport", "31 March 2024") +
           anchor("uk-bus_EndDateForPeriodCoveredByReport", "30 June 2024"),
       "", "30/06/2024", "", "", ""},
      {"a text that is no date changes nothing",
       anchor("uk-bus_EndDateForPeriodCoveredByReport", "31 March 2024") +
           anchor("uk-bus_EndDateForPeriodCoveredByReport", "to be confirmed") +
           anchor("uk-bus_StartDateForPeriodCoveredByReport", "29/02/2023"),
       "", "31/03/2024", "", "", ""},
      {"registered number trimmed",
       anchor("uk-bus_UKCompaniesHouseRegisteredNumber", " SC123456 "), "", "", "", "", "SC123456"},
      {"registered number of other characters refused",
       anchor("uk-bus_UKCompaniesHouseRegisteredNumber", "0123<b>4</b>"), "", "", "", "", ""},
      {"prescan runs inside the skipped body",
       "<body>\r\n" + anchor("uk-bus_UKCompaniesHouseRegisteredNumber", "01234567"), "", "", "",
       "", "01234567"},
  };
  for (const Case& c : cases) {
    ConversionState state;
    // The returned text is ignored here. In the last row the anchor lies in the body part that is
    // cut from the output, yet its number must still reach the state, so the scan has to see lines
    // before they are skipped.
    RunFirstPass(c.input, state);
    EXPECT_EQ(state.PeriodStart, c.start) << c.what;
    EXPECT_EQ(state.PeriodEnd, c.end) << c.what;
    EXPECT_EQ(state.PrevPeriodStart, c.prevStart) << c.what;
    EXPECT_EQ(state.PrevPeriodEnd, c.prevEnd) << c.what;
    EXPECT_EQ(state.EntityIdentifier, c.entity) << c.what;
  }
}

// In the first row two similar hrefs carry opposite answers, TRUE and then false, and the result
// must be false.
TEST(FirstPass, DormantAnswerAndAuditFlags) {
  struct Case {
    std::string input;
    // Three outcomes are needed: nullopt says that no dormancy answer was found, which must stay
    // distinct from an answer of false.
    std::optional<bool> dormant;
    bool accountants, auditors;
  };
  const Case cases[] = {
      {"<a href=\"uk-bus_EntityDormantTruefalse\">TRUE</a>\r\n"
       "<a href=\"uk-bus_EntityDormant\">false</a>\r\n",
       false, false, false},
      {"<a href=\"uk-bus_EntityDormant\">true</a>\r\n", true, false, false},
      {"<a href=\"uk-accrep_NameAccountant\">A</a>\r\n", std::nullopt, true, false},
      {"<a href=\"uk-aurep_NameSeniorStatutoryAuditor\">B</a>\r\n", std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    ConversionState state;
    testsupport::TempFolder client;
    ScriptedConversionUi ui;
    // Called directly and not through RunFirstPass, because the dormancy answer is part of the
    // result and not of the state.
    const FirstPassResult result = FirstPass(c.input, state, ui, client.Root());
    EXPECT_EQ(result.dormantAnswer, c.dormant) << c.input;
    EXPECT_EQ(state.AccountantsReportTagged, c.accountants) << c.input;
    EXPECT_EQ(state.AuditorsReportTagged, c.auditors) << c.input;
  }
}

TEST(FirstPass, RemovesTheStagingFileOfThePeriodAndPumpsEveryLine) {
  testsupport::TempFolder client;
  // The stream is a temporary, so it is closed at the end of each round and the three files exist
  // on disk before the pass runs.
  for (const char* name : {"131-03-2024XBRL.html", "1FAXBRL.html", "131-03-2024S444.html"})
    std::ofstream(client.Root() + name) << "old";
  ConversionState state;
  state.ReducedAccounts = true;
  ScriptedConversionUi ui;
  // The state starts without a period end, so the date in the first file name, 31-03-2024, can
  // only come from the anchor in the second line of this input.
  FirstPass("a\r\n<a href=\"uk-bus_EndDateForPeriodCoveredByReport\">31 March 2024</a>\r\nb\r\n",
            state, ui, client.Root());
  EXPECT_FALSE(std::filesystem::exists(client.Root() + "131-03-2024XBRL.html"));
  EXPECT_FALSE(std::filesystem::exists(client.Root() + "1FAXBRL.html"));
  // Not a name this conversion writes.
  EXPECT_TRUE(std::filesystem::exists(client.Root() + "131-03-2024S444.html"));
  // Three input lines give three pumps, so the plain lines count as much as the one with the
  // anchor.
  EXPECT_EQ(ui.pumps, 3u);
}

// An empty result stands for "no date". Day and month are padded and a two-digit year is
// completed, so 5.4.24 gives 05/04/2024. The calendar is checked too: 29 February passes for 2024
// but not for 2023, and 31/04 fails because April has 30 days. Year-first order and a five-digit
// year are refused.
TEST(ReadDayFirstDate, Cases) {
  const std::pair<const char*, const char*> cases[] = {
      {"31 March 2024", "31/03/2024"}, {"1 apr 2023", "01/04/2023"},
      {"31/03/2024", "31/03/2024"},    {"5.4.24", "05/04/2024"},
      {"1st SEPTEMBER 2023", "01/09/2023"}, {"29 February 2024", "29/02/2024"},
      {"29/02/2023", ""},              {"31/04/2024", ""},
      {"31/13/2024", ""},              {"March 2024", ""},
      {"2024-03-31", ""},              {"31 Smarch 2024", ""},
      {"", ""},                        {"31 March 20245", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadDayFirstDate(text), expected) << text;
}

// The texts of a run move into its first anchor, joined by blanks, and the later anchors are
// removed from their lines. A plain line does not end a run, but another href does: a, b, a stays
// three anchors. An emptied line keeps its line end, so the number of lines does not change.
TEST(MergePass, RunsOfTheSameHref) {
  const PassCase cases[] = {
      {"three texts, a plain line kept",
       "<td><a href=\"n|D1\">Jane</a></td>\r\n<td><a href=\"n|D1\">Ann</a></td>\r\nplain\r\n"
       "<td><a href=\"n|D1\">Smith</a></td>\r\n",
       "<td><a href=\"n|D1\">Jane Ann Smith</a></td>\r\n<td></td>\r\nplain\r\n<td></td>\r\n"},
      {"another href starts a new run",
       "<a href=\"a\">x</a>\r\n<a href=\"b\">y</a>\r\n<a href=\"a\">z</a>\r\n",
       "<a href=\"a\">x</a>\r\n<a href=\"b\">y</a>\r\n<a href=\"a\">z</a>\r\n"},
      {"figures are never joined",
       "<td><a href=\"uk-core_X\">1,234</a></td>\r\n<td><a href=\"uk-core_X\">(5,678)</a></td>\r\n"
       "<td><a href=\"uk-core_X\">&#163;-</a></td>\r\n",
       "<td><a href=\"uk-core_X\">1,234</a></td>\r\n<td><a href=\"uk-core_X\">(5,678)</a></td>\r\n"
       "<td><a href=\"uk-core_X\">&#163;-</a></td>\r\n"},
      {"the href is the last anchor's",
       "<a href=\"o\"><a href=\"i\">p</a></a>\r\n<a href=\"i\">q</a>\r\n",
       "<a href=\"o\"><a href=\"i\">p q</a></a>\r\n\r\n"},
      {"lines before the first anchor and after the last", "a\r\n<a href=\"x\">t</a>\r\nb\r\n",
       "a\r\n<a href=\"x\">t</a>\r\nb\r\n"},
  };
  for (const PassCase& c : cases) EXPECT_EQ(MergePass(c.input), c.expected) << c.rule;
}

TEST(IsFigureText, Cases) {
  // A lone dash and a zero count as figures, and the pound sign may be the entity or the raw byte
  // 9c. MergePass must keep such texts apart, since two amounts joined by a blank would be neither
  // amount.
  for (const char* figure : {"1,234", "(5,678)", "-", "&#163;12", "\x9c" "1.5", "$ 3", " 0 "})
    EXPECT_TRUE(IsFigureText(figure)) << figure;
  // A currency sign without a number is not a figure, and one letter is enough to disqualify a
  // text, as in 1a.
  for (const char* text : {"Jane", "", "31 March 2024", "TRUE", "&#163;", "1a"})
    EXPECT_FALSE(IsFigureText(text)) << text;
}

// Rule 11i carries over from one row to the next: the row with the page cell stays, the row with x
// after it is dropped, and the row with y is kept again. The same cell text at the very start of a
// line must not trigger this. Rule 11a removes the first generator line but keeps the identical
// one after the content type.
TEST(SecondPass, OneRowPerRule) {
  // Only a table width of 100% gains the 8pt font; 80% is left alone. An existing style is
  // extended after a semicolon, giving border:0;font-size:8pt, while an empty style gets no
  // leading semicolon.
  const PassCase cases[] = {
      {"11a",
       "<meta name=\"generator\" content=\"DecisionSoft, using libxslt 1.0\" />\r\n"
       " <META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\"> \r\n"
       "<meta name=\"generator\" content=\"DecisionSoft, using libxslt 1.0\" />\r\n",
       "<meta content='application/xhtml+xml; charset=UTF-8' http-equiv='Content-Type' />\r\n"
       "<meta name=\"generator\" content=\"DecisionSoft, using libxslt 1.0\" />\r\n"},
      {"11b", "<table width=\"600px\" border=\"0\">\r\n<table width=\"80%\">\r\n",
       "<table width=\"600\" border=\"0\">\r\n<table width=\"80%\">\r\n"},
      {"11c", "<span style=\"color:red;font-weight:bold\">x</span>\r\n",
       "<span style=\"color: #000000;font-weight:bold\">x</span>\r\n"},
      {"11d", "<td>&nbsp;</td>\r\na&nbsp;b\r\n", "<td>&#160;</td>\r\na b\r\n"},
      {"11e", "<table width=\"100%\" border=\"0\">\r\n", "<table width=\"100%\" style=\"font-size:8pt\" border=\"0\">\r\n"},
      {"11e existing style",
       "<table width=\"100%\" style=\"border:0\">\r\n<table width=\"100%\" style=\"\">\r\n",
       "<table width=\"100%\" style=\"border:0;font-size:8pt\">\r\n"
       "<table width=\"100%\" style=\"font-size:8pt\">\r\n"},
      {"11f",
       "<span align=\"left\" class=\"x\"><span align=\"justify\" id=\"y\"><span align=\"center\">\r\n",
       "<span class=\"x\"><span id=\"y\"><span align=\"center\">\r\n"},
      {"11g and empty lines", "<p/>\r\n\r\n <p/>\r\n", " <p/>\r\n"},
      {"anchors", "<td><a href=\"uk-core_X\">1</a> and <a href=\"a\"><a href=\"b\">2</a></a></td>\r\n",
       "<td>1 and 2</td>\r\n"},
      {"11i the row after a page cell",
       "<tr>\r\n<td colspan=\"1\" align=\"center\">page 1</td>\r\n</tr>\r\n<tr>\r\n<td>x</td>\r\n"
       "</tr>\r\n<tr>\r\n<td>y</td>\r\n</tr>\r\n",
       "<tr>\r\n<td colspan=\"1\" align=\"center\">page 1</td>\r\n</tr>\r\n<tr>\r\n<td>y</td>\r\n</tr>\r\n"},
      {"11i page cell text at the line start arms nothing",
       "colspan=\"1\" align=\"center\">page\r\n<tr>\r\n</tr>\r\n",
       "colspan=\"1\" align=\"center\">page\r\n<tr>\r\n</tr>\r\n"},
  };
  for (const PassCase& c : cases) {
    // This converter leaves the anchor's text in place of the anchor, so the expected lines show
    // the pass's own edits without any fact markup.
    AnchorTextConverter converter;
    ScriptedConversionUi ui;
    EXPECT_EQ(SecondPass(c.input, converter, ui), c.expected) << c.rule;
  }
}

TEST(SecondPass, DropsTheFirstTenRowsOfTheSecondTable) {
  std::string input = "<table id=\"1\">\r\n</table>\r\n<table id=\"2\">\r\n";
  // Twelve rows, two more than are dropped, so that rows 11 and 12 prove the count stops at ten.
  for (int row = 1; row <= 12; ++row)
    input += "<tr>\r\n<td>" + std::to_string(row) + "</td>\r\n</tr>\r\n";
  input += "</table>\r\n";
  AnchorTextConverter converter;
  ScriptedConversionUi ui;
  EXPECT_EQ(SecondPass(input, converter, ui),
            "<table id=\"1\">\r\n</table>\r\n<table id=\"2\">\r\n"
            "<tr>\r\n<td>11</td>\r\n</tr>\r\n<tr>\r\n<td>12</td>\r\n</tr>\r\n</table>\r\n");
}

// A dropped row's anchors are never handed to the converter, so no fact is recorded
// that the document does not hold.
TEST(SecondPass, ConvertsOnlyTheLinesItKeeps) {
  // Wraps the plain converter and notes which lines reach it, which the output text alone could
  // not show.
  struct Recording : TagConverter {
    void ConvertLine(std::string& line) override {
      // Copied before the conversion, which edits the line in place; afterwards the href would be
      // gone.
      seen.push_back(line);
      inner.ConvertLine(line);
    }
    AnchorTextConverter inner;
    std::vector<std::string> seen;
  } converter;
  ScriptedConversionUi ui;
  const std::string input =
      "<tr>\r\n<td colspan=\"1\" align=\"center\">page 1</td>\r\n</tr>\r\n<tr>\r\n"
      "<td><a href=\"uk-core_Dropped\">1</a></td>\r\n</tr>\r\n<tr>\r\n"
      "<td><a href=\"uk-core_Kept\">2</a></td>\r\n</tr>\r\n";
  EXPECT_EQ(SecondPass(input, converter, ui),
            "<tr>\r\n<td colspan=\"1\" align=\"center\">page 1</td>\r\n</tr>\r\n<tr>\r\n"
            "<td>2</td>\r\n</tr>\r\n");
  // The kept lines without an anchor, such as <tr>, are absent as well, and the recorded line has
  // no line end.
  EXPECT_EQ(converter.seen, std::vector<std::string>{"<td><a href=\"uk-core_Kept\">2</a></td>"});
}

// A bare <td>x</td> does not save a table, but a cell with a class does. In the leading column
// case the first col and the first blank cell of both rows go, so the row spanning 3 must span 2,
// while the heading that spans 2 starts in the second column and keeps its number. A table never
// closed is dropped from its opening line onward.
TEST(TablePass, Cases) {
  const PassCase cases[] = {
      {"a table without a cell line goes",
       "a\r\n<table>\r\n<tr>\r\n<td>x</td>\r\n</tr>\r\n</table>\r\nb\r\n", "a\r\nb\r\n"},
      {"a table with one is kept",
       "<table>\r\n<col/>\r\n<tr>\r\n<td class=\"v\">1</td>\r\n</tr>\r\n</table>\r\n",
       "<table>\r\n<col/>\r\n<tr>\r\n<td class=\"v\">1</td>\r\n</tr>\r\n</table>\r\n"},
      {"the blank row over a page cell",
       "<table>\r\n<col/>\r\n<tr>\r\n<td>&#160;</td>\r\n<td>&#160;</td>\r\n</tr>\r\n<tr>\r\n"
       "<td colspan=\"1\" align=\"center\">page 3</td>\r\n</tr>\r\n</table>\r\n",
       "<table>\r\n<col/>\r\n<tr>\r\n<td colspan=\"1\" align=\"center\">page 3</td>\r\n</tr>\r\n"
       "</table>\r\n"},
      {"a table still open at the end", "a\r\n<table>\r\n<tr>\r\n", "a\r\n"},
      {"an empty leading column goes, and a blank row across the table spans one less",
       "<table width=\"100%\">\r\n<col width=\"33\"/>\r\n<col/>\r\n<col width=\"9.2%\"/>\r\n<tr>\r\n"
       "<td>&#160;</td>\r\n<td colspan=\"2\" align=\"left\">2 Turnover</td>\r\n</tr>\r\n<tr>\r\n"
       "<td>&#160;</td>\r\n<td align=\"left\">Sales</td>\r\n<td align=\"right\">1</td>\r\n</tr>\r\n"
       "<tr style=\"page-break-before: always\"><td colspan=\"3\"> </td></tr>\r\n</table>\r\n",
       "<table width=\"100%\">\r\n<col/>\r\n<col width=\"9.2%\"/>\r\n<tr>\r\n"
       "<td colspan=\"2\" align=\"left\">2 Turnover</td>\r\n</tr>\r\n<tr>\r\n"
       "<td align=\"left\">Sales</td>\r\n<td align=\"right\">1</td>\r\n</tr>\r\n"
       "<tr style=\"page-break-before: always\"><td colspan=\"2\"> </td></tr>\r\n</table>\r\n"},
      {"a leading column with a text in a row stays",
       "<table>\r\n<col width=\"33\"/>\r\n<col/>\r\n<tr>\r\n<td>&#160;</td>\r\n<td class=\"n\">a</td>\r\n"
       "</tr>\r\n<tr>\r\n<td class=\"n\">1</td>\r\n<td>&#160;</td>\r\n</tr>\r\n</table>\r\n",
       "<table>\r\n<col width=\"33\"/>\r\n<col/>\r\n<tr>\r\n<td>&#160;</td>\r\n<td class=\"n\">a</td>\r\n"
       "</tr>\r\n<tr>\r\n<td class=\"n\">1</td>\r\n<td>&#160;</td>\r\n</tr>\r\n</table>\r\n"},
  };
  for (const PassCase& c : cases) EXPECT_EQ(TablePass(c.input), c.expected) << c.rule;
}

}  // namespace
}  // namespace ixbrl::frs102

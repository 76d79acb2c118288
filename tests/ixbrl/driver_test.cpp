/*
 * Runs the FRS 102 conversion on fixture accounts, first as separate passes and then as a whole
 * through Tavora. In the pass chain each text feeds the next: first pass, merge, second pass,
 * table pass, with the first also filling the conversion state. The whole-run tests work in
 * folders of their own and use a scripted user interface that supplies the dates and records
 * messages, then look at the files left behind and at the state, which stays readable after the
 * call. Further tests cover failures, the currency and the flags taken from the file name. A
 * Tavora object accepts one conversion, so each run needs a new one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ConversionFixture.h"
#include "core/Error.h"
#include "core/Files.h"
#include "ixbrl/Helpers.h"
#include "ixbrl/Tavora.h"
#include "ixbrl/frs102/Passes.h"
#include "ixbrl/frs102/Driver.h"

namespace ixbrl {
namespace {

using fixture::ConversionFolders;
using fixture::FixturePath;

// The lines of `text` after the first line equal to `marker`.
std::string LinesAfter(const std::string& text, const std::string& marker) {
  // The marker must be a whole line with a line before it, so a marker on the very first line
  // isn't found and gives an empty text.
  const size_t at = text.find("\r\n" + marker + "\r\n");
  // The 4 covers the two line breaks of two characters around the marker. For <body>, with 6
  // characters, the result starts 10 after the match.
  return at == std::string::npos ? "" : text.substr(at + marker.size() + 4);
}

TEST(FrsPasses, RewriteTheFixtureIntoTheExpectedWorkFiles) {
  ConversionFolders folders;
  ScriptedConversionUi ui;
  ConversionState state;
  frs102::AnchorTextConverter converter;
  // Besides returning the rewritten text, this pass fills `state`, and it is given the client
  // folder.
  const frs102::FirstPassResult first =
      frs102::FirstPass(core::ReadWholeFile(folders.accounts()), state, ui, folders.client());
  const std::string merged = frs102::MergePass(first.text);
  const std::string second = frs102::SecondPass(merged, converter, ui);
  // The work files in the order of the chain, except that tmp2a comes from the second pass and
  // tmp2 from the table pass after it. Comparing every stage shows which pass first departs from
  // the expected text.
  const std::pair<const char*, std::string> files[] = {{"FRS102FA.tmp1", first.text},
                                                       {"FRS102FA.tmp1a", merged},
                                                       {"FRS102FA.tmp2a", second},
                                                       {"FRS102FA.tmp2", frs102::TablePass(second)}};
  for (const auto& [name, text] : files)
    EXPECT_EQ(text, core::ReadWholeFile(FixturePath(std::string("expected/") + name))) << name;
}

TEST(OpenHtmlFrs102, WritesTheDocumentAndKeepsOnlyTheSecondPassFile) {
  ConversionFolders folders;
  // Staging files an earlier conversion left for this period, and an earlier output.
  std::ofstream(folders.client() + "131-03-2024XBRL.html") << "old";
  std::ofstream(folders.client() + "31-03-2024XBRL.html") << "old";
  ScriptedConversionUi ui;
  Tavora tavora(ui);
  // The rewrite passes alone: each anchor is left as its shown text.
  tavora.SetTagConverter(std::make_unique<frs102::AnchorTextConverter>());
  EXPECT_EQ(tavora.openHtmlFRS102(folders.accounts(), folders.program(), folders.client()),
            folders.client() + "31-03-2024XBRL.html");

  EXPECT_EQ(core::ReadWholeFile(folders.client() + "FRS102FA.tmp2a"),
            core::ReadWholeFile(FixturePath("expected/FRS102FA.tmp2a")));
  // The earlier staging file, named like the output with a leading 1, is gone, and of the work
  // files only the second pass's remains. The old output is still listed by name, but its content
  // has been replaced.
  EXPECT_EQ(folders.ClientFiles(),
            (std::vector<std::string>{"2024-03-31 frs102.tmp", "31-03-2024XBRL.html",
                                      "FRS102FA.tmp2a"}));
  // The body after the header is the table pass's: the period end it shows stays text,
  // since the hidden section files that very fact.
  const std::string body = LinesAfter(core::ReadWholeFile(FixturePath("expected/FRS102FA.tmp2")),
                                      "<body>");
  // In the output the body follows the first line that is just </div>; in the expected work file
  // it follows <body>.
  EXPECT_EQ(LinesAfter(core::ReadWholeFile(folders.client() + "31-03-2024XBRL.html"), "</div>"),
            body);

  const ConversionState& state = tavora.State();
  EXPECT_EQ(state.PeriodStart, "01/04/2023");
  EXPECT_EQ(state.PeriodEnd, "31/03/2024");
  EXPECT_EQ(state.PrevPeriodEnd, "31/03/2023");
  // The anchors were reduced to their text, so nothing asked for the previous start and it stays
  // empty, while the previous end is known.
  EXPECT_EQ(state.PrevPeriodStart, "");
  EXPECT_EQ(state.EntityIdentifier, "01234567");
  EXPECT_TRUE(state.AccountantsReportTagged);
  EXPECT_FALSE(state.AuditorsReportTagged);
  EXPECT_EQ(state.ConversionCurrency, "GBP");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_GT(ui.pumps, 0u);
  // The databases are let go when the call returns.
  EXPECT_FALSE(state.TagConnection);
  EXPECT_FALSE(state.TaxonomyConnection);
}

// By default the second pass hands its anchors to the FRS 102 tag converter: the
// accounts' previous-period anchor asks for the previous start, which the input lacks,
// and the element sets are let go with the databases.
TEST(OpenHtmlFrs102, AnchorsGoToTheTagConverter) {
  ConversionFolders folders;
  ScriptedConversionUi ui;
  // The scripted answer to the Enter Dates dialog. Without it the conversion ends in an error, as
  // the next test shows.
  ui.dates = PeriodDates{"01/04/2022", "31/03/2023"};
  Tavora tavora(ui);
  EXPECT_EQ(tavora.openHtmlFRS102(folders.accounts(), folders.program(), folders.client()),
            folders.client() + "31-03-2024XBRL.html");
  // The dialog must open once, already filled in: the previous end comes as 31/03/2023, and the
  // start is 01/04/2022, one year before the accounts' own start of 01/04/2023.
  ASSERT_EQ(ui.datePresets.size(), 1u);
  EXPECT_EQ(ui.datePresets[0].start, "01/04/2022");
  EXPECT_EQ(ui.datePresets[0].end, "31/03/2023");
  const ConversionState& state = tavora.State();
  EXPECT_EQ(state.PrevPeriodStart, "01/04/2022");
  // The context id carries the previous period's end date. Its presence shows that the start date
  // just entered was used to write the duration.
  EXPECT_NE(state.ResourcesText.find("<xbrli:context id=\"FY31032023\">"), std::string::npos);
  EXPECT_FALSE(state.ElementsCore);
  EXPECT_FALSE(state.ElementsDplFrc);
  EXPECT_EQ(core::ReadWholeFile(folders.client() + "FRS102FA.tmp2a").find("<a href"), std::string::npos);
}

// A failure inside the converter ends the conversion with its text shown once.
TEST(OpenHtmlFrs102, AConverterFailureEndsTheConversion) {
  ConversionFolders folders;
  ScriptedConversionUi ui;  // no dates: the Enter Dates dialog is closed
  Tavora tavora(ui);
  // The error still reaches the caller after it has been shown to the user, so the caller need not
  // show it again.
  EXPECT_THROW(tavora.openHtmlFRS102(folders.accounts(), folders.program(), folders.client()),
               core::AppError);
  EXPECT_EQ(ui.messages.size(), 1u);
}

TEST(OpenHtmlFrs102, EmptyOrMissingInputWritesNothingAndSaysNothing) {
  ConversionFolders folders;
  // Opening and closing the stream creates a file of no length, which is the empty input. The
  // second name below doesn't exist at all; both must end the same way, with an empty result and
  // no message.
  std::ofstream(folders.client() + "2024-03-31 s444.tmp");
  for (const std::string& input : {folders.client() + "2024-03-31 s444.tmp",
                                  folders.client() + "missing frs102.tmp"}) {
    ScriptedConversionUi ui;
    Tavora tavora(ui);
    EXPECT_EQ(tavora.openHtmlFRS102(input, folders.program(), folders.client(), "eur"), "");
    EXPECT_TRUE(ui.messages.empty());
  }
  EXPECT_EQ(folders.ClientFiles(),
            (std::vector<std::string>{"2024-03-31 frs102.tmp", "2024-03-31 s444.tmp"}));
}

// A missing taxonomy database is reported with a message holding just its path, and the call
// returns an empty name. This differs from a missing tag database, which throws and shows no
// message.
TEST(OpenHtmlFrs102, MissingTaxonomyDatabaseShowsItsPath) {
  ConversionFolders folders;
  std::filesystem::remove(folders.program() + "TreecodesFRS102.sqlite");
  ScriptedConversionUi ui;
  Tavora tavora(ui);
  EXPECT_EQ(tavora.openHtmlFRS102(folders.accounts(), folders.program(), folders.client()), "");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].prompt, folders.program() + "TreecodesFRS102.sqlite");
  EXPECT_EQ(ui.messages[0].title, "");
  EXPECT_EQ(ui.messages[0].buttons, 0);
  EXPECT_EQ(folders.ClientFiles(), std::vector<std::string>{"2024-03-31 frs102.tmp"});
}

TEST(OpenHtmlFrs102, MissingTagDatabaseFailsAtTheConnectionsWithNothingWritten) {
  ConversionFolders folders;
  std::filesystem::remove(folders.program() + "TavoraTag.sqlite");
  std::ofstream(folders.client() + "131-03-2024XBRL.html") << "old";
  ScriptedConversionUi ui;
  Tavora tavora(ui);
  try {
    tavora.openHtmlFRS102(folders.accounts(), folders.program(), folders.client());
    FAIL() << "no error";
  } catch (const core::AppError& e) {
    EXPECT_EQ(e.number(), 3024);
    EXPECT_NE(e.text().find("TavoraTag.sqlite"), std::string::npos);
  }
  EXPECT_TRUE(ui.messages.empty());
  // The old staging file is still there, although a successful run removes it. The connections
  // must therefore be opened before any clearing up, so that a failure at this point leaves the
  // client folder as it was.
  EXPECT_EQ(folders.ClientFiles(),
            (std::vector<std::string>{"131-03-2024XBRL.html", "2024-03-31 frs102.tmp"}));
}

TEST(OpenHtmlFrs102, CurrencyIsThreeLettersInCapitals) {
  EXPECT_EQ(frs102::ConversionCurrencyOf(""), "GBP");
  EXPECT_EQ(frs102::ConversionCurrencyOf("eur"), "EUR");
  // Length and characters are both checked: E1R and GB' have three characters but not three
  // letters, and a leading blank makes GBP too long instead of being trimmed.
  for (const char* bad : {"EURO", "E1R", "GB", "GB'", " GBP"})
    EXPECT_THROW(frs102::ConversionCurrencyOf(bad), core::AppError) << bad;

  ConversionFolders folders;
  ScriptedConversionUi ui;
  Tavora tavora(ui);
  tavora.SetTagConverter(std::make_unique<frs102::AnchorTextConverter>());
  tavora.openHtmlFRS102(folders.accounts(), folders.program(), folders.client(), "eur");
  EXPECT_EQ(tavora.State().ConversionCurrency, "EUR");
}

// The name decides without regard to letter case: s444 and ABBR mean reduced accounts, dorm means
// dormant ones, and frs102 neither.
TEST(OpenHtmlFrs102, FlagsComeFromTheFileName) {
  struct Case {
    const char* name;
    bool reduced, dormant;
  };
  const Case cases[] = {
      {"/c/2024-03-31 frs102.tmp", false, false}, {"/c/2024-03-31 s444.tmp", true, false},
      {"/c/2024-03-31 ABBR.TMP", true, false},    {"/c/2024-03-31 dorm.tmp", false, true},
  };
  for (const Case& c : cases) {
    ScriptedConversionUi ui;
    Tavora tavora(ui);
    // None of these files exists, so the flags must be set before the input is read; the call
    // itself comes to nothing.
    tavora.openHtmlFRS102(c.name, "/nowhere/", "/nowhere/");
    EXPECT_EQ(tavora.State().ReducedAccounts, c.reduced) << c.name;
    EXPECT_EQ(tavora.State().DormantAccounts, c.dormant) << c.name;
    EXPECT_FALSE(tavora.State().GaapAbbreviated) << c.name;
  }
}

TEST(Tavora, MakesOneConversionAndLooksUpOnlyOnAnOpenDatabase) {
  ScriptedConversionUi ui;
  Tavora tavora(ui);
  // Even a conversion that found no input uses the object up: the second call throws instead of
  // starting again on state left by the first.
  EXPECT_EQ(tavora.openHtmlFRS102("/nowhere/x frs102.tmp", "/nowhere/", "/nowhere/"), "");
  EXPECT_THROW(tavora.openHtmlFRS102("/nowhere/x frs102.tmp", "/nowhere/", "/nowhere/"),
               core::AppError);

  // A second object, since the first is spent. The one-conversion rule holds for openHtml as well.
  Tavora other(ui);
  size_t position = 0;
  int16_t group = 0, fallback = 0;
  EXPECT_EQ(other.openHtml("/nowhere/x ca1.tmp", "/nowhere/", "/nowhere/"), "");
  EXPECT_THROW(other.openHtml("/nowhere/x ca1.tmp", "/nowhere/", "/nowhere/"), core::AppError);
  // Without the tag database open, the lookups fail as any unopened database does.
  EXPECT_THROW(other.GetTupleOrderDir("t", group, fallback), core::AppError);
  EXPECT_THROW(other.GetDPLDimension("d", position, true), core::AppError);
}

}  // namespace
}  // namespace ixbrl

/*
 * Checks how a client's settings file is parsed, defaulted and written back, and how the currency
 * code and sign are asked for. The file tests feed fixtures or hand-built text to the parser and
 * compare fields or whole bytes; those that involve the protected authorisation code depend on the
 * ConfigHome in force. The currency tests put their answers into ScriptedDialogs first, make the
 * call, then read from it what was asked.
 */
#include <gtest/gtest.h>

#include <deque>

#include "clientstore/ClientFiles.h"
#include "clientstore/ClientSettingsFile.h"
#include "ConfigHome.h"
#include "TestFolder.h"
#include "core/Files.h"
#include "core/Protect.h"

namespace clientstore {
namespace {

using testing::ConfigHome;
using testing::FixtureBytes;
using testing::FixtureFile;
using testing::TempFolder;

// Dialogs answered from a script, recording what was asked.
class ScriptedDialogs : public ClientDialogs {
 public:
  int ShowMessage(const std::string& prompt, int buttons, const std::string& title, int helpTopic) override {
    messages.push_back({prompt, title, helpTopic});
    return 1;
  }
  AskTextResult AskText(const std::string& prompt, const std::string& title, const std::string& defaultText,
                        int helpTopic) override {
    asked.push_back({prompt, title, helpTopic});
    askedDefault = defaultText;
    return textAnswer;
  }
  int ChooseFromList(const std::string& caption, const std::string& label, const std::vector<std::string>& options,
                     int initialChoice, int helpTopic) override {
    listCaption = caption;
    listLabel = label;
    listOptions = options;
    listInitial = initialChoice;
    return listAnswer;
  }
  void Beep() override { ++beeps; }

  std::vector<ClientMessage> messages, asked;
  std::string askedDefault;
  AskTextResult textAnswer;
  std::string listCaption, listLabel;
  std::vector<std::string> listOptions;
  int listInitial = 0, listAnswer = 0, beeps = 0;
};

TEST(ClientSettingsFile, ReadsTheFixtureAndWritesItBackUnchanged) {
  ConfigHome home;
  // The fallback currency is EUR while the file holds GBP, so the GBP expected below can only have
  // come from the file.
  ClientSettings s = ReadClientSettingsFile(FixtureFile("DEMO3", "InfoTmp.TVR"), "EUR");
  EXPECT_EQ(s.MgmtTypes[1][1], 2);
  EXPECT_EQ(s.MgmtTypes[1][3], 12);
  EXPECT_EQ(s.MgmtTypes[3][2], 4);
  EXPECT_EQ(s.MgmtTypes[6][1], 0);
  EXPECT_EQ(s.MgmtTypeNames[1], "Year-to-date; current year");
  EXPECT_EQ(s.MgmtTypeNames[6], "VAT; cash based");
  EXPECT_EQ(s.ClientEmail, "accounts@demo3.example");
  EXPECT_EQ(s.ClientSalutation, "Dear Anne");
  EXPECT_EQ(s.MinimumTagging, 0);
  EXPECT_EQ(s.CurrencyCode, "GBP");
  EXPECT_EQ(s.Taxonomy, "uk-gaap");
  EXPECT_EQ(s.CurrencySign, "\xA3");
  EXPECT_EQ(s.AccountsOptions, (std::vector<int>{0, 1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 3, 0, 1}));
  EXPECT_EQ(s.FilingAuthorisationCode, "");

  // Comparing bytes rather than fields also pins the spacing, the line ends and the order of the
  // lines as they stand in the fixture.
  EXPECT_EQ(ClientSettingsFileBytes(s), FixtureBytes("DEMO3", "InfoTmp.TVR"));
  ClientSettings again = ParseClientSettingsFile(ClientSettingsFileBytes(s), "EUR");
  EXPECT_EQ(again, s);
  ClientSettings four = ReadClientSettingsFile(FixtureFile("DEMO4", "InfoTmp.TVR"), "GBP");
  EXPECT_EQ(ClientSettingsFileBytes(four), FixtureBytes("DEMO4", "InfoTmp.TVR"));
  EXPECT_EQ(four.CurrencySign, "\x80");
}

TEST(ClientSettingsFile, AMissingFileGivesTheDefaults) {
  TempFolder dir;
  // These starting values show which fields a missing file resets: MinimumTagging goes from 0 to 1
  // and the code OLD is emptied, while the e-mail address is kept.
  ClientSettings start;
  start.ClientEmail = "kept@example";
  start.MinimumTagging = 0;
  start.FilingAuthorisationCode = "OLD";
  ClientSettings s = ReadClientSettingsFile(dir.File("InfoTmp.TVR"), "GBP", start);
  EXPECT_EQ(s.MinimumTagging, 1);
  EXPECT_EQ(s.FilingAuthorisationCode, "");
  EXPECT_EQ(s.Taxonomy, "uk-gaap");
  EXPECT_EQ(s.CurrencyCode, "GBP");
  EXPECT_EQ(s.MgmtTypes[1][1], 1);
  for (int t = 1; t <= 6; ++t)
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(s.MgmtTypes[t][k], 1);
  EXPECT_EQ(s.AccountsOptions, std::vector<int>(14, 0));
  EXPECT_EQ(s.ClientEmail, "kept@example");
}

std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

TEST(ClientSettingsFile, OtherShapesShortFilesAndOlderOptionLists) {
  std::string values;
  // Twenty sevens fill types 1 to 5 of the 6 x 4 table, four each, so [5][4] is 7 and the four
  // zeros land in type 6. There [6][1], which is no period bound, keeps its 0, while [6][2]
  // becomes 1.
  for (int i = 0; i < 20; ++i) values += " 7 \r\n";
  // A 0 period bound becomes 1.
  ClientSettings zeros = ParseClientSettingsFile(" 6 \r\n 4 \r\n" + values + " 0 \r\n 0 \r\n 0 \r\n 0 \r\n", "GBP");
  EXPECT_EQ(zeros.MgmtTypes[6][1], 0);
  EXPECT_EQ(zeros.MgmtTypes[6][2], 1);
  EXPECT_EQ(zeros.MgmtTypes[5][4], 7);
  // A 5 x 4 table is read past and dropped.
  ClientSettings s = ParseClientSettingsFile(" 5 \r\n 4 \r\n" + values + Lines({"mail", "Sir", " 0 ", "", "", "$"}),
                                             "GBP");
  // None of the sevens is kept: the defaults stand. That the e-mail reads "mail" shows that
  // exactly the 20 values were skipped; the empty currency and taxonomy lines fall back to GBP and
  // uk-gaap.
  EXPECT_EQ(s.MgmtTypes[1][1], 1);
  EXPECT_EQ(s.MgmtTypes[2][1], 0);
  EXPECT_EQ(s.ClientEmail, "mail");
  EXPECT_EQ(s.Taxonomy, "uk-gaap");
  EXPECT_EQ(s.CurrencyCode, "GBP");
  EXPECT_EQ(s.CurrencySign, "$");
  EXPECT_EQ(s.AccountsOptions.size(), 14u);

  // Twelve option values of an older installation: the 13th is 0.
  std::string table = " 6 \r\n 4 \r\n";
  for (int i = 0; i < 24; ++i) table += " 2 \r\n";
  std::string options = " 12 \r\n";
  for (int i = 0; i < 12; ++i) options += " 5 \r\n";
  s = ParseClientSettingsFile(table + Lines({"", "", " 1 ", "USD", "ifrs", "E"}) + options, "GBP");
  // The values are stored from index 1, so twelve of them end at [12], and [13] is filled up with
  // 0.
  EXPECT_EQ(s.AccountsOptions[12], 5);
  EXPECT_EQ(s.AccountsOptions[13], 0);
  EXPECT_EQ(s.Taxonomy, "ifrs");

  // A huge table count neither allocates nor loops: the values simply run out.
  s = ParseClientSettingsFile(" 30000 \r\n 30000 \r\n 1 \r\n", "GBP");
  EXPECT_EQ(s.MgmtTypes[1][1], 1);
  s = ParseClientSettingsFile(Lines({" 6 ", " 4 ", " 3 "}), "GBP");  // short: the first value kept
  EXPECT_EQ(s.MgmtTypes[1][1], 3);
  EXPECT_EQ(s.MinimumTagging, 1);

  // A minimum-tagging line that cannot be read leaves the value as it was (1, "no"),
  // rather than reading as 0, which would switch minimum tagging on.
  for (const char* line : {"yes", ""}) {
    s = ParseClientSettingsFile(table + Lines({"", "", line, "USD"}), "GBP");
    EXPECT_EQ(s.MinimumTagging, 1) << line;
  }
}

TEST(ClientSettingsFile, TheAuthorisationCodeIsNeverStoredInClear) {
  ConfigHome home;
  TempFolder dir;
  std::string legacy = FixtureBytes("DEMO4", "InfoTmp.TVR");
  // Inserts before the last two bytes, the CR LF that ends the file, so the code lands on the last
  // line rather than after it.
  legacy.replace(legacy.size() - 2, 0, "XY12AB");  // an older file with the code in clear
  core::WriteFileAtomically(dir.File("InfoTmp.TVR"), legacy);

  ClientSettings s = ReadClientSettingsFile(dir.File("InfoTmp.TVR"), "GBP");
  EXPECT_EQ(s.FilingAuthorisationCode, "XY12AB");
  WriteClientSettingsFile(dir.File("InfoTmp.TVR"), s);
  std::string written = core::ReadWholeFile(dir.File("InfoTmp.TVR"));
  EXPECT_EQ(written.find("XY12AB"), std::string::npos);
  EXPECT_NE(written.find("P1:"), std::string::npos);
  EXPECT_EQ(ReadClientSettingsFile(dir.File("InfoTmp.TVR"), "GBP").FilingAuthorisationCode, "XY12AB");

  // Under another user's key the value cannot be read, but it is not lost either.
  ConfigHome otherUser;
  ClientSettings foreign = ReadClientSettingsFile(dir.File("InfoTmp.TVR"), "GBP");
  EXPECT_EQ(foreign.FilingAuthorisationCode, "");
  // The read gave an empty code, yet writing these settings gives the same bytes: the unreadable
  // protected text travels with them. Without that, a save by the second user would wipe out the
  // first user's code.
  EXPECT_EQ(ClientSettingsFileBytes(foreign), written);
}

TEST(CurrencyCode, PicksFromTheCodesFileWithTheCurrentCodePreselected) {
  const std::string folder = std::string(TAVORA_FIXTURES) + "/clients";
  ScriptedDialogs d;
  d.listAnswer = 2;
  // Choices count from 1: answer 2 is EUR, and USD, the current code, is preselected as 3.
  EXPECT_EQ(PickCurrencyCode("USD", folder, d), "EUR");
  EXPECT_EQ(d.listOptions, (std::vector<std::string>{"GBP", "EUR", "USD"}));
  EXPECT_EQ(d.listInitial, 3);
  EXPECT_EQ(d.listCaption, "Currency code");
  EXPECT_EQ(d.listLabel, "As used by XBRL");

  d.listAnswer = 0;
  // An answer of 0 means nothing was chosen and gives an empty code, not the current one. CHF is
  // not among the codes, so the first is preselected.
  EXPECT_EQ(PickCurrencyCode("CHF", folder, d), "");
  EXPECT_EQ(d.listInitial, 1);

  TempFolder empty;
  EXPECT_EQ(PickCurrencyCode("GBP", empty.Path(), d), "");
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].text, "File " + empty.Path() + "Currency codes.txt");
  EXPECT_EQ(d.messages[0].title, "File not found");
}

TEST(CurrencySign, RefusesTheCharactersTheFilesReserve) {
  // A # is taken out with a beep, | and \xAC silently, and an empty result beeps as well. So
  // "US#$" gives "US$" with 1 beep, "|" gives "" with 1, and "#" gives "" with 2.
  struct Case {
    int answer;
    const char* typed;
    const char* result;
    int beeps;
  };
  const Case cases[] = {
      {1, "\x80", "\x80", 0},
      {1, "US#$", "US$", 1},
      {1, "|", "", 1},
      {1, "#", "", 2},
      {1, "\xAC" "R", "R", 0},
      {2, "", "", 1},
      {1, "", "", 1},
  };
  for (const Case& c : cases) {
    // A fresh script for each case, so that beeps starts from 0 and asked.at(0) is this case's
    // question.
    ScriptedDialogs d;
    d.textAnswer = {c.answer, c.typed};
    EXPECT_EQ(AskCurrencySign("\xA3", d), c.result) << c.typed;
    EXPECT_EQ(d.beeps, c.beeps) << c.typed;
    EXPECT_EQ(d.askedDefault, "\xA3");
    EXPECT_EQ(d.asked.at(0).title, "Currency sign");
    EXPECT_EQ(d.asked.at(0).helpTopic, 3032);
  }
}

}  // namespace
}  // namespace clientstore

// The corporation-tax export: "TPPS.txt" and the bridge's start.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/Files.h"
#include "core/Paths.h"
#include "support/TempFolder.h"
#include "tagging/CorporationTax.h"

namespace tagging {
namespace {

// Runs ExportCorporationTax over a temporary client folder, with a fake message box and process
// runner, and checks the bytes of TPPS.txt, the single argument handed to the bridge and the
// message shown when something stops the export. A test builds a TaxFixture, changes the inputs or
// the folders, calls Run, then reads the fakes' records. Changes have to come before Run, where
// the inputs are handed over.
formatting::LineCells Line(const std::string& c2, const std::string& c4, const std::string& c8) {
  formatting::LineCells cells;
  cells[2] = c2;
  cells[4] = c4;
  cells[8] = c8;
  return cells;
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Members are built in the order they are declared, so temp has to stand above in and client,
// which take their paths from its root. The constructor's body runs after all of them and can
// already use client.
struct TaxFixture {
  TaxFixture() {
    std::filesystem::create_directories(client);
    std::filesystem::create_directories(in.ProgramFolder);
    Write(in.ProgramFolder + "Velmora", "#!/bin/sh\n");
    Write(client + "31-03-2024XBRL.html", "<html/>");
  }
  void Run() { ExportCorporationTax(in, messages, processes); }
  testsupport::TempFolder temp;
  CorporationTaxInputs in{temp.Root() + "program/", temp.Root() + "client data/", "ABC", "Smith & Co Ltd",
                          "310324", "TPPS", {}};
  std::string client = temp.Root() + "client data/ABC/";
  platform::FakeMessageBox messages;
  platform::FakeProcessRunner processes;
};

TEST(CorporationTax, TheFileHoldsTheFiguresOfTheFormedLines) {
  TaxFixture f;
  // The cells bring spaces round the text, a comma in a figure, blank figures, a single-byte pound
  // sign, a line break, a bar and a tag behind a not sign. The literal is split after \xAC because
  // the D of Directors is a hexadecimal digit and would be read as part of the escape.
  f.in.FormedLines = {
      Line("  Turnover ", " 1 ", " 125,000 "),
      Line("", "", "  4,500"),
      Line("Heading only", "2", "   "),
      Line("Rent \xA3 paid", "", "800"),
      Line("Director's\r\nremuneration", "a|b", "1,000\xAC" "Directors#core_DirectorsRemuneration#Y=CY#F"),
      Line("Blank figure", "3", ""),
  };
  f.Run();
  EXPECT_EQ(core::ReadWholeFile(f.client + "TPPS.txt"),
            core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/tagging/TPPS.txt"));
  ASSERT_EQ(f.processes.calls.size(), 1u);
}

TEST(CorporationTax, OnlyTheFormatNamedExactlyTPPSWritesTheFile) {
  const struct {
    const char* format;
    bool lines;
    const char* file;  // nullptr: none written
  } cases[] = {{"TPPS", false, ""}, {"tpps", true, nullptr}, {"TPPS ", true, nullptr}, {"CA1", true, nullptr}};
  for (const auto& c : cases) {
    TaxFixture f;
    f.in.FormatName = c.format;
    if (c.lines) f.in.FormedLines = {Line("Turnover", "1", "5")};
    f.Run();
    EXPECT_EQ(core::FileExists(f.client + "TPPS.txt"), c.file != nullptr) << c.format;
    if (c.file) {
      EXPECT_EQ(core::ReadWholeFile(f.client + "TPPS.txt"), c.file) << c.format;
    }
    EXPECT_EQ(f.processes.calls.size(), 1u) << c.format;  // the bridge starts in every case
  }
}

TEST(CorporationTax, TheBridgeGetsOneArgumentInUtf8) {
  TaxFixture f;
  f.Run();
  ASSERT_EQ(f.processes.calls.size(), 1u);
  const auto& call = f.processes.calls[0];
  EXPECT_EQ(call.program, f.in.ProgramFolder + "Velmora");
  // Document name, client folder without its last slash and client name stand between an opening
  // double quote and a closing bracket. The separator is the not sign in UTF-8, the two bytes C2
  // AC.
  const std::string expected =
      "\"31-03-2024XBRL.html\xC2\xAC" + f.temp.Root() + "client data/ABC\xC2\xACSmith & Co Ltd)";
  EXPECT_EQ(call.args, std::vector<std::string>{expected});
  EXPECT_TRUE(f.messages.shown.empty());
}

// A client folder is the file system's bytes: it reaches the bridge as it is named, while
// the name beside it (single-byte text) is made UTF-8.
TEST(CorporationTax, AClientFolderNamedWithUtf8LettersReachesTheBridgeAsItIs) {
  TaxFixture f;
  f.in.ClientDataPath = f.temp.Root() + "Clients – josé/";
  // E9 is the single-byte é, which the expected argument holds as C3 A9. The folder's letters are
  // UTF-8 already and must not be converted a second time.
  f.in.ClientName = "Caf\xE9 Ltd";
  const std::string client = f.in.ClientDataPath + "ABC/";
  std::filesystem::create_directories(client);
  Write(client + "31-03-2024XBRL.html", "<html/>");
  f.Run();
  ASSERT_EQ(f.processes.calls.size(), 1u);
  const std::string expected =
      "\"31-03-2024XBRL.html\xC2\xAC" + f.temp.Root() + "Clients – josé/ABC\xC2\xAC" "Café Ltd)";
  EXPECT_EQ(f.processes.calls[0].args, std::vector<std::string>{expected});
}

// The not sign separates the argument's parts and ")" ends it: a name holding either,
// such as "Smith, not sign, /etc, not sign, X" (four separators where two are meant), is
// refused, as is a client folder holding the not sign; nothing is written or started.
TEST(CorporationTax, AClientNameHoldingTheSeparatorOrTheClosingBracketIsRefused) {
  const struct {
    const char* name;
    const char* dataPath;  // under the temporary folder
  } cases[] = {
      {"Smith \xAC /etc \xAC X", "client data/"},
      {"Smith\xAC", "client data/"},
      {"Smith (Holdings) Ltd", "client data/"},
      {"Smith & Co Ltd", "client \xAC data/"},
  };
  for (const auto& c : cases) {
    TaxFixture f;
    f.in.ClientName = c.name;
    f.in.ClientDataPath = f.temp.Root() + c.dataPath;
    // With a line to write, a check made only after the export would leave a TPPS.txt behind for a
    // refused name.
    f.in.FormedLines = {Line("Turnover", "1", "5")};
    f.Run();
    EXPECT_TRUE(f.processes.calls.empty()) << c.name;
    ASSERT_EQ(f.messages.shown.size(), 1u) << c.name;
    EXPECT_EQ(f.messages.shown[0].title, "Norwake Corporation Tax") << c.name;
    EXPECT_FALSE(core::FileExists(f.client + "TPPS.txt")) << c.name;
  }
  TaxFixture f;
  f.in.ClientName = "Smith (Holdings) Ltd";
  f.Run();
  EXPECT_EQ(f.messages.shown[0].prompt,
            "The client name may not hold \"\xAC\" or \")\" for the Corporation Tax program.\r\n"
            "Correct the client name first.");
}

TEST(CorporationTax, FailuresStartNothing) {
  struct Case {
    const char* what;
    std::function<void(TaxFixture&)> set;
    const char* title;
    // Shows how far the export got: a missing bridge or document is reported with TPPS.txt already
    // written, while a bad year or client reference is refused before it. The year 310230 is bad
    // because 31 February does not exist.
    bool fileWritten;
  };
  const Case cases[] = {
      {"bridge missing", [](TaxFixture& f) { std::filesystem::remove(f.in.ProgramFolder + "Velmora"); }, "Velmora",
       true},
      {"no iXBRL file", [](TaxFixture& f) { std::filesystem::remove(f.client + "31-03-2024XBRL.html"); },
       "Norwake Corporation Tax", true},
      {"no year", [](TaxFixture& f) { f.in.YearCode = "310230"; }, "Norwake Corporation Tax", false},
      {"client reference", [](TaxFixture& f) { f.in.ClientRef = "../ABC"; }, "Norwake Corporation Tax", false},
  };
  for (const Case& c : cases) {
    TaxFixture f;
    c.set(f);
    f.Run();
    EXPECT_TRUE(f.processes.calls.empty()) << c.what;
    ASSERT_EQ(f.messages.shown.size(), 1u) << c.what;
    EXPECT_EQ(f.messages.shown[0].title, c.title) << c.what;
    EXPECT_EQ(core::FileExists(f.client + "TPPS.txt"), c.fileWritten) << c.what;
  }
  TaxFixture f;
  std::filesystem::remove(f.in.ProgramFolder + "Velmora");
  f.Run();
  EXPECT_EQ(f.messages.shown[0].prompt, "The Corporation Tax program is not installed.");
  EXPECT_EQ(f.messages.shown[0].buttonSet, platform::kButtonsOk | platform::kIconWarning);
}

TEST(CorporationTax, AFailedStartIsReported) {
  TaxFixture f;
  f.processes.result = {false, -1, "Exec format error"};
  f.Run();
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_NE(f.messages.shown[0].prompt.find("Exec format error"), std::string::npos);
}

TEST(CorporationTax, AnUnwritableFileKeepsTheOldOneAndStartsNothing) {
  TaxFixture f;
  f.in.FormedLines = {Line("Turnover", "1", "5")};
  // The administrator may write into any folder, but cannot replace a folder by a file.
  const bool root = geteuid() == 0;
  if (root) {
    std::filesystem::create_directories(f.client + "TPPS.txt/old");
  } else {
    Write(f.client + "TPPS.txt", "old figures\r\n");
    // Without write permission on the folder no file can be created, renamed or removed in it,
    // though its owner can still open the old file for writing. The test therefore expects the
    // export to replace the file through a new one, not to write over it in place.
    chmod(f.client.c_str(), 0555);
  }
  f.Run();
  // Restored before the checks, since a failed ASSERT leaves the test at once and the folder's
  // contents could then not be deleted.
  if (!root) chmod(f.client.c_str(), 0755);
  EXPECT_TRUE(f.processes.calls.empty());
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].title, "TPPS.txt");
  if (!root) {
    EXPECT_EQ(core::ReadWholeFile(f.client + "TPPS.txt"), "old figures\r\n");
  }
}

}  // namespace
}  // namespace tagging

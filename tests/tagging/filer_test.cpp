// The Companies House filer: rows, mapping, edits, File and Close, through the model
// with a fake Database, registry, clipboard, process runner and choice list.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "core/Encoding.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "support/TempFolder.h"
#include "tagging/Filer.h"

namespace tagging {
namespace {

// Takes FCHFiler through its life without a window: Load fills six numbered rows from the inputs
// and the Database, edits change them, FileClicked hands them to an outside program, and Close
// offers to save which Database entries give the name and number. FilerFixture holds the folders,
// inputs and fakes the filer is built over; ScriptServices plays the Database and the choice list,
// and RecordingFilerDisplay keeps what would be painted. The authorisation code is shared: an edit
// changes the fixture's own string. Inputs are set before Load, and results are read from the
// rows, the fakes' records and the files.
constexpr const char* kCode = "AB12CD";

struct ScriptServices : FilerServices {
  int DatabaseRowCount() override { return static_cast<int>(rows.size()); }
  // Rows count from 1, so entry 11 is rows[10]. Column 2 gives the title and any other column the
  // text; a row outside the Database gives an empty string, not an error.
  std::string DatabaseText(int row, int column) override {
    if (row < 1 || row > DatabaseRowCount()) return {};
    return column == 2 ? rows[static_cast<size_t>(row - 1)].first : rows[static_cast<size_t>(row - 1)].second;
  }
  // Flattens the question into one string, with the number of options in place of their texts, and
  // returns the scripted answer at once.
  int ChooseFromList(const std::string& caption, const std::string& label, const std::vector<std::string>& options,
                     int initialChoice) override {
    asked.push_back(caption + "|" + label + "|" + std::to_string(options.size()) + "|" + std::to_string(initialChoice));
    return answer;
  }
  std::vector<std::pair<std::string, std::string>> rows;
  std::vector<std::string> asked;
  int answer = 0;
};

struct RecordingFilerDisplay : FilerDisplay {
  // Keeps every call in order, not just the last text, so that a test can search all that the grid
  // was ever given for a row.
  void SetEntry(int row, const std::string& text) override { entries.emplace_back(row, text); }
  void SetHint(const std::string& text) override { hint = text; }
  void ShowTextBox(int row, const std::string& text, bool masked) override {
    box = {row, text, masked};
    ++boxes;
  }
  void ShowList(int row, const std::vector<std::string>& i, int selected) override {
    listRow = row;
    items = i;
    listSelected = selected;
  }
  void EndEdit() override { ++ended; }
  struct Box {
    int row = 0;
    std::string text;
    bool masked = false;
  } box;
  int boxes = 0, ended = 0, listRow = 0, listSelected = -2;
  std::vector<std::pair<int, std::string>> entries;
  std::vector<std::string> items;
  std::string hint;
};

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Declaration order matters twice: temp stands first because the paths below are taken from its
// root, and filer stands last so that it is destroyed before the services, display and fakes it
// was built over.
struct FilerFixture {
  explicit FilerFixture(int rows = 20) {
    std::filesystem::create_directories(in.ProgramFolder);
    std::filesystem::create_directories(client);
    // Each text carries its row number, so a wrong mapping shows in the value: entry 11 reads
    // "Text 11".
    for (int n = 1; n <= rows; ++n) services.rows.emplace_back("Title " + std::to_string(n), "Text " + std::to_string(n));
    // Entry 16 supplies the date the accounts were signed, and "Text 16" is no date; without this
    // line File would be refused in the tests that expect it to go through.
    if (rows >= 16) services.rows[15].second = "31/03/2024";
    registry.Set("Brackenfile", "Paths", "exepath", temp.Root() + "filer");
    Write(client + "31-03-2024XBRL.html", "<html/>");
  }
  // A second call destroys the earlier filer and builds a new one from the inputs and files as
  // they now are. A reference from an earlier call must not be used after that.
  FCHFiler& Load() {
    filer.emplace(in, code, services, FilerPlatform{messages, clipboard, registry, processes}, display);
    filer->Load();
    return *filer;
  }
  testsupport::TempFolder temp;
  FilerInputs in{temp.Root() + "program/", temp.Root() + "clients/", "ABC", "310324", "FRS102"};
  // Fixed when the fixture is built: a test that changes in.ClientDataPath has to make its own
  // folder and document.
  std::string client = temp.Root() + "clients/ABC/";
  std::string code = kCode;
  ScriptServices services;
  RecordingFilerDisplay display;
  platform::FakeMessageBox messages;
  platform::MemoryClipboard clipboard;
  platform::MemoryRegistry registry;
  platform::FakeProcessRunner processes;
  std::optional<FCHFiler> filer;
};

TEST(Filer, LocationOfTheAccountsByStandardCodeAndCentury) {
  // The year code is day, month and two digits of the year: 49 becomes 2049 and 50 becomes 1950.
  // ABBR and DORM have their own endings, the other codes here share XBRL, and 290223 gives no
  // name because 2023 had no 29 February.
  const struct {
    const char *standard, *year, *name;
  } cases[] = {
      {"FRS102", "310324", "31-03-2024XBRL.html"}, {"CA1", "310324", "31-03-2024XBRL.html"},
      // The full accounts' document stands beside, but it may be another format's.
      {"S444", "310324", "31-03-2024XBRL.html"},   {"ABBR", "310324", "31-03-2024ABBR.html"},
      {"DORM", "050449", "05-04-2049DORM.html"},   {"FRS102", "311250", "31-12-1950XBRL.html"},
      {"FRS102", "290223", ""},                    {"FRS102", "", ""},
  };
  for (const auto& c : cases) {
    FilerFixture f;
    f.in.AccountsStandardCode = c.standard;
    f.in.YearCode = c.year;
    FCHFiler filer{f.in, f.code, f.services, {f.messages, f.clipboard, f.registry, f.processes}, f.display};
    filer.Load();
    // The path is shown whether or not the document exists: 05-04-2049DORM.html is expected though
    // the fixture writes only 31-03-2024XBRL.html.
    EXPECT_EQ(filer.Entry(4), *c.name ? f.client + c.name : "") << c.standard << " " << c.year;
  }
}

TEST(Filer, DateAccountsSignedFromEntry16) {
  // A date in words is rewritten as day/month/year, "1/4" lacks a year and is dropped, and fifteen
  // rows leave no entry 16 to read.
  const struct {
    int rows;
    const char *text, *shown;
  } cases[] = {
      {20, "31/03/2024", "31/03/2024"}, {16, "5 April 2024", "05/04/2024"}, {20, "signed soon", ""},
      {20, "1/4", ""},                  {15, "", ""},
  };
  for (const auto& c : cases) {
    FilerFixture f(c.rows);
    if (c.rows >= 16) f.services.rows[15].second = c.text;
    EXPECT_EQ(f.Load().Entry(6), c.shown) << c.text;
  }
}

TEST(Filer, MappingOfNameAndNumber) {
  // A mapping file holds the name's entry on its first line and the number's on its second. Zero
  // and negative entries fall back to 1 and 11. An entry above the row count becomes 1, as 21 and
  // 30 do with 20 rows and the default 11 does with 10; the number's row is then left empty, since
  // entry 1 is the name.
  const struct {
    const char* what;
    int rows;
    const char *program, *client;  // file contents, nullptr for none
    int name, number;
    bool numberShown;  // false: the number's row is left for the user to choose
  } cases[] = {
      {"none", 20, nullptr, nullptr, 1, 11, true},
      {"program", 20, " 3\r\n 7\r\n", nullptr, 3, 7, true},
      {"client over program", 20, " 3\r\n 7\r\n", " 4\r\n 9\r\n", 4, 9, true},
      {"zero and negative", 20, " 0\r\n-3\r\n", nullptr, 1, 11, true},
      {"above the row count", 20, " 21\r\n 30\r\n", nullptr, 1, 1, false},
      {"fewer than 11 entries", 10, nullptr, nullptr, 1, 1, false},
  };
  for (const auto& c : cases) {
    FilerFixture f(c.rows);
    if (c.program) Write(f.in.ProgramFolder + "CHFilerDB.txt", c.program);
    if (c.client) Write(f.client + "CHFilerDB.txt", c.client);
    FCHFiler& filer = f.Load();
    EXPECT_TRUE(f.messages.shown.empty()) << c.what;
    // After a load the pair stands in the array twice, so the program folder's file gives {3, 7,
    // 3, 7}.
    EXPECT_EQ(filer.FilerEntryNumbers, (std::array<int, 4>{c.name, c.number, c.name, c.number})) << c.what;
    EXPECT_EQ(filer.Entry(1), "Text " + std::to_string(c.name)) << c.what;
    EXPECT_EQ(filer.Entry(2), c.numberShown ? "Text " + std::to_string(c.number) : "") << c.what;
  }
}

// The demo's Database: the company name in entry 1 and its number in entry 3, fewer
// than 11 entries. With no mapping the number's row stays empty (File asks for it), never
// the company name; the program folder's mapping gives the registered number.
TEST(Filer, TheRegisteredNumberNeverShowsTheCompanyName) {
  // Seven rows put the default entry 11 out of reach.
  FilerFixture f(7);
  f.services.rows[0].second = "Harbour Lane Trading Ltd";
  f.services.rows[2] = {"Company number", "09876543"};
  FCHFiler& unmapped = f.Load();
  EXPECT_EQ(unmapped.Entry(1), "Harbour Lane Trading Ltd");
  EXPECT_EQ(unmapped.Entry(2), "");
  unmapped.FileClicked();
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].prompt, "Please enter details for:\r\nCompany registration number");

  Write(f.in.ProgramFolder + "CHFilerDB.txt", " 1\r\n 3\r\n");
  // The mapping file is read during a load, so the file just written needs a new one; this call
  // also ends the life of the filer behind unmapped.
  FCHFiler& mapped = f.Load();
  EXPECT_EQ(mapped.Entry(2), "09876543");
}

// The location names the document the conversion wrote for the format in hand: the path
// it returned when there is one, else the year's document of the format's kind, written
// or not. A document of another kind for the date may be another format's: never named.
TEST(Filer, TheLocationIsTheDocumentTheConversionWrote) {
  struct Case {
    const char* what;
    const char* written;  // the conversion's result, "" none
    std::vector<std::string> files;
    // A value with a slash is taken from the temporary root, one without from the client folder.
    const char* shown;
  };
  const Case cases[] = {
      {"the conversion's own result", "elsewhere/FAXBRL.html", {"31-03-2024ABBR.html"}, "elsewhere/FAXBRL.html"},
      {"the kind's document", "", {"31-03-2024ABBR.html", "31-03-2024DORM.html"}, "31-03-2024ABBR.html"},
      {"another kind's document", "", {"31-03-2024DORM.html", "31-03-2024XBRL.html"}, "31-03-2024ABBR.html"},
      {"a result since removed", "gone/31-03-2024XBRL.html", {"31-03-2024ABBR.html"}, "31-03-2024ABBR.html"},
      {"none at all", "", {}, "31-03-2024ABBR.html"},
  };
  for (const Case& c : cases) {
    FilerFixture f;
    // Takes away the fixture's own document, so that only the files a case lists are in the client
    // folder.
    std::filesystem::remove(f.client + "31-03-2024XBRL.html");
    for (const std::string& name : c.files) Write(f.client + name, "<html/>");
    if (*c.written) {
      std::filesystem::create_directories(f.temp.Root() + "elsewhere");
      // The only result of a conversion that exists on disk. The path under "gone" is not made, so
      // that case has to fall back to the year's document.
      Write(f.temp.Root() + "elsewhere/FAXBRL.html", "<html/>");
      f.in.WrittenDocument = f.temp.Root() + c.written;
    }
    f.in.AccountsStandardCode = "ABBR";
    FCHFiler& filer = f.Load();
    const std::string expected = std::string(c.shown).find('/') != std::string::npos ? f.temp.Root() + c.shown
                                                                                      : f.client + c.shown;
    EXPECT_EQ(filer.Entry(4), expected) << c.what;
  }
}

TEST(Filer, AMappingFileThatIsNotNumbersStopsTheLoadWithItsMessage) {
  // The first file fails on a word in place of a number, the second because its second line is
  // missing.
  for (const char* bytes : {"three\r\n 7\r\n", " 3\r\n"}) {
    FilerFixture f;
    Write(f.in.ProgramFolder + "CHFilerDB.txt", bytes);
    FCHFiler& filer = f.Load();
    ASSERT_EQ(f.messages.shown.size(), 1u) << bytes;
    EXPECT_EQ(f.messages.shown[0].title, "Brackenfile");
    EXPECT_EQ(filer.Entry(1), "");
    EXPECT_EQ(filer.Entry(5), "England");  // filled before the mapping
  }
}

TEST(Filer, TypingStartsAnEditOnlyOnAnEmptyRow3Or4) {
  // Letters and digits start an edit, and only without Shift. 'a' - 32 is 65, the key code of A,
  // while 91 lies just past Z (90). A filled row keeps its text, and row 1 does not take typing.
  const struct {
    int row;
    bool empty;
    int key;
    bool shift;
    const char* entry;  // the row afterwards; nullptr: unchanged and no edit
  } cases[] = {
      {4, true, 'a' - 32, false, "A"}, {4, true, '7', false, "7"}, {4, false, 'B', false, nullptr},
      {4, true, 'B', true, nullptr},   {4, true, 91, false, nullptr}, {1, true, 'B', false, nullptr},
  };
  for (const auto& c : cases) {
    FilerFixture f;
    // Without a year there is no document name, which leaves row 4 empty.
    if (c.empty) f.in.YearCode = "";
    FCHFiler& filer = f.Load();
    if (c.row == 1) f.services.rows[0].second = "";
    const std::string before = filer.Entry(c.row);
    filer.GridKeyDown(c.row, c.key, c.shift, false, false);
    if (!c.entry) {
      EXPECT_EQ(f.display.boxes, 0) << c.key;
      EXPECT_EQ(filer.Entry(c.row), before);
      continue;
    }
    EXPECT_EQ(filer.Entry(c.row), c.entry);
    EXPECT_EQ(f.display.box.text, c.entry);
    // Esc goes back to the typed character, not to an empty cell.
    filer.TextChanged(std::string(c.entry) + "XYZ");
    EXPECT_TRUE(filer.TextKeyDown(27));
    EXPECT_EQ(filer.Entry(c.row), c.entry);
  }
}

TEST(Filer, TheAuthorisationCodeIsEditedMaskedAndEscRestoresIt) {
  FilerFixture f;
  FCHFiler& filer = f.Load();
  EXPECT_EQ(filer.Entry(3), "******");
  filer.EditClicked(3);
  EXPECT_EQ(f.display.box.row, 3);
  EXPECT_EQ(f.display.box.text, kCode);  // the box masks it itself
  EXPECT_TRUE(f.display.box.masked);
  // A change takes effect with each keystroke, without waiting for the edit to end: the shared
  // code is already empty here and the hint asks for it.
  filer.TextChanged("");
  EXPECT_EQ(f.code, "");
  EXPECT_NE(f.display.hint.find("Please enter the 'Authorisation code'."), std::string::npos);
  filer.TextChanged("ZZ99");
  EXPECT_EQ(f.code, "ZZ99");
  EXPECT_EQ(filer.Entry(3), "****");
  // Esc returns to the code as it was when the edit began, AB12CD, not to the empty text or ZZ99
  // typed since.
  EXPECT_TRUE(filer.TextKeyDown(27));
  EXPECT_EQ(f.code, kCode);
  EXPECT_EQ(filer.Entry(3), "******");
  EXPECT_EQ(f.display.hint.find("Please enter"), std::string::npos);
  // The grid never got anything but mask characters for row 3.
  for (const auto& [row, text] : f.display.entries)
    if (row == 3) {
      EXPECT_EQ(text.find_first_not_of('*'), std::string::npos) << text;
    }
  // Typed on an empty code, the character becomes the code.
  f.code.clear();
  // Built by hand over the same code string and display as the fixture's first filer, which still
  // exists.
  FCHFiler empty{f.in, f.code, f.services, {f.messages, f.clipboard, f.registry, f.processes}, f.display};
  empty.Load();
  empty.GridKeyDown(3, 'K', false, false, false);
  EXPECT_EQ(f.code, "K");
  EXPECT_EQ(empty.Entry(3), "*");
}

TEST(Filer, ListsForDatabaseEntriesAndCountries) {
  FilerFixture f(12);
  FCHFiler& filer = f.Load();
  filer.EditClicked(2);
  ASSERT_EQ(f.display.items.size(), 12u);
  EXPECT_EQ(f.display.items[0], " 1  Title 1");
  EXPECT_EQ(f.display.listSelected, 10);  // entry 11
  // The list counts from 0 and the Database from 1, so choice 4 is entry 5.
  filer.ListChosen(4);
  EXPECT_EQ(filer.FilerEntryNumbers[1], 5);
  EXPECT_EQ(filer.Entry(2), "Text 5");
  filer.EditClicked(5);
  EXPECT_EQ(f.display.listSelected, 0);
  filer.ListChosen(1);
  EXPECT_EQ(filer.Entry(5), "Scotland");
  // The date row cannot be edited, so the edit kind is 0 after the click.
  filer.EditClicked(6);
  EXPECT_EQ(filer.FilerEditKind(), 0);
}

// Nine fields with eight bars between them. An empty code still keeps its place as the third
// field, so the location stays sixth and the country's letter seventh.
std::string Fields(const std::string& code, const std::string& location, const std::string& letter) {
  return "Text 1|Text 11|" + code + "|||" + location + "|" + letter + "||31/03/2024";
}

TEST(Filer, FileHandsTheCommandOverWithTheCodeOnlyOnStandardInput) {
  const struct {
    const char *country, *letter;
  } countries[] = {{"England", "E"}, {"Scotland", "S"}, {"Northern Ireland", "N"}, {"Republic of Ireland", "R"}};
  for (int i = 0; i < 4; ++i) {
    FilerFixture f;
    FCHFiler& filer = f.Load();
    filer.EditClicked(5);
    filer.ListChosen(i);
    filer.FileClicked();
    const std::string location = f.client + "31-03-2024XBRL.html";
    const std::string shown = Fields("", location, countries[i].letter);
    EXPECT_EQ(f.clipboard.Text(), "Brackenfile " + shown);
    ASSERT_EQ(f.processes.calls.size(), 1u);
    const auto& call = f.processes.calls[0];
    EXPECT_EQ(call.program, f.temp.Root() + "filer/Brackenfile");
    // The argument has the code's field empty because other processes can commonly read a
    // program's arguments; the full command goes to standard input, closed by a line feed.
    EXPECT_EQ(call.args, std::vector<std::string>{shown});
    EXPECT_EQ(call.input, "Brackenfile " + Fields(kCode, location, countries[i].letter) + "\n");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '|'), 8);
    EXPECT_TRUE(f.messages.shown.empty());
  }
}

// A client folder named with UTF-8 letters: the program is handed the document's path as
// it is named (once UTF-8, not twice), the clipboard has it as it reads.
TEST(Filer, ALocationNamedWithUtf8LettersReachesTheProgramAsItIs) {
  FilerFixture f;
  f.in.ClientDataPath = f.temp.Root() + "Clients – josé/";
  const std::string client = f.in.ClientDataPath + "ABC/";
  std::filesystem::create_directories(client);
  Write(client + "31-03-2024XBRL.html", "<html/>");
  FCHFiler& filer = f.Load();
  filer.EditClicked(5);
  filer.ListChosen(0);
  filer.FileClicked();
  const std::string location = client + "31-03-2024XBRL.html";
  ASSERT_EQ(f.processes.calls.size(), 1u);
  EXPECT_EQ(f.processes.calls[0].args, std::vector<std::string>{Fields("", location, "E")});
  EXPECT_EQ(f.processes.calls[0].input, "Brackenfile " + Fields(kCode, location, "E") + "\n");
  // The clipboard holds single-byte text, so the location is converted for it alone; é is C3 A9 in
  // the argument and E9 here.
  EXPECT_EQ(f.clipboard.Text(), "Brackenfile " + Fields("", core::Utf8ToCp1252(location), "E"));
}

TEST(Filer, FileRefusals) {
  struct Case {
    const char* what;
    std::function<void(FilerFixture&)> set;
    const char* prompt;  // a part of the "Cannot File" message
  };
  // A text that is no date counts as missing, because its row stays empty. A bar would add a field
  // to the command and a line break would split it, so both are refused, in the code too.
  const Case cases[] = {
      {"no name", [](FilerFixture& f) { f.services.rows[0].second = ""; }, "Please enter details for:\r\nCompany name"},
      {"no code", [](FilerFixture& f) { f.code.clear(); }, "Please enter details for:\r\nAuthorisation code"},
      {"not a date", [](FilerFixture& f) { f.services.rows[15].second = "soon"; },
       "Please enter details for:\r\nDate accounts signed"},
      {"a bar", [](FilerFixture& f) { f.services.rows[0].second = "A|B Ltd"; }, "The details for:\r\nCompany name"},
      {"a line break", [](FilerFixture& f) { f.services.rows[10].second = "12\r\n34"; },
       "The details for:\r\nCompany registration number"},
      {"a bar in the code", [](FilerFixture& f) { f.code = "AB|C"; }, "The details for:\r\nAuthorisation code"},
      {"no accounts file", [](FilerFixture& f) { std::filesystem::remove(f.client + "31-03-2024XBRL.html"); },
       "No iXBRL accounts file at:"},
  };
  for (const Case& c : cases) {
    FilerFixture f;
    // Has to run before Load, which fills the rows from the Database.
    c.set(f);
    FCHFiler& filer = f.Load();
    filer.FileClicked();
    ASSERT_EQ(f.messages.shown.size(), 1u) << c.what;
    EXPECT_EQ(f.messages.shown[0].title, "Cannot File") << c.what;
    EXPECT_NE(f.messages.shown[0].prompt.find(c.prompt), std::string::npos) << f.messages.shown[0].prompt;
    // The clipboard is still empty, so the checks come before anything is copied.
    EXPECT_EQ(f.clipboard.Text(), "") << c.what;
    EXPECT_TRUE(f.processes.calls.empty()) << c.what;
  }
}

TEST(Filer, NoFilerFolderOrAFailedStartIsReportedWithoutTheCode) {
  FilerFixture f;
  f.registry.Set("Brackenfile", "Paths", "exepath", "");
  FCHFiler& filer = f.Load();
  filer.FileClicked();
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].prompt, "No Brackenfile program found. Report to Norwake.");
  // The command is copied before the program is looked for, so it is on the clipboard even when
  // there is no program to start.
  EXPECT_NE(f.clipboard.Text(), "");
  EXPECT_TRUE(f.processes.calls.empty());

  // The same filer finds the new folder without another Load, so the registry is read at each
  // File.
  f.registry.Set("Brackenfile", "Paths", "exepath", "/opt/filer");
  f.processes.result = {false, -1, "No such file or directory"};
  filer.FileClicked();
  ASSERT_EQ(f.messages.shown.size(), 2u);
  EXPECT_EQ(f.messages.shown[1].title, "Brackenfile");
  EXPECT_NE(f.messages.shown[1].prompt.find("No such file or directory"), std::string::npos);
  for (const auto& m : f.messages.shown) EXPECT_EQ(m.prompt.find(kCode), std::string::npos);
  EXPECT_EQ(f.clipboard.Text().find(kCode), std::string::npos);
}

TEST(Filer, ARealFilerGetsTheFieldsAsItsArgumentAndTheCommandOnItsInput) {
  FilerFixture f;
  const std::string folder = f.temp.Root() + "filer/";
  std::filesystem::create_directories(folder);
  // The script ends its copy of standard input only when that input is closed, then writes its
  // argument under a temporary name and renames it. Once Brackenfile.args exists, both files are
  // therefore complete.
  Write(folder + "Brackenfile",
        "#!/bin/sh\ncat > \"$0.in\"\nprintf '%s' \"$*\" > \"$0.args.tmp\"\nmv \"$0.args.tmp\" \"$0.args\"\n");
  chmod((folder + "Brackenfile").c_str(), 0755);
  platform::PosixProcessRunner runner;
  FCHFiler filer{f.in, f.code, f.services, {f.messages, f.clipboard, f.registry, runner}, f.display};
  filer.Load();
  filer.FileClicked();
  std::string args;
  // The started program may still be running when FileClicked returns, so the test waits for it,
  // at most 500 times 10 ms, or about five seconds.
  for (int i = 0; i < 500 && !core::FileExists(folder + "Brackenfile.args"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  args = core::ReadWholeFile(folder + "Brackenfile.args");
  const std::string location = f.client + "31-03-2024XBRL.html";
  EXPECT_EQ(args, Fields("", location, "E"));
  EXPECT_EQ(core::ReadWholeFile(folder + "Brackenfile.in"), "Brackenfile " + Fields(kCode, location, "E") + "\n");
  EXPECT_TRUE(f.messages.shown.empty());
}

TEST(Filer, CloseSavesAChangedMapping) {
  // Answer 1 writes the program folder's file and removes the client's, which would otherwise go
  // on overriding it. Answer 2 writes the client's file alone; 3 and 0 change neither.
  const struct {
    int answer;
    const char *program, *client;  // afterwards; nullptr: no file
  } cases[] = {
      {1, " 3\r\n 7\r\n", nullptr},
      {2, " 2\r\n 9\r\n", " 3\r\n 7\r\n"},
      {3, " 2\r\n 9\r\n", " 2\r\n 9\r\n"},
      {0, " 2\r\n 9\r\n", " 2\r\n 9\r\n"},
  };
  for (const auto& c : cases) {
    FilerFixture f;
    Write(f.in.ProgramFolder + "CHFilerDB.txt", " 2\r\n 9\r\n");
    Write(f.client + "CHFilerDB.txt", " 2\r\n 9\r\n");
    FCHFiler& filer = f.Load();
    filer.EditClicked(1);
    // Choice 2 is entry 3 and choice 6 below is entry 7, against the stored 2 and 9.
    filer.ListChosen(2);
    filer.EditClicked(2);
    filer.ListChosen(6);
    f.services.answer = c.answer;
    filer.Close();
    ASSERT_EQ(f.services.asked.size(), 1u);
    EXPECT_EQ(f.services.asked[0],
              "Save database mapping|This saves the database entry numbers for Company name and registration|3|1");
    EXPECT_EQ(core::ReadWholeFile(f.in.ProgramFolder + "CHFilerDB.txt"), c.program) << c.answer;
    EXPECT_EQ(core::FileExists(f.client + "CHFilerDB.txt"), c.client != nullptr) << c.answer;
    if (c.client) {
      EXPECT_EQ(core::ReadWholeFile(f.client + "CHFilerDB.txt"), c.client) << c.answer;
    }
  }
  // Unchanged: nothing is asked.
  FilerFixture f;
  FCHFiler& filer = f.Load();
  filer.EditClicked(1);
  // Choosing entry 1 again leaves the mapping equal to the loaded one; an edit that changes
  // nothing does not count.
  filer.ListChosen(0);
  filer.Close();
  EXPECT_TRUE(f.services.asked.empty());
}

TEST(Filer, AFailedMappingWriteIsReportedAndTheClientFileKept) {
  FilerFixture f;
  Write(f.client + "CHFilerDB.txt", " 2\r\n 9\r\n");
  FCHFiler& filer = f.Load();
  std::filesystem::remove_all(f.in.ProgramFolder);
  // With a plain file in the folder's place the mapping cannot be written by any user, the
  // administrator included.
  Write(f.temp.Root() + "program", "a file where the folder was");
  filer.EditClicked(1);
  filer.ListChosen(4);
  f.services.answer = 1;
  filer.Close();
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].title, "Save database mapping");
  // The client's file may go only after the program folder's has been written; removing it first
  // would lose the saved mapping when the write fails.
  EXPECT_TRUE(core::FileExists(f.client + "CHFilerDB.txt"));
}

}  // namespace
}  // namespace tagging

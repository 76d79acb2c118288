/*
 * Runs the accounts writer from its page data to the converter and on to the viewer, and checks
 * which files count as conversion work files. HandOffFixture lays out a program folder, a client
 * folder and one page. Its writer takes converters from StubConversion, which records each call
 * and gives a scripted answer. Tests set the stub, state or template before Run, then look at the
 * recorded calls, the dialogs asked, the viewer's calls, the busy flags and the files on disk. The
 * last tests call the work file functions directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "AccountsTestSupport.h"
#include "core/Files.h"
#include "support/TempFolder.h"
#include "tagging/HtmlAccounts.h"

namespace tagging {
namespace {

using testing::AccountsFixture;
using testing::Line;

const std::string kTemplate =
    "<HTML>\n<HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n</HEAD>\n";

// The defaulted comparison covers all five strings, so a single EXPECT_EQ checks the method
// together with its four arguments.
struct Call {
  std::string method, file, tagging, out, currency;
  bool operator==(const Call&) const = default;
};

// A stand-in for the conversion library: records each call and answers from a script.
struct StubConversion {
  std::vector<Call> calls;
  std::string result;
  bool fail = false;
  // SecondRequestDuringAConversionReturnsAtOnce uses this to call the writer again while its first
  // run is still inside the converter.
  std::function<void()> during;  // runs inside the call
  int created = 0;
  std::vector<bool> busyPointer;  // the pointer during each call
  // Stays null unless a fixture sets it; Answer then leaves busyPointer empty.
  platform::FakeScreen* screen = nullptr;

  // Holds only a reference to the stub, so the records outlast the converter that the writer owns
  // and the tests can read them after the run.
  class Converter : public HtmlConverter {
   public:
    explicit Converter(StubConversion& stub) : stub_(stub) {}
    std::string openHtmlFRS102(const std::string& f, const std::string& t, const std::string& o,
                               const std::string& c) override {
      return stub_.Answer({"openHtmlFRS102", f, t, o, c});
    }
    std::string openHtml(const std::string& f, const std::string& t, const std::string& o,
                         const std::string& c) override {
      return stub_.Answer({"openHtml", f, t, o, c});
    }

   private:
    StubConversion& stub_;
  };

  // The order counts: the call and the pointer are recorded first, so a call that then throws is
  // still in the list, and the nested action runs before the answer or the failure.
  std::string Answer(Call call) {
    calls.push_back(std::move(call));
    if (screen) busyPointer.push_back(screen->busy);
    if (during) during();
    if (fail) throw core::AppError(5, "Conversion failed");
    return result;
  }
  // The returned function captures this, so the stub must outlive the writer that holds it.
  // Counting here lets a test tell that no converter was even made, which an empty call list alone
  // would not show.
  HtmlConverterFactory Factory() {
    return [this] {
      ++created;
      return std::make_unique<Converter>(*this);
    };
  }
};

// Members are built in declaration order, so the writer comes last, after everything it is given.
// The constructor body fills in folders, client and state only after that, and tests change them
// later still; the writer therefore has to read them when it runs, not when it is built.
struct HandOffFixture {
  HandOffFixture() {
    // Both folders must exist before WriteTemplate, because opening an ofstream does not create
    // missing folders.
    std::filesystem::create_directories(root() + "program");
    std::filesystem::create_directories(root() + "clients/ABC");
    WriteTemplate(kTemplate);
    core::ProgramState& program = f.list().program;
    program.ProgramFolder = root() + "program/";
    program.settings.ClientDataPath = root() + "clients/";
    f.client.ClientRef = "ABC";
    f.client.YearCode = "310324";
    f.client.Settings.CurrencyCode = "EUR";
    f.state.AccountsStandardCode = "FRS102";
    const int c = f.AddLayout({30, 2, 2, 12});
    f.AddRow(c, Line({{1, "Turnover"}, {4, "1,000"}}));
    f.EndPage();
    stub.screen = &f.listFixture().screen;
  }
  const std::string& root() const { return folder.Root(); }
  void WriteTemplate(const std::string& text) {
    // Binary mode keeps the line ends exactly as given, which the CrLf test relies on. The
    // temporary stream closes at the end of the statement, so the template is complete on disk
    // before a run.
    std::ofstream(root() + "program/" + kHtmlHeadTemplate, std::ios::binary) << text;
  }
  std::string FilePath(const std::string& name) const { return root() + "clients/ABC/" + name; }
  void Run() { writer.WriteHtmlAccounts(); }
  const std::vector<listwin::ScriptedDialogs::Question>& asked() { return f.listFixture().dialogs.asked; }

  testsupport::TempFolder folder;
  AccountsFixture f;
  StubConversion stub;
  RecordingViewer viewer;
  HtmlAccountsWriter writer{f.tags(), f.state, f.pages, f.pageView, f.client, stub.Factory(), viewer};
};

// The year code is ddmmyy and the name starts with yyyy-mm-dd: 310324 gives 2024-03-31. Two-digit
// years fall in either century, 49 giving 2049 and 99 giving 1999. An empty standard leaves the
// space before the extension, and a code of four digits throws.
TEST(HtmlAccountsTest, FileNameFromYearCodeAndStandard) {
  EXPECT_EQ(HtmlAccountsFileName("310324", "FRS102"), "2024-03-31 FRS102.tmp");
  EXPECT_EQ(HtmlAccountsFileName("300699", "CA1"), "1999-06-30 CA1.tmp");
  EXPECT_EQ(HtmlAccountsFileName("050149", "S444"), "2049-01-05 S444.tmp");
  EXPECT_EQ(HtmlAccountsFileName("310324", ""), "2024-03-31 .tmp");
  EXPECT_THROW(HtmlAccountsFileName("3103", "CA1"), core::AppError);
}

// A final line end adds no empty line, no carriage return stays on a line, and an empty text gives
// no lines at all rather than one blank one.
TEST(HtmlAccountsTest, TemplateLinesWithEitherLineEnd) {
  const std::vector<std::string> head = {"<HTML>", "<HEAD>", "</HEAD>"};
  EXPECT_EQ(HeadTemplateLines("<HTML>\n<HEAD>\n</HEAD>\n"), head);
  EXPECT_EQ(HeadTemplateLines("<HTML>\r\n<HEAD>\r\n</HEAD>"), head);
  EXPECT_EQ(HeadTemplateLines(""), std::vector<std::string>{});
}

// The choice ignores case, while the file name keeps the code as it was set: s444 goes to
// openHtmlFRS102 with a file ending in s444.tmp. Codes other than FRS102 and S444, the empty one
// included, go to openHtml.
TEST(HtmlAccountsTest, StandardCodeChoosesTheConversionAndAllFourArguments) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"FRS102", "openHtmlFRS102"}, {"S444", "openHtmlFRS102"}, {"s444", "openHtmlFRS102"},
      {"Frs102", "openHtmlFRS102"}, {"CA1", "openHtml"},        {"ABBR", "openHtml"},
      {"DORM", "openHtml"},         {"", "openHtml"},
  };
  for (const auto& [code, method] : cases) {
    HandOffFixture h;
    h.f.state.AccountsStandardCode = code;
    h.Run();
    const std::string file = h.FilePath("2024-03-31 " + code + ".tmp");
    ASSERT_EQ(h.stub.calls.size(), 1u) << code;
    // The tagging folder is passed without its final separator although ProgramFolder has one; the
    // output folder keeps its own.
    EXPECT_EQ(h.stub.calls[0], (Call{method, file, h.root() + "program", h.root() + "clients/ABC/", "EUR"})) << code;
    EXPECT_TRUE(std::filesystem::exists(file)) << code;
    EXPECT_EQ(h.stub.busyPointer, std::vector<bool>{true});
    EXPECT_FALSE(h.f.listFixture().screen.busy);
  }
}

// What the converter returns decides what follows. An empty result or a path to no file brings one
// message, the program folder ends the run silently, and an existing file is shown. The viewer is
// unloaded in each case, and once more before a document is shown.
TEST(HtmlAccountsTest, ResultCases) {
  struct Case {
    std::string name;
    // A function rather than a string, because the paths depend on the temporary folder of the
    // fixture made for that case.
    std::function<std::string(HandOffFixture&)> result;
    std::vector<std::pair<std::string, std::string>> messages;  // prompt, title
    std::vector<std::string> viewer;
  };
  const std::vector<Case> cases = {
      {"nothing written", [](HandOffFixture&) { return std::string(); },
       {{"No iXBRL file was created", "HTML conversion error"}}, {"unload"}},
      {"missing file", [](HandOffFixture& h) { return h.FilePath("31-03-2024XBRL.html"); },
       {{"iXBRL file: ", "File not found"}}, {"unload"}},
      {"program folder", [](HandOffFixture& h) { return h.root() + "program"; }, {}, {"unload"}},
      {"program folder with separator", [](HandOffFixture& h) { return h.root() + "program/"; }, {}, {"unload"}},
      {"existing file", [](HandOffFixture& h) {
         // The stub only returns a name, so the file is made here, before the run; without it this
         // would be the missing file case.
         std::ofstream(h.FilePath("31-03-2024XBRL.html")) << "x";
         return h.FilePath("31-03-2024XBRL.html");
       },
       {}, {"unload", "unload", "show "}},
  };
  for (const Case& c : cases) {
    HandOffFixture h;
    h.stub.result = c.result(h);
    h.Run();
    ASSERT_EQ(h.asked().size(), c.messages.size()) << c.name;
    for (size_t i = 0; i < c.messages.size(); ++i) {
      // Only the missing file message ends with the path, which is known only at run time, so it
      // is joined on here.
      const std::string expected =
          c.messages[i].first + (c.messages[i].second == "File not found" ? h.stub.result : std::string());
      EXPECT_EQ(h.asked()[i].prompt, expected) << c.name;
      EXPECT_EQ(h.asked()[i].title, c.messages[i].second) << c.name;
    }
    std::vector<std::string> viewer = c.viewer;
    // Completes the expected call with the path, as the table holds only its beginning.
    if (viewer.back() == "show ") viewer.back() += h.stub.result;
    EXPECT_EQ(h.viewer.calls, viewer) << c.name;
    EXPECT_FALSE(h.writer.HtmlWriteBusy) << c.name;
    // Only a document that was written is kept for the filer.
    const bool shown = c.viewer.back() == "show ";
    EXPECT_EQ(h.writer.LastDocument().Path, shown ? h.stub.result : "") << c.name;
  }
}

// The nested Run happens inside Answer. If HtmlWriteBusy did not turn it away, each conversion
// would start another without end; instead one call and one converter are counted, and the flag is
// clear afterwards.
TEST(HtmlAccountsTest, SecondRequestDuringAConversionReturnsAtOnce) {
  HandOffFixture h;
  h.stub.during = [&] { h.Run(); };
  h.Run();
  EXPECT_EQ(h.stub.calls.size(), 1u);
  EXPECT_EQ(h.stub.created, 1);
  EXPECT_FALSE(h.writer.HtmlWriteBusy);
}

// Both messages name the full path of the template. The run stops before a converter is made and
// leaves no accounts file in the client folder.
TEST(HtmlAccountsTest, MissingTemplateIsReportedTwiceAndNothingRuns) {
  HandOffFixture h;
  std::filesystem::remove(h.root() + "program/" + kHtmlHeadTemplate);
  h.Run();
  const std::string prompt = "File " + h.root() + "program/" + kHtmlHeadTemplate;
  ASSERT_EQ(h.asked().size(), 2u);
  EXPECT_EQ(h.asked()[0].prompt, prompt);
  EXPECT_EQ(h.asked()[1].prompt, prompt);
  EXPECT_EQ(h.asked()[0].title, core::ErrorText(53));
  EXPECT_EQ(h.stub.created, 0);
  EXPECT_FALSE(std::filesystem::exists(h.FilePath("2024-03-31 FRS102.tmp")));
  EXPECT_FALSE(h.writer.HtmlWriteBusy);
}

// The error is caught within the run and its text shown in a dialog. Both busy flags must be reset
// on that path, or the second run would be turned away; the count of two includes the failed call.
TEST(HtmlAccountsTest, ConverterThatThrowsLeavesTheWriterReady) {
  HandOffFixture h;
  h.stub.fail = true;
  h.Run();
  ASSERT_EQ(h.asked().size(), 1u);
  EXPECT_EQ(h.asked()[0].prompt, "Conversion failed");
  EXPECT_FALSE(h.writer.HtmlWriteBusy);
  EXPECT_FALSE(h.f.listFixture().screen.busy);
  h.stub.fail = false;
  h.Run();
  EXPECT_EQ(h.stub.calls.size(), 2u);
}

TEST(HtmlAccountsTest, FileThatCannotBeWrittenIsNeverConverted) {
  HandOffFixture h;
  // An earlier run's file for the same year-end stays, but the new one cannot be
  // written: the client folder is a file's name.
  std::filesystem::remove_all(h.root() + "clients/ABC");
  std::ofstream(h.root() + "clients/ABC") << "not a folder";
  h.Run();
  EXPECT_EQ(h.stub.created, 0);
  ASSERT_EQ(h.asked().size(), 1u);
  EXPECT_EQ(h.asked()[0].title, "HTML conversion error");
}

TEST(HtmlAccountsTest, UkGaapAccountsGoToTheUkGaapConversionThroughTheSameHandOff) {
  for (const std::string code : {"CA1", "ABBR", "DORM"}) {
    HandOffFixture h;
    h.f.state.AccountsStandardCode = code;
    // This writer uses its own factory, which skips the stub's created counter, so only the
    // recorded calls are checked.
    HtmlAccountsWriter writer{h.f.tags(), h.f.state, h.f.pages, h.f.pageView, h.f.client,
                              [&] { return std::make_unique<StubConversion::Converter>(h.stub); },
                              h.viewer};
    writer.WriteHtmlAccounts();
    ASSERT_EQ(h.stub.calls.size(), 1u) << code;
    EXPECT_EQ(h.stub.calls[0].method, "openHtml") << code;
    EXPECT_NE(h.stub.calls[0].file.find(code + ".tmp"), std::string::npos) << h.stub.calls[0].file;
  }
}

// The earlier slot 5 is not put back: the first run ends on the page view's slot. Once slot 1 is
// marked open with -1, the second run ends on 1.
TEST(HtmlAccountsTest, PageViewSlotIsCurrentWhileWritingThenTheListSlot) {
  HandOffFixture h;
  h.f.list().WinSlot = 5;
  h.Run();
  EXPECT_EQ(h.f.list().WinSlot, formatting::kPageViewSlot);
  h.f.list().Slot(1).SlotOpen = -1;
  h.Run();
  EXPECT_EQ(h.f.list().WinSlot, 1);
}

TEST(HtmlAccountsTest, CrLfTemplateGivesTheWholeHead) {
  HandOffFixture h;
  h.WriteTemplate("<HTML>\r\n<HEAD>\r\n</HEAD>\r\n");
  h.Run();
  const std::string bytes = core::ReadWholeFile(h.FilePath("2024-03-31 FRS102.tmp"));
  // Searching backwards from position 0 can match only at the very start, so this is a test of how
  // the file begins. A carriage return left on a template line would show up as a doubled one.
  EXPECT_EQ(bytes.rfind("<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<body>\r\n", 0), 0u);
}

}  // namespace
}  // namespace tagging

namespace tagging {
namespace {

// The work files of writing and converting the HTML accounts, against names that only
// look like them and the documents the user keeps.
TEST(ConversionWorkFiles, NamesOfTheWorkFilesOnly) {
  // A leading 1 marks a work copy: 131-03-2025XBRL.html is one, while 31-03-2025XBRL.html is the
  // user's document. Dated .tmp names need a two-digit month and a known code in capitals, or
  // none.
  const std::pair<const char*, bool> cases[] = {
      {"2025-03-31 FRS102.tmp", true},  {"2025-03-31 ABBR.tmp", true},   {"2024-12-31 S444.tmp", true},
      {"2025-03-31 CA1.tmp", true},     {"2025-03-31 DORM.tmp", true},   {"2025-03-31 .tmp", true},
      {"FRS102FA.tmp1", true},          {"FRS102FA.tmp1a", true},        {"FRS102FA.tmp2", true},
      {"FRS102FA.tmp2a", true},         {"FA.tmp1", true},               {"FA.tmp2a", true},
      {"131-03-2025XBRL.html", true},   {"131-03-2025ABBR.html", true},  {"131-03-2025s444.html", true},
      {"1FAXBRL.html", true},           {"1FAABBR.html", true},
      // The documents, the client's own files and names that only look like work files.
      {"31-03-2025XBRL.html", false},   {"31-03-2025ABBR.html", false},  {"FAXBRL.html", false},
      {"nlf.tmp", false},               {"L.TMP", false},                {"2025-03-31 OTHER.tmp", false},
      {"2025-3-31 FRS102.tmp", false},  {"2025-03-31 frs102.tmp", false}, {"FRS102FA.tmp3", false},
      {"XFA.tmp1", false},              {"231-03-2025XBRL.html", false}, {"131-03-2025XBRL.htm", false},
      {"ACCTS.F", false},               {"310325", false}};
  for (const auto& [name, work] : cases) EXPECT_EQ(IsConversionWorkFile(name), work) << name;
}

TEST(ConversionWorkFiles, DeletedFromTheClientFolderAndNothingElse) {
  testsupport::TempFolder temp;
  const std::string folder = temp.Root() + "client/";
  std::filesystem::create_directories(folder + "FRS102FA.tmp1");  // a folder of that name stays
  for (const char* name : {"2025-03-31 FRS102.tmp", "FRS102FA.tmp2a", "FA.tmp2a", "31-03-2025XBRL.html", "ACCTS.F"})
    std::ofstream(folder + name) << "x";
  DeleteConversionWorkFiles(folder);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
  // Directory iteration has no set order, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"31-03-2025XBRL.html", "ACCTS.F", "FRS102FA.tmp1"}));
  // A folder that is not there is no failure.
  DeleteConversionWorkFiles(temp.Root() + "gone/");
}

}  // namespace
}  // namespace tagging

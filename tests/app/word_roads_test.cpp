// The demo's accounts saved as Word documents the way a user saves them: the page view
// of ACCTS, F4 for the Accounts Options, "Save accounts", Word(Tabs) or Word(Tables)
// and a name; and the same accounts printed to a PDF file through the print dialog.
// The documents are read back as XML for what the client must see in them. With
// TAVORA_SHOTS set, the documents and the PDF are copied into that folder, so that they
// can be converted and looked at page by page side by side.

#include <QComboBox>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "AppDriver.h"
#include "PdfPrint.h"
#include "output/AccountsOptions.h"
#include "output/forms/PrintDialogForm.h"
#include "platform/Printer.h"
#include "support/Docx.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

using testsupport::Count;
using testsupport::Unzipped;

// Whether a paragraph ends between the two texts (they stand on different lines).
bool OnLinesOfTheirOwn(const std::string& xml, const std::string& first, const std::string& second) {
  const size_t a = xml.find(">" + first + "<"), b = xml.find(">" + second + "<");
  return a != std::string::npos && b != std::string::npos && a < b &&
         xml.substr(a, b - a).find("</w:p>") != std::string::npos;
}

// A desktop of the test's own for as long as it lives: the XDG variables point into
// `root`, where .docx files open with "Harbour Writer", a program that does nothing.
class FakeDesktop {
 public:
  explicit FakeDesktop(const std::string& root) {
    Write(root + "data/mime/globs2",
          "50:application/vnd.openxmlformats-officedocument.wordprocessingml.document:*.docx\n");
    Write(root + "data/applications/harbour-writer.desktop",
          "[Desktop Entry]\nType=Application\nName=Harbour Writer\nExec=true %f\n");
    Write(root + "config/mimeapps.list",
          "[Default Applications]\n"
          "application/vnd.openxmlformats-officedocument.wordprocessingml.document=harbour-writer.desktop\n");
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("XDG_CONFIG_HOME", (root + "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root + "etc").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "home").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root + "data").c_str(), 1);
    ::unsetenv("XDG_CURRENT_DESKTOP");
  }
  ~FakeDesktop() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) ::setenv(kNames[i], saved_[i]->c_str(), 1);
      else ::unsetenv(kNames[i]);
    }
  }
  FakeDesktop(const FakeDesktop&) = delete;
  FakeDesktop& operator=(const FakeDesktop&) = delete;

 private:
  static constexpr const char* kNames[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                           "XDG_CURRENT_DESKTOP"};
  static void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
  }
  std::vector<std::optional<std::string>> saved_;
};

class WordRoad : public AppRoad {
 protected:
  // The page view of ACCTS on the demo, its cursor on the profit and loss account.
  void OpenAccounts() {
    StartProgram();
    OpenClient();
    OpenFormat("ACCTS");
    ASSERT_NE(PageViewAt("PL", "Turnover"), 0);
  }

  // "Save accounts" in one of the two Word modes, under `name`, on the test's own
  // desktop; returns the file. The box that says where the document went is answered.
  std::string SaveWord(bool tables, const std::string& name) {
    FakeDesktop desktop(install.folder.Root() + "desktop/");
    AccountsOptionsAt(kOptionsSaveAccountsRow);
    boxes->Type("Save accounts", tables ? "{RIGHT}{ENTER}" : "{ENTER}");
    boxes->Type("Word file output", "{HOME}+{END}" + name + "{ENTER}");
    boxes->Answer("was handed to", "OK");
    Press("{ENTER}");
    Settle(300);
    EXPECT_EQ(boxes->Pending(), 0u) << "the save did not ask what it should";
    return install.ClientFolder() + name + ".docx";
  }

  // The file copied into the pictures folder named by TAVORA_SHOTS, when it is set.
  static void Keep(const std::string& path) {
    const char* shots = std::getenv("TAVORA_SHOTS");
    if (!shots || !*shots || !fs::exists(path)) return;
    fs::create_directories(shots);
    fs::copy_file(path, fs::path(shots) / fs::path(path).filename(), fs::copy_options::overwrite_existing);
  }
};

// The demo's accounts in both Word modes hold what the page view shows: the directors
// and the registered office on lines of their own, the single rules over the subtotals
// as well as the double ones under the totals, and the profit and loss account's bar
// graph as a picture.
TEST_F(WordRoad, TheDemoAccountsInBothWordModesKeepLinesRulesAndTheGraph) {
  if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  OpenAccounts();
  for (bool tables : {false, true}) {
    SCOPED_TRACE(tables ? "Word(Tables)" : "Word(Tabs)");
    const size_t mark = boxes->seen.size();
    const std::string docx = SaveWord(tables, tables ? "WORD TABLES" : "WORD TABS");
    ASSERT_TRUE(fs::exists(docx)) << "no document " << docx;
    // The user is told which program the document went to, and where it is.
    const std::vector<std::string> texts = boxes->TextsSince(mark);
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find("The document was handed to Harbour Writer to open:"), std::string::npos)
        << texts.back();
    EXPECT_NE(texts.back().find(docx), std::string::npos) << texts.back();
    Keep(docx);
    const std::string xml = Unzipped(docx, "word/document.xml");
    ASSERT_FALSE(xml.empty());

    EXPECT_EQ(xml.find("J PatelS Morgan"), std::string::npos);
    EXPECT_TRUE(OnLinesOfTheirOwn(xml, "J Patel", "S Morgan"));
    EXPECT_TRUE(OnLinesOfTheirOwn(xml, "12 Harbour Lane", "Falmouth"));
    EXPECT_TRUE(OnLinesOfTheirOwn(xml, "Falmouth", "TR11 3AB"));

    // Every rule the page view draws: the profit and loss account has three single
    // rules in each year's column and one double; the balance sheet four and two; the
    // fixed assets' cost and depreciation one single each; debtors and creditors one
    // single and one double in each column.
    const size_t single = 20, dbl = 10;
    if (tables) {
      EXPECT_EQ(Count(xml, "<w:bottom w:val=\"single\""), single);
      EXPECT_EQ(Count(xml, "<w:bottom w:val=\"double\""), dbl);
    } else {
      // Each rule is six box-drawing horizontals, light or double.
      EXPECT_EQ(Count(xml, "\xE2\x94\x80"), 6 * single);
      EXPECT_EQ(Count(xml, "\xE2\x95\x90"), 6 * dbl);
    }

    EXPECT_EQ(Count(xml, "<w:drawing>"), 1u) << "the graph is not in the document";
    const std::string picture = Unzipped(docx, "word/media/image1.png");
    EXPECT_EQ(picture.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const size_t graph = xml.find("<w:drawing>"), after = xml.find("The notes on pages");
    EXPECT_LT(xml.find(">Profit for the financial year<"), graph);
    EXPECT_LT(graph, after);
  }
  EXPECT_TRUE(boxes->unexpected.empty());
}

// The same accounts printed to a PDF file from the page view: for the pictures the Word
// documents are set beside.
TEST_F(WordRoad, TheDemoAccountsPrintedToAPdfFile) {
  OpenAccounts();
  const std::string pdf = PrintAllPagesToPdf("ACCTS");
  ASSERT_TRUE(fs::exists(pdf)) << "no PDF " << pdf;
  EXPECT_GT(fs::file_size(pdf), 1000u);
  Keep(pdf);
}

}  // namespace
}  // namespace apptest

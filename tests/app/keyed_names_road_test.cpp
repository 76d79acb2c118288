// Names and folders as users have them. A company name keyed into Database entry 1, one
// key event for each character as a keyboard sends it, is shown and filed as keyed: the
// page view, the PDF, Word, ASCII and both iXBRL documents give every letter, in capitals
// where the layout asks ("é" as "É"), with its "<" and ">"; a character the text cannot
// hold is refused with a word and the name held before stays, whether keyed or pasted by
// the box's context menu or a middle click. Save accounts > ASCII from a client folder
// longer than its prompt writes the file in that folder under the name typed; from a
// client folder named with UTF-8 letters, ASCII and Word write the name typed with
// accented letters under exactly those bytes and say so with the path as it reads. A
// backup to, and a restore from, a folder typed with UTF-8 letters complete, their
// messages naming the folders as they are, and the data-path chooser lists such folders
// as they are named.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "AppDriver.h"
#include "PdfPrint.h"
#include "clientstore/FolderOps.h"
#include "clientstore/forms/DataPath.h"
#include "core/Encoding.h"
#include "core/Files.h"
#include "core/BroughtText.h"
#include "core/Text.h"
#include "formatting/LayoutLine.h"
#include "listwin/Keystrokes.h"
#include "listwin/ListWindow.h"
#include "platform/RecordingSurface.h"
#include "shell/ConfigScreens.h"
#include "platform/qt/QtPlatform.h"
#include "support/Docx.h"
#include "support/PrivateXServer.h"

extern char** environ;

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kDatabase = clientstore::kDatabaseTable;

// What a box shows of a UTF-8 text, as the driver records boxes (single-byte text): a
// name shown garbled ("josÃ©") does not read so.
std::string Shown(const std::string& utf8) { return core::Utf8ToCp1252(utf8); }

// The client data path moved to `folder` (ending in "/") and the settings pointed there,
// before the program starts.
void MoveDataPath(DemoInstall& install, const std::string& folder) {
  fs::rename(install.dataPath, folder);
  const std::string cfg = install.programFolder + "CFG.TVR";
  std::string settings = core::ReadWholeFile(cfg);
  settings = folder + settings.substr(settings.find('\r'));
  std::ofstream(cfg, std::ios::binary) << settings;
  install.dataPath = folder;
}

// Every file under `root` whose name ends with `extension`.
std::vector<std::string> FilesEndingIn(const std::string& root, const std::string& extension) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().string().ends_with(extension)) found.push_back(entry.path().string());
  return found;
}

// Each character of `text` (UTF-8) typed into `into` (null: the focused window) as a key
// event carrying it, as a keyboard sends it: the key is the character's capital, the text
// the character.
void TypeCharacters(const std::string& text, QWidget* into = nullptr) {
  const QString typed = QString::fromUtf8(text);
  QPointer<QWidget> last;
  for (QChar c : typed) {
    // A box that comes and goes on the way hands the focus back to the window typed
    // into, which offscreen may not be told of.
    QWidget* target = into ? into : QApplication::focusWidget() ? QApplication::focusWidget() : last.data();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    last = target;
    const int key = c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
  }
  if (last && QApplication::focusWidget() != last) {
    last->activateWindow();
    last->setFocus();
  }
}

// The text of an HTML or XML document with its character references and the escapes of
// "<", ">", "&" and quotes read back, as UTF-8.
std::string Unescaped(const std::string& document) {
  std::string out;
  out.reserve(document.size());
  for (size_t i = 0; i < document.size(); ++i) {
    if (document[i] != '&') {
      out += document[i];
      continue;
    }
    const size_t end = document.find(';', i);
    if (end == std::string::npos || end - i > 10) {
      out += '&';
      continue;
    }
    const std::string name = document.substr(i + 1, end - i - 1);
    if (name == "lt" || name == "LT") {
      out += '<';
    } else if (name == "gt" || name == "GT") {
      out += '>';
    } else if (name == "amp" || name == "AMP") {
      out += '&';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "apos") {
      out += '\'';
    } else if (!name.empty() && name[0] == '#') {
      const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
      const auto point = static_cast<char32_t>(hex ? std::stoul(name.substr(2), nullptr, 16) : std::stoul(name.substr(1)));
      out += QString::fromUcs4(&point, 1).toStdString();
    } else {
      out += document.substr(i, end - i + 1);
    }
    i = end;
  }
  return out;
}

// A tagged format, the layout whose first lines give the company name in capitals, and
// the document its conversion writes.
struct Format {
  const char* name;
  const char* cover;
  const char* document;
};
constexpr Format kFormats[] = {{"FRS102", "FCOVER", "31-03-2025XBRL.html"}, {"ABBR", "ACOVER", "31-03-2025ABBR.html"}};

class KeyedNamesRoad : public AppRoad {
 protected:
  // Database > Entries, entry 1's text edited in place (F2): the old text deleted, `name`
  // typed character by character, then `end` ("{ENTER}" keeps it, "{ESC}" leaves it).
  void KeyCompanyName(const std::string& name, const std::string& end) {
    Menu(C::DbEntries);
    ASSERT_TRUE(IsOpen(kDatabase));
    CursorTo(1);
    Press("{RIGHT " + std::to_string(3 - app->lists.Slot(kDatabase).SlotCol) + "}");
    Press("{F2}");
    Press("{END}{BS 60}");
    TypeCharacters(name);
    Settle();
    Press(end);
    Settle();
  }

  std::string CompanyName() {
    Menu(C::DbEntries);
    std::string held = Cell(kDatabase, 1, 3);
    CloseWindow(kDatabase);
    return held;
  }

  // The format open, its cover in the page view: the line showing `capitals`
  // (single-byte) as the page shows it, the cursor on it; empty when none does.
  std::string CoverLine(const Format& format, const std::string& capitals) {
    constexpr int pages = formatting::kPageViewSlot;
    const int first = PageViewAt(format.cover, "");
    if (first == 0) return {};
    const int entry = PageRow(first).contentsIndex;
    for (int row = first; row <= app->lists.Slot(pages).LastRow(); ++row) {
      if (PageRow(row).contentsIndex != entry) continue;
      const std::string shown =
          core::ShownBroughtText(formatting::ShowCurrencySign(ShownCells(row)[2], app->program.CurrencySign));
      if (shown.find(capitals) != std::string::npos) {
        CursorTo(row);
        return shown;
      }
    }
    return {};
  }

  // "Save accounts" as Word(Tabs) under `name`: the document's text.
  std::string SavedWord(const std::string& name) {
    TestDesktop desktop(install.folder.Root() + "desktop/");
    AccountsOptionsAt(kOptionsSaveAccountsRow);
    boxes->Type("Save accounts", "{ENTER}");
    boxes->Type("Word file output", "{HOME}+{END}" + name + "{ENTER}");
    boxes->Answer("was handed to", "OK");
    Press("{ENTER}");
    Settle(300);
    EXPECT_EQ(boxes->Pending(), 0u) << "the Word save did not ask what it should";
    boxes->Reset();
    return testsupport::Unzipped(install.ClientFolder() + name + ".docx", "word/document.xml");
  }

  // "Save accounts" as ASCII of the section under the page view's cursor, at `path`
  // (without its extension): the file's bytes.
  std::string SavedAscii(const std::string& path) {
    AccountsOptionsAt(kOptionsSaveAccountsRow);
    boxes->Type("Save accounts", "{RIGHT 3}{ENTER}");
    boxes->Type("Enter Path and File name", "{HOME}+{END}" + path + "{ENTER}");
    boxes->Answer("File has been saved on disk", "OK");
    Press("{ENTER}");
    Settle(200);
    EXPECT_EQ(boxes->Pending(), 0u) << "the ASCII save did not ask what it should";
    boxes->Reset();
    return core::ReadWholeFile(path + ".TXT");
  }

  // What the page view draws of the rows it shows, as drawing calls: every row shown
  // painted afresh, as the window paints them, on a surface that keeps the calls.
  std::vector<platform::RecordingSurface::Op> PageViewDrawing() {
    constexpr int pages = formatting::kPageViewSlot;
    listwin::ListWindow& window = app->lists.Window(pages);
    std::unique_ptr<listwin::WindowPort> shown = std::move(window.port);
    if (!shown) return {};
    auto recording = std::make_unique<RecordingGridPort>(*shown);
    platform::RecordingSurface& grid = recording->grid;
    window.port = std::move(recording);
    {
      listwin::KeptContract kept(app->lists);
      app->lists.WinSlot = pages;
      app->lists.ScreenId = app->lists.Slot(pages).SlotScreen;
      listwin::RefreshRowCount(app->lists);
    }
    std::vector<platform::RecordingSurface::Op> ops = std::move(grid.ops);
    window.port = std::move(shown);
    Settle();
    return ops;
  }

  // The page view's rows that show `text` (single-byte) as the page shows them: those of
  // footer layouts, or (footers false) those of the other layouts.
  int PageViewRowsShowing(const std::string& text, bool footers) {
    int count = 0;
    for (int row = 1; row <= app->lists.Slot(formatting::kPageViewSlot).LastRow(); ++row) {
      const size_t entry = static_cast<size_t>(std::abs(PageRow(row).contentsIndex));
      const auto& contents = app->formatting.Contents;
      if (entry == 0 || entry >= contents.size() || (contents[entry].PageType == 'F') != footers) continue;
      std::string line;
      for (const std::string& cell : ShownCells(row)) line += cell + " ";
      if (core::ShownBroughtText(formatting::ShowCurrencySign(line, app->program.CurrencySign)).find(text) !=
          std::string::npos)
        ++count;
    }
    return count;
  }

 private:
  // The window's own port, but for the grid, whose drawing calls are kept.
  class RecordingGridPort : public listwin::WindowPort {
   public:
    explicit RecordingGridPort(listwin::WindowPort& shown) : shown_(shown) {}
    platform::RecordingSurface grid;
    platform::Surface& GridSurface() override { return grid; }
    platform::Surface& SubtitleSurface() override { return shown_.SubtitleSurface(); }
    platform::Surface& HeadingSurface() override { return shown_.HeadingSurface(); }
    platform::Surface& StripSurface() override { return shown_.StripSurface(); }
    int BorderWidth() const override { return shown_.BorderWidth(); }
    int BorderHeight() const override { return shown_.BorderHeight(); }
    int ButtonWidth() const override { return shown_.ButtonWidth(); }
    int ButtonHeight() const override { return shown_.ButtonHeight(); }
    int ScrollBarWidth() const override { return shown_.ScrollBarWidth(); }
    int LabelHeight() const override { return shown_.LabelHeight(); }
    void Sync(const listwin::ListWindow& window) override { shown_.Sync(window); }
    void Refresh() override {}
    void FocusGrid() override {}
    void Close() override {}
    void Hide() override {}

   private:
    listwin::WindowPort& shown_;
  };
};

// How often `part` stands in `text`.
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A text with every run of blanks and line ends made one blank, and (for XML) every
// element's tag taken out first: a sentence that wraps, or runs across a document's
// runs, reads as one.
std::string Flowing(const std::string& text, bool xml = false) {
  std::string out;
  bool inTag = false, blank = false;
  for (char c : text) {
    if (xml && c == '<') inTag = true;
    if (inTag) {
      if (c == '>') inTag = false;
      continue;
    }
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// Names keyed: as they are shown and filed, or refused with the name before kept.
TEST_F(KeyedNamesRoad, ACompanyNameIsShownAndFiledAsKeyedOrRefusedAtKeying) {
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  struct Name {
    const char* keyed;     // UTF-8
    const char* capitals;  // UTF-8; null: a character of it is refused
    const char* held;      // UTF-8: what the name holds once keyed
    int refusals;          // the characters refused, each with a word
  };
  const Name kNames[] = {
      {"Café Müller Ltd", "CAFÉ MÜLLER LTD", "Café Müller Ltd", 0},
      {"Alpha > Beta Ltd", "ALPHA > BETA LTD", "Alpha > Beta Ltd", 0},
      {"Smith <UK> Ltd", "SMITH <UK> LTD", "Smith <UK> Ltd", 0},
      {"Clœur Ltd", nullptr, "Clur Ltd", 1},
      {"Łódź Trading Ltd", nullptr, "ód Trading Ltd", 2},
  };
  std::string why;
  bool conversions = true;
  for (const Format& format : kFormats) conversions = conversions && install.InstallConversion(format.name, why);
  if (!conversions) std::cout << "[ skipped the iXBRL documents ] " << why << '\n';

  StartProgram();
  OpenClient();
  int saved = 0;  // each save under a name of its own
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.keyed);
    boxes->Reset();
    // A character refused leaves the text typed before it as it was; none is held as
    // "?" or as the currency sign's byte.
    for (int k = 0; k < name.refusals; ++k) boxes->Answer("cannot be held in a text", "OK");
    KeyCompanyName(name.keyed, "{ENTER}");
    CloseWindow(kDatabase);
    EXPECT_EQ(boxes->Pending(), 0u) << "a character was not refused with a word";
    EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
    const std::string held = CompanyName();
    ASSERT_EQ(held, core::Utf8ToCp1252(name.held));
    if (!name.capitals) continue;
    const std::string capitals = core::Utf8ToCp1252(name.capitals);

    for (const Format& format : kFormats) {
      SCOPED_TRACE(format.name);
      boxes->Reset();
      OpenFormat(format.name);
      EXPECT_EQ(CoverLine(format, capitals), capitals) << "the page view";
      const std::string pdf = PdfText(PrintAllPagesToPdf(format.name));
      EXPECT_NE(pdf.find(name.capitals), std::string::npos) << "the PDF:\n" << pdf.substr(0, 600);
      ++saved;
      const std::string word = Unescaped(SavedWord(std::string(format.name) + " NAME " + std::to_string(saved)));
      EXPECT_NE(word.find(name.capitals), std::string::npos) << "the Word document";
      CoverLine(format, capitals);  // the cursor on the cover
      const std::string ascii = SavedAscii(install.ClientFolder() + format.name + "COVER" + std::to_string(saved));
      EXPECT_NE(ascii.find(capitals), std::string::npos) << "the ASCII file:\n" << ascii;
      if (conversions) {
        const std::string path = install.ClientFolder() + format.document;
        fs::remove(path);
        CoverLine(format, capitals);
        ConvertToIxbrl();
        const std::string document = Unescaped(core::ReadWholeFile(path));
        EXPECT_NE(document.find(name.capitals), std::string::npos) << "the iXBRL document's cover";
        EXPECT_NE(document.find(std::string(">") + name.keyed + "<"), std::string::npos)
            << "the iXBRL document's company name as keyed";
      }
      EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
      CloseWindow(formatting::kFormatContentsSlot);
    }
  }
}

// A name whose first letter is "Ä", which the single-byte set holds as the byte of the
// layouts' rule character, keyed as the company name: the page view draws the name
// (no rule in its place), and the PDF, Word and ASCII give it wherever the layouts put
// it, in capitals on the cover and the headings, as keyed in the footers.
TEST_F(KeyedNamesRoad, ANameThatBeginsWithTheRuleCharacterIsPrintedAsAName) {
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  const std::string keyed = "\xC3\x84rzte M\xC3\xBCller Ltd", capitals = "\xC3\x84RZTE M\xC3\x9CLLER LTD";
  StartProgram();
  OpenClient();
  KeyCompanyName(keyed, "{ENTER}");
  CloseWindow(kDatabase);
  ASSERT_EQ(CompanyName(), core::Utf8ToCp1252(keyed));
  const std::string single = core::Utf8ToCp1252(capitals);
  int saved = 0;
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    boxes->Reset();
    OpenFormat(format.name);
    ASSERT_EQ(CoverLine(format, single), single) << "the page view's cover";
    std::string drawn;
    for (const platform::RecordingSurface::Op& op : PageViewDrawing())
      if (op.kind == platform::RecordingSurface::Kind::Text) drawn += op.text + " ";
    EXPECT_NE(Flowing(drawn).find(single), std::string::npos) << "the page view draws:\n" << Flowing(drawn);
    const int headings = PageViewRowsShowing(single, false);
    const int footers = PageViewRowsShowing(core::Utf8ToCp1252(keyed), true);
    EXPECT_GT(footers, 0) << "no footer gives the name";

    const std::string pdf = PdfText(PrintAllPagesToPdf(format.name));
    EXPECT_GE(Occurrences(pdf, capitals), headings) << "the PDF:\n" << pdf.substr(0, 600);
    EXPECT_GE(Occurrences(pdf, keyed), footers) << "the PDF's footers";
    const std::string word = Unescaped(SavedWord(std::string(format.name) + " RULE " + std::to_string(++saved)));
    EXPECT_NE(word.find(capitals), std::string::npos) << "the Word document";
    CoverLine(format, single);  // the cursor on the cover
    const std::string ascii = SavedAscii(install.ClientFolder() + format.name + "RULE" + std::to_string(saved));
    EXPECT_NE(ascii.find(single), std::string::npos) << "the ASCII file:\n" << ascii;
    EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
    CloseWindow(formatting::kFormatContentsSlot);
  }
}

// The lines of `text` that hold `name` alone, blanks around it aside.
int LinesHolding(const std::string& text, const std::string& name) {
  int count = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\f')) line.pop_back();
    if (core::Trim(line) == name) ++count;
    start = end + 1;
  }
  return count;
}

// A company name keyed "--" or "---", the shape the layouts give their rules, is a name:
// the page view draws it, the PDF, Word and ASCII print it, and each iXBRL document
// files it as the company's name, the document valid. (It was drawn as a rule, and the
// documents filed no name at all.)
TEST_F(KeyedNamesRoad, ANameKeyedInTheShapeOfARuleIsPrintedAndFiledAsKeyed) {
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  std::string why;
  bool conversions = true;
  for (const Format& format : kFormats) conversions = conversions && install.InstallConversion(format.name, why);
  if (!conversions) std::cout << "[ skipped the iXBRL documents ] " << why << '\n';
  const bool schemaCheck = fs::exists(std::string(TAVORA_FIXTURES) + "/xbrl/check-ixbrl");
  if (!schemaCheck) std::cout << "[ skipped the schema check ] check-ixbrl is not in the fixtures\n";
  static const std::regex filedName("name=['\"][^'\"]*EntityCurrentLegalOrRegisteredName['\"][^>]*>([^<]*)<");

  StartProgram();
  OpenClient();
  int saved = 0;
  for (const std::string name : {"--", "---"}) {
    SCOPED_TRACE(name);
    boxes->Reset();
    KeyCompanyName(name, "{ENTER}");
    CloseWindow(kDatabase);
    ASSERT_EQ(CompanyName(), name);
    for (const Format& format : kFormats) {
      SCOPED_TRACE(format.name);
      boxes->Reset();
      OpenFormat(format.name);
      // The page view on the cover, the cursor on the row that gives the name (on the
      // cover's first row when none holds it as a name); 0 when none does.
      auto toTheCover = [&] {
        const int first = PageViewAt(format.cover, "");
        if (first == 0) return 0;
        const int entry = PageRow(first).contentsIndex;
        for (int row = first; row <= app->lists.Slot(formatting::kPageViewSlot).LastRow(); ++row) {
          if (PageRow(row).contentsIndex != entry) break;
          for (const std::string& cell : ShownCells(row))
            if (cell == core::AsBroughtText(name)) {
              CursorTo(row);
              return row;
            }
        }
        return 0;
      };
      // The cover's row that gives the name: it is drawn as text, no rule in its place.
      EXPECT_NE(toTheCover(), 0) << "no row of the cover holds the name as a name";
      int drawn = 0;
      for (const platform::RecordingSurface::Op& op : PageViewDrawing())
        if (op.kind == platform::RecordingSurface::Kind::Text && op.text == name) ++drawn;
      EXPECT_GT(drawn, 0) << "the page view does not draw the name";

      EXPECT_GT(LinesHolding(PdfText(PrintAllPagesToPdf(format.name)), name), 0) << "the PDF";
      const std::string word = SavedWord(std::string(format.name) + " DASHES " + std::to_string(++saved));
      EXPECT_NE(word.find(">" + name + "</w:t>"), std::string::npos) << "the Word document";
      toTheCover();
      const std::string ascii = SavedAscii(install.ClientFolder() + format.name + "DASHES" + std::to_string(saved));
      EXPECT_GT(LinesHolding(ascii, name), 0) << "the ASCII file:\n" << ascii;
      if (conversions) {
        const std::string path = install.ClientFolder() + format.document;
        fs::remove(path);
        toTheCover();
        ConvertToIxbrl();
        const std::string document = core::ReadWholeFile(path);
        ASSERT_FALSE(document.empty()) << "no iXBRL document was written";
        std::smatch filed;
        EXPECT_TRUE(std::regex_search(document, filed, filedName) && Unescaped(filed[1].str()) == name)
            << "the company name as filed: " << (filed.empty() ? std::string("(none)") : filed[1].str());
        if (schemaCheck) {
          EXPECT_TRUE(PassesSchemaCheck(path)) << "check-ixbrl refuses " << format.document;
        }
      }
      EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
      CloseWindow(formatting::kFormatContentsSlot);
    }
  }
}

// A Database text holding ">" and "#", which a layout puts inside a tagged passage of its
// own ("#[t10]>."): the iXBRL document files the fact whole, and the page view, the PDF,
// Word and ASCII print it whole. The Database window swallows a typed "#", so the text
// comes as a Database file brings it (one written elsewhere, or a "#" pasted into an
// entry line): the year's Database file, entry 10's text line written by hand.
TEST_F(KeyedNamesRoad, APassageTheLayoutMakesAroundAKeyedTextKeepsItWhole) {
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  const std::string activity = "Import > export of goods, unit #4";
  {
    // An entry is its number, title, two numbers and its text, a line each.
    const std::string path = install.ClientFolder() + "250331D";
    std::string file = core::ReadWholeFile(path);
    const std::string head = " 10 \r\nPrincipal activity\r\n 10 \r\n 10 \r\n";
    const size_t at = file.find(head);
    ASSERT_NE(at, std::string::npos) << "the demo's entry 10 is not where the road looks";
    const size_t text = at + head.size();
    file.replace(text, file.find("\r\n", text) - text, activity);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
  }
  std::string why;
  const bool conversion = install.InstallConversion("FRS102", why);
  StartProgram();
  OpenClient();
  Menu(C::DbEntries);
  ASSERT_TRUE(IsOpen(kDatabase));
  ASSERT_EQ(Cell(kDatabase, 10, 3), activity) << "the entry as the file holds it";
  CloseWindow(kDatabase);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());

  OpenFormat("FRS102");
  const std::string sentence = "during the year was: " + activity + ".";
  const int row = PageViewAt("FDIRREP", "principal activity");
  ASSERT_NE(row, 0);
  std::string shown;
  for (const std::string& cell : ShownCells(row)) shown += cell;
  EXPECT_NE(core::ShownBroughtText(shown).find(activity + ">."), std::string::npos)
      << "the formed line holds the layout's passage round the entry: " << shown;
  std::string drawn;
  for (const platform::RecordingSurface::Op& op : PageViewDrawing())
    if (op.kind == platform::RecordingSurface::Kind::Text) drawn += op.text + " ";
  // The passage is drawn on its own (blue on the screen), the full stop after it.
  EXPECT_NE(Flowing(drawn).find("was: " + activity), std::string::npos) << "the page view draws:\n"
                                                                         << Flowing(drawn);

  const std::string pdf = Flowing(PdfText(PrintAllPagesToPdf("FRS102")));
  EXPECT_NE(pdf.find(sentence), std::string::npos) << "the PDF";
  const std::string word = Unescaped(Flowing(SavedWord("FRS102 ACTIVITY"), true));
  EXPECT_NE(word.find(sentence), std::string::npos) << "the Word document";
  PageViewAt("FDIRREP", "principal activity");
  const std::string ascii = SavedAscii(install.ClientFolder() + "ACTIVITY");
  EXPECT_NE(ascii.find("was: Import > export"), std::string::npos) << "the ASCII file:\n" << ascii;

  if (!conversion) {
    std::cout << "[ skipped the iXBRL document ] " << why << '\n';
    return;
  }
  const std::string path = install.ClientFolder() + "31-03-2025XBRL.html";
  fs::remove(path);
  PageViewAt("FDIRREP", "principal activity");
  ConvertToIxbrl();
  const std::string document = core::ReadWholeFile(path);
  static const std::regex fact("name=['\"][^'\"]*DescriptionPrincipalActivities['\"][^>]*>([^<]*)<");
  std::smatch filed;
  ASSERT_TRUE(std::regex_search(document, filed, fact)) << "no principal activity filed";
  EXPECT_EQ(Unescaped(filed[1].str()), activity) << "the fact as filed";
}

// A no-break space keyed into a Database entry, a text edited in the multi-line box, is
// held as one: byte 0xA0 in the entry and in the Database file a save writes.
TEST_F(KeyedNamesRoad, ANoBreakSpaceKeyedInADatabaseEntryIsHeldAsOne) {
  const std::string keyed = "Unit\xC2\xA0" "4, The\xC2\xA0Quay";
  StartProgram();
  OpenClient();
  Menu(C::DbEntries);
  ASSERT_TRUE(IsOpen(kDatabase));
  CursorTo(10);
  Press("{RIGHT " + std::to_string(3 - app->lists.Slot(kDatabase).SlotCol) + "}");
  Press("{F2}");
  ASSERT_NE(dynamic_cast<QPlainTextEdit*>(QApplication::focusWidget()), nullptr) << "the entry is not edited in its box";
  Press("{END}{BS 60}");
  TypeCharacters(keyed);
  Settle();
  Press("{ENTER}");
  Settle();
  const std::string held = core::Utf8ToCp1252(keyed);
  ASSERT_EQ(held, "Unit\xA0" "4, The\xA0Quay");
  EXPECT_EQ(Cell(kDatabase, 10, 3), held);
  CloseWindow(kDatabase);
  Menu(C::FileSave);
  const std::string file = core::ReadWholeFile(install.ClientFolder() + "250331D");
  EXPECT_NE(file.find(held), std::string::npos) << "the Database file holds no entry with the no-break spaces";
}

// How a name is pasted into a text box other than by its keys.
enum class PasteRoad { kContextMenu, kMiddleClick };

// A single-line box's text, or a multi-line one's (as UTF-8).
std::string BoxText(QWidget& box) {
  if (auto* line = qobject_cast<QLineEdit*>(&box)) return line->text().toStdString();
  if (auto* lines = qobject_cast<QPlainTextEdit*>(&box)) return lines->toPlainText().toStdString();
  return "(not a text box)";
}

// `text` (UTF-8) pasted into `editor` (a text box): put on the clipboard and the box's
// context menu's "Paste" clicked, or made the desktop's selection and the box
// middle-clicked.
void PasteName(QWidget& editor, PasteRoad road, const std::string& text) {
  auto* lines = qobject_cast<QPlainTextEdit*>(&editor);
  QWidget& box = lines ? *lines->viewport() : editor;  // where the mouse lands
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (road == PasteRoad::kMiddleClick) {
    clipboard->setText(QString::fromUtf8(text), QClipboard::Selection);
    QApplication::processEvents();
    const QPointF at(box.width() - 2, box.height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, box.mapToGlobal(at), Qt::MiddleButton, Qt::MiddleButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, box.mapToGlobal(at), Qt::MiddleButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&box, &release);
    return;
  }
  clipboard->setText(QString::fromUtf8(text));
  QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(4, 4), box.mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(&box, &open);
  QApplication::processEvents();
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "the box showed no context menu";
  QAction* paste = nullptr;
  for (QAction* action : menu->actions())
    if (action->text().startsWith("&Paste")) paste = action;
  ASSERT_TRUE(paste && paste->isEnabled()) << "no Paste to click in the box's context menu";
  const QPointF at = menu->actionGeometry(paste).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(menu, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(menu, &release);
}

// The roads the desktop offers: a middle click pastes only where it keeps a selection (a
// real X display), so there the road runs in a copy of this test program on a private
// Xvfb server.
class PastedNamesRoad : public KeyedNamesRoad, public ::testing::WithParamInterface<PasteRoad> {
 protected:
  // OpenClient on a real display, where a window takes keys only once the server has
  // made it the active one.
  void OpenClientOnDisplay() {
    auto waitActive = [this](QWidget& window) {
      for (int i = 0; i < 150 && !window.isActiveWindow(); ++i) {
        window.activateWindow();
        Settle(20);
      }
    };
    boxes->Always("Connection problem");
    boxes->Then("Enter Client Reference", [this, waitActive](QWidget& window) {
      waitActive(window);
      listwin::SendKeystrokes(app->keys, "HARBOUR{ENTER}", false);
    });
    app->startWindow.ShowAndFocus();
    waitActive(app->startWindow);
    Press("{ENTER}");
    Settle(300);
    boxes->ClearStanding();
    ASSERT_TRUE(app->mainForm.isVisible()) << "the main window is not shown";
    ASSERT_EQ(app->client.ClientRef, "HARBOUR");
  }

  // Runs this test in a copy of the program on a private X display; skipped, saying
  // why, when no such display can be had.
  void RunOnPrivateDisplay() {
    testsupport::PrivateXServer server("1280x1024");
    if (server.display.empty()) GTEST_SKIP() << "a middle click pastes only on an X display: " << server.why;
    const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + me->test_suite_name() + "." + me->name();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(entry);
    }
    env.push_back("DISPLAY=" + server.display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const char* argv[] = {self.c_str(), filter.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, const_cast<char**>(argv), envp.data()) != 0) {
      ADD_FAILURE() << "the test program could not be started again";
      return;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the road failed on the X display (above)";
  }
};

// A name pasted into entry 1's box while it is edited in place, by the box's context
// menu or a middle click: one holding a character text cannot hold is refused with the
// word and the name held before stays; one it can hold is taken.
TEST_P(PastedNamesRoad, ANamePastedIntoTheBoxIsRefusedOrTakenAsKeyed) {
  const PasteRoad road = GetParam();
  if (road == PasteRoad::kMiddleClick && !QGuiApplication::clipboard()->supportsSelection()) {
    RunOnPrivateDisplay();
    return;
  }
  StartProgram();
  if (road == PasteRoad::kMiddleClick) OpenClientOnDisplay();
  else OpenClient();
  std::string before = CompanyName();
  ASSERT_FALSE(before.empty());
  struct Pasted {
    const char* name;  // UTF-8
    bool taken;
  };
  const Pasted kPasted[] = {{"Café Müller Ltd", true}, {"Łódź Trading Ltd", false}, {"Clœur", false}};
  for (const Pasted& pasted : kPasted) {
    SCOPED_TRACE(pasted.name);
    boxes->Reset();
    if (!pasted.taken) boxes->Answer("cannot be held in a text", "OK");
    Menu(C::DbEntries);
    ASSERT_TRUE(IsOpen(kDatabase));
    CursorTo(1);
    Press("{RIGHT " + std::to_string(3 - app->lists.Slot(kDatabase).SlotCol) + "}");
    Press("{F2}");
    Press("{HOME}+{END}");
    QWidget* box = QApplication::focusWidget();
    ASSERT_NE(box, nullptr) << "no box to paste into";
    const std::string shown = BoxText(*box);
    PasteName(*box, road, pasted.name);
    Settle(100);
    EXPECT_EQ(boxes->Pending(), 0u) << "the paste was not refused with a word";
    // The context menu's paste takes the place of the selection; a middle click puts the
    // selection where it lands.
    const std::string held = BoxText(*box);
    if (pasted.taken)
      EXPECT_EQ(held, road == PasteRoad::kContextMenu ? pasted.name : shown + pasted.name) << "what the box holds";
    else
      EXPECT_EQ(held, shown) << "what the box holds";
    // Enter into the box: the desktop gives it the focus back once the message has gone,
    // which the offscreen screen does not.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier, "\r");
      QApplication::sendEvent(box, &enter);
    }
    Settle();
    CloseWindow(kDatabase);
    EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
    const std::string now = CompanyName();
    EXPECT_EQ(now, pasted.taken ? core::Utf8ToCp1252(held) : before);
    before = now;
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, PastedNamesRoad, ::testing::Values(PasteRoad::kContextMenu, PasteRoad::kMiddleClick),
                         [](const ::testing::TestParamInfo<PasteRoad>& road) {
                           return road.param == PasteRoad::kContextMenu ? "ContextMenu" : "MiddleClick";
                         });

// A client data path deep enough that the client folder's path is longer than the
// ASCII prompt's 80 characters: the name typed after the proposal is the file written, in
// the client folder, and the user is told so.
TEST_F(KeyedNamesRoad, AsciiFromAClientFolderLongerThanThePromptIsWrittenThereUnderTheNameTyped) {
  MoveDataPath(install, install.folder.Root() + "Clients 2025 – 2026 of the practice, kept under the partners' own folder/");
  ASSERT_GT(install.ClientFolder().size(), 80u);

  StartProgram();
  OpenClient();
  OpenFormat("FRS102");
  ASSERT_NE(PageViewAt("FCOVER", ""), 0);
  AccountsOptionsAt(kOptionsSaveAccountsRow);
  std::string offered;
  boxes->Type("Save accounts", "{RIGHT 3}{ENTER}");
  boxes->Then("Enter Path and File name", [&](QWidget& window) {
    if (auto* line = window.findChild<QLineEdit*>()) offered = QFile::encodeName(line->text()).toStdString();
    listwin::SendKeystrokes(app->keys, "{END}COVER{ENTER}", false);
  });
  boxes->Answer("File has been saved on disk", "OK");
  Press("{ENTER}");
  Settle(300);
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  EXPECT_EQ(offered, install.ClientFolder()) << "the proposal is not the client folder";
  EXPECT_TRUE(fs::exists(install.ClientFolder() + "COVER.TXT")) << "no file in the client folder";
  ASSERT_FALSE(boxes->seen.empty());
  EXPECT_TRUE(boxes->seen.back().title.ends_with("/COVER.TXT")) << boxes->seen.back().title;
  // Nothing written at a cut path, above the client folder.
  for (const auto& entry : fs::recursive_directory_iterator(install.folder.Root())) {
    if (entry.path().extension() == ".TXT") {
      EXPECT_EQ(entry.path().string(), install.ClientFolder() + "COVER.TXT") << "a file written elsewhere";
    }
  }
}

// A client folder under "Clients – josé": ASCII and Word each offer what they offer as it
// reads, take "Résumé" typed key by key, write the file under exactly those bytes (Word's
// name in capitals, "RÉSUMÉ") and nowhere else, and tell its path as it reads.
TEST_F(KeyedNamesRoad, AsciiAndWordFromAUtf8ClientFolderWriteTheNameTypedWithAccentedLetters) {
  if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  MoveDataPath(install, install.folder.Root() + "Clients – josé/");
  const std::string folder = install.ClientFolder();
  StartProgram();
  OpenClient();
  OpenFormat("FRS102");
  ASSERT_NE(PageViewAt("FCOVER", ""), 0);

  // The question's line: what it offers (the file system's bytes of what it shows), then
  // "Résumé" typed after all or in place of it.
  std::string offered;
  auto typeName = [&](bool after) {
    return [&, after](QWidget& window) {
      auto* line = window.findChild<QLineEdit*>();
      ASSERT_NE(line, nullptr);
      offered = QFile::encodeName(line->text()).toStdString();
      line->setFocus();
      if (after) line->end(false);
      else line->selectAll();
      TypeCharacters("Résumé", line);
      listwin::SendKeystrokes(app->keys, "{ENTER}", false);
    };
  };

  AccountsOptionsAt(kOptionsSaveAccountsRow);
  boxes->Type("Save accounts", "{RIGHT 3}{ENTER}");
  boxes->Then("Enter Path and File name", typeName(true));
  boxes->Answer("File has been saved on disk", "OK");
  Press("{ENTER}");
  Settle(300);
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  EXPECT_EQ(offered, folder) << "the proposal is not the client folder as it is named";
  EXPECT_EQ(FilesEndingIn(install.folder.Root(), ".TXT"), std::vector<std::string>{folder + "Résumé.TXT"});
  ASSERT_FALSE(boxes->seen.empty());
  EXPECT_EQ(boxes->seen.back().title, Shown(folder + "Résumé.TXT")) << "the saved box's title";

  // The same name again: the question names the file as it reads, and Overwrite writes it.
  boxes->Reset();
  fs::remove(folder + "Résumé.TXT");
  std::ofstream(folder + "Résumé.TXT", std::ios::binary) << "old";
  AccountsOptionsAt(kOptionsSaveAccountsRow);
  boxes->Type("Save accounts", "{RIGHT 3}{ENTER}");
  boxes->Then("Enter Path and File name", typeName(true));
  boxes->Type(Shown(folder + "Résumé.TXT Already exists"), "{RIGHT}{ENTER}");
  boxes->Answer("File has been saved on disk", "OK");
  Press("{ENTER}");
  Settle(300);
  EXPECT_EQ(boxes->Pending(), 0u) << "the question did not name the file as it reads";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  EXPECT_NE(core::ReadWholeFile(folder + "Résumé.TXT"), "old");

  boxes->Reset();
  TestDesktop desktop(install.folder.Root() + "desktop/");
  AccountsOptionsAt(kOptionsSaveAccountsRow);
  boxes->Type("Save accounts", "{ENTER}");
  boxes->Then("Word file output", typeName(false));
  boxes->Answer("was handed to", "OK");
  Press("{ENTER}");
  Settle(300);
  EXPECT_EQ(boxes->Pending(), 0u) << "the name typed was not taken";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  // (The program folder keeps its letter templates.)
  EXPECT_EQ(FilesEndingIn(install.dataPath, ".docx"), std::vector<std::string>{folder + "RÉSUMÉ.docx"});
  ASSERT_FALSE(boxes->seen.empty());
  EXPECT_NE(boxes->seen.back().text.find(Shown(folder + "RÉSUMÉ.docx")), std::string::npos)
      << "the box does not name the document as it reads: " << boxes->seen.back().text;
}

// Configuration's data path chosen by typing a folder with UTF-8 letters into the chooser:
// the row shows it as it reads, and after the window is closed and the program started
// afresh the path is the same bytes and the clients are found there.
TEST_F(KeyedNamesRoad, ADataPathTypedWithUtf8LettersIsKeptAndFoundAfterAFreshStart) {
  const std::string chosen = install.folder.Root() + "Clients – josé/";
  fs::copy(install.dataPath, chosen, fs::copy_options::recursive);
  StartProgram();
  QListWidget* list = app->startWindow.findChild<QListWidget*>("List1");
  ASSERT_NE(list, nullptr);
  int configuration = -1;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == "Configuration") configuration = i;
  ASSERT_GE(configuration, 0);
  app->startWindow.ShowAndFocus();
  list->setCurrentRow(configuration);
  Press("{ENTER}");
  Settle(100);
  ASSERT_TRUE(IsOpen(shell::kConfigurationSlot)) << "no Configuration window";
  CursorTo(1);
  boxes->Then("Select the drive and folder", [&](QWidget& window) {
    auto* picker = dynamic_cast<clientstore::DataPath*>(&window);
    ASSERT_NE(picker, nullptr);
    picker->Text1->setFocus();
    picker->Text1->selectAll();
    TypeCharacters(chosen, picker->Text1);
    picker->CmdOk->click();
  });
  Press("{ENTER}");
  Settle(100);
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_EQ(app->program.settings.ClientDataPath, chosen);
  EXPECT_EQ(core::TrimRight(Cell(shell::kConfigurationSlot, 1, 2)), Shown(chosen)) << "the row does not read so";
  CloseWindow(shell::kConfigurationSlot);
  Settle();
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());

  app->CloseListWindows();
  app->Close();
  app.reset();
  boxes.reset();
  fs::remove_all(install.dataPath);  // only the chosen folder holds clients now
  install.dataPath = chosen;
  StartProgram();
  EXPECT_EQ(app->program.settings.ClientDataPath, chosen);
  OpenClient();
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// Backup to a folder typed with UTF-8 letters, then a restore from it: both complete, and
// their confirmations name the folders as they read; a restore from such a folder that
// holds no client says which folder it did not find, as it reads. The chooser lists that
// folder under its own name.
TEST_F(KeyedNamesRoad, ABackupToAndARestoreFromAFolderTypedWithUtf8LettersComplete) {
  const std::string parent = install.folder.Root() + "Clients – josé/";
  const std::string backups = parent + "Backups – José/";
  fs::create_directories(parent);
  StartProgram();

  // The chooser, its folder typed key by key; what its list shows of the parent folder.
  std::vector<std::string> listed;
  auto typeFolder = [&](const std::string& folder) {
    return [&, folder](QWidget& window) {
      auto* picker = dynamic_cast<clientstore::DataPath*>(&window);
      ASSERT_NE(picker, nullptr);
      picker->Text1->setFocus();
      picker->Text1->selectAll();
      TypeCharacters(parent, picker->Text1);
      listed.clear();
      for (int i = 0; i < picker->Dir1->count(); ++i) listed.push_back(picker->Dir1->item(i)->text().toStdString());
      TypeCharacters(folder.substr(parent.size()), picker->Text1);
      EXPECT_EQ(picker->Text1->text().toStdString(), folder);
      picker->CmdOk->click();
    };
  };

  fs::create_directories(backups);
  boxes->Type("Enter Client Reference", "HARBOUR{ENTER}");
  boxes->Then("Enter destination path", typeFolder(backups));
  boxes->Answer("Client:  HARBOUR", "Yes");
  boxes->Answer("Complete", "OK");
  app->launcher.RunBackupRestore(false);
  Settle(100);
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  auto confirmation = [&]() -> std::string {
    for (const SeenBox& box : boxes->seen)
      if (box.text.find("Client:  HARBOUR") != std::string::npos && box.text.find("From:") != std::string::npos)
        return box.text;
    return "(none)";
  };
  EXPECT_NE(confirmation().find("To:    " + Shown(backups)), std::string::npos) << confirmation();
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Backups – José"), listed.end())
      << "the chooser does not list the folder as it is named";
  const std::string backup = backups + "HARBOUR/";
  ASSERT_TRUE(fs::is_directory(backup)) << "no backup in " << backups;
  EXPECT_EQ(FolderFiles(backup), FolderFiles(install.ClientFolder()));

  // The backup made an hour newer, so that each file is restored.
  clientstore::RealFolderOps ops;
  for (const auto& e : fs::directory_iterator(backup))
    if (e.is_regular_file())
      ops.SetModifiedTime(e.path().string(), ops.ModifiedTime(e.path().string()) + 3600LL * 1000000000);
  boxes->Reset();
  boxes->Then("Enter source drive and path", typeFolder(backup));
  boxes->Answer("Client:  HARBOUR", "Yes");
  boxes->Answer("Complete", "OK");
  app->launcher.RunBackupRestore(true);
  Settle(100);
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  EXPECT_NE(confirmation().find("From:  " + Shown(backups)), std::string::npos) << confirmation();
  for (const auto& e : fs::directory_iterator(backup)) {
    if (e.is_regular_file()) {
      EXPECT_EQ(ops.ModifiedTime(install.ClientFolder() + e.path().filename().string()),
                ops.ModifiedTime(e.path().string()))
          << e.path().filename();
    }
  }

  // A restore from a folder that holds no such client.
  const std::string missing = parent + "Sauvegardes – Noël/HARBOUR/";
  fs::create_directories(parent + "Sauvegardes – Noël/");
  boxes->Reset();
  boxes->Then("Enter source drive and path", typeFolder(missing));
  boxes->Always("Client:  HARBOUR", "Yes");
  boxes->Answer("Path not found", "OK");
  boxes->Always("Enter source drive and path", "Cancel");
  app->launcher.RunBackupRestore(true);
  Settle(100);
  boxes->ClearStanding();
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  bool told = false;
  for (const SeenBox& box : boxes->seen) told = told || box.text.find(Shown(missing)) != std::string::npos;
  EXPECT_TRUE(told) << "no box names " << missing << " as it reads";
}

}  // namespace
}  // namespace apptest

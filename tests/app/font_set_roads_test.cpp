// Font sets changed on Configuration and on the font-set screen, with a client open:
// whatever was done before in the session, a font set made, switched to or edited is
// drawn, measured and printed as a restart of the program with that set draws, measures
// and prints it. The fonts are chosen in the font dialog as a user chooses them.

#include <QColorDialog>
#include <QFontDialog>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "AppDriver.h"
#include "PdfPrint.h"
#include "clientstore/DatabaseScreen.h"
#include "core/Files.h"
#include "formatting/AccountsScreens.h"
#include "shell/ConfigScreens.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kSettings = shell::kSettingsSlot;
constexpr int kConfiguration = shell::kConfigurationSlot;
constexpr int kDatabase = clientstore::kDatabaseTable;
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kFontSetRow = 5;      // Configuration's "Font Set"
constexpr int kEditFontSetRow = 6;  // "Edit current Font Set"
constexpr int kSizeColumn = 9;      // the font-set screen's "Size"

// A list window's heading band (pixels) and row height (twips) as laid out.
struct WindowLayout {
  int headingHeight = 0;
  int rowHeight = 0;
  bool operator==(const WindowLayout&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WindowLayout& l) {
  return out << "heading " << l.headingHeight << " px, rows " << l.rowHeight << " twips";
}

std::vector<int> LineHeights(const core::FontState& fonts) {
  std::vector<int> heights;
  for (int k = 1; k <= fonts.FontSetCount(); ++k) heights.push_back(fonts.FontSets.at(static_cast<size_t>(k)).LineHeight);
  return heights;
}

// Every page of a PDF as a grey picture (pdftoppm's bytes, one string a page); empty
// when it cannot be rendered.
std::vector<std::string> PdfPictures(const std::string& pdf) {
  const std::string folder = pdf + ".pages/";
  fs::create_directories(folder);
  std::vector<std::string> pages;
  if (std::system(("pdftoppm -gray -r 40 '" + pdf + "' '" + folder + "page' 2>/dev/null").c_str()) != 0) return pages;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) pages.push_back(core::ReadWholeFile(name));
  fs::remove_all(folder);
  return pages;
}

class FontSetRoad : public AppRoad {
 protected:
  // The program closed and started again on the same files, the client opened.
  void Restart() {
    app->CloseListWindows();
    app->Close();
    app.reset();
    StartProgram();
    OpenClient();
  }

  // File > Configuration, the cursor on `row`.
  void ConfigurationAt(int row) {
    if (!IsOpen(kConfiguration)) Menu(C::FileConfiguration);
    ASSERT_TRUE(IsOpen(kConfiguration)) << "no Configuration window";
    Activate(kConfiguration);
    CursorTo(row);
  }

  // Configuration and then the font-set screen left with Esc, and the File menu Esc
  // opened closed again.
  void LeaveConfiguration() {
    if (IsOpen(kSettings) && Caption(kSettings).rfind("Font Set", 0) == 0) {
      Activate(kSettings);
      Press("{ESC}");
    }
    ASSERT_TRUE(IsOpen(kConfiguration));
    Activate(kConfiguration);
    Press("{ESC}");
    ASSERT_FALSE(IsOpen(kConfiguration));
    Press("{ESC}");
  }

  // On Configuration's "Font Set", set `set` chosen, a set without a file made from
  // `basedUpon` ("Blank" or a set's number): the font-set screen of the new set opens.
  void MakeSet(int set, const std::string& basedUpon) {
    ConfigurationAt(kFontSetRow);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(fs::exists(install.programFolder + "CFF." + std::to_string(set))) << "set " << set << " exists";
    boxes->Type("Font Set", std::to_string(set));
    boxes->Type("Font set to be based upon", basedUpon.substr(0, 1));
    Press("{ENTER}");
    ASSERT_EQ(boxes->Pending(), 0u) << "set " << set << " was not made as asked";
    ASSERT_EQ(app->program.settings.SpecialCodes[1], set);
    ASSERT_TRUE(IsOpen(kSettings));
    ASSERT_EQ(Caption(kSettings), "Font Set " + std::to_string(set));
  }

  // On Configuration's "Font Set", the existing set `set` chosen.
  void SwitchToSet(int set) {
    ConfigurationAt(kFontSetRow);
    if (HasFatalFailure()) return;
    boxes->Type("Font Set", std::to_string(set));
    Press("{ENTER}");
    ASSERT_EQ(boxes->Pending(), 0u);
    ASSERT_EQ(app->program.settings.SpecialCodes[1], set);
  }

  // Configuration's "Edit current Font Set": the font-set screen of the set in use.
  void EditFontSet() {
    ConfigurationAt(kEditFontSetRow);
    if (HasFatalFailure()) return;
    Press("{ENTER}");
    ASSERT_TRUE(IsOpen(kSettings));
    ASSERT_EQ(Caption(kSettings), "Font Set " + std::to_string(app->program.settings.SpecialCodes[1]));
  }

  // On the font-set screen, Enter on the size of entry `entry`: the font dialog given
  // `points` with the face and styles it offers, the colour dialog accepted as offered.
  void ChooseSize(int entry, int points) {
    Activate(kSettings);
    CursorTo(entry);
    Press("{RIGHT " + std::to_string(kSizeColumn - app->lists.Slot(kSettings).SlotCol) + "}");
    const std::string description = app->program.fonts.FontSetNames.at(static_cast<size_t>(entry));
    boxes->Then(description, [points](QWidget& window) {
      auto* dialog = dynamic_cast<QFontDialog*>(&window);
      ASSERT_NE(dialog, nullptr) << "no font dialog";
      QFont font = dialog->currentFont();
      font.setPointSize(points);
      dialog->setCurrentFont(font);
      dialog->accept();
    });
    boxes->Then(description, [](QWidget& window) {
      auto* dialog = dynamic_cast<QColorDialog*>(&window);
      ASSERT_NE(dialog, nullptr) << "no colour dialog";
      dialog->accept();
    });
    Press("{ENTER}");
    Settle(100);
    ASSERT_EQ(boxes->Pending(), 0u) << "the font of entry " << entry << " was not chosen";
    ASSERT_EQ(app->program.fonts.FontSets.at(static_cast<size_t>(entry)).FontSize, points);
  }

  WindowLayout Layout(int slot) {
    const listwin::SlotTables& t = app->lists.Slot(slot);
    return {t.SlotHeadingRect[3], t.SlotRowHeight};
  }

  // Database > Entries: the height of each row, in twips.
  std::vector<int> DatabaseRowHeights() {
    Menu(C::DbEntries);
    std::vector<int> heights;
    EXPECT_TRUE(IsOpen(kDatabase));
    listwin::ccz* store = app->lists.RowStore(kDatabase);
    if (!store) return heights;
    for (int r = 1; r <= store->RowCount(); ++r) heights.push_back(store->Geth(r));
    return heights;
  }
};

// The entries of a blank set are measured in their own fonts: a blank set made after
// set 1's first two entries were given other sizes has the heights a blank set made
// from the shipped set 1 has, and Database > Entries in it draws the rows it draws
// after a restart.
TEST_F(FontSetRoad, ABlankSetHasItsOwnFontsHeightsWhateverTheSetBeforeHad) {
  StartProgram();
  OpenClient();
  MakeSet(2, "Blank");
  if (HasFatalFailure()) return;
  const std::vector<int> blank = LineHeights(app->program.fonts);
  LeaveConfiguration();
  const std::vector<int> blankRows = DatabaseRowHeights();
  ASSERT_FALSE(blankRows.empty());

  SwitchToSet(1);
  if (HasFatalFailure()) return;
  EditFontSet();
  if (HasFatalFailure()) return;
  ChooseSize(1, 18);
  ChooseSize(2, 12);
  if (HasFatalFailure()) return;
  Press("{ESC}");
  MakeSet(3, "Blank");
  if (HasFatalFailure()) return;
  EXPECT_EQ(LineHeights(app->program.fonts), blank) << "set 3 keeps heights of set 1's fonts";
  LeaveConfiguration();
  EXPECT_EQ(DatabaseRowHeights(), blankRows);

  Restart();
  ASSERT_EQ(app->program.settings.SpecialCodes[1], 3);
  EXPECT_EQ(LineHeights(app->program.fonts), blank) << "after a restart";
  EXPECT_EQ(DatabaseRowHeights(), blankRows) << "after a restart";
}

// A set made on Configuration, blank or based on another set, comes into use as a
// restart brings it: the Configuration window behind the new set's font-set screen and
// a list window opened earlier in the session's other font, opened again, are laid out
// in the new set's font.
class MadeSetRoad : public FontSetRoad, public ::testing::WithParamInterface<const char*> {};

TEST_P(MadeSetRoad, ListWindowsAreLaidOutAsARestartLaysThemOut) {
  const std::string basedUpon = GetParam();
  StartProgram();
  OpenClient();
  // Set 2, in use, draws its data in 18 points; set 1 and a blank set in 10.
  MakeSet(2, "Blank");
  if (HasFatalFailure()) return;
  ChooseSize(1, 18);
  if (HasFatalFailure()) return;
  LeaveConfiguration();
  ASSERT_FALSE(DatabaseRowHeights().empty());
  const WindowLayout large = Layout(kDatabase);

  MakeSet(3, basedUpon);
  if (HasFatalFailure()) return;
  const WindowLayout configuration = Layout(kConfiguration);
  LeaveConfiguration();
  ASSERT_FALSE(DatabaseRowHeights().empty());
  const WindowLayout database = Layout(kDatabase);
  EXPECT_NE(database, large) << "the set made is drawn in 18 points";

  Restart();
  ASSERT_EQ(app->program.settings.SpecialCodes[1], 3);
  ASSERT_FALSE(DatabaseRowHeights().empty());
  EXPECT_EQ(database, Layout(kDatabase)) << "Database > Entries";
  ConfigurationAt(kFontSetRow);
  EXPECT_EQ(configuration, Layout(kConfiguration)) << "Configuration";
}

INSTANTIATE_TEST_SUITE_P(Ways, MadeSetRoad, ::testing::Values("Blank", "1"),
                         [](const ::testing::TestParamInfo<const char*>& way) {
                           return std::string(way.param[0] == 'B' ? "Blank" : "BasedOnSet1");
                         });

// FRS102 formed, then a new font for Standard Data, the font every formed line takes its
// height from: FRS102 opened again from the List of Formats is formed again, its page
// rows and its printed pages those of a restart.
TEST_F(FontSetRoad, AccountsFormedBeforeTheDataFontChangedAreFormedAgain) {
  if (std::system("pdftoppm -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  struct Accounts {
    std::vector<std::string> lines;
    std::vector<std::string> pages;
  };
  auto formed = [this](const std::string& keepAs) {
    Accounts a;
    OpenFormat("FRS102");
    if (PageViewAt("FBS", "Debtors") == 0) return a;
    for (int row = 1; row <= app->lists.Slot(kPages).LastRow(); ++row) a.lines.push_back(PageRow(row).lineText);
    const std::string pdf = PrintAllPagesToPdf("FRS102");
    const std::string kept = install.ClientFolder() + keepAs;
    std::error_code failed;
    fs::rename(pdf, kept, failed);
    EXPECT_FALSE(failed) << "no PDF " << pdf;
    a.pages = PdfPictures(kept);
    EXPECT_FALSE(a.pages.empty()) << "the PDF could not be read";
    return a;
  };

  StartProgram();
  OpenClient();
  OpenFormat("FRS102");
  ASSERT_NE(PageViewAt("FBS", "Debtors"), 0);
  const int16_t before = app->program.fonts.FontSets.at(1).LineHeight;
  EditFontSet();
  if (HasFatalFailure()) return;
  ChooseSize(1, 14);
  if (HasFatalFailure()) return;
  ASSERT_GT(app->program.fonts.FontSets.at(1).LineHeight, before);
  LeaveConfiguration();
  const Accounts session = formed("session.pdf");
  ASSERT_FALSE(session.lines.empty());

  Restart();
  const Accounts restart = formed("restart.pdf");
  EXPECT_EQ(session.lines.size(), restart.lines.size()) << "page rows";
  int differing = 0;
  for (size_t row = 0; row < std::min(session.lines.size(), restart.lines.size()); ++row)
    if (session.lines[row] != restart.lines[row] && ++differing <= 3)
      ADD_FAILURE() << "page row " << row + 1 << ":\n  " << session.lines[row] << "\n  after a restart:\n  "
                    << restart.lines[row];
  EXPECT_EQ(differing, 0) << "page rows unlike a restart's";
  EXPECT_EQ(session.pages.size(), restart.pages.size()) << "printed pages";
  for (size_t page = 0; page < std::min(session.pages.size(), restart.pages.size()); ++page)
    EXPECT_TRUE(session.pages[page] == restart.pages[page]) << "printed page " << page + 1 << " differs";
}

}  // namespace
}  // namespace apptest

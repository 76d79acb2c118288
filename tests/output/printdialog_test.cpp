// The print dialog without a display: the printer settings file against hand-written
// files, the page range, the probing of a printer's options and the closing rules.

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/FailingFileOps.h"
#include "core/Files.h"
#include "listwin/ListTestSupport.h"
#include "output/PrintDialogModel.h"
#include "platform/FakePrinters.h"

namespace output {
namespace {

namespace fs = std::filesystem;
using Option = PrintDialogModel::PageOption;
using Entry = PrintDialogModel::Entry;
using platform::FakePrinters;

// The file comes back as one string, so a single comparison with the written settings covers its
// whole text, line ends included.
std::string Fixture(const std::string& name) {
  return core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/printer/" + name);
}

using testsupport::TempFolder;

// The order counts as much as the numbers: the quality test compares the first ten tries with this
// list position by position. Read beside the names in that test, 0 is "Not selected", -1 "Draft",
// -2 "Low", -3 "Medium" and -4 "High"; the positive ones appear as their own digits.
const std::vector<int> kAllQualities = {0, -1, -2, -3, -4, 300, 600, 1200, 2400, 4800};

// Three printers: the default office laser that takes everything, a back-room printer
// that prints one side only in 300 or 600 dots per inch, and the PDF file.
std::vector<FakePrinters::Installed> ThreePrinters() {
  FakePrinters::Installed laser{"Office Laser"};
  // Bin numbers are not list positions: "Manual feed" is bin 4 but the second entry. The paperBin
  // field holds a bin number.
  laser.paperBins = {{1, "Upper tray"}, {4, "Manual feed"}};
  laser.paperBin = 1;
  FakePrinters::Installed back{"Back Room"};
  back.accepts.duplex = {1};
  back.accepts.qualities = {300, 600};
  // The quality in use is one that the printer accepts, so it can be found in the probed list and
  // selected there.
  back.printQuality = 600;
  FakePrinters::Installed pdf{platform::kPdfPrinterName};
  pdf.accepts.duplex = {1};
  pdf.accepts.qualities = {600};
  pdf.printQuality = 600;
  // Tests choose printers by their place in this list: SelectPrinter(1) means "Back Room" and
  // SelectPrinter(2) the PDF file. A new printer belongs at the end, and the tests that compare
  // the full list of names then need it too.
  return {laser, back, pdf};
}

// Holds what a PrintDialogModel needs, with scripted or fake parts in place of the real ones. A
// test first prepares state, printers and the settings file, then calls Open, acts on the model it
// returns, and reads the results from state, printers, dialogs and screen, which the model works
// on directly.
struct Dialog {
  explicit Dialog(std::vector<FakePrinters::Installed> installed = ThreePrinters(),
                  std::string defaultPrinter = "Office Laser")
      : printers(std::move(installed), std::move(defaultPrinter)) {}

  std::string SettingsPath() const { return folder.Root() + kPrinterSettingsFileName; }
  void PutSettings(const std::string& fixture) {
    // Binary mode keeps the fixture's line ends as they are. The stream closes when the function
    // returns, so the file is complete before Open reads it.
    std::ofstream out(SettingsPath(), std::ios::binary);
    out << Fixture(fixture);
  }
  std::string WrittenSettings() const { return core::ReadWholeFile(SettingsPath()); }

  // Builds a new model from the state and settings as they stand now, so changes meant for the
  // opening must come before this call. The reference is valid until the next Open or the end of
  // the Dialog, since the model belongs to this struct.
  PrintDialogModel& Open(int pageCount = 12, int currentPage = 1) {
    model = std::make_unique<PrintDialogModel>(state, printers, dialogs, screen, folder.Root(), pageCount,
                                               currentPage);
    model->Open();
    model->SetVisible(true);
    return *model;
  }
  std::vector<std::string> Names(const PrintDialogModel::OptionList& list) const {
    std::vector<std::string> out;
    for (const Entry& e : list.entries) out.push_back(e.text);
    return out;
  }
  std::string Selected(const PrintDialogModel::OptionList& list) const {
    // A negative position means that nothing is selected. It must be caught before the cast, which
    // would turn -1 into a huge index.
    return list.selected >= 0 ? list.entries[static_cast<size_t>(list.selected)].text : "(none)";
  }

  TempFolder folder;
  PrintState state;
  FakePrinters printers;
  listwin::ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  // Declared last and so destroyed first, while the state, printers, dialogs and screen that the
  // model was given still exist.
  std::unique_ptr<PrintDialogModel> model;
};

// --- The printer settings file --------------------------------------------------

TEST(PrinterSettingsFile, FirstUseOffersThePrinterInUseAndWritesItsNameAndTwoEmptyLines) {
  Dialog d;
  PrintDialogModel& m = d.Open();
  EXPECT_FALSE(m.ReturnToDefault());
  EXPECT_FALSE(m.DefaultPrinterOnly());
  EXPECT_EQ(d.Names(m.PrinterList()), (std::vector<std::string>{"Office Laser", "Back Room", "PDF file"}));
  EXPECT_EQ(d.Selected(m.PrinterList()), "Office Laser");
  EXPECT_EQ(d.state.PrinterSettingsLines, (std::vector<std::string>{"", "", "", ""}));
  EXPECT_EQ(m.ReturnToDefaultCaption(), "Return to Default printer (Office Laser) after printing");
  ASSERT_TRUE(m.PushPrint());
  EXPECT_EQ(d.WrittenSettings(), Fixture("first_use.cbt"));
  EXPECT_TRUE(d.dialogs.asked.empty());
}

TEST(PrinterSettingsFile, LineTwoTicksOnAnyTextAndLineThreeOnlyOnExactlyY) {
  struct Case {
    const char* fixture;
    bool returnToDefault, defaultOnly;
    std::vector<std::string> listed;
    const char* selected;
  };
  const Case cases[] = {
      {"back_room.cbt", false, false, {"Office Laser", "Back Room", "PDF file"}, "Back Room"},
      {"loose_marks.cbt", true, false, {"Office Laser", "Back Room", "PDF file"}, "Back Room"},
      // Default printer only: the printer in use, whatever line 1 says.
      {"both_ticked.cbt", true, true, {"Office Laser"}, "Office Laser"},
  };
  for (const Case& c : cases) {
    Dialog d;
    d.PutSettings(c.fixture);
    PrintDialogModel& m = d.Open();
    EXPECT_EQ(m.ReturnToDefault(), c.returnToDefault) << c.fixture;
    EXPECT_EQ(m.DefaultPrinterOnly(), c.defaultOnly) << c.fixture;
    EXPECT_EQ(d.Names(m.PrinterList()), c.listed) << c.fixture;
    EXPECT_EQ(d.Selected(m.PrinterList()), c.selected) << c.fixture;
    // Opening does more than select an entry: the printer named in the file is also the one in use
    // from then on.
    EXPECT_EQ(d.printers.Current().DeviceName(), c.selected) << c.fixture;
  }
}

TEST(PrinterSettingsFile, AFileReadAndWrittenAgainIsIdentical) {
  for (const char* fixture : {"first_use.cbt", "back_room.cbt", "back_room_return.cbt", "default_only.cbt"}) {
    Dialog d;
    d.PutSettings(fixture);
    // Print writes the settings file on closing. Nothing is changed in between, so whatever the
    // opening read has to come out again byte for byte.
    ASSERT_TRUE(d.Open().PushPrint()) << fixture;
    EXPECT_EQ(d.WrittenSettings(), Fixture(fixture)) << fixture;
  }
}

TEST(PrinterSettingsFile, BothBoxesTickedWriteYAndY) {
  Dialog d;
  d.PutSettings("back_room.cbt");
  PrintDialogModel& m = d.Open();
  m.SetReturnToDefault(true);
  m.SetDefaultPrinterOnly(true);
  // The list narrows as soon as the box is ticked, before Print: the three names become the
  // default printer alone, although the file had chosen "Back Room".
  EXPECT_EQ(d.Names(m.PrinterList()), std::vector<std::string>{"Office Laser"});
  ASSERT_TRUE(m.PushPrint());
  EXPECT_EQ(d.WrittenSettings(), Fixture("default_only.cbt"));
}

TEST(PrinterSettingsFile, AMissingFileReadsAsOneEmptyElement) {
  TempFolder folder;
  // The one element is the unused index 0, so a missing file looks like a file without lines and
  // is not an error.
  EXPECT_EQ(ReadPrinterSettings(folder.Root() + "absent.cbt"), std::vector<std::string>(1));
  EXPECT_EQ(ReadPrinterSettings(std::string(TAVORA_FIXTURES) + "/printer/loose_marks.cbt"),
            (std::vector<std::string>{"", "Back Room", "yes", "y"}));
}

TEST(PrinterSettingsFile, AFailedWriteKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.Root() + kPrinterSettingsFileName;
  {
    // The inner block closes the stream, so the old content is on disk before the first failing
    // write.
    std::ofstream out(path, std::ios::binary);
    out << Fixture("both_ticked.cbt");
  }
  for (int failAt : {1, 2, 5}) {  // making the new file, writing it, renaming it over
    // A new object for each round, so that operations counted in one round cannot move the failure
    // point of the next.
    core::testing::FailingFileOps ops;
    ops.failAt = failAt;
    EXPECT_THROW(WritePrinterSettings(path, {"", "Office Laser", "", ""}, ops), core::AppError) << failAt;
    EXPECT_EQ(core::ReadWholeFile(path), Fixture("both_ticked.cbt")) << failAt;
  }
  // The empty braces make the end iterator, so the distance is the number of entries in the
  // folder. The three failed writes share this folder, and a temporary file left by one of them
  // would raise the count above 1.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), {}), 1);  // nothing left beside it
}

// --- The page range -----------------------------------------------------------

TEST(PrintDialogPages, TheOpeningPreselectsByTheProposedRange) {
  struct Case {
    int pageCount, first, last, current;
    Option option;
    const char* text;
    bool evenOdd;
    int printedFirst, printedLast;
  };
  // The proposed first page starts the text, but the text ends with the page count: 3 to 7 of 12
  // shows "3-12", and Print then takes 3 to 12. In the first row the text is "4-12", yet page 4
  // alone prints because Current page is chosen. A range covering the whole job preselects
  // nothing, and this comes before the current page test: a job of one page gives None although
  // its range is also the current page.
  const Case cases[] = {
      {12, 4, 4, 4, Option::CurrentPage, "4-12", false, 4, 4},
      {12, 3, 7, 1, Option::Pages, "3-12", true, 3, 12},  // Print reads the text again
      {12, 1, 12, 1, Option::None, "1-12", true, 1, 12},
      {1, 1, 1, 1, Option::None, "1-1", true, 1, 1},
  };
  for (const Case& c : cases) {
    Dialog d;
    // The model preselects from these two values, so they must be set before Open.
    d.state.PrintFirstPage = c.first;
    d.state.PrintLastPage = c.last;
    PrintDialogModel& m = d.Open(c.pageCount, c.current);
    EXPECT_TRUE(m.PageRangeEnabled());
    EXPECT_EQ(m.Option(), c.option) << c.first << "-" << c.last;
    EXPECT_EQ(m.Text1(), c.text);
    EXPECT_EQ(d.Names(m.EvenOdd()), (std::vector<std::string>{"All", "Uneven", "Even"}));
    EXPECT_EQ(m.EvenOdd().enabled, c.evenOdd) << c.first << "-" << c.last;
    ASSERT_TRUE(m.PushPrint());
    EXPECT_EQ(d.state.PrintFirstPage, c.printedFirst) << c.first << "-" << c.last;
    EXPECT_EQ(d.state.PrintLastPage, c.printedLast) << c.first << "-" << c.last;
    EXPECT_EQ(m.PrintingOn(), 1);
  }
}

TEST(PrintDialogPages, ATypedRangeIsCheckedAgainstThePageCount) {
  struct Case {
    const char* text;
    int first, last;
    Option option;
    bool evenOdd;
    int beeps;
  };
  // A range is taken when 1 <= first <= last <= 12. "7-3" runs backwards, "0-5" starts too low,
  // "5-13" ends too high and "13" is past the end; they and "abc" give one beep and go back to 1
  // to 12. Empty text also means the whole job, but without a beep. "1-12" turns into All while
  // "1-11" stays Pages, and a single page switches the even and uneven list off.
  const Case cases[] = {
      {"3-7", 3, 7, Option::Pages, true, 0},
      {"1-12", 1, 12, Option::All, true, 0},
      {"1-11", 1, 11, Option::Pages, true, 0},
      {"7-3", 1, 12, Option::All, true, 1},
      {"0-5", 1, 12, Option::All, true, 1},
      {"5-13", 1, 12, Option::All, true, 1},
      {"13", 1, 12, Option::All, true, 1},
      {"abc", 1, 12, Option::All, true, 1},
      {"5-", 5, 5, Option::Pages, false, 0},  // a dash at the end: that page alone
      {"5", 5, 5, Option::Pages, false, 0},   // a single page prints as typed
      {"12-12", 12, 12, Option::Pages, false, 0},
      {" 2 - 4", 2, 4, Option::Pages, true, 0},
      {"", 1, 12, Option::All, true, 0},
  };
  for (const Case& c : cases) {
    Dialog d;
    d.state.PrintFirstPage = 1;
    d.state.PrintLastPage = 12;
    // The current page is 9, which no row expects, so a mix-up with the current page would show in
    // the results.
    PrintDialogModel& m = d.Open(12, 9);
    m.SetText1(c.text);
    EXPECT_EQ(m.FirstPage(), c.first) << c.text;
    EXPECT_EQ(m.LastPage(), c.last) << c.text;
    EXPECT_EQ(m.Option(), c.option) << c.text;
    EXPECT_EQ(m.EvenOdd().enabled, c.evenOdd) << c.text;
    EXPECT_EQ(d.screen.beeps, c.beeps) << c.text;
    EXPECT_EQ(m.TakeFocusRequest(), c.beeps > 0) << c.text;
    // Print still succeeds after a refused text, because the range has already gone back to 1 to
    // 12.
    ASSERT_TRUE(m.PushPrint()) << c.text;
    EXPECT_EQ(d.state.PrintFirstPage, c.first) << c.text;
    EXPECT_EQ(d.state.PrintLastPage, c.last) << c.text;
    EXPECT_TRUE(d.dialogs.asked.empty()) << c.text;  // a refusal has no message
  }
}

TEST(PrintDialogPages, CurrentPagePrintsTheCallersPageAndAllTheWholeJob) {
  Dialog d;
  d.state.PrintFirstPage = 1;
  d.state.PrintLastPage = 12;
  PrintDialogModel& m = d.Open(12, 9);
  m.SetText1("3-7");
  // The later choice wins over the typed 3 to 7: Print gives 9 to 9, the page passed to Open.
  m.ChooseCurrentPage();
  EXPECT_FALSE(m.EvenOdd().enabled);
  ASSERT_TRUE(m.PushPrint());
  EXPECT_EQ(d.state.PrintFirstPage, 9);
  EXPECT_EQ(d.state.PrintLastPage, 9);

  Dialog all;
  // Starting from page 4 alone, as if one page had been proposed, shows that All widens the range
  // to 1 to 12 and switches the even and uneven list on again.
  all.state.PrintFirstPage = all.state.PrintLastPage = 4;
  PrintDialogModel& a = all.Open(12, 4);
  a.ChooseAll();
  EXPECT_TRUE(a.EvenOdd().enabled);
  ASSERT_TRUE(a.PushPrint());
  EXPECT_EQ(all.state.PrintFirstPage, 1);
  EXPECT_EQ(all.state.PrintLastPage, 12);
}

TEST(PrintDialogPages, AnEvenOddChoiceAppliesOnlyWhileItsListIsOn) {
  struct Case {
    const char* name;
    void (*after)(PrintDialogModel&);
    int evenOdd;
  };
  const Case cases[] = {
      {"range kept", [](PrintDialogModel& m) { m.SetText1("3-8"); }, 2},
      {"current page", [](PrintDialogModel& m) { m.ChooseCurrentPage(); }, 0},
      {"single page typed", [](PrintDialogModel& m) { m.SetText1("6"); }, 0},
      {"back to all", [](PrintDialogModel& m) {
         // Current page switches the list off, and All switches it on again with the earlier
         // choice still in place, so Print gives 2. The choice is therefore kept while the list is
         // off, and 0 takes its place in the result only if the list is off when Print is pushed.
         m.ChooseCurrentPage();
         m.ChooseAll();
       }, 2},
  };
  for (const Case& c : cases) {
    Dialog d;
    d.state.PrintFirstPage = 1;
    d.state.PrintLastPage = 12;
    PrintDialogModel& m = d.Open(12, 5);
    m.SelectEvenOdd(2);  // "Even"
    c.after(m);
    ASSERT_TRUE(m.PushPrint()) << c.name;
    EXPECT_EQ(d.state.PrintEvenOdd, c.evenOdd) << c.name;
  }
}

TEST(PrintDialogPages, NoPageCountSwitchesTheRangeOffAndLeavesTheCallersRange) {
  for (int pageCount : {0, -5}) {
    Dialog d;
    d.state.PrintFirstPage = 2;
    d.state.PrintLastPage = 3;
    PrintDialogModel& m = d.Open(pageCount, 1);
    EXPECT_FALSE(m.PageRangeEnabled()) << pageCount;
    EXPECT_FALSE(m.EvenOdd().enabled) << pageCount;
    EXPECT_TRUE(m.EvenOdd().entries.empty()) << pageCount;
    // Text set while the range is off has no effect: the caller's pages 2 to 3 come through Print
    // unchanged, not 1 to 2.
    m.SetText1("1-2");
    ASSERT_TRUE(m.PushPrint()) << pageCount;
    // The sign is dropped: a count of -5 reads back as 5, and 0 stays 0. A caller can thus pass
    // the size of its job and still switch the range off.
    EXPECT_EQ(m.PageCount(), -pageCount) << pageCount;
    EXPECT_EQ(d.state.PrintFirstPage, 2) << pageCount;
    EXPECT_EQ(d.state.PrintLastPage, 3) << pageCount;
    EXPECT_EQ(d.state.PrintEvenOdd, 0) << pageCount;
  }
}

// --- Probing the printer ----------------------------------------------------------

TEST(PrintDialogProbing, DuplexModesAreOfferedAsThePrinterAcceptsThemAndLeftAsFound) {
  struct Case {
    std::set<int> accepts;
    int found;
    std::vector<std::string> listed;
    const char* selected;
    bool enabled;
    int left;  // the printer's duplex after probing
  };
  // The list follows the order of the tries, 3, 2, 1, and holds the modes that the printer took. A
  // list with one entry is disabled, as there is nothing to choose.
  const Case cases[] = {
      {{1, 2, 3}, 2, {"Double, vertical page turn", "Double, horizontal page turn", "Single sided"},
       "Double, horizontal page turn", true, 2},
      {{}, 1, {}, "(none)", false, 1},
      {{1, 3}, 3, {"Double, vertical page turn", "Single sided"}, "Double, vertical page turn", true, 3},
      {{1}, 1, {"Single sided"}, "Single sided", false, 1},
      // A mode outside the three preselects single sided, which stays when the
      // printer will not take its odd mode back.
      {{1, 2}, 0, {"Double, horizontal page turn", "Single sided"}, "Single sided", true, 1},
  };
  for (const Case& c : cases) {
    FakePrinters::Installed p{"Duplexer"};
    p.accepts.duplex = c.accepts;
    p.duplex = c.found;
    Dialog d({p}, "Duplexer");
    PrintDialogModel& m = d.Open();
    EXPECT_EQ(d.Names(m.DuplexModes()), c.listed) << c.found;
    EXPECT_EQ(d.Selected(m.DuplexModes()), c.selected) << c.found;
    EXPECT_EQ(m.DuplexModes().enabled, c.enabled) << c.found;
    // Probing really sets the modes. With 1, 2 and 3 accepted and 2 found, the last try leaves the
    // printer on 1, so the 2 expected here shows that the model put the found mode back.
    EXPECT_EQ(d.printers.printer.duplex, c.left) << c.found;
    // The first three tries are compared and no more, because putting the found mode back is a
    // further try that may follow them.
    const std::vector<int> tried = {3, 2, 1};
    EXPECT_EQ(std::vector<int>(d.printers.printer.duplexTried.begin(), d.printers.printer.duplexTried.begin() + 3),
              tried);
  }
}

TEST(PrintDialogProbing, EachDuplexEntryAppliesItsOwnMode) {
  Dialog d;
  PrintDialogModel& m = d.Open();
  for (int i = 0; i < 3; ++i) {
    m.SelectDuplex(i);
    // An entry's data is the mode to set and differs from its position: entries 0, 1 and 2 carry
    // 3, 2 and 1.
    EXPECT_EQ(d.printers.printer.duplex, m.DuplexModes().entries[static_cast<size_t>(i)].data);
  }
  // The loop compares the printer with the model's own data; this fixed number also ties the last
  // entry, "Single sided", to mode 1.
  EXPECT_EQ(d.printers.printer.duplex, 1);
}

TEST(PrintDialogProbing, QualitiesAreTriedInTheirOrderAndLeftAsFound) {
  struct Case {
    std::set<int> accepts;
    int found;
    std::vector<std::string> listed;
    const char* selected;
    bool enabled;
  };
  // Names come in the order of the tries, not by size or by how the row is written: 1200, 600 and
  // -4 are listed as "High", "600", "1200".
  const Case cases[] = {
      {{0, -1, -2, -3, -4, 300, 600, 1200, 2400, 4800}, -3,
       {"Not selected", "Draft", "Low", "Medium", "High", "300", "600", "1200", "2400", "4800"}, "Medium", true},
      {{}, 0, {}, "(none)", false},
      {{1200, 600, -4}, 600, {"High", "600", "1200"}, "600", true},
      {{600}, 600, {"600"}, "600", false},
  };
  for (const Case& c : cases) {
    FakePrinters::Installed p{"Grader"};
    p.accepts.qualities = c.accepts;
    p.printQuality = c.found;
    Dialog d({p}, "Grader");
    PrintDialogModel& m = d.Open();
    EXPECT_EQ(d.Names(m.PrintQualities()), c.listed) << c.found;
    EXPECT_EQ(d.Selected(m.PrintQualities()), c.selected) << c.found;
    EXPECT_EQ(m.PrintQualities().enabled, c.enabled) << c.found;
    EXPECT_EQ(d.printers.printer.printQuality, c.found) << c.found;
    const auto& tried = d.printers.printer.qualitiesTried;
    EXPECT_EQ(std::vector<int>(tried.begin(), tried.begin() + 10), kAllQualities);
  }
  Dialog d;
  PrintDialogModel& m = d.Open();
  // Position 4 is "High" on the office laser, which takes every quality, so the printer must
  // receive -4 and not 4.
  m.SelectPrintQuality(4);
  EXPECT_EQ(d.printers.printer.printQuality, -4);
}

TEST(PrintDialogProbing, PaperBinsWithANameAreOfferedAndApplied) {
  FakePrinters::Installed p{"Trays"};
  p.paperBins = {{1, "Upper"}, {2, ""}, {7, "Manual"}};
  p.paperBin = 7;
  Dialog d({p}, "Trays");
  PrintDialogModel& m = d.Open();
  // Bin 2 has no name and is left out, which moves "Manual" to position 1 while its data stays 7.
  // Selection must therefore go by the data and not by the position in the printer's own list.
  EXPECT_EQ(m.PaperBins().entries, (std::vector<Entry>{{"Upper", 1}, {"Manual", 7}}));
  EXPECT_EQ(d.Selected(m.PaperBins()), "Manual");
  EXPECT_TRUE(m.PaperBins().enabled);
  m.SelectPaperBin(0);
  EXPECT_EQ(d.printers.printer.paperBin, 1);

  Dialog one;
  one.printers.installed[0].paperBins = {{1, "Only tray"}};
  // The bins were changed in the list of installed printers, so the printer is chosen again before
  // the dialog opens on it. With one bin the list is there but disabled.
  one.printers.UsePrinter("Office Laser");
  EXPECT_FALSE(one.Open().PaperBins().enabled);
}

TEST(PrintDialogProbing, ChoosingAnotherPrinterUsesItAndProbesItAgain) {
  Dialog d;
  PrintDialogModel& m = d.Open();
  EXPECT_EQ(m.DuplexModes().entries.size(), 3u);
  m.SelectPrinter(1);
  EXPECT_EQ(d.printers.Current().DeviceName(), "Back Room");
  EXPECT_EQ(m.PrStd(), "Back Room");
  EXPECT_EQ(d.Names(m.DuplexModes()), std::vector<std::string>{"Single sided"});
  EXPECT_EQ(d.Names(m.PrintQualities()), (std::vector<std::string>{"300", "600"}));
  // The lists are built anew for the chosen printer: "Back Room" has no bins, so nothing of the
  // laser's two trays may remain.
  EXPECT_TRUE(m.PaperBins().entries.empty());
  EXPECT_FALSE(d.screen.busy);
  // Copies are chosen by position, starting from 0: position 2 is the entry for three copies. The
  // entries run from " 1" to " 50", with a leading blank.
  m.SelectCopies(2);
  ASSERT_TRUE(m.PushPrint());
  EXPECT_EQ(d.printers.printer.copies, 3);
  EXPECT_EQ(d.Names(m.Copies()).front(), " 1");
  EXPECT_EQ(d.Names(m.Copies()).back(), " 50");
}

// --- Closing and the return to the default printer -----------------------------

TEST(PrintDialogClosing, TheReturnToTheDefaultPrinterFollowsItsBox) {
  struct Case {
    const char* name;
    bool returnToDefault;
    PrintDialogModel::Closing how;
    const char* inUseAfterDialog;
    const char* inUseAfterJob;
  };
  using C = PrintDialogModel::Closing;
  // After Print the chosen printer must stay in use for the job, so the return waits for
  // RestoreDefaultPrinter. After Cancel or the close box there is no job to wait for, and a ticked
  // box brings the default printer back at once.
  const Case cases[] = {
      {"print, return", true, C::Print, "Back Room", "Office Laser"},
      {"print, keep", false, C::Print, "Back Room", "Back Room"},
      {"cancel, return", true, C::Cancel, "Office Laser", "Office Laser"},
      {"cancel, keep", false, C::Cancel, "Back Room", "Back Room"},
      {"close box, return", true, C::Other, "Office Laser", "Office Laser"},
  };
  for (const Case& c : cases) {
    Dialog d;
    PrintDialogModel& m = d.Open();
    m.SelectPrinter(1);
    m.SetReturnToDefault(c.returnToDefault);
    if (c.how == C::Print) {
      ASSERT_TRUE(m.PushPrint());
    } else {
      m.Close(c.how);
    }
    EXPECT_EQ(m.PrintingOn(), c.how == C::Print ? 1 : 0) << c.name;
    EXPECT_EQ(m.PrCancel(), c.how != C::Print) << c.name;
    // The name is the message to the job's end: when it is empty, RestoreDefaultPrinter leaves the
    // printer in use as it is.
    EXPECT_EQ(d.state.DefaultPrinterName, c.returnToDefault ? "Office Laser" : "") << c.name;
    EXPECT_EQ(d.printers.Current().DeviceName(), c.inUseAfterDialog) << c.name;
    RestoreDefaultPrinter(d.state, d.printers);  // the job's end
    EXPECT_EQ(d.printers.Current().DeviceName(), c.inUseAfterJob) << c.name;
    // Print alone saves the settings; closing in another way leaves no file, even though the
    // printer and the box were changed.
    EXPECT_EQ(fs::exists(d.SettingsPath()), c.how == C::Print) << c.name;
  }
}

TEST(PrintDialogClosing, NoPrinterInstalledSaysSoAndPrintsNothing) {
  Dialog d({}, "");
  PrintDialogModel& m = d.Open();
  ASSERT_EQ(d.dialogs.asked.size(), 1u);
  EXPECT_EQ(d.dialogs.asked[0].prompt, "No printer available");
  EXPECT_EQ(d.dialogs.asked[0].title, "Tavora");
  EXPECT_TRUE(m.PrinterList().entries.empty());
  EXPECT_TRUE(m.Copies().entries.empty());
  // The result is true although nothing prints, so it does not tell whether a job follows.
  // PrintingOn does, and it stays 0 here.
  EXPECT_TRUE(m.PushPrint());
  EXPECT_EQ(m.PrintingOn(), 0);
  EXPECT_FALSE(fs::exists(d.SettingsPath()));
}

// A printer list that fails when asked for its printers.
class BrokenPrinters : public FakePrinters {
 public:
  BrokenPrinters() : FakePrinters(ThreePrinters(), "Office Laser") {}
  // The model asks for the names while opening. The error must end there as a message and not
  // leave Open.
  std::vector<std::string> PrinterNames() override { throw core::AppError(482, "Printer error"); }
};

TEST(PrintDialogClosing, AnErrorWhileOpeningIsShownWithItsNumberAndStep) {
  TempFolder folder;
  // The Dialog struct holds a plain FakePrinters by value and cannot carry this subclass, so the
  // parts are set up by hand, again with the model last.
  BrokenPrinters printers;
  PrintState state;
  listwin::ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  PrintDialogModel m(state, printers, dialogs, screen, folder.Root(), 3, 1);
  m.Open();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].prompt, "Printer error");
  // 482 is the number of the thrown error, and the 8 is the step that the opening had reached.
  // Moving steps about in Open can change this title.
  EXPECT_EQ(dialogs.asked[0].title, "Error 482 Line 8");
  EXPECT_FALSE(m.Closed());
}

// --- Behind the list printing's dialog interface -------------------------------

class ScriptedView : public PrintDialogView {
 public:
  // Plays the user while the dialog is shown. Left empty, it stands for a user who closes the
  // window without pushing a button.
  std::function<void(PrintDialogModel&)> act;
  int shown = 0;
  void ShowModal(PrintDialogModel& model) override {
    ++shown;
    if (act) act(model);
  }
};

TEST(FWprintDialog, ListPrintingGetsThePrinterChosenAndTheReturnToTheDefault) {
  listwin::testing::ListFixture f;
  TempFolder folder;
  // FWprintDialog is given no folder, unlike the model, so the program's folder is set to a
  // temporary one before the first dialog opens.
  f.program.ProgramFolder = folder.Root();
  FakePrinters printers(ThreePrinters(), "Office Laser");
  PrintState state;
  ScriptedView view;
  FWprintDialog dialog(state, printers, view);

  view.act = [](PrintDialogModel& m) {
    // The count of -40 passed below is negative, so list printing gets the dialog without a page
    // range.
    EXPECT_FALSE(m.PageRangeEnabled());
    m.SelectPrinter(2);
    m.SetReturnToDefault(true);
    m.PushPrint();
  };
  EXPECT_TRUE(dialog.FWprint(f.ctx, -40));
  EXPECT_EQ(f.ctx.draw.PrintingOn, 1);
  EXPECT_EQ(printers.Current().DeviceName(), "PDF file");
  // The PDF file stays in use after the dialog, for the job to print on; the ticked box takes
  // effect with this call at the job's end.
  dialog.RestoreDefaultPrinter(f.ctx);
  EXPECT_EQ(printers.Current().DeviceName(), "Office Laser");

  // Closed from its title bar: no printing.
  view.act = nullptr;
  EXPECT_FALSE(dialog.FWprint(f.ctx, -40));
  // The first run left 1 here, so a cancelled dialog has to set the mark back to 0 and not merely
  // leave it alone.
  EXPECT_EQ(f.ctx.draw.PrintingOn, 0);
  EXPECT_EQ(view.shown, 2);
  EXPECT_EQ(f.ctx.ModalDepth, 0);
}

}  // namespace
}  // namespace output

#pragma once
// The program as main() makes it, on a copy of the demo installation, driven as a user
// drives it: keys typed into the window that has the focus, menu commands, windows
// closed by their close box, and every box or other modal window answered by a step the
// test gave beforehand. What the test asserts is what the user sees: the boxes with
// their texts and buttons, the windows open, the rows shown, the files written.

#include <QEvent>
#include <QImage>
#include <QListWidget>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "App.h"
#include "tagging/forms/TreeWindowForm.h"
#include "support/TempFolder.h"

namespace schedules {
class ExcelImport;
}

namespace apptest {

// Rows of the Accounts Options the roads choose.
inline constexpr int kOptionsPrintAllRow = 6;
inline constexpr int kOptionsIxbrlRow = 8;
inline constexpr int kOptionsSaveAccountsRow = 11;

// One month of a ledger's postings as the ledgers program writes it: 56-byte records
// (Date float, Code int16, Amount and Vat double, Narrative 34 characters), the first
// block's two head records (record 1's Date the block's last record, record 2's the
// file's), its postings dated 31 January 2025, then the second block's two head records
// and no postings.
std::string LedgerPostingFile(const std::vector<std::pair<int, double>>& postings);

// A modal window the program showed, as the user saw it.
struct SeenBox {
  std::string title;
  std::string text;                  // its labels' texts, one per line
  std::vector<std::string> buttons;  // the captions of its buttons, without "&"
  std::string answer;                // what the step did: the button pressed, the keys typed
};

std::string Describe(const SeenBox& box);

// The numeric facts of an iXBRL document as "name context" -> the figure as filed, its
// sign included.
std::map<std::string, std::string> NumericFacts(const std::string& document);

// Answers the program's modal windows (message boxes, prompt bars, pickers), each with
// the next step of the script, as soon as it is up; the test goes on once it is
// answered. A window that does not show what its step expects, or that comes when no
// step is left, is recorded as unexpected and dismissed (Cancel, No or OK, in that
// order), so that a fault shows as a failed test, never as a program left waiting.
class ModalScript : public QObject {
 public:
  explicit ModalScript(listwin::KeySender& keys);
  ~ModalScript() override;

  // The next modal window shows `text` (a part of it; empty: any) and is answered with
  // the button captioned `button`.
  void Answer(const std::string& text, const std::string& button);
  // The next modal window shows `text` and gets `keys` (key notation) typed into it.
  void Type(const std::string& text, const std::string& keys);
  // The next modal window shows `text` and is handled by `act`.
  void Then(const std::string& text, std::function<void(QWidget&)> act);

  // Windows showing `text` that are answered with `button` whenever they come (empty:
  // dismissed), not counting as unexpected, until cleared. For what a road passes on
  // its way and does not look at; a road's own subject is never answered so.
  void Always(const std::string& text, const std::string& button = {}) { standing_.push_back({text, button}); }
  void ClearStanding() { standing_.clear(); }

  // Every modal window seen, in order, and those that had no step for them.
  std::vector<SeenBox> seen;
  std::vector<SeenBox> unexpected;
  // Steps not used yet.
  size_t Pending() const { return steps_.size(); }
  // The boxes seen since mark (an index into seen), their texts.
  std::vector<std::string> TextsSince(size_t mark) const;
  void Reset();

 private:
  struct Step {
    std::string text;
    std::function<std::string(QWidget&, const SeenBox&)> act;  // returns what it did
  };
  void Poll();
  void Dismiss(QWidget& window, SeenBox& box);

  listwin::KeySender& keys_;
  QTimer timer_;
  std::deque<Step> steps_;
  std::vector<std::pair<std::string, std::string>> standing_;
  QPointer<QWidget> answered_;  // the last window answered, while it is still up
  QPointer<QWidget> acting_;    // the window a step is at work on
  int answeredPolls_ = 0;
  std::vector<QPointer<QWidget>> answeredUnder_;  // windows answered by a step, while up
};

// A copy of the demo installation under a test folder: the program folder with the
// base settings naming the copied client data path, and the user's settings folder
// (TAVORA_CONFIG_HOME while the test runs).
struct DemoInstall {
  DemoInstall();
  ~DemoInstall();
  testsupport::TempFolder folder;
  std::string programFolder, dataPath, configFolder;
  std::string ClientFolder(const std::string& ref = "HARBOUR") const { return dataPath + ref + "/"; }
  // The tree control's database in the program folder, imported from the public FRS 102
  // release when the machine has it; false (with the reason in why) otherwise.
  bool InstallTaxonomy(std::string& why);
  // The UK-GAAP tree control's database and tree file, and the tag database with its
  // UK-GAAP tables, in the program folder, imported from the public UK-GAAP 2009-09-01
  // release when the machine has it; false (with the reason in why) otherwise.
  bool InstallUkGaapTree(std::string& why);
  // What the conversion of the demo's format `format` reads: the UK-GAAP databases for
  // ABBR, the FRS 102 database and the tag database otherwise; false (with the reason in
  // why) when the machine lacks the release.
  bool InstallConversion(const std::string& format, std::string& why);

 private:
  std::string oldConfig_;
  bool hadConfig_ = false;
};

// A public taxonomy release imported once per build folder into `cache`, a folder
// renamed into place whole: the .zip at `release` is unpacked, `prepare` fills the new
// folder first (may be empty), and the importer runs with the arguments `arguments`
// gives for the unpacked release and that folder. False with `why` (naming `what`) when
// the release is missing or the import fails; true at once when the cache is there and
// newer than the importer and than `input`, a file the import reads besides the release
// (none when empty).
bool ImportReleaseOnce(const std::string& cache, const std::string& release, const std::string& what,
                       const std::function<std::string(const std::string& unpacked, const std::string& out)>& arguments,
                       const std::function<bool(const std::string& out, std::string& why)>& prepare,
                       std::string& why, const std::string& input = {});

// A mouse event handed to the toolkit as the window system hands it over, to the
// window under `at` (an open menu, else the modal window there, else the top-level
// one): the toolkit makes the second press of a double-click its double-click event,
// gives the focus, and routes the event to a menu that holds the pointer.
void SendMouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, int time);

// A click (press and release) of the left button on `list`'s row `row` at `time` (ms),
// through the toolkit's handling of real input: two such clicks within the double-click
// interval are a double click.
void ClickListRow(QListWidget& list, int row, int time);

// In the transfer window, Date, Code, Total (Dr) and the first Narrative mapped to the
// source's columns 1 to 4, each as a user maps it: the field highlighted, the column
// clicked.
void MapDateCodeDebitNarrative(schedules::ExcelImport& form);

// A layout cell's text cut into its display text and its tags (each without its "¬").
struct TaggedCell {
  std::string shown;
  std::vector<std::string> tags;
};
TaggedCell SplitTags(const std::string& cell);

// The number an iXBRL document's numeric facts (as NumericFacts reads them) file for
// `element` in the year's contexts: those of the previous year begin with "Prev" or name
// its end (`previousEnd`, ddmmyyyy) and are left out. "(none)" when none is filed there,
// "(several)" when two values are.
std::string FiledForTheYear(const std::map<std::string, std::string>& facts, const std::string& element,
                            const std::string& previousEnd);

// The Inline XBRL schema check of the fixtures passes the document at `path`.
bool PassesSchemaCheck(const std::string& path);

// The project's README as one line, every run of blanks and line ends made one blank: for
// the roads that follow its words.
const std::string& ReadmeText();
// The README says `words` (as ReadmeText has them).
void ExpectReadmeSays(const std::string& words);
// The first group of the regular expression `pattern` in ReadmeText; empty when absent.
std::string FromReadme(const std::string& pattern);

// A figure as shown or filed ("1,234", "(1,234)", "-1,234", "-" for nothing) as a number.
double AmountOf(const std::string& text);
// A layout's formed lines as the page view shows them, each by its display texts.
using Lines = std::vector<std::vector<std::string>>;
// Every file of a folder, by name, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder);

// The entries of the client's Journals schedule `number`; none when there is no such
// schedule.
std::vector<clientstore::EntryRecord> JournalEntries(const clientstore::ClientState& client, int number);
// The first `count` codes from 100 on that have a name and are not locked: accounting
// codes a transfer may post to.
std::vector<int> OpenNamedCodes(const clientstore::ClientState& client, size_t count);

// The data-path chooser answered with `folder` (the file system's bytes) as if typed, or
// cancelled when it is empty.
std::function<void(QWidget&)> FolderTyped(const std::string& folder);

// The program folder's tag database at `path`, built from the demo's text as scripts/run
// builds it; false with the reason in `why` when it cannot be.
bool BuildTagDatabase(const std::string& path, std::string& why);

// A desktop of the test's own for as long as it lives: the XDG variables point into
// `root`, where .docx files open with "Harbour Writer", a program that does nothing.
class TestDesktop {
 public:
  explicit TestDesktop(const std::string& root);
  ~TestDesktop();
  TestDesktop(const TestDesktop&) = delete;
  TestDesktop& operator=(const TestDesktop&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class AppRoad : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The program object made and started as main() makes it.
  void StartProgram();
  // Accounts from the start list, the client chosen in the picker: the main window
  // with the List of Data Schedules.
  void OpenClient(const std::string& ref = "HARBOUR");
  // Keys (key notation) typed into the window that has the focus; returns once they
  // and what they started have been handled.
  void Press(const std::string& keys);
  // How long a road waits for a real desktop to activate, place or frame a window: a
  // moment as a rule, seconds on a loaded machine.
  static constexpr int kDesktopPatienceMs = 15000;
  // On a real display a window takes keys only once the desktop has made it the active
  // one, a moment after it shows: waits for that.
  void WaitActive(QWidget& window);
  // The next modal window shows `text` and gets `keys` typed once it is active.
  void TypeWhenActive(const std::string& text, const std::string& keys);
  // A menu item chosen; it must be shown and enabled, as a user can only choose such.
  void Menu(shell::MenuCommand command, int index = 0);
  // File > Year-end > Next with the date proposed (a year on) and opening balances made.
  void RollIntoNextYear();
  bool MenuEnabled(shell::MenuCommand command, int index = 0);
  // The close box of the list window of slot s.
  void CloseWindow(int slot);
  // Runs the events waiting and those that come within ms.
  void Settle(int ms = 30);

  // The list window of slot s is open and shown.
  bool IsOpen(int slot);
  // The slot of the list window the user is in (the active one).
  int ActiveSlot();
  int CursorRow(int slot);
  // The text the screen of slot s shows in cell (row, col).
  std::string Cell(int slot, int row, int col);
  // The first row of slot s whose column col shows text containing `part`; 0 none.
  int FindRow(int slot, int col, const std::string& part, int firstRow = 1);
  // Moves the cursor of the active window to row (by the arrow keys).
  void CursorTo(int row);
  // The user clicks into the list window of slot s: it becomes the active one.
  void Activate(int slot);
  // A toolbar button of the list window of slot s, by its caption ("Edit F2").
  void ClickButton(int slot, const std::string& caption);
  // The layout editor's cell (row, col), its stored text, tags included; and the page view's
  // formed line at a row, with its Format Contents entry.
  std::string LayoutCell(int row, int col);
  listwin::ListWindowHooks::PageRow PageRow(int row);
  // Accounts > List of Formats, the format chosen: its Format Contents.
  void OpenFormat(const std::string& name);
  // From the Format Contents, the page view of the entry whose file is `layout`, the
  // cursor on its first formed line showing `text`; returns that row.
  int PageViewAt(const std::string& layout, const std::string& text);
  // The display texts (tags cut off, trimmed) of the page view's formed line at `row`,
  // by column.
  std::vector<std::string> ShownCells(int row);
  // The figure column `col` of the line of `layout` showing `label`, in the format open;
  // the Format Contents is active again afterwards.
  std::string Figure(const std::string& layout, const std::string& label, int col = 4);
  // The right mouse button pressed on the cursor row of the list window of slot s, in
  // column col (0: a third of the way along the row).
  void RightClickCursorRow(int slot, int col = 0);
  // The entries window of the data schedule `name`, opened by Enter on its row of the
  // schedule list.
  void OpenScheduleEntries(const std::string& name);
  // A click of `button` on the grid of the list window in `slot`, at `at` (pixels of
  // the grid).
  void ClickGrid(int slot, QPointF at, Qt::MouseButton button = Qt::LeftButton);
  // From FRS102's profit and loss layout, the Turnover figure in column `figure` opened
  // in the FRS 102 tree window through its Tag detail window, as a user would: the tree
  // window, with `row` the Turnover line of the layout editor; null, with `why`, when a
  // step finds nothing to open.
  tagging::TreeWindowForm* OpenTurnoverInFrs102Tree(int figure, int& row, std::string& why);
  // In the layout editor, the figure in column `figure` of the line labelled `label`
  // (column 2) opened the same way; `row` is that line.
  tagging::TreeWindowForm* OpenFigureInFrs102Tree(const std::string& label, int figure, int& row, std::string& why);
  // In a tree window, an element chosen as a user finds it: its label searched, the hit
  // of its name (as "core_CostSales") double-clicked.
  void ChooseInTree(tagging::TreeWindowForm& tree, const std::string& label, const std::string& element);
  // The format open in the Format Contents, the entry whose file is `layout` in the
  // layout editor (F9 on its row): a right click on its first current-year figure that
  // holds a single tag, Menu > "Copy all single tags to previous year" in the Tag detail
  // window. The layout editor is left open on the changed layout.
  void CopyTagsToPreviousYear(const std::string& layout);
  // Database > Entries: the text of entry `entry` keyed anew in place (F2), the window
  // closed.
  void KeyDatabaseText(int entry, const std::string& text);
  // A customer receipt of the Bank receipts changed to 1,500.00 (F2 in its entries
  // window, which stays active): the client has unsaved changes.
  void ChangeABankReceipt();
  // The painted grid of slot s as the user sees it, and the same grid once every row
  // shown has been painted afresh from what the screen holds now.
  QImage GridImage(int slot);
  QImage GridRepainted(int slot);
  // The window's caption.
  std::string Caption(int slot);
  // The Accounts Options of the page view (F4 there unless they are up already), active,
  // with the cursor on `row` (one of the kOptions... rows).
  void AccountsOptionsAt(int row);
  // The format open set to roundings of 1000 in its Format Options and formed again; the
  // Format Contents is open afterwards.
  void FormAgainInThousands();
  // On the List of Data Schedules, the cursor on Year-end journals and the boxes of its
  // Insert scripted up to the range: Journals 98 from the client folder's Bank.xlsx, its
  // whole used range. The Insert itself is the caller's, after what follows is scripted.
  void ScriptJournalsFromBankWorkbook();
  // The transfer window of a new conversion file scripted as a user works it: the date,
  // code, Dr and narrative columns mapped by clicks and "Transfer data" clicked. With
  // `refusal`, that box is answered OK, the user leaves the window by "Exit" and does not
  // save the conversion file. The flag tells whether the window came.
  std::shared_ptr<bool> ScriptMappedTransfer(const std::string& refusal);
  // "Print all pages" from the Accounts Options on the PDF file printer; returns the path
  // of the PDF of format `format` in the client folder.
  std::string PrintAllPagesToPdf(const std::string& format);
  // iXBRL from the Accounts Options of the page view: the conversion run and the viewer
  // it opens closed again.
  void ConvertToIxbrl();

  DemoInstall install;
  std::unique_ptr<App> app;
  std::unique_ptr<ModalScript> boxes;
};

}  // namespace apptest

/*
 * Turns layouts into the lines of the formed accounts. FormAccounts builds one Driver per call,
 * and the forming mode decides whether it tests a formula, forms the layout in the editor, or
 * reads layouts from their files and forms those. A layout travels from its entry into the work
 * copy (entry 0) and line-table section 1, through the engine into section 2, and then into
 * section 3. The stages share FormattingState, so CurrentContents, CurrentSection and the section
 * ends must be right before each step; FormingMode is also rewritten to tell the caller how the
 * run ended. The free functions at the end also serve formed lines that are measured and fitted
 * again without the engine.
 */
#include "formatting/FormingDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Error.h"
#include "core/FixedRecord.h"
#include "core/Paths.h"
#include "formatting/FormatFiles.h"
#include "formatting/LineTable.h"
#include "formatting/Rounding.h"

namespace formatting {

namespace {

constexpr int kHelpLayoutError = 7350;
constexpr int kHelpDisplayFull = 7060;
constexpr int kHelpMissingLayout = 5300;
const char* const kNewLine = "\r\n";

// A number that is not negative gets a space where the sign would stand, so callers can join
// numbers without separators: "Error" + Printed(70) + Printed(0) gives "Error 70 0".
std::string Printed(int number) { return number < 0 ? std::to_string(number) : " " + std::to_string(number); }

// Cuts as well as pads: with width 8, "ABC" gains five spaces and a name of ten characters loses
// its last two.
std::string PadTo(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// How the loading of one entry's layout ended.
enum class Loaded { Form, Skip, Return };
// How the forming of one layout ended.
enum class Formed { Next, Return };

// Works for one call on references into the caller's FormingRun, so the run must outlive it.
// Results go back through the same run and state; nothing is returned.
class Driver {
 public:
  explicit Driver(FormingRun& run) : r_(run), s_(run.Inputs.State), ui_(run.Inputs.Ui) {}

  void Run() {
    r_.Output.MarkPageViewClosed();
    r_.ActiveFontSet = 2;
    r_.Output.SetToolbarFont(2);
    r_.Inputs.Page.ColumnWidths.fill(0);
    s_.CurrentSection = 1;
    // A mode not named here is taken as a whole forming, because WholeOrInserted overwrites it
    // with kFormWholeFormat unless it is the inserted one.
    switch (r_.FormingMode) {
      case kFormTestFormula: TestFormula(); return;
      case kFormEditedLayout: EditedLayout(); return;
      default: WholeOrInserted(); return;
    }
  }

 private:
  // The check is against the size of the table, not ContentsCount, so entry 0 and the unused
  // entries past the count can be reached too.
  ContentsRecord& Entry(int k) {
    if (k < 0 || static_cast<size_t>(k) >= s_.Contents.size()) throw core::AppError(core::kErrSubscript);
    return s_.Contents[static_cast<size_t>(k)];
  }
  ContentsRecord& Work() { return Entry(0); }

  // The layout in section 1 is the one in hand: its settings become the working values.
  void LoadAccountsPageSettings() {
    // The namespace must be written out, since this method's name hides the free function. Section
    // 1 has to be current at the call, because the free function passes CurrentSection on to the
    // reading of the settings.
    r_.Inputs.Page = formatting::LoadAccountsPageSettings(s_.LayoutPageSettings, r_.Inputs.AccountsCharWidth,
                                                          r_.Program.MaxPageWidth, s_);
    r_.LayoutFontSet = EntryFontSet(Work().FontSetCode, r_.FontSetCount);
  }

  int SetColumnCount() const { return AccountsColumnCount(r_.Inputs.Page, s_.ComparativeMode); }

  // Tries the formula in ScreenText for column 4 and hands back the amount and the engine's text.
  // A failure of the engine ends here as a beep and TestFormulaOk 0, never as an exception to the
  // caller; a success marks the format as changed.
  void TestFormula() {
    FormingEngine engine(r_.Inputs);
    engine.LineText = r_.ScreenText;
    engine.EngineMode = kEngineTest;
    engine.EngineColumn = 4;
    bool failed = false;
    try {
      engine.FormLayout();
    } catch (const std::exception&) {
      failed = true;
    }
    r_.Amount = engine.Amount;
    r_.ScreenText = engine.LineText;
    // The engine can also report an error without throwing, so its number and line are tested as
    // well as the catch.
    if (failed || engine.ErrNumber > 0 || engine.ErrLine > 0) {
      ui_.Beep();
      r_.TestFormulaOk = 0;
    } else {
      s_.FormatChanged = 1;
      r_.TestFormulaOk = 1;
    }
    r_.Progress.EndProgress();
  }

  // True when the formula is blank or gives a value other than 0 in a year shown.
  bool TestFormulaPasses(const std::string& testFormula) {
    std::string formula = core::TrimFixed(testFormula);
    if (formula.empty()) return true;
    // Mode 1 tries column 4 only, mode 2 tries 4 and 6 (2 * 2 + 2). Each column gets a fresh
    // engine so that no amount is carried over. An AppError is left to the caller, which ends the
    // run through LoadingFailed.
    for (int column = 4; column <= 2 * s_.ComparativeMode + 2; column += 2) {
      FormingEngine engine(r_.Inputs);
      engine.LineText = formula;
      engine.EngineMode = kEngineTest;
      engine.EngineColumn = column;
      engine.FormLayout();
      if (engine.Amount != 0) return true;
    }
    return false;
  }

  void EditedLayout() {
    s_.CurrentContents = s_.EditedContents;
    r_.Inputs.Client.BusyOn();
    if (s_.EditedContents < 1 || s_.EditedContents > s_.ContentsCount) {
      // Nothing is in the editor: there is no layout to form.
      r_.FormingMode = kFormNotFormed;
      r_.Progress.EndProgress();
      return;
    }
    LoadAccountsPageSettings();
    SingleLayoutChecks();
  }

  // Both modes read layouts from their files. An inserted layout is a single entry, and the caller
  // must already have set CurrentContents and filled the work copy, as only the whole run copies
  // the entry there itself. In the whole run, Next or Skip leads to the following entry and Return
  // ends everything.
  void WholeOrInserted() {
    if (s_.EditedContents > 0) {
      // Refused changes leave nothing in section 1 to form: a whole forming reads every
      // layout from its file (the Format Contents asks before it inserts one).
      SaveLayoutIfChanged(s_, r_.Folder, ui_);
      LoadAccountsPageSettings();
    }
    if (r_.FormingMode == kFormInsertedLayout) {
      if (LoadLayoutOfEntry() == Loaded::Form) SingleLayoutChecks();
      return;
    }
    r_.FormingMode = kFormWholeFormat;
    s_.CurrentContents = 0;
    ResetFormedAccounts(s_);
    TidyContents();
    r_.Progress.ShowProgress("Accounts forming...");

    for (;;) {
      // True only on the first turn, so rounding runs once, before any layout is formed. On later
      // turns ContentsCount is at least 1, which keeps the division below valid; after entry 1 of
      // 4 the bar shows 0.25.
      if (s_.CurrentContents < 1) {
        if (!Round()) return;
      } else {
        r_.Progress.UpdateProgressBar(static_cast<double>(s_.CurrentContents) / s_.ContentsCount);
      }
      s_.CurrentContents += 1;
      if (s_.CurrentContents > s_.ContentsCount) {
        // Cleared only when the loop has gone past the last entry; a run that ends early leaves
        // the flag as it was.
        s_.ReformNeeded = 0;
        r_.Progress.EndProgress();
        return;
      }
      ContentsRecord& entry = Entry(s_.CurrentContents);
      if (entry.ExcludeMark == 'X') continue;
      bool passes = false;
      try {
        passes = TestFormulaPasses(entry.TestFormula);
      } catch (const core::AppError& error) {
        LoadingFailed(error);
        return;
      }
      if (!passes) continue;
      // The layout already in section 1 is formed from there and not read from its file again.
      if (s_.CurrentContents != s_.EditedContents) {
        Work() = entry;
        Loaded loaded = LoadLayoutOfEntry();
        if (loaded == Loaded::Skip) continue;
        if (loaded == Loaded::Return) return;
      }
      if (Form() == Formed::Return) return;
    }
  }

  // Blank entries go; an "E" page type becomes a page or a block by its column.
  void TidyContents() {
    int k = 1;
    while (k <= s_.ContentsCount) {
      ContentsRecord& entry = Entry(k);
      if (core::TrimFixed(entry.LayoutFileName).empty()) {
        // The later entries move down one place and k stays, because the next entry now stands at
        // k. EditedContents follows its entry: with entry 2 of 3 blank and entry 3 in the editor,
        // the count becomes 2 and EditedContents 2.
        for (int j = k; j < s_.ContentsCount; ++j) Entry(j) = Entry(j + 1);
        Entry(s_.ContentsCount) = ContentsRecord{};
        s_.ContentsCount -= 1;
        if (s_.EditedContents > k) s_.EditedContents -= 1;
        continue;
      }
      if (entry.PageType == 'E') entry.PageType = entry.ContentsColumn == '1' ? 'P' : 'B';
      ++k;
    }
  }

  // The rounding pass; false when it failed and the call has ended.
  bool Round() {
    try {
      RoundAccounts(s_, r_.Inputs.TbFigures, r_.Inputs.CodeList, r_.Inputs.AccountRanges, r_.Inputs.TBColumns,
                    ui_);
      return true;
    } catch (const core::AppError& error) {
      LoadingFailed(error);
      return false;
    }
  }

  std::string FolderPath(const std::string& folder) const { return r_.Folder.ClientDataPath + folder + "/"; }

  // Loads the layout of entry CurrentContents (copied into the work copy) into section 1.
  Loaded LoadLayoutOfEntry() {
    // Cleared before the reading so that a failed load leaves no entry claiming section 1; Place
    // sets it again once the body has been read.
    s_.EditedContents = 0;
    r_.Output.UnloadLayoutEditor();
    const std::string name = core::TrimFixed(Work().LayoutFileName);
    s_.LayoutTitle = name;
    const std::string master = core::TrimFixed(s_.Formats.at(static_cast<size_t>(s_.CurrentFormat)).MasterClient);
    char status = Work().LayoutStatus == kStatusMaster ? kStatusMaster : kStatusOwn;
    std::string folder = status == kStatusMaster ? master : r_.Folder.ClientRef;
    // A source other than "*" replaces the folder for this load. The "*" only marks a layout taken
    // from a base file and does not redirect anything.
    if (!r_.LayoutSource.empty() && r_.LayoutSource != "*") folder = r_.LayoutSource;
    // A name or reference from a format file that could lead out of the data folder is
    // never opened: it counts as a layout that is not there.
    std::string path;
    bool pathSafe = true;
    // Run again whenever the folder changes. The plain join comes first so that the question to
    // the user has a path to show even when LayoutFilePath refuses the name.
    auto resolve = [&] {
      path = FolderPath(folder) + name + ".L";
      try {
        path = LayoutFilePath(s_, r_.Folder, 0, folder);
        pathSafe = true;
      } catch (const core::AppError&) {
        pathSafe = false;
      }
    };
    resolve();

    EmptyWorkSections(s_);
    s_.LayoutChanged[1] = s_.LayoutChanged[2] = 0;
    const char excludeMark = Work().ExcludeMark;

    // Each turn tries one path. It ends with the layout placed, the entry skipped or the run
    // stopped; Esc, the master's folder and a base file lead to another try.
    for (;;) {
      int openError = 0;
      const LayoutFile* file = nullptr;
      std::string reason;
      try {
        // One open serves both the test that the file is there and its reading.
        if (pathSafe)
          file = layoutFiles_.Open(path, s_.SectionLimit[1], openError);
        else
          openError = core::kErrFileNotFound;
      } catch (const core::AppError& error) {
        // This one error goes on to the missing-layout question, where another file can be chosen.
        // Any other AppError ends the run through LoadingFailed.
        if (error.text() != "Wrong file format") {
          LoadingFailed(error);
          return Loaded::Return;
        }
        ui_.ShowMessage("Wrong file format", "0", path, kHelpLayoutError);
        r_.ScreenText.clear();
      }
      if (openError != 0) reason = MissingReason(openError);
      if (file) {
        try {
          return Place(*file, name, status, excludeMark);
        } catch (const core::AppError& error) {
          LoadingFailed(error);
          return Loaded::Return;
        }
      }

      // Missing layout.
      r_.LayoutSource.clear();
      const bool inserted = r_.FormingMode == kFormInsertedLayout;
      std::string options = inserted ? "Cancel,New-file," : "Ignore,";
      // Offered only while the client's own folder is being tried, so the question does not offer
      // it again after the switch.
      const bool masterOffered =
          folder == r_.Folder.ClientRef && master != r_.Folder.ClientRef && core::IsValidClientRef(master);
      if (masterOffered) options += "Master,";
      int choice = ui_.ChooseOption(path + " Not found " + reason, options, 1, kHelpMissingLayout);
      // The number follows the order of the options: third after "Cancel,New-file,", second after
      // "Ignore,". When the master is not offered, -1 matches no answer.
      const int masterChoice = masterOffered ? (inserted ? 3 : 2) : -1;
      if (choice == 0) continue;  // Esc: try the same path again
      if (choice == masterChoice) {
        Work().LayoutStatus = kStatusMaster;
        s_.FormatChanged = 1;
        status = kStatusMaster;
        folder = master;
        resolve();
        continue;
      }
      if (!inserted) return Loaded::Skip;
      if (choice == 1) {  // Cancel: the mode stays 123 and the Format Contents removes the entry
        r_.Progress.EndProgress();
        return Loaded::Return;
      }
      std::optional<std::string> answer = AskBaseFile(name);
      if (!answer || answer->empty()) {
        NewEmptyLayout();
        return Loaded::Return;
      }
      std::string base = *answer;
      // A name alone is looked for in the client's own folder: for client AB12, "BS" becomes
      // "AB12\BS" and then "AB12/BS.L" below the data path.
      if (base.find('\\') == std::string::npos) base = r_.Folder.ClientRef + "\\" + base;
      for (char& c : base)
        if (c == '\\') c = '/';
      path = r_.Folder.ClientDataPath + base + ".L";
      pathSafe = true;  // AskBaseFile took only a reference and a name
      // Makes Place mark the layout as changed: its lines come from another file, while the entry
      // keeps its own layout name.
      r_.LayoutSource = "*";
    }
  }

  // Asks until the answer can be used. Esc and a blank line are both passed back, and the caller
  // takes either as a wish for an empty layout.
  std::optional<std::string> AskBaseFile(const std::string& name) {
    for (;;) {
      std::optional<std::string> answer =
          ui_.AskLine(name + "  New file to be based upon which file? (Master-client-ref\\file-name, or blank)", 17,
                      "", kHelpMissingLayout);
      if (answer && !answer->empty() && !SafeBaseFile(*answer)) continue;
      return answer;
    }
  }

  // "Master-client-ref\file-name" or "file-name": a client reference and a file name
  // that can be joined into a path.
  static bool SafeBaseFile(const std::string& answer) {
    const size_t slash = answer.find('\\');
    if (slash == std::string::npos) return IsSafeFileName(answer);
    return core::IsValidClientRef(answer.substr(0, slash)) && IsSafeFileName(answer.substr(slash + 1));
  }

  // A missing file needs no explanation and a missing folder gets a fixed text; other errors beep
  // and show their number.
  std::string MissingReason(int error) {
    if (error == core::kErrPathNotFound) return "(No Client Directory)";
    if (error == core::kErrFileNotFound) return "";
    ui_.Beep();
    return "Error" + Printed(error) + Printed(0);
  }

  // Loading steps after the file was read.
  Loaded Place(const LayoutFile& file, const std::string& name, char status, char excludeMark) {
    // A copy, because the entry is overwritten below. Outside the inserted mode the column and
    // page type of the format are put back over whatever the work copy holds after the reading.
    const ContentsRecord entry = Entry(s_.CurrentContents);
    s_.CurrentSection = 1;
    ReadLayoutBody(s_, file, status, r_.FontSetCount);
    ContentsRecord& work = Work();
    work.LayoutFileName = PadTo(name, 8);
    work.ExcludeMark = excludeMark;
    work.LayoutStatus = status;
    work.LineCount = 0;
    if (r_.FormingMode != kFormInsertedLayout) {
      work.ContentsColumn = entry.ContentsColumn;
      work.PageType = entry.PageType;
    }
    Entry(s_.CurrentContents) = work;
    if (r_.FormingMode == kFormInsertedLayout) r_.FormingMode = kFormInsertedLoaded;
    s_.EditedContents = s_.CurrentContents;
    work.PageSettings = s_.LayoutPageSettings;
    LoadAccountsPageSettings();
    if (!r_.LayoutSource.empty()) {
      r_.LayoutSource.clear();
      s_.LayoutChanged[1] = 1;
    }
    return Loaded::Form;
  }

  // Gives the entry fresh page settings and hands it to the editor without forming anything. The
  // rounding unit and factor of 0 mean that those of the format apply. LoadingFailed also comes
  // here when the user resets the parameters.
  void NewEmptyLayout() {
    s_.LayoutChanged[1] = 1;
    s_.LayoutPageSettings = NewLayoutPageSettings(kNewLayoutFirstColumn);
    s_.EditedContents = s_.CurrentContents;
    r_.LayoutFontSet = 2;
    Work().PageSettings = s_.LayoutPageSettings;
    LoadAccountsPageSettings();
    r_.CurRow = 1;
    s_.LayoutRoundingUnit = 0;
    s_.LayoutRoundingFactor = 0;
    r_.FormingMode = kFormNewLayout;
    r_.Progress.EndProgress();
  }

  // A run-time error while a layout was read, tested or rounded: the formed accounts are
  // discarded and the user chooses how to go on.
  void LoadingFailed(const core::AppError& error) {
    r_.ErrNumber = error.number();
    ui_.Beep();
    ui_.ReportError(error);
    s_.LayoutChanged[2] = 0;
    for (int j = s_.SectionLimit[2] + 1; j <= s_.SectionEnd[3]; ++j) s_.LineTable[static_cast<size_t>(j)] = {};
    for (int j = s_.RowSectionLimit[2] + 1; j <= s_.RowSectionEnd[3]; ++j) s_.RowMap[static_cast<size_t>(j)] = 0;
    s_.SectionEnd[3] = s_.SectionLimit[2];
    s_.RowSectionEnd[3] = s_.RowSectionLimit[2];
    s_.LayoutStart = s_.SectionLimit[2] + 1;
    s_.RowStart = s_.RowSectionLimit[2] + 1;
    // The counts say how many lines of section 3 belong to each entry, so they must go to 0
    // together with those lines.
    for (size_t k = 1; k < s_.Contents.size(); ++k) s_.Contents[k].LineCount = 0;
    for (int j = s_.SectionLimit[1] + 1; j <= s_.SectionEnd[2]; ++j) s_.LineTable[static_cast<size_t>(j)].Text.clear();
    s_.SectionEnd[2] = s_.SectionLimit[1];
    int choice = ui_.ChooseOption("Select option", "Attempt-display,Reset-parameters,", 1, kHelpMissingLayout);
    if (choice == 2) {
      NewEmptyLayout();
      return;
    }
    r_.CurRow = 1;
    r_.FormingMode = kFormStoppedAtStart;
    r_.Progress.EndProgress();
  }

  void SingleLayoutChecks() {
    ContentsRecord& work = Work();
    if (work.ExcludeMark == 'X') {
      NotFormed();
      return;
    }
    // In Text production the lines already in section 2 are placed as they stand: no formula test,
    // rounding or engine run. Each first notes its own index in Spare.
    if (s_.ProductionMode == kProductionText) {
      s_.CurrentSection = 3;
      for (int j = s_.SectionLimit[1] + 1; j <= s_.SectionEnd[2]; ++j)
        s_.LineTable[static_cast<size_t>(j)].Spare = static_cast<int16_t>(j);
      Placing(s_.SectionEnd[2] - s_.SectionLimit[1], SetColumnCount());
      return;
    }
    // From here the accounts take their lines of this layout from section 1 as it now
    // stands, changes not yet saved included.
    if (s_.LayoutChanged[1] == 1) s_.ChangedLayoutFormed = 1;
    ContentsRecord& entry = Entry(s_.CurrentContents);
    // The whole forming tests the entry's formula, not the work copy's, so a formula changed in
    // the editor has to reach the entry.
    if (entry.TestFormula != work.TestFormula) {
      entry.TestFormula = work.TestFormula;
      s_.FormatChanged = 1;
    }
    try {
      if (!TestFormulaPasses(work.TestFormula)) {
        NotFormed();
        return;
      }
    } catch (const core::AppError& error) {
      LoadingFailed(error);
      return;
    }
    if (!Round()) return;
    Form();
  }

  // Takes the layout's earlier lines out of the formed accounts before the count becomes 0, so
  // that count and lines stay in step. The work copy replaces the entry, so its other settings are
  // kept.
  void NotFormed() {
    LayoutLineOffset(s_, s_.CurrentContents);
    RemoveLayoutLines(s_);
    r_.FormingMode = kFormNotFormed;
    ContentsRecord work = Work();
    work.LineCount = 0;
    Entry(s_.CurrentContents) = work;
    r_.Progress.EndProgress();
  }

  Formed Form() {
    // Section 1 must be current while the page settings load and section 3 while the engine runs.
    // The column count depends on the loaded page, so it is taken between the two.
    s_.CurrentSection = 1;
    Work().PageSettings = s_.LayoutPageSettings;
    LoadAccountsPageSettings();
    s_.CurrentSection = 3;
    const int columnCount = SetColumnCount();
    FormingEngine engine(r_.Inputs);
    engine.EngineMode = kEngineForming;
    engine.ColumnCount = columnCount;
    // With LastColumnType 2 or more the last two columns are not year columns: of 6 columns the
    // last year column is then 4, otherwise 6.
    engine.LastYearColumn = r_.Inputs.Page.LastColumnType >= 2 ? columnCount - 2 : columnCount;
    engine.ErrNumber = 0;
    try {
      engine.FormLayout();
    } catch (const core::AppError& error) {
      // An exception brings only a number, so the line cursor serves as the place of the error,
      // and the lines formed so far are kept as output.
      engine.ErrNumber = error.number();
      engine.ErrLine = s_.LineCursor;
      engine.OutputCursor = s_.SectionEnd[2];
    }
    if (engine.ErrNumber > 0) {
      r_.ScreenText.clear();
      return Report(engine, "");
    }
    // The engine leaves the forming mode to signal an error it did not throw; ErrLine then selects
    // the message.
    if (engine.EngineMode != kEngineForming) return Report(engine, EngineErrorMessage(engine));

    s_.AccountsChanged = 1;
    const int c = s_.SectionEnd[2] - s_.SectionLimit[1];
    // An edited layout that forms no lines also loses its earlier ones. In the other modes an
    // empty result goes on to Placing, which stores a count of 0.
    if (c == 0 && r_.FormingMode == kFormEditedLayout) {
      s_.SectionEnd[2] = s_.SectionLimit[1];
      NotFormed();
      return Formed::Return;
    }
    try {
      if (!Placing(c, columnCount)) return AfterForming();
    } catch (const core::AppError& error) {
      engine.ErrNumber = error.number();
      engine.ErrLine = s_.LineCursor;
      engine.OutputCursor = s_.SectionLimit[1];
      return Report(engine, "");
    }
    return AfterForming();
  }

  Formed AfterForming() {
    if (r_.FormingMode == kFormWholeFormat) {
      s_.CurrentSection = 1;
      return Formed::Next;
    }
    r_.Progress.EndProgress();
    return Formed::Return;
  }

  // Moves the c formed lines of section 2 into the formed accounts. False when they do
  // not fit ("Accounts display is full": the entry is left out).
  bool Placing(int c, int columnCount) {
    ContentsRecord& entry = Entry(s_.CurrentContents);
    PageLayoutValues& page = r_.Inputs.Page;
    // A single layout formed again replaces its own lines: they count as free room.
    const bool replacing = r_.FormingMode != kFormWholeFormat;
    // With section 3 ending at 3480 and limited to 3500, replacing 40 lines by 50 gives 3490 and
    // fits; without the freed lines it would be 3530 and be refused. A whole run frees nothing, as
    // the accounts were reset at its start.
    const int freed = replacing ? std::max<int>(entry.LineCount, 0) : 0;
    const bool fits = s_.SectionEnd[3] - freed + c <= s_.SectionLimit[3] &&
                      static_cast<size_t>(s_.RowSectionEnd[3] - freed + c) < s_.RowMap.size();
    if (!fits) {
      ui_.ShowMessage("Accounts display is full", "0", PadTo(entry.LayoutFileName, 8) + " not included",
                      kHelpDisplayFull);
      if (replacing) return false;  // the old lines, and any edited text, stay as they were
      s_.SectionEnd[2] = s_.SectionLimit[1];
      entry.LineCount = 0;
      return false;
    }
    if (r_.FormingMode != kFormWholeFormat) {
      LayoutLineOffset(s_, s_.CurrentContents);
      RemoveLayoutLines(s_);
    }
    const int first = s_.SectionLimit[1] + 1;
    const int last = s_.SectionLimit[1] + c;
    // Section 2 is closed before the move; first, last and c were worked out beforehand and still
    // find its lines.
    s_.SectionEnd[2] = s_.SectionLimit[1];
    if (c > 0) {
      int w = 0;
      for (int k = 1; k <= columnCount && k <= kLayoutColumns; ++k) w += page.ColumnWidths[static_cast<size_t>(k)];
      // A width of 0 means none was set: the page then takes the sum of its columns, up to the
      // program's maximum.
      if (page.PageWidth == 0) page.PageWidth = std::min(r_.Program.MaxPageWidth, w);
      if (entry.FontSetCode == 0) entry.FontSetCode = 2;
      r_.LayoutFontSet = entry.FontSetCode;
      if (page.PageWidth < w || s_.NarrowUnderlines == 1)
        r_.LayoutFontSet =
            r_.Output.CheckLayoutWidths(page, columnCount, s_, first, last, s_.CurrentContents, r_.LayoutFontSet);
      const int v = OtherColumnsWidth(page, columnCount);
      // Column 2 takes what the others leave: 3000 of a 9000 page gives it 6000. This and the font
      // set must be settled before the rows are measured, since both go into the measuring.
      if (v < page.PageWidth) page.ColumnWidths[2] = page.PageWidth - v;
      r_.ActiveFontSet = r_.LayoutFontSet;
      r_.Output.SetToolbarFont(r_.ActiveFontSet);
      const int fontSet = r_.LayoutFontSet;
      const MeasureLine measure = [this](const std::string& text, const PageLayoutValues& values, int set) {
        return r_.Output.MeasureLineHeight(text, values, set);
      };
      InsertFormedLayout(s_, c, [&](LineRecord& line) { MeasureFormedRow(line, page, fontSet, measure); });
    }
    ContentsRecord& placed = Entry(s_.CurrentContents);
    placed.LineCount = static_cast<int16_t>(c);
    PageLayoutValues stored = page;
    // Only the stored settings start at column 1; the page in hand keeps its own scroll and cursor
    // columns.
    stored.ScrollColumn = stored.CursorColumn = 1;
    placed.PageSettings = StorePageSettings(placed.PageSettings, stored, r_.Inputs.AccountsCharWidth);
    placed.FontSetCode = static_cast<uint8_t>(r_.LayoutFontSet);
    placed.HeaderLines = Work().HeaderLines;
    return true;
  }

  std::string EngineErrorMessage(const FormingEngine& engine) const {
    std::string text;
    switch (engine.ErrLine) {
      case kErrTooManyTotals: text = "Too many totals"; break;
      case kErrTooManyEntries: text = " Too many entries"; break;
      case kErrJumpLabelMissing: text = "Point to jump to has not been found in column 1"; break;
      case kErrTextReference: text = "Database reference or entry error"; break;
      case kErrStoreBackLock:
        text = std::string("Account code must be lock type A") + kNewLine +
               "In TB include non-accounting codes and Lock column." + kNewLine + "Enter A in lock column.";
        break;
      default:
        if (engine.ErrLine <= 23000) return "";
        text = "Probable formula error";
    }
    return engine.PromptText + kNewLine + text;
  }

  // Ends a failed layout in one of two ways. A whole run drops its lines, sets its count to 0 and
  // goes on with the next entry. A single layout keeps section 2 up to the output cursor and
  // returns the row where the user should continue, or row 1 when the line cursor is 0.
  Formed Report(const FormingEngine& engine, const std::string& message) {
    r_.ErrNumber = engine.ErrNumber;
    r_.ErrLine = engine.ErrLine;
    r_.Progress.EndProgress();
    std::string title = engine.ErrNumber > 0 ? core::ErrorText(engine.ErrNumber) : std::string("Error:");
    title += " Ref" + Printed(engine.ErrLine);
    ui_.ShowMessage(message, "0", title, kHelpLayoutError);
    if (r_.FormingMode == kFormWholeFormat) {
      const ContentsRecord& work = Work();
      ui_.ShowMessage("This Layout will not be used until corrected", "0",
                      "Error: " + PadTo(work.LayoutFileName, 8) + " " + core::TrimFixed(work.LayoutDescription),
                      kHelpLayoutError);
      s_.CurrentSection = 1;
      for (int j = s_.SectionLimit[1] + 1; j <= s_.SectionEnd[2]; ++j) s_.LineTable[static_cast<size_t>(j)].Text.clear();
      s_.SectionEnd[2] = s_.SectionLimit[1];
      Entry(s_.CurrentContents).LineCount = 0;
      return Formed::Next;
    }
    s_.SectionEnd[2] = engine.OutputCursor;
    s_.CurrentSection = 1;
    LoadAccountsPageSettings();
    if (s_.LineCursor != 0) {
      r_.CurRow = s_.LineCursor;
      r_.FormingMode = kFormStoppedAtLine;
    } else {
      r_.CurRow = 1;
      r_.FormingMode = kFormStoppedAtStart;
    }
    return Formed::Return;
  }

  FormingRun& r_;
  FormattingState& s_;
  FormattingUi& ui_;
  LayoutFileReader layoutFiles_;
};

}  // namespace

// The caller reads the outcome from the run afterwards: FormingMode tells how it ended, with
// CurRow, ErrNumber and ErrLine where it stopped.
void FormAccounts(FormingRun& run) { Driver(run).Run(); }

PageLayoutValues LoadAccountsPageSettings(std::string_view settings, int accountsCharWidth, int maxPageWidth,
                                          const FormattingState& state) {
  return LoadFormedPageSettings(settings, accountsCharWidth, maxPageWidth, state.ComparativeMode,
                                state.CurrentSection)
      .Values;
}

// With 5 font sets, code 3 stays, while 0 and 6 both become 2.
int EntryFontSet(int fontSetCode, int fontSetCount) {
  return fontSetCode < 1 || fontSetCode > fontSetCount ? 2 : fontSetCode;
}

// Comparative columns count only in mode 2: 4 standard and 2 comparative columns give 6 there and
// 4 in mode 1.
int AccountsColumnCount(const PageLayoutValues& page, int comparativeMode) {
  return page.StandardColumns + (comparativeMode == 2 ? page.ComparativeColumns : 0);
}

// Leaves out column 2, which is fitted to the rest of the page: widths 1000, 5000, 1200 and 1200
// give 3400.
int OtherColumnsWidth(const PageLayoutValues& page, int columnCount) {
  int width = page.ColumnWidths[1];
  for (int k = 3; k <= columnCount && k <= kLayoutColumns; ++k) width += page.ColumnWidths[static_cast<size_t>(k)];
  return width;
}

void MeasureFormedRow(LineRecord& line, const PageLayoutValues& page, int fontSet, const MeasureLine& measure) {
  // The cast matters where char is signed: codes from 128 up would be negative and miss the test.
  // Graph lines and empty lines keep the height they have.
  const bool graphOrEmpty = line.Text.empty() || static_cast<unsigned char>(line.Text[0]) > 1;
  if (graphOrEmpty || !measure) return;
  line.RowHeight = static_cast<int16_t>(measure(line.Text, page, fontSet));
}

// Fits the formed accounts again without forming them: the lines stay where they are, while row
// heights, column 2 and the row map of section 3 are worked out anew. The character width is
// tested first because column widths are divided by it.
void RefitFormedLines(FormattingState& s, int accountsCharWidth, int maxPageWidth, int fontSetCount,
                      const MeasureLine& measure, const std::function<void(int fontSet)>& setToolbarFont) {
  if (accountsCharWidth <= 0) throw core::AppError(core::kErrDivisionByZero);
  s.CurrentSection = 3;
  const int firstRow = s.RowSectionLimit[2] + 1;
  const int firstLine = s.SectionLimit[2] + 1;
  auto row = [&s](int r) -> int& {
    if (r < 0 || static_cast<size_t>(r) >= s.RowMap.size()) throw core::AppError(core::kErrSubscript);
    return s.RowMap[static_cast<size_t>(r)];
  };
  // The lines that carried an enforced page break keep it when their rows are built again.
  std::vector<char> breakBefore(static_cast<size_t>(std::max(s.SectionEnd[3] - s.SectionLimit[2], 0)), 0);
  for (int r = firstRow; r <= s.RowSectionEnd[3]; ++r) {
    const int value = row(r);
    const int offset = std::abs(value) - firstLine;
    if (value < 0 && offset >= 0 && static_cast<size_t>(offset) < breakBefore.size())
      breakBefore[static_cast<size_t>(offset)] = 1;
    row(r) = 0;
  }
  s.LineCursor = s.SectionLimit[2];
  s.RowSectionEnd[3] = s.RowSectionLimit[2];
  s.RowStart = firstRow;
  s.RowCursor = firstRow;

  for (int k = 1; k <= s.ContentsCount; ++k) {
    if (static_cast<size_t>(k) >= s.Contents.size()) throw core::AppError(core::kErrSubscript);
    s.CurrentContents = k;
    ContentsRecord& entry = s.Contents[static_cast<size_t>(k)];
    // The entries' lines follow each other in contents order, so the counts alone find them: 40
    // and 25 lines are 1501 to 1540 and 1541 to 1565.
    const int first = s.LineCursor + 1;
    const int count = entry.LineCount;
    s.LineCursor += std::max(count, 0);
    if (count <= 0) continue;
    // Counts that add up to more than the section holds stop here, before a line or break mark
    // past the end is touched.
    if (s.LineCursor > s.SectionEnd[3]) throw core::AppError(core::kErrSubscript);

    PageLayoutValues page = LoadAccountsPageSettings(entry.PageSettings, accountsCharWidth, maxPageWidth, s);
    const int columnCount = AccountsColumnCount(page, s.ComparativeMode);
    const int others = OtherColumnsWidth(page, columnCount);
    // Column 2 is refitted only when the others overflow the page or a page of maximum width has
    // room left; a narrower page keeps its stored width.
    if (others > page.PageWidth || (others < page.PageWidth && page.PageWidth == maxPageWidth)) {
      // Other columns wider than the page leave column 2 nothing rather than a width
      // that cannot be stored.
      page.ColumnWidths[2] = std::max(page.PageWidth - others, 0);
      // The width is stored as one byte counted in characters: 6000 at 120 per character gives 50.
      // Under the default rounding mode halves go to the even number, so 2.5 becomes 2.
      const long code = std::lround(std::nearbyint(static_cast<double>(page.ColumnWidths[2]) / accountsCharWidth));
      if (code > 255) throw core::AppError(core::kErrInvalidCall);
      entry.PageSettings.resize(kPageSettingsSize, ' ');
      entry.PageSettings[13] = static_cast<char>(code);
    }
    const int fontSet = EntryFontSet(entry.FontSetCode, fontSetCount);
    if (setToolbarFont) setToolbarFont(fontSet);

    s.RowCursor = s.RowStart;
    for (int line = first; line < first + count; ++line) {
      LineRecord& record = s.LineTable[static_cast<size_t>(line)];
      MeasureFormedRow(record, page, fontSet, measure);
      row(s.RowCursor) = breakBefore[static_cast<size_t>(line - firstLine)] ? -line : line;
      ++s.RowCursor;
    }
    // The next entry's rows start right after this one's, which keeps the row map free of gaps.
    s.RowStart = s.RowCursor;
    s.RowSectionEnd[3] = s.RowCursor - 1;
  }
}

// Keeps the text only when it is longer than four characters and the client reads it as a date.
// Otherwise the text is emptied and dateValue keeps its earlier value, so callers should look at
// the text first; an exception from the reading counts as no date.
void CheckDateText(const FormingClient& client, std::string& dateText, double& dateValue) {
  if (dateText.size() <= 4) {
    dateText.clear();
    return;
  }
  try {
    std::optional<double> value = client.DateValue(dateText);
    if (value) {
      dateValue = *value;
      return;
    }
  } catch (...) {
  }
  dateText.clear();
}

}  // namespace formatting

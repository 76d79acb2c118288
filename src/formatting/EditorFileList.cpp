/*
 * Shows the client's saved documents in a list window and loads the chosen one as formed accounts.
 * Open fills names_, and both the row texts and Load look names up in it by the window's one-based
 * row, so it must stay the list the window was opened on. Load reads the whole file, has
 * LoadSavedDocument fill the tables from it, and then calls PageAgain to page the result.
 */
#include "formatting/EditorFileList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/Error.h"
#include "core/FixedRecord.h"
#include "core/HeldFolders.h"
#include "core/Paths.h"
#include "formatting/FormingDriver.h"
#include "formatting/LineTable.h"
#include "listwin/ListPrinting.h"
#include "listwin/ListWindow.h"

namespace formatting {
namespace {

constexpr int kSlot = 1;

// The file name field has a fixed width: a longer name is cut and a shorter one padded with
// spaces, while FormatName keeps it whole.
std::string Fit(const std::string& text, size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}

}  // namespace

std::vector<std::string> ListSavedDocuments(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // The open client's folder is listed as the opening holds it.
  const std::string reached = core::ReachPath(core::WithoutFinalSlash(folder) + "/");
  // With an error code the iterator does not throw: a folder that cannot be opened gives an empty
  // list, and a failed step ends the listing with the names found so far.
  for (std::filesystem::directory_iterator it(reached, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string file = it->path().filename().string();
    if (file.size() > 2 && file.compare(file.size() - 2, 2, ".W") == 0) names.push_back(file.substr(0, file.size() - 2));
  }
  std::sort(names.begin(), names.end());  // byte order: capitals before small letters
  return names;
}

void LoadSavedDocument(FormattingState& s, const SavedAccountsFile& file, const std::string& name,
                       int accountsCharWidth, int maxPageWidth, int fontSetCount, const MeasureLine& measure,
                       const std::function<void(int fontSet)>& setToolbarFont) {
  const int n = static_cast<int>(file.Entries.size());
  const long lines = static_cast<long>(file.Lines.size());
  // Entry 0 of Contents is the working copy, hence n + 1. Section 3 runs from SectionLimit[2] + 1
  // to SectionLimit[3]: with limits 100 and 500 it takes 400 lines.
  if (n + 1 > static_cast<int>(s.Contents.size()) || s.Formats.empty() ||
      s.SectionLimit[2] + lines > s.SectionLimit[3] || static_cast<size_t>(s.SectionLimit[3]) >= s.LineTable.size() ||
      static_cast<size_t>(s.RowSectionLimit[2] + lines) >= s.RowMap.size())
    throw core::AppError(core::kErrDamagedFile, "The document has more than can be held: " + name);
  long counted = 0;
  // A negative count reads as 0 here and in the loop below, so the slices taken there add up to
  // exactly the lines in the file.
  for (const ContentsRecord& e : file.Entries) counted += std::max<int>(e.LineCount, 0);
  if (counted != lines) throw core::AppError(core::kErrDamagedFile, "The document's line counts do not add up: " + name);

  // Nothing below can fail: the tables change only now.
  for (int j = 1; j <= s.SectionLimit[3]; ++j) s.LineTable[static_cast<size_t>(j)] = LineRecord{};
  s.SectionEnd[1] = 0;
  s.SectionEnd[2] = s.SectionLimit[1];
  FormatRecord& format = s.Formats[0];
  format = file.Format;
  format.FormatFileName = Fit(name, format.FormatFileName.size());
  s.ComparativeMode = OptionCode(format, 2);
  // Option 1 packs two settings: 0 and 1 are JustifyText with NarrowUnderlines off, 2 and 3 the
  // same with it on, so 3 sets both to 1. A code above 3 reads as 0.
  int d = OptionCode(format, 1);
  if (d > 3) d = 0;
  s.NarrowUnderlines = d < 2 ? 0 : 1;
  s.JustifyText = d < 2 ? d : d - 2;
  const int figure = OptionCode(format, 3);
  // Other codes fall back to 1, which FormingEngine::FigureText prints with pence.
  s.FigureMode = figure == 1 || figure == 2 ? figure : 1;
  s.FormatName = name;
  s.CurrentFormat = 0;
  s.FormatReadOnly = 0;
  s.LayoutChanged[2] = 0;
  s.EditedContents = 0;
  s.ContentsCount = n;
  for (int k = 1; k <= n; ++k) s.Contents[static_cast<size_t>(k)] = file.Entries[static_cast<size_t>(k - 1)];

  s.CurrentSection = 3;
  // Section 3 starts empty, its ends standing just before its first line and row. The loop does
  // not move LineCursor or SectionEnd[3] itself; it depends on ReadLayoutText for that.
  s.LineCursor = s.SectionLimit[2];
  s.SectionEnd[3] = s.SectionLimit[2];
  s.RowSectionEnd[3] = s.RowSectionLimit[2];
  s.FormingMode = kFormWholeFormat;
  size_t next = 0;
  for (int t = 1; t <= n; ++t) {
    ContentsRecord& entry = s.Contents[static_cast<size_t>(t)];
    s.CurrentContents = t;
    // The working copy is set before the layout text and page settings are read, and again once
    // the entry's line count is known, so that the two agree.
    s.Contents[0] = entry;
    s.LayoutStart = s.LineCursor + 1;
    const int count = std::max<int>(entry.LineCount, 0);
    const std::vector<std::string> records(file.Lines.begin() + static_cast<long>(next),
                                           file.Lines.begin() + static_cast<long>(next) + count);
    next += static_cast<size_t>(count);
    ReadLayoutText(s, records);
    const PageLayoutValues page = LoadAccountsPageSettings(entry.PageSettings, accountsCharWidth, maxPageWidth, s);
    const int fontSet = EntryFontSet(entry.FontSetCode, fontSetCount);
    if (setToolbarFont) setToolbarFont(fontSet);
    entry.LineCount = static_cast<int16_t>(s.SectionEnd[3] - s.LayoutStart + 1);
    s.Contents[0] = entry;
    for (int line = s.LayoutStart; line <= s.SectionEnd[3]; ++line) {
      MeasureFormedRow(s.LineTable[static_cast<size_t>(line)], page, fontSet, measure);
      s.RowMap[static_cast<size_t>(++s.RowSectionEnd[3])] = line;
    }
  }
  s.ProductionMode = kProductionText;
}

void EditorFileList::operator()(listwin::ListContext& ctx) {
  ctx.ScreenId = kEditorFileListScreen;
  ctx.WinSlot = kSlot;
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      ctx.ScreenText = ctx.CurRow >= 1 && ctx.CurRow <= static_cast<int>(names_.size())
                           ? names_[static_cast<size_t>(ctx.CurRow - 1)]
                           : std::string();
    } else if (key == "rtn") {
      Load(ctx);
    } else if (key == "esc") {
      ctx.hooks->FocusStartWindow(ctx);
    } else if (key == "print") {
      listwin::PrintCurrentList(ctx);
    }
  } catch (const core::AppError& e) {
    a_.ui.ReportError(e);
  }
}

void EditorFileList::Open(listwin::ListContext& ctx) {
  ctx.WinCaption = "Editor";
  listwin::ClearSubHeadings(ctx);
  ctx.ColumnSpec = ",,1,L,File names,30,";
  listwin::SlotTables& t = ctx.Slot(kSlot);
  t.SlotKeys = "PHi0ffEPEd000E";
  t.SlotMode = 2;
  t.SlotSpareRow = 0;
  t.SlotFirstRow = 1;
  // Formats entry 0 is where LoadSavedDocument puts a document's format; it becomes current even
  // if no document is found.
  a_.state.CurrentFormat = 0;
  const std::string& ref = a_.client.ClientRef;
  // A client reference that is not valid counts as having no documents, and no folder is looked
  // at.
  names_ = core::IsValidClientRef(ref) ? ListSavedDocuments(core::JoinPath(ctx.program.settings.ClientDataPath, ref))
                                       : std::vector<std::string>();
  if (names_.empty()) {
    ctx.hooks->FocusStartWindow(ctx);
    a_.ui.ShowMessage("No editor files have been saved", "0", "Client  " + ref, 1040);
    return;
  }
  auto last = std::find(names_.begin(), names_.end(), a_.state.FormatName);
  // The window opens on the document whose name is in hand: the third name gives row 3, a name not
  // in the list row 1.
  ctx.StartRow = last == names_.end() ? 1 : static_cast<int>(last - names_.begin()) + 1;
  t.SlotRowCount = static_cast<int>(names_.size());
  ctx.ScreenId = kEditorFileListScreen;
  ctx.WinSlot = kSlot;
  listwin::OpenListWindow(ctx);
}

void EditorFileList::Load(listwin::ListContext& ctx) {
  const int row = ctx.CurRow;
  if (row < 1 || row > static_cast<int>(names_.size())) return;
  const std::string name = names_[static_cast<size_t>(row - 1)];
  FormattingState& s = a_.state;
  const std::string path =
      core::ClientFilePath(ctx.program.settings.ClientDataPath, a_.client.ClientRef, name + ".W");
  // The whole file is read first: a missing or damaged one leaves memory as it was.
  const SavedAccountsFile file = ReadSavedAccountsFile(path, static_cast<int>(s.Contents.size()) - 1,
                                                       s.SectionLimit[3] - s.SectionLimit[2]);
  const MeasureLine measure = [this](const std::string& text, const PageLayoutValues& page, int fontSet) {
    return links_.MeasureLineHeight(text, page, fontSet);
  };
  LoadSavedDocument(s, file, name, ctx.program.fonts.AccountsCharWidth, ctx.program.MaxPageWidth,
                    ctx.program.fonts.FontSetCount(), measure, [this](int f) { links_.SetToolbarFont(f); });
  links_.PageAgain(ctx, kFormWholeFormat);
}

// The handler keeps a reference to list, so list must outlive the registration.
void RegisterEditorFileList(listwin::ListContext& ctx, EditorFileList& list) {
  ctx.RegisterScreen(kEditorFileListScreen, [&list](listwin::ListContext& c) { list(c); });
}

}  // namespace formatting

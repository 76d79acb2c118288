/*
 * Moves formats, layouts and saved accounts between their binary files and FormattingState.
 * Readers check each stored count against the room given, and writers build all the bytes before
 * handing them to core::WriteFileAtomically. A layout runs from LayoutFilePath through
 * ReadLayoutFile to ReadLayoutBody, which fills the LineTable section named by CurrentSection and
 * puts the layout's record in Contents entry 0, the work copy. Section s lies above
 * SectionLimit[s-1] up to SectionLimit[s], and SectionEnd[s] is its last used line. Saving runs
 * back through SaveLayoutIfChanged and SaveFormat, which may go on to SaveAccounts.
 */
#include "core/Text.h"
#include "formatting/FormatFiles.h"
#include "formatting/LineTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>

#include "core/Error.h"
#include "core/FixedRecord.h"
#include "core/Files.h"
#include "core/Paths.h"

namespace formatting {
namespace {

// A name that cannot be part of a path (the system's "Bad file name").
constexpr int kErrBadFileName = 64;

[[noreturn]] void Damaged(const std::string& path, const std::string& what) {
  throw core::AppError(core::kErrDamagedFile, "Damaged file " + path + ": " + what);
}

// Checks the count before a caller reserves room or loops by it, so a damaged count ends in an
// error naming the file and not in a huge allocation.
int ReadCount(core::RecordReader& in, const std::string& path, int limit, const char* what) {
  int n = in.I16();
  if (n < 0 || n > limit)
    Damaged(path, "it holds " + std::to_string(n) + " " + what + ", at most " +
                      std::to_string(limit) + " fit");
  return n;
}

// A line record: Integer length, then the bytes; a length of 0 or below is an empty record.
std::string ReadLineRecord(core::RecordReader& in) {
  int length = in.I16();
  return length <= 0 ? std::string() : in.Fixed(static_cast<size_t>(length));
}

// Row 0 is accepted: SaveFormat and SaveAccounts use it when CurrentFormat is 0, that is, when no
// format is open.
FormatRecord& FormatRow(FormattingState& state, int row) {
  if (row < 0 || static_cast<size_t>(row) >= state.Formats.size()) throw core::AppError(core::kErrSubscript);
  return state.Formats[static_cast<size_t>(row)];
}

// Entry 0 is the work copy of the loaded layout; the format's own entries start at 1.
ContentsRecord& Entry(FormattingState& state, int k) {
  if (k < 0 || static_cast<size_t>(k) >= state.Contents.size()) throw core::AppError(core::kErrSubscript);
  return state.Contents[static_cast<size_t>(k)];
}

// Copies entries 1 to ContentsCount and leaves out the work copy at 0, which must not reach a
// file. The count is held to the size of the vector, and a negative one gives an empty list.
std::vector<ContentsRecord> OpenEntries(const FormattingState& state) {
  int count = std::min<int>(state.ContentsCount, static_cast<int>(state.Contents.size()) - 1);
  return std::vector<ContentsRecord>(state.Contents.begin() + 1, state.Contents.begin() + 1 + std::max(count, 0));
}

// A line of the table set afresh; its text keeps the buffer it had.
void SetLine(LineRecord& line, std::string_view text) {
  line.Text.assign(text);
  line.Spare = 0;
  line.RowHeight = 0;
}

// Lower case is refused because SaveAccounts has already turned the answer into capitals. Dots and
// slashes are refused, so an answer cannot name another folder or extension. An empty name would
// pass; the caller turns blank answers away first.
bool ValidDocumentName(const std::string& name) {
  for (char c : name)
    if (!(c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

}  // namespace

// The order in the file is format record, entry count, entries. The first entry in the file is
// index 0 of Entries here but entry 1 of the state's Contents.
FormatFile ReadFormatFile(const std::string& path, int maxContents) {
  std::string bytes = core::ReadWholeFile(path, core::kFormatFileLimit);
  core::RecordReader in(bytes, path);
  FormatFile file;
  file.Format = ReadFormatRecord(in);
  int n = ReadCount(in, path, maxContents, "Format Contents entries");
  file.Entries.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) file.Entries.push_back(ReadContentsRecord(in));
  return file;
}

void WriteFormatFile(const std::string& path, const FormatFile& file) {
  core::RecordWriter out;
  WriteFormatRecord(out, file.Format);
  out.I16(static_cast<int16_t>(file.Entries.size()));
  for (const auto& entry : file.Entries) WriteContentsRecord(out, entry);
  core::WriteFileAtomically(path, out.Bytes());
}

LayoutFile ReadLayoutFile(const std::string& path, int lineCapacity) {
  return ParseLayoutFile(core::ReadWholeFile(path, core::kLayoutFileLimit), path, lineCapacity);
}

namespace {

// Parses a layout file into `file`, whose strings keep their buffers from the last file
// parsed into it. On failure `file` holds part of the file; the callers discard it.
void ParseLayoutFileInto(std::string_view bytes, const std::string& path, int lineCapacity, LayoutFile& file) {
  core::RecordReader in(bytes, path);
  // The leading 1 marks a layout file. It is checked first, so that a file of another kind is not
  // read as page settings and lines.
  if (in.I16() != 1) throw core::AppError(core::kErrDamagedFile, "Wrong file format");
  file.PageSettings = in.Fixed(kPageSettingsSize);
  int n = ReadCount(in, path, lineCapacity, "lines");
  // Resizing without clearing keeps the strings already there and their buffers, which is what
  // lets a reader reuse one LayoutFile for many layouts.
  file.Lines.resize(static_cast<size_t>(n));
  for (std::string& line : file.Lines) {
    // A line record: Integer length, then the bytes; a length of 0 or below is empty.
    const int length = in.I16();
    if (length <= 0) {
      line.clear();
      continue;
    }
    in.Skip(static_cast<size_t>(length));  // refuses a record that runs past the end
    // Skip has already moved past the record, so its start is the position less the length: with 5
    // bytes starting at 12, the position is now 17 and the text is taken from 12.
    line.assign(bytes.substr(in.Position() - static_cast<size_t>(length), static_cast<size_t>(length)));
  }
  file.Record = ReadContentsRecord(in);
  // Cleared for each file because `file` may still hold the last layout's roundings, and a record
  // without the 'Z' mark would otherwise inherit them.
  file.RoundingItemCount = 0;
  file.LayoutRoundingUnit = 0;
  file.LayoutRoundingFactor = 0;
  // The mark 'Z' says that a roundings block follows the record. Its item count decides what is
  // read: 1 gives the unit alone, 2 the unit and then the factor. WriteLayoutFile must keep the
  // same order and conditions.
  if (file.Record.RoundingsMark == 'Z') {
    file.RoundingItemCount = in.I16();
    if (file.RoundingItemCount >= 1) file.LayoutRoundingUnit = in.F64();
    if (file.RoundingItemCount >= 2) file.LayoutRoundingFactor = in.I16();
    // A negative unit or factor would turn every rounded figure's sign, and a
    // non-number would spoil every figure of the layout. Such an item reads as 0, the
    // format's own rounding, so the layout still opens and its roundings can be set
    // again.
    if (!std::isfinite(file.LayoutRoundingUnit) || file.LayoutRoundingUnit < 0) file.LayoutRoundingUnit = 0;
    int f = file.LayoutRoundingFactor;
    // A stored factor of 5 becomes 0, while 100 stays.
    if (f != 0 && f != 1 && f != 10 && f != 100) file.LayoutRoundingFactor = 0;
  }
}

}  // namespace

LayoutFile ParseLayoutFile(std::string_view bytes, const std::string& path, int lineCapacity) {
  LayoutFile file;
  ParseLayoutFileInto(bytes, path, lineCapacity, file);
  return file;
}

// Gives nullptr and an error number when the file cannot be opened; a file that opens but is too
// long or damaged throws instead. The result points into the reader itself, so the next Open
// overwrites it and callers must copy what they want to keep.
const LayoutFile* LayoutFileReader::Open(const std::string& path, int lineCapacity, int& openError) {
  openError = 0;
  // Never waiting: a FIFO or a device that another user put under a layout's name is
  // refused when it is read, naming it.
  const int fd = core::OpenWithoutWaiting(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // The cause is judged by the parent folder and not by errno: if the folder is there, the file
    // counts as missing, even when the open failed for another reason.
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(std::filesystem::path(path).parent_path(), ec);
    openError = folder ? core::kErrFileNotFound : core::kErrPathNotFound;
    return nullptr;
  }
  // Held to the layout file's limit like every other read of a layout.
  try {
    bytes_ = core::ReadOpenFile(fd, path, core::kLayoutFileLimit);
  } catch (...) {
    ::close(fd);
    // The descriptor is closed on this path too. Parsing starts only after the normal close, so a
    // damaged layout cannot leave the file open.
    throw;
  }
  ::close(fd);
  ParseLayoutFileInto(bytes_, path, lineCapacity, file_);
  return &file_;
}

void WriteLayoutFile(const std::string& path, const LayoutFile& file) {
  core::RecordWriter out;
  out.I16(1);
  out.Fixed(file.PageSettings, kPageSettingsSize);
  out.I16(static_cast<int16_t>(file.Lines.size()));
  for (const auto& line : file.Lines) out.Counted(line);
  WriteContentsRecord(out, file.Record);
  if (file.Record.RoundingsMark == 'Z') {
    out.I16(static_cast<int16_t>(file.RoundingItemCount));
    if (file.RoundingItemCount >= 1) out.F64(file.LayoutRoundingUnit);
    if (file.RoundingItemCount >= 2) out.I16(static_cast<int16_t>(file.LayoutRoundingFactor));
  }
  core::WriteFileAtomically(path, out.Bytes());
}

SavedAccountsFile ReadSavedAccountsFile(const std::string& path, int maxContents, int lineCapacity) {
  std::string bytes = core::ReadWholeFile(path, core::kSavedAccountsFileLimit);
  core::RecordReader in(bytes, path);
  SavedAccountsFile file;
  file.Format = ReadFormatRecord(in);
  int n = ReadCount(in, path, maxContents, "Format Contents entries");
  file.Entries.reserve(static_cast<size_t>(n));
  // No count of line records is relied on: the entries' LineCount values are added up, so entries
  // of 12, 0 and 30 lines mean that 42 records follow. TotalLines is read and handed on but does
  // not steer the loop.
  long total = 0;
  for (int k = 0; k < n; ++k) {
    file.Entries.push_back(ReadContentsRecord(in));
    int count = file.Entries.back().LineCount;
    // Refused one by one, since a negative count could hide in the sum behind another entry's
    // lines.
    if (count < 0) Damaged(path, "an entry has a negative line count");
    total += count;
  }
  if (total > lineCapacity)
    Damaged(path, "it holds " + std::to_string(total) + " formed lines, at most " +
                      std::to_string(lineCapacity) + " fit");
  file.TotalLines = in.I16();
  file.Lines.reserve(static_cast<size_t>(total));
  for (long k = 0; k < total; ++k) file.Lines.push_back(ReadLineRecord(in));
  return file;
}

// The LineCount values of the entries must add up to the number of Lines, because
// ReadSavedAccountsFile finds the end of the lines from that sum.
void WriteSavedAccountsFile(const std::string& path, const SavedAccountsFile& file) {
  core::RecordWriter out;
  WriteFormatRecord(out, file.Format);
  out.I16(static_cast<int16_t>(file.Entries.size()));
  for (const auto& entry : file.Entries) WriteContentsRecord(out, entry);
  out.I16(static_cast<int16_t>(file.TotalLines));
  for (const auto& line : file.Lines) out.Counted(line);
  core::WriteFileAtomically(path, out.Bytes());
}

// Takes 1 to 8 ASCII letters and digits. Without dots, slashes or blanks a name cannot carry a
// path part, and callers add the extension themselves.
bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

// The client's own folder is the default, the master client's replaces it for an entry of master
// status, and `folderGiven` overrides both. Folder and name are checked before a path is built
// from them, and a bad one is reported as a file not found.
std::string LayoutFilePath(const FormattingState& state, const ClientFolder& client, int k,
                           const std::string& folderGiven) {
  const ContentsRecord& entry = state.Contents.at(static_cast<size_t>(k));
  std::string folder = client.ClientRef;
  if (entry.LayoutStatus == kStatusMaster)
    folder = core::TrimFixed(state.Formats.at(static_cast<size_t>(state.CurrentFormat)).MasterClient);
  if (!folderGiven.empty()) folder = folderGiven;
  const std::string name = core::TrimFixed(entry.LayoutFileName);
  if (!core::IsValidClientRef(folder) || !IsSafeFileName(name))
    throw core::AppError(core::kErrFileNotFound, core::ErrorText(core::kErrFileNotFound) + ": " + name + ".L");
  return core::ClientFilePath(client.ClientDataPath, folder, name + ".L");
}

// Copies file records into the current section from LineCursor on. A record holding kLineMark goes
// in as it stands; plain text is wrapped as mark, text, mark, "2". The caller must have set
// LineCursor within the section, as ReadLayoutBody does.
void ReadLayoutText(FormattingState& state, const std::vector<std::string>& records) {
  const int section = state.CurrentSection;
  if (section < 1 || section > 3) throw core::AppError(core::kErrSubscript);
  // Joining can only lower the number of lines, so the number of records is the most that can be
  // needed. Testing it before the first line is set leaves the table untouched when the layout is
  // refused.
  if (state.LineCursor < state.SectionLimit[static_cast<size_t>(section - 1)] ||
      state.LineCursor + static_cast<long>(records.size()) > state.SectionLimit[static_cast<size_t>(section)])
    throw core::AppError(core::kErrDamagedFile, "The layout has more lines than can be held");
  const bool formatOpen = state.CurrentFormat > 0;
  bool joining = false;
  for (const std::string& record : records) {
    if (record.empty()) {
      if (formatOpen) joining = false;
      SetLine(state.LineTable[static_cast<size_t>(++state.LineCursor)], std::string_view(&kLineMark, 1));
      continue;
    }
    if (record.find(kLineMark) != std::string::npos) {
      joining = false;
      SetLine(state.LineTable[static_cast<size_t>(++state.LineCursor)], record);
      continue;
    }
    // A plain text line: a column-2 cell, continued by the next plain line until one
    // carries a Chr(13).
    if (joining) {
      std::string& text = state.LineTable[static_cast<size_t>(state.LineCursor)].Text;
      // Cuts off the closing mark and "2" so that the next record continues the cell. Writing the
      // mark as |, "|Sales |2" followed by "and costs" becomes "|Sales and costs|2"; no blank is
      // put in between.
      text.resize(text.size() >= 2 ? text.size() - 2 : 0);
    } else {
      SetLine(state.LineTable[static_cast<size_t>(++state.LineCursor)], std::string_view(&kLineMark, 1));
    }
    std::string& text = state.LineTable[static_cast<size_t>(state.LineCursor)].Text;
    text += record;
    text += kLineMark;
    text += '2';
    if (formatOpen) {
      // Joining happens only with a format open. Chr(13) ends the paragraph there and is removed
      // from the text; with no format open every plain record keeps a line of its own, Chr(13)
      // included.
      if (record.find('\r') == std::string::npos) {
        joining = true;
      } else {
        joining = false;
        std::erase(text, '\r');
      }
    }
  }
  state.SectionEnd[static_cast<size_t>(section)] = state.LineCursor;
}

void ReadLayoutBody(FormattingState& state, const LayoutFile& file, char statusLetter,
                    int fontSetCount) {
  const int section = state.CurrentSection;
  if (section < 1 || section > 3) throw core::AppError(core::kErrSubscript);
  state.LineCursor = state.SectionLimit[static_cast<size_t>(section - 1)];
  ReadLayoutText(state, file.Lines);  // checks the room before it changes anything
  state.LayoutPageSettings = file.PageSettings;
  ContentsRecord& work = Entry(state, 0);
  work = file.Record;
  // A font set code of 0 or above the sets available falls back to 2: with 5 sets, code 6 becomes
  // 2.
  if (work.FontSetCode > fontSetCount || work.FontSetCode == 0) work.FontSetCode = 2;
  state.LayoutRoundingUnit = file.LayoutRoundingUnit;
  state.LayoutRoundingFactor = file.LayoutRoundingFactor;
  work.LayoutStatus = statusLetter;
  // Counts the records of the file, not table lines. Three plain records joined into one cell give
  // a LineCount of 3 but move SectionEnd by 1.
  work.LineCount = static_cast<int16_t>(file.Lines.size());
}

void LoadLayout(FormattingState& state, const ClientFolder& client, int k, int fontSetCount) {
  const int section = state.CurrentSection;
  if (section < 1 || section > 3) throw core::AppError(core::kErrSubscript);
  // Every status but master, kStatusLocked included, goes on the work copy as kStatusOwn. The lock
  // is still found later because CheckLayoutEditable looks at the entry itself.
  char status = Entry(state, k).LayoutStatus == kStatusMaster ? kStatusMaster : kStatusOwn;
  int capacity = state.SectionLimit[static_cast<size_t>(section)] -
                 state.SectionLimit[static_cast<size_t>(section - 1)];
  // Read in full before the work sections are emptied, so a missing or damaged file leaves the
  // loaded lines as they were.
  LayoutFile file = ReadLayoutFile(LayoutFilePath(state, client, k), capacity);
  // Old lines past the new end, or old engine output, must not survive the load.
  if (section == 1) EmptyWorkSections(state);
  ReadLayoutBody(state, file, status, fontSetCount);
}

void SaveFormat(FormattingState& state, const ClientFolder& client, FormattingUi& ui) {
  FormatRecord& format = FormatRow(state, state.CurrentFormat);
  // Packs two switches into one code: narrow underlines count 2 and justified text 1, so both on
  // give 3. The format row is updated even when no file is written below.
  SetOptionCode(format, 1, 2 * state.NarrowUnderlines + state.JustifyText);
  if (state.CurrentFormat > 0 && state.AutoSaveOff == 0 && state.FormatChanged > 0 &&
      state.FormatReadOnly == 0) {
    // Always into the client's own folder, even for a format from a master client.
    const std::string name = core::TrimFixed(format.FormatFileName);
    if (!IsSafeFileName(name)) throw core::AppError(kErrBadFileName, "Bad file name: " + name);
    std::string path = core::ClientFilePath(client.ClientDataPath, client.ClientRef, name + ".F");
    WriteFormatFile(path, FormatFile{format, OpenEntries(state)});
    // Cleared only once the file is written; if the write throws, the format stays marked and the
    // next call tries again.
    state.FormatChanged = 0;
  }
  if (state.AccountsChanged > 0 && state.ProductionMode == kProductionText) SaveAccounts(state, client, ui);
}

// Asks until a name passes every check. A refused name is offered again at the next prompt.
// State.FormatName changes only after the loop, so giving up leaves the open document's name
// alone. Returns true only when the file was written.
bool SaveAccounts(FormattingState& state, const ClientFolder& client, FormattingUi& ui) {
  constexpr int kHelp = 1083;
  std::string name = state.FormatName;
  std::string path;
  for (;;) {
    auto answer = ui.AskLine("Save Accounts: File name", 20, name, kHelp);
    // Nothing is written, so the accounts stay marked as changed.
    if (!answer) return false;
    name = core::UpperCase(*answer);
    if (name.find_first_not_of(' ') == std::string::npos) return false;
    if (!ValidDocumentName(name)) {
      ui.ShowMessage("Bad file name", "0", name, kHelp);
      continue;
    }
    // The open format's own name is allowed, since the accounts go to a ".W" file beside its ".F"
    // file; only the names of other formats are refused.
    bool otherFormat = false;
    for (int f = 1; f <= state.FormatCount && static_cast<size_t>(f) < state.Formats.size(); ++f)
      if (f != state.CurrentFormat && core::TrimFixed(state.Formats[static_cast<size_t>(f)].FormatFileName) == name)
        otherFormat = true;
    if (otherFormat) {
      ui.ShowMessage("Cannot be same name as another format", "0", name, kHelp);
      continue;
    }
    path = core::ClientFilePath(client.ClientDataPath, client.ClientRef, name + ".W");
    core::ProbeResult probe = core::ProbeFile(path);
    if (probe.found) {
      // Only the second option overwrites; any other answer goes back to the name prompt.
      if (ui.ChooseOption(name + " Already exists", "Cancel,Overwrite,", 1, kHelp) != 2) continue;
    } else if (probe.errNumber != core::kErrFileNotFound) {
      // Any error but "not found" means the folder cannot be judged, and another name would not
      // help, so the save ends here.
      ui.ReportError(core::AppError(probe.errNumber, probe.errorText + ": " + path));
      return false;
    }
    break;
  }

  state.FormatName = name;
  FormatRecord& format = FormatRow(state, state.CurrentFormat);
  SetOptionCode(format, 2, state.ComparativeMode);
  SavedAccountsFile file{format, OpenEntries(state), state.SectionEnd[3] - state.SectionLimit[2], {}};
  for (int j = state.SectionLimit[2] + 1; j <= state.SectionEnd[3]; ++j)
    file.Lines.push_back(state.LineTable[static_cast<size_t>(j)].Text);
  WriteSavedAccountsFile(path, file);
  state.AccountsChanged = 0;
  ui.ShowMessage("File has been saved on disk", "0", state.FormatName, kHelp);
  return true;
}

// Asks only about a changed layout in section 1 that belongs to an entry, and not in production
// text mode; there a change in section 2 goes straight to SaveFormat. The result tells the caller
// whether the changes were refused and whether accounts had already been formed from them.
LayoutSaveAnswer SaveLayoutIfChanged(FormattingState& state, const ClientFolder& client, FormattingUi& ui) {
  if (state.LayoutChanged[2] == 1 && state.ProductionMode == kProductionText) {
    SaveFormat(state, client, ui);
    return LayoutSaveAnswer::NotAsked;
  }
  if (state.LayoutChanged[1] == 0) return LayoutSaveAnswer::NotAsked;
  if (state.EditedContents == 0 || state.ProductionMode == kProductionText) return LayoutSaveAnswer::NotAsked;
  std::string name = core::TrimFixed(Entry(state, state.EditedContents).LayoutFileName);
  if (!IsSafeFileName(name)) throw core::AppError(kErrBadFileName, "Bad file name: " + name);
  state.LayoutTitle = name;
  ContentsRecord& work = Entry(state, 0);
  std::string description = work.LayoutDescription;
  description.resize(45, ' ');
  int answer = 0;
  // Only 6 (save) and 7 (do not save) end the loop; any other answer brings the question back, so
  // edits are not dropped by accident.
  while (answer != 6 && answer != 7)
    answer = ui.ShowMessage("Do you want to save the Layout changes?", "16388",
                            name + "  " + description, 7380);
  if (answer == 6) {
    LayoutFile file;
    file.PageSettings = state.LayoutPageSettings;
    for (int j = 1; j <= state.SectionEnd[1]; ++j) {
      std::string text = state.LineTable[static_cast<size_t>(j)].Text;
      // A plain text line (an empty one too) ends in Chr(13) so that a reader does not
      // run it into the next.
      if (text.find(kLineMark) == std::string::npos) text += '\r';
      file.Lines.push_back(std::move(text));
    }
    // The mark and the item count of 2 belong together: without 'Z', WriteLayoutFile would leave
    // the unit and factor out. The mark is set on the work copy itself, so it stays there after
    // the save.
    work.RoundingsMark = 'Z';
    file.Record = work;
    file.RoundingItemCount = 2;
    file.LayoutRoundingUnit = state.LayoutRoundingUnit;
    file.LayoutRoundingFactor = state.LayoutRoundingFactor;
    WriteLayoutFile(core::ClientFilePath(client.ClientDataPath, client.ClientRef, name + ".L"), file);
  }
  LayoutSaveAnswer result = LayoutSaveAnswer::Saved;
  if (answer != 6) {
    // The lines in section 1 are not the layout any more: no forming may take them for
    // it, and accounts formed from them belong to no layout file.
    state.EditedContents = 0;
    result = state.ChangedLayoutFormed == 1 ? LayoutSaveAnswer::RefusedAfterForming : LayoutSaveAnswer::Refused;
  }
  // Reached after either answer. If writing the layout throws, these marks stay set and the
  // question is asked again next time.
  state.ChangedLayoutFormed = 0;
  state.LayoutChanged[1] = 0;
  SaveFormat(state, client, ui);
  return result;
}

// To be called before an edit: it settles whether the section may change and, if so, sets the
// marks that SaveLayoutIfChanged and SaveFormat act on. The status checks concern section 1 only.
// A refusal returns before the changed marks are set.
bool CheckLayoutEditable(FormattingState& state, const ClientFolder& client, FormattingUi& ui) {
  state.EditAllowed = 1;
  if (state.CurrentSection == 1) {
    ContentsRecord& entry = Entry(state, state.EditedContents);
    if (entry.LayoutStatus == kStatusLocked) {
      state.EditAllowed = 0;
      ui.Beep();
      ui.ShowMessage("File Locked", "0", state.LayoutTitle, 7370);
      return false;
    }
    if (entry.LayoutStatus == kStatusMaster) {
      std::string master = core::TrimFixed(FormatRow(state, state.CurrentFormat).MasterClient);
      // With no master named, or when the client is its own master, the layout becomes the
      // client's own without a question.
      if (master.find_first_not_of(' ') != std::string::npos && master != client.ClientRef) {
        ui.Beep();
        int answer = ui.ShowMessage("This Layout is supplied from Master Client " + master +
                                        "\r\nDo you wish to save it as special to this client so "
                                        "that it can be edited?",
                                    "4", state.LayoutTitle, 7370);
        if (answer != 6) {
          state.EditAllowed = 0;
          return false;
        }
      }
      // Entry and work copy change together so that they agree on the status. FormatChanged makes
      // the new status reach the format file; otherwise LayoutFilePath would lead to the master's
      // folder again at the next opening, past the client's edited copy.
      entry.LayoutStatus = kStatusOwn;
      Entry(state, 0).LayoutStatus = kStatusOwn;
      state.FormatChanged = 1;
    }
  }
  state.LayoutChanged.at(static_cast<size_t>(state.CurrentSection)) = 1;
  state.AccountsChanged = 1;
  return true;
}

}  // namespace formatting

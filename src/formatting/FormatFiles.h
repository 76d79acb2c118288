#pragma once
// The format file (.F), the layout file (.L) and the saved-accounts file (.W), and the
// routines that save formats, layouts and formed accounts and read layouts.
//
// Every file is written beside the old one and renamed over it, so a failed write
// leaves the old file as it was. Each reader parses the whole file before anything in
// memory changes: it returns the whole value or throws core::AppError with the reason
// (62 "Input past end of file" for a short file, kErrDamagedFile for counts that the
// file or the tables cannot hold), and nothing is half-filled.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formatting/FormatRecords.h"
#include "formatting/FormattingState.h"
#include "formatting/FormattingUi.h"

namespace formatting {

// The open client's folder: files live at ClientDataPath + ClientRef + "/" + name.
struct ClientFolder {
  std::string ClientDataPath;  // ends in "/"
  std::string ClientRef;
};

// Format file: FormatRecord (70), Integer n, n ContentsRecords (168 each).
struct FormatFile {
  FormatRecord Format;
  std::vector<ContentsRecord> Entries;  // entries 1..n in order
};
// Refuses a count below 0 or above maxContents, and a file larger than kFormatFileLimit.
FormatFile ReadFormatFile(const std::string& path, int maxContents);
void WriteFormatFile(const std::string& path, const FormatFile& file);

// Layout file: Integer version 1, 57 characters of page settings, Integer n, n line
// records (Integer length L, L bytes; L <= 0 an empty record), the ContentsRecord and,
// when its RoundingsMark is "Z", Integer k and up to two rounding items (Double unit,
// Integer factor). Line records are kept as stored; byte 156 stays the currency
// placeholder.
struct LayoutFile {
  std::string PageSettings = std::string(kPageSettingsSize, ' ');
  std::vector<std::string> Lines;
  ContentsRecord Record;
  int RoundingItemCount = 0;       // k as stored (only with the "Z" mark)
  double LayoutRoundingUnit = 0;   // 0 = the format's unit
  int LayoutRoundingFactor = 0;    // 0 = the format's factor; else 1, 10 or 100
};
// Refuses a version other than 1 ("Wrong file format"), more lines than lineCapacity,
// a negative or non-finite rounding unit and a factor other than 0, 1, 10 or 100, and
// a file larger than kLayoutFileLimit.
LayoutFile ReadLayoutFile(const std::string& path, int lineCapacity);
LayoutFile ParseLayoutFile(std::string_view bytes, const std::string& path, int lineCapacity);

// Reads layout files one after another, as the forming of a whole format does: each
// with a single open, into buffers kept from file to file.
class LayoutFileReader {
 public:
  // The file, valid until the next Open. Nothing when it cannot be opened: `openError`
  // is then 76 when its folder is missing, else 53. Once open, a failed read or a
  // refused file throws as ReadLayoutFile does.
  const LayoutFile* Open(const std::string& path, int lineCapacity, int& openError);

 private:
  std::string bytes_;
  LayoutFile file_;
};
// Writes the rounding items when the record's RoundingsMark is "Z" (as many as
// RoundingItemCount, at most two).
void WriteLayoutFile(const std::string& path, const LayoutFile& file);

// Saved-accounts file: FormatRecord, Integer n, n ContentsRecords, Integer t (total
// lines), then the formed lines as length and text, each entry's LineCount lines in
// Format Contents order. The reader takes each entry's lines by its LineCount; t is
// kept as read but not relied on.
struct SavedAccountsFile {
  FormatRecord Format;
  std::vector<ContentsRecord> Entries;
  int TotalLines = 0;
  std::vector<std::string> Lines;
};
// Refuses more entries than maxContents, a negative LineCount, more lines in all than
// lineCapacity, and a file larger than kSavedAccountsFileLimit.
SavedAccountsFile ReadSavedAccountsFile(const std::string& path, int maxContents, int lineCapacity);
void WriteSavedAccountsFile(const std::string& path, const SavedAccountsFile& file);

// A file name read from a format or layout (without its extension) becomes part of a
// path only when it is 1 to 8 letters or digits; anything else counts as not found.
bool IsSafeFileName(std::string_view name);

// The folder letter given to a layout read from the master client's folder ("M") or
// from the client's own ("s").
inline constexpr char kStatusMaster = 'M';
inline constexpr char kStatusOwn = 's';
inline constexpr char kStatusLocked = 'S';

// The layout file of entry k: in the master client's folder (the open format's
// MasterClient) when its LayoutStatus is "M", else in the client's own folder. Throws
// AppError 53 when the name or the master reference is not fit for a path.
// `folder`, when given, is the client folder to read from in place of either (a layout
// inserted from another master client); it must pass as a client reference too.
std::string LayoutFilePath(const FormattingState& state, const ClientFolder& client, int k,
                           const std::string& folder = {});

// Appends the stored line records after LineCursor in CurrentSection: an empty record
// becomes the empty line; a record holding Chr(1) is a coded line; a plain text record
// becomes a column-2 cell, and while a format is open plain records run together until
// one ends in Chr(13) (whose Chr(13)s are then removed). SectionEnd of the section
// becomes LineCursor. Throws AppError, changing nothing, when the section cannot hold
// the records.
void ReadLayoutText(FormattingState& state, const std::vector<std::string>& records);

// Loads a parsed layout file into section CurrentSection, LayoutPageSettings, entry 0 and
// the layout roundings. A font set code outside 1..fontSetCount becomes 2; entry 0
// gets LayoutStatus `statusLetter` and LineCount n.
void ReadLayoutBody(FormattingState& state, const LayoutFile& file, char statusLetter,
                    int fontSetCount);

// Reads entry k's layout file and loads it (sections 1 and 2 emptied first when loading
// into section 1). On any failure nothing in memory has changed.
void LoadLayout(FormattingState& state, const ClientFolder& client, int k, int fontSetCount);

// Stores the underline/justify options and writes the open format's file when it changed
// and may be written; in Text production with changed accounts it then saves them.
void SaveFormat(FormattingState& state, const ClientFolder& client, FormattingUi& ui);

// Asks for a name and writes the formed accounts as name + ".W". Returns true when
// written. A cancelled prompt leaves AccountsChanged set: nothing was saved.
bool SaveAccounts(FormattingState& state, const ClientFolder& client, FormattingUi& ui);

// What became of the layout in section 1 at the save question.
enum class LayoutSaveAnswer {
  NotAsked,  // nothing in section 1 was changed
  Saved,     // Yes: the layout file holds the changes
  // No: the changes are dropped. Section 1 no longer holds the layout as its file has
  // it, so it stands for no entry (EditedContents 0) and the next forming reads the file;
  // the editor that showed it is to go.
  Refused,
  // No, and the formed accounts hold lines formed from the refused changes: besides,
  // they are out of date.
  RefusedAfterForming,
};

// When the layout in section 1 changed, asks whether to save it, writes its layout file
// on Yes, and saves the format.
LayoutSaveAnswer SaveLayoutIfChanged(FormattingState& state, const ClientFolder& client, FormattingUi& ui);

// Whether the layout in hand may be changed (sets EditAllowed); when it may, the layout
// is marked changed.
bool CheckLayoutEditable(FormattingState& state, const ClientFolder& client, FormattingUi& ui);

}  // namespace formatting

#pragma once
// The letters window `FrmLetter` as a model: the practice's letter templates, the
// client's letters and the e-mail templates listed with their dates; a new letter made
// from a template with its merge fields filled from the client's Database and written
// once into the client's folder; a template or letter opened in the desktop's word
// processor. The window (forms/FrmLetter) only shows what this holds.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "clientstore/DatabaseFile.h"
#include "listwin/Dialogs.h"
#include "platform/Process.h"
#include "platform/WordReader.h"

namespace output {

inline constexpr int kLettersHelpId = 5070;
inline constexpr int kEmailHelpId = 5080;

struct CalendarDate {
  int Year = 2000, Month = 1, Day = 1;
};

// What the letters window reaches outside itself.
class LetterServices {
 public:
  virtual ~LetterServices() = default;
  // The e-mail window for the template at `fullPath` (which may not exist yet), named
  // `name`; modal.
  virtual void ShowEmailForm(const std::string& fullPath, const std::string& name) = 0;
  virtual void ShowHelp(int helpId) = 0;
  // Today's date as the merge fields give it.
  virtual CalendarDate Today() = 0;
};

// The lists of the window, by their index.
enum LetterListIndex : int { kLetterTemplates = 0, kClientLetters = 1, kEmailTemplates = 2 };

struct LetterFile {
  std::string FileName;   // as it stands in the folder
  std::string Name;       // without its extension
  std::string DateText;   // `GetFileDate`: "dd/mm/yyyy  hh:mm" or "No file"
  std::time_t Stamp = 0;  // 0 when it could not be dated
};

struct LetterFileList {
  std::string Folder;     // ends in "/"
  std::string Extension;  // of the files listed and of the files made
  std::vector<LetterFile> Rows;
  int Direction = 0;  // 0 not sorted yet, 1 ascending, 2 descending
  int Current = 0;    // the current file row (0-based); meaningless while empty
};

// The files of `folder` whose names begin with `prefix` and end with `extension`,
// both compared without regard to case, in name order, each dated. Hidden names and a
// word processor's lock files are left out; a folder that cannot be read lists nothing.
std::vector<LetterFile> ListLetterFiles(const std::string& folder, std::string_view prefix,
                                        std::string_view extension);

// Sorts the rows on column 0 (the name, without regard to case) or column 1 (the date;
// files without one first), ascending for direction 1 and descending for 2.
void SortLetterFiles(std::vector<LetterFile>& rows, int column, int direction);

// A name a new letter or template may have: letters, digits, blank, "-" and "_" only,
// so that it can never leave the folder it is made in.
bool IsLetterName(std::string_view name);

// Whether a word processor holds the document at `path` open: its lock file
// (".~lock.<name>#", or the "~$" forms) lies beside it.
bool LetterIsLoaded(const std::string& path);

// What the user is told when a document could not be handed to the desktop's opener
// (it is missing or failed): the file is in place and no program could open it, in
// plain words rather than as an error number. `what` names the document ("letter");
// `justWritten` says it was written just now.
std::string NotOpenedText(const std::string& what, const std::string& fullPath, bool justWritten);

// What the user is told once a document has been handed to the desktop's opener, which
// may take a while to show it (a word processor starting): the program it went to
// (`program`, UTF-8 as the desktop names it) and the file. `what` names the document.
std::string HandedOverText(const std::string& what, const std::string& fullPath, const std::string& program);

// A date as merge fields write it: "3 March 2025".
std::string LongDateText(const CalendarDate& date);

// The value of merge field `name` (the text between the brackets): today's date for
// "today"; for t or T followed by a number N from 1 to `rowLimit`, Database entry N with
// its line separators made "\r"; nothing for any other name. Single-byte text.
std::string MergeFieldValue(std::string_view name, const clientstore::ClientDatabase& database, int rowLimit,
                            const CalendarDate& today);

// The merge fields of a letter paragraph (UTF-8) found in one pass from left to right:
// a "[" followed by at least two characters, none of them a blank or bracket, and a
// "]". Values go in as UTF-8; what they hold is never looked at again.
std::vector<platform::word::TextReplacement> LetterFieldChanges(const std::string& text,
                                                                const clientstore::ClientDatabase& database,
                                                                int rowLimit, const CalendarDate& today);

// Reads the template, fills its merge fields and writes the letter at `letterPath`
// once (beside it first, then renamed over). Throws core::AppError when the template
// cannot be read or is damaged, or the letter cannot be written; no letter is then left.
void MakeLetter(const std::string& templatePath, const std::string& letterPath,
                const clientstore::ClientDatabase& database, int rowLimit, const CalendarDate& today);

// What the window works on.
struct LettersContext {
  std::string ProgramFolder;  // ends in "/"
  std::string ClientFolder;   // `ClientDataPath` + `ClientRef` + "/"
  const clientstore::ClientDatabase& Database;
  int DatabaseRowLimit = 200;
};

class Letters {
 public:
  Letters(LettersContext context, listwin::Dialogs& dialogs, platform::ProcessRunner& processes,
          LetterServices& services, std::string opener = platform::kUrlOpener);

  // Lists the folders afresh and resets the sort directions: the letter templates and
  // the client's letters in letters mode, the e-mail templates in e-mail mode.
  void Load(bool emailMode);
  bool EmailMode() const { return email_; }
  int HelpId() const { return email_ ? kEmailHelpId : kLettersHelpId; }

  const LetterFileList& List(int index) const { return lists_[index]; }
  void SetCurrent(int list, int row);
  // "Load existing letter" is offered once the client has a letter.
  bool LoadExistingEnabled() const { return !lists_[kClientLetters].Rows.empty(); }

  // A right-click on a list's heading over `column`: the list is sorted on it, ascending
  // the first time and then each way in turn. A list of one file stays as it is.
  void HeadingRightClick(int list, int column);

  // Button `Cmm`(index): 0 "Load template", 1 "Create new letter", 2 "Load/Edit
  // template", 3 "Load existing letter". True when the window is to close.
  bool Press(int index);

  LetterServices& Services() { return services_; }
  // The document worked on last.
  const std::string& FullPath() const { return fullPath_; }

 private:
  bool CreateLetter();
  // Opens `fullPath_` in the desktop's word processor unless it is open already. True
  // when it was handed on. `justWritten`: the letter was made just now, which the
  // message says when no program could open it.
  bool OpenLetter(bool justWritten = false);
  std::string AskLetterName(const std::string& proposal);

  LettersContext context_;
  listwin::Dialogs& dialogs_;
  platform::ProcessRunner& processes_;
  LetterServices& services_;
  std::string opener_;
  bool email_ = false;
  LetterFileList lists_[3];
  std::string fullPath_;
};

}  // namespace output

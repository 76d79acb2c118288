#pragma once
// The change of year-end date: the open year takes a revised year code and every file
// of that year in the client folder is renamed to it. The renames are all listed
// first; when any new name is taken nothing is renamed. The renames and the new
// control file are then made together as File > Save replaces a year's files (each new
// name made beside, one journal, then the renames), so a failure or a program stopped
// at any step leaves the old year or the new one whole, and the client always opens
// under one year code.

#include <string>
#include <string_view>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/FolderOps.h"
#include "core/FileOps.h"

namespace clientstore {

// A year-end date typed as six characters "ddmmyy". Each pair is read as a signed
// number (leading blanks skipped, reading stops at the first other character, no
// digits count 0) and written back as two characters with a leading "0" when short:
// "3a0324" gives "030324". The result must be a real date (IsValidYearCode).
struct YearCodeAnswer {
  enum class Kind { WrongLength, NotADate, Accepted };
  Kind Result = Kind::WrongLength;
  std::string YearCode;  // when accepted
};
YearCodeAnswer ReadYearCodeAnswer(std::string_view answer);

// The number that orders year codes by month: the full year (00 to 49 are 2000 to
// 2049, 50 to 99 are 1950 to 1999) times 100 plus the month. The day is not part of
// it. 0 for a text that is not a valid year code.
int YearMonthKey(std::string_view yearCode);

// The new name of a file of the open year after the change from oldCode to newCode,
// or empty when the name stays. Names with a "." never change; the others are compared
// in upper case and keep their own letters after the year part:
//   6 characters equal to oldCode            -> newCode (the main year file)
//   7 characters, old yymm + ... + "D"       -> new yymmdd + the last letter (Database)
//   7 characters, old yymm + 3 others        -> new yymm + the 3 others (schedules)
//   8 characters, old yymm + 4 others        -> new yymm + the 4 others (summaries)
std::string RenamedYearFile(std::string_view name, std::string_view oldCode, std::string_view newCode);

struct PlannedRename {
  std::string From;  // listed name
  std::string To;
  bool operator==(const PlannedRename&) const = default;
};

// The renames of the plain files (regular files; links are left alone) of a folder,
// in listing order.
std::vector<PlannedRename> PlanYearRenames(FolderOps& fs, const std::string& folder, std::string_view oldCode,
                                           std::string_view newCode);

// Why a revised year code is refused (each is a beep in the window).
enum class RevisedDateCheck { Accepted, NotAYearCode, SameAsCurrent, NotAfterPrevious, NotBeforeNext };

// The checks of a typed revised year code against the open year and its neighbours.
RevisedDateCheck CheckRevisedYearCode(const ClientState& client, std::string_view revised);

// The control file's contents: the client's name and its held years.
ClientControl ControlFileOf(const ClientState& client);

// The mark of a change of year-end date among the files of its commit: made first and
// removed last, so that whatever a change cut short leaves behind names it, and the
// next opening can say which kind of commit it finished or undid.
inline constexpr char kYearEndDateChangeMark[] = "YEDATE.CHG";

// Renames the open year's files, rewrites the control file and updates the year
// names of the client (YearCode, YearPrefix, TBSummaryName, DatabaseFileName and the
// year list). The folder is listed through `fs`; the files are changed through `ops`.
// Throws core::AppError, with the folder and the client as they were, when a new name
// is taken or any operation fails before the change is made. Once its journal is on
// disk the change is made: the client takes the new names, and when a rename then
// fails and cannot be finished at once the error is thrown all the same (the next
// save or opening finishes it).
void ChangeYearEndDate(ClientState& client, const std::string& clientDataPath, const std::string& revised,
                       FolderOps& fs, core::FileOps& ops);
void ChangeYearEndDate(ClientState& client, const std::string& clientDataPath, const std::string& revised,
                       FolderOps& fs);

// What the window does with the text typed when Enter is pressed.
class ChangeYearEndModel {
 public:
  enum class Outcome { Refused, Failed, Done };
  ChangeYearEndModel(ClientState& client, std::string clientDataPath, FolderOps& fs)
      : client_(client), dataPath_(std::move(clientDataPath)), fs_(fs), ops_(systemOps_) {}
  ChangeYearEndModel(ClientState& client, std::string clientDataPath, FolderOps& fs, core::FileOps& ops)
      : client_(client), dataPath_(std::move(clientDataPath)), fs_(fs), ops_(ops) {}

  // Refused: beep and focus back in the text box. Failed: FailureText() is reported
  // and the window stays open. Done: caption refreshed, "done" shown, window closed.
  Outcome Enter(const std::string& typed);
  const std::string& FailureText() const { return failure_; }
  int FailureNumber() const { return failureNumber_; }

 private:
  ClientState& client_;
  std::string dataPath_;
  FolderOps& fs_;
  core::SystemFileOps systemOps_;
  core::FileOps& ops_;
  std::string failure_;
  int failureNumber_ = 0;
};

// The two texts of the window's instruction label: shown at first, and after a click
// on "Client Ref:".
extern const char* const kChangeYearEndInstruction;
extern const char* const kChangeYearEndInstructionAgain;

}  // namespace clientstore

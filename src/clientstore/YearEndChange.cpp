/*
 * Turns a typed ddmmyy date into a new code for the open year, on disk and in the ClientState.
 * Enter passes the text to CheckRevisedYearCode, which changes nothing, and then to
 * ChangeYearEndDate, which plans the renames, commits them with the control file through one
 * JournalledSave and only then alters the client. ChangeYearEndDate does not judge the date
 * itself, so it must have been accepted beforehand. The client has to keep its old YearCode until
 * the plan is built, because the plan matches file names against it.
 */
#include "clientstore/YearEndChange.h"

#include <algorithm>

#include "clientstore/ClientFiles.h"
#include "clientstore/TBSummaryFile.h"
#include "core/Error.h"
#include "core/Paths.h"
#include "core/SaveJournal.h"

namespace clientstore {

const char* const kChangeYearEndInstruction =
    "Type in the date of the revised year-end in 6-digit form, eg 310311, and press Enter. If the month and "
    "year are out of range it may be on or prior to the previous year-end, on or after the next year-end, in "
    "the wrong format.";
const char* const kChangeYearEndInstructionAgain =
    "Enter the date of the revised year-end in 6-digit form, eg 310311, and press Enter. If the date is out "
    "of range it may be on or prior to the previous year-end, on or after the next year-end, in the wrong "
    "format.";

namespace {

// Only a to z change, one character for one, so a position in the result is the same position in
// the original name.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Needs a six-character code: "310311" gives "110331".
std::string Yymmdd(std::string_view code) {
  return std::string(code.substr(4, 2)) + std::string(code.substr(2, 2)) + std::string(code.substr(0, 2));
}

// One pair of a typed date as the number-reading statement reads it.
int PairValue(std::string_view pair) {
  size_t i = 0;
  while (i < pair.size() && pair[i] == ' ') ++i;
  int sign = 1;
  if (i < pair.size() && (pair[i] == '-' || pair[i] == '+')) sign = pair[i++] == '-' ? -1 : 1;
  int value = 0;
  for (; i < pair.size() && pair[i] >= '0' && pair[i] <= '9'; ++i) value = value * 10 + (pair[i] - '0');
  return sign * value;
}

// A pair reads as -9 to 99, so the result is exactly two characters: 5 gives "05" and -5 gives
// "-5".
std::string TwoCharacters(int value) {
  std::string text = std::to_string(value);
  return text.size() == 1 ? "0" + text : text;
}

}  // namespace

YearCodeAnswer ReadYearCodeAnswer(std::string_view answer) {
  YearCodeAnswer out;
  if (answer.size() != 6) return out;
  out.YearCode = TwoCharacters(PairValue(answer.substr(0, 2))) + TwoCharacters(PairValue(answer.substr(2, 2))) +
                 TwoCharacters(PairValue(answer.substr(4, 2)));
  out.Result = IsValidYearCode(out.YearCode) ? YearCodeAnswer::Kind::Accepted : YearCodeAnswer::Kind::NotADate;
  // A refused date leaves no code behind, so a non-empty YearCode always means Accepted.
  if (out.Result != YearCodeAnswer::Kind::Accepted) out.YearCode.clear();
  return out;
}

// "310311" gives 201103 and "311299" gives 199912. The 0 of an invalid code sorts below every real
// key.
int YearMonthKey(std::string_view code) {
  if (!IsValidYearCode(code)) return 0;
  const int yy = (code[4] - '0') * 10 + (code[5] - '0');
  const int mm = (code[2] - '0') * 10 + (code[3] - '0');
  return (yy < 50 ? 2000 + yy : 1900 + yy) * 100 + mm;
}

std::string RenamedYearFile(std::string_view name, std::string_view oldCode, std::string_view newCode) {
  if (name.find('.') != std::string_view::npos) return {};
  const std::string upper = Upper(name);
  const std::string oldPrefix = YearPrefixOf(oldCode);
  const std::string newPrefix = YearPrefixOf(newCode);
  std::string renamed;
  // The main year file is named ddmmyy like the code itself; the longer names start with the year
  // prefix instead.
  if (name.size() == 6) {
    if (upper == oldCode) renamed = std::string(newCode);
  } else if ((name.size() == 7 || name.size() == 8) && upper.compare(0, 4, oldPrefix) == 0) {
    // The Database name carries the day too, so its first six characters are all replaced and its
    // own "D" or "d" is kept: from 310311 to 300411, "110331d" becomes "110430d".
    if (name.size() == 7 && upper[6] == 'D')
      renamed = Yymmdd(newCode) + name[6];
    else
      renamed = newPrefix + std::string(name.substr(4));
  }
  // When only the day changes, as from 310311 to 300311, schedules and summaries keep their names.
  // Listing them would make ChangeYearEndDate find each new name already taken, by the file
  // itself.
  return renamed == name ? std::string() : renamed;
}

std::vector<PlannedRename> PlanYearRenames(FolderOps& fs, const std::string& folder, std::string_view oldCode,
                                           std::string_view newCode) {
  std::vector<PlannedRename> plan;
  for (const FolderEntry& e : fs.List(folder)) {
    if (e.Type != FolderEntry::Kind::File) continue;
    std::string to = RenamedYearFile(e.Name, oldCode, newCode);
    if (!to.empty()) plan.push_back({e.Name, std::move(to)});
  }
  return plan;
}

RevisedDateCheck CheckRevisedYearCode(const ClientState& c, std::string_view revised) {
  // Only digits here: the typed text becomes the year code as it stands.
  if (revised.find_first_not_of("0123456789") != std::string_view::npos) return RevisedDateCheck::NotAYearCode;
  // Digits alone do not make a date: "3103" fails on length and "310211" on the calendar.
  const YearCodeAnswer answer = ReadYearCodeAnswer(revised);
  if (answer.Result != YearCodeAnswer::Kind::Accepted || answer.YearCode != revised)
    return RevisedDateCheck::NotAYearCode;
  if (revised == c.YearCode) return RevisedDateCheck::SameAsCurrent;
  const int key = YearMonthKey(revised);
  const size_t index = static_cast<size_t>(c.CurrentYearIndex);
  // Years count from 1, so the first has no earlier neighbour. The day plays no part: after a
  // previous year-end of 310310, every date in March 2010 has key 201003 and is refused.
  if (c.CurrentYearIndex > 1 && index - 1 < c.YearCodes.size() && YearMonthKey(c.YearCodes[index - 1]) >= key)
    return RevisedDateCheck::NotAfterPrevious;
  // A next year without a valid code has key 0 and so refuses every date, whereas such a previous
  // year refuses none.
  if (c.CurrentYearIndex < c.YearCount && index + 1 < c.YearCodes.size() &&
      YearMonthKey(c.YearCodes[index + 1]) <= key)
    return RevisedDateCheck::NotBeforeNext;
  return RevisedDateCheck::Accepted;
}

ClientControl ControlFileOf(const ClientState& client) {
  ClientControl control;
  control.ClientName = client.ClientName;
  control.YearCount = client.YearCount;
  control.CurrentYearIndex = client.CurrentYearIndex;
  // Entry 0 is copied along with the years, so a YearCount of 3 takes entries 0 to 3. The smaller
  // of this and the list's own size is used, as a shorter list would otherwise be read past its
  // end.
  const size_t years = static_cast<size_t>(client.YearCount) + 1;
  control.YearCodes.assign(client.YearCodes.begin(),
                           client.YearCodes.begin() + static_cast<long>(std::min(years, client.YearCodes.size())));
  control.YearFlags.assign(client.YearFlags.begin(),
                           client.YearFlags.begin() + static_cast<long>(std::min(years, client.YearFlags.size())));
  return control;
}

namespace {

// The client's year names after the change to `revised`.
void TakeRevisedYearCode(ClientState& client, const std::string& revised) {
  client.YearCode = revised;
  client.YearPrefix = YearPrefixOf(revised);
  // Built from YearPrefix, so the prefix must be set first.
  client.TBSummaryName = TBSummaryNameOf(client.YearPrefix);
  // The index is not checked here; ChangeYearEndDate has already passed it through at() on a copy
  // no longer than this list.
  client.YearCodes[static_cast<size_t>(client.CurrentYearIndex)] = revised;
  client.DatabaseFileName = DatabaseFileNameOf(revised);
}

}  // namespace

void ChangeYearEndDate(ClientState& client, const std::string& clientDataPath, const std::string& revised,
                       FolderOps& fs, core::FileOps& ops) {
  const std::string folder = core::ClientFilePath(clientDataPath, client.ClientRef, "");
  // A save of this session cut short after its journal is finished first: its renames
  // must not be listed as this change's, nor a new journal take the place of its own.
  core::FinishInterruptedSave(folder, ops);
  const std::vector<PlannedRename> plan = PlanYearRenames(fs, folder, client.YearCode, revised);
  for (const PlannedRename& r : plan)
    if (fs.Exists(folder + r.To))
      throw core::AppError(core::kErrFileExists, "File already exists: " + folder + r.To);

  // The revised code goes into a copy, so the client still has its old year if the save throws. A
  // bad year index throws at at(), before this change touches a file.
  ClientControl control = ControlFileOf(client);
  control.YearCodes.at(static_cast<size_t>(client.CurrentYearIndex)) = revised;
  const std::string controlBytes = ClientControlFileBytes(control);

  bool unfinished = false;
  {
    // The mark and the control file first, so that anything a change cut short leaves
    // behind names both; the mark goes again with the last of the renames.
    core::JournalledSave save(folder, ops);
    save.Add(kYearEndDateChangeMark, "");
    save.Add(std::string(kClientControlFile), controlBytes);
    for (const PlannedRename& r : plan) save.Move(r.From, r.To);
    save.Remove(kYearEndDateChangeMark);
    try {
      save.Commit();
    } catch (const core::AppError&) {
      if (!save.Made()) throw;  // every file as it was
      // Not rethrown yet: the journal stands, so the client must take the new code before the
      // retry below, which may itself throw.
      unfinished = true;
    }
  }
  // From here the folder holds the new year, or will once the journal is followed.
  TakeRevisedYearCode(client, revised);
  if (unfinished) {
    // A rename that failed after the journal: tried once more now, else left to the
    // next save or opening, which follow the journal before anything else.
    core::FinishInterruptedSave(folder, ops);
  }
}

void ChangeYearEndDate(ClientState& client, const std::string& clientDataPath, const std::string& revised,
                       FolderOps& fs) {
  core::SystemFileOps ops;
  ChangeYearEndDate(client, clientDataPath, revised, fs, ops);
}

// The failure text and number are set only on Failed and are not cleared afterwards, so read them
// only straight after that outcome. Failed can also follow a change whose journal was made, in
// which case client_ already holds the new code. Exceptions other than AppError pass through to
// the caller.
ChangeYearEndModel::Outcome ChangeYearEndModel::Enter(const std::string& typed) {
  if (CheckRevisedYearCode(client_, typed) != RevisedDateCheck::Accepted) return Outcome::Refused;
  try {
    ChangeYearEndDate(client_, dataPath_, typed, fs_, ops_);
  } catch (const core::AppError& e) {
    failure_ = e.what();
    failureNumber_ = e.number();
    return Outcome::Failed;
  }
  return Outcome::Done;
}

}  // namespace clientstore

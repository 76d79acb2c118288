#include "clientstore/NewClientWizard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "clientstore/ClientFiles.h"
#include "clientstore/DatabaseFile.h"
#include "clientstore/TBSummaryFile.h"
#include "clientstore/YearEndChange.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/TextFile.h"

namespace clientstore {

namespace {

constexpr char kNewLine[] = "\r\n";
constexpr int kOk = 0, kYesNo = 4, kYesNoDefaultNo = 260;
constexpr int kYes = 6;

std::string Upper(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

std::string Padded(const std::string& s, size_t length) {
  std::string out = s.substr(0, length);
  out.resize(length, ' ');
  return out;
}

}  // namespace

std::string NewClientWizard::Folder() const { return in_.ClientDataPath + c_.ClientRef + "/"; }

std::string NewClientWizard::Title() const { return c_.ClientName + "    Ref: " + c_.ClientRef + "  " + c_.YearCode; }

void NewClientWizard::Run() {
  c_.YearCode.clear();
  c_.ClientName = kWizardStartName;
  c_.OpenRequest = 1;
  source_.clear();
  std::string referenceDefault;
  for (;;) {
    Next next = Next::StartAgain;
    try {
      next = Pass(referenceDefault);
    } catch (const core::AppError& e) {
      dialogs_.Beep();
      if (report_) report_(e);
    }
    if (next == Next::Done) {
      // The client stays locked, and its folder held, for the reopening, which goes on
      // in the folder held; whoever gives up the client then removes the lock from it.
      madeFolder_.clear();
      c_.ChangeMark = " ";
      c_.OpenRequest = 2;
      return;
    }
    // The lock is removed through its hold, from the folder it was made in; the folder
    // this pass made is judged while it is still held.
    c_.Lock.Release();
    RemoveFolderLeftEmpty();
    GiveUpClientFolder(c_);
    if (next == Next::Quit) {
      c_.OpenRequest = 1;
      return;
    }
    // Start again.
    c_.YearCount = 1;
    c_.CurrentYearIndex = 1;
    c_.YearCodes.assign(static_cast<size_t>(in_.MaxYears) + 1, "");
    c_.YearFlags.assign(static_cast<size_t>(in_.MaxYears) + 1, 0);
    referenceDefault.clear();
  }
}

bool NewClientWizard::AskReference(std::string& referenceDefault) {
  for (;;) {
    const AskTextResult a =
        dialogs_.AskText("Enter up to 8 letters/digits", "New Client's Client Reference", referenceDefault, 7110);
    if (a.answer != 1 || a.text.empty()) return false;
    const std::string ref = Upper(core::Trim(a.text));
    if (ref.empty() || ref.size() > 8) {
      referenceDefault = ref;
      continue;
    }
    if (ref == "NEW") {
      dialogs_.Beep();
      referenceDefault.clear();
      continue;
    }
    if (!core::IsValidClientRef(ref)) {
      dialogs_.Beep();
      referenceDefault = ref;
      continue;
    }
    c_.ClientRef = ref;
    return true;
  }
}

void NewClientWizard::RemoveFolderLeftEmpty() {
  const std::string folder = std::move(madeFolder_);
  madeFolder_.clear();
  if (folder.empty()) return;
  try {
    // A folder with no control file would be offered as a client it is not; once
    // the control file is written the folder is a client to recover, and stays. Only
    // the folder this pass made and held goes, only while it is empty, and only where
    // no other user can have put a folder of theirs under its name since (elsewhere it
    // is left, and the picker does not offer it).
    if (c_.Hold.IsHeld() && fs_.List(folder).empty()) RemoveFolderMade(folder, made_);
  } catch (const core::AppError&) {
    // Left as it is: the picker does not offer a folder without a control file.
  }
}

NewClientWizard::Next NewClientWizard::Pass(std::string& referenceDefault) {
  if (!AskReference(referenceDefault)) return Next::Quit;
  newClient_ = !fs_.Exists(Folder());
  if (newClient_) fs_.CreateFolder(Folder());
  // The client folder is judged once and held until the pass ends, or with the client
  // it makes: one that another user has replaced by a link is neither recovered nor
  // written (the error names it, and the wizard starts again), and one renamed and
  // replaced by a link while the wizard works is still the one read and written, its
  // lock made and removed there, never in the folder the link leads to. What the hold
  // found decides: nothing under the name (renamed away since) is no client to make
  // or recover, and a new client's folder that is not empty is not the one made here.
  c_.Hold = fs_.TakeHold(Folder());
  if (!c_.Hold.IsHeld())
    throw core::AppError(core::kErrPathNotFound,
                         core::ErrorText(core::kErrPathNotFound) + ": " + core::WithoutFinalSlash(Folder()));
  if (newClient_) {
    if (!fs_.List(Folder()).empty())
      throw core::AppError(core::kErrPathFileAccess, core::ErrorText(core::kErrPathFileAccess) + ": " +
                                                         core::WithoutFinalSlash(Folder()) +
                                                         " is not the folder made for the new client: another user "
                                                         "put something in its place");
    if (::stat(core::ReachPath(Folder()).c_str(), &made_) != 0) throw core::FileError(errno, Folder());
    madeFolder_ = Folder();
  }
  if (newClient_ && dialogs_.ShowMessage("Confirm New Client", kYesNo, c_.ClientRef, 7110) != kYes)
    return Next::StartAgain;  // the empty folder goes when the pass ends
  if (!Lock()) return Next::StartAgain;
  if (newClient_) {
    if (!NewControlFile("")) return Next::StartAgain;
  } else if (!ControlFile()) {
    return Next::StartAgain;
  }
  // The name check; a changed name is written and the wizard starts again.
  for (;;) {
    if (dialogs_.ShowMessage("Is name correct?", kYesNo, Title(), 7120) == kYes) break;
    const AskTextResult a = dialogs_.AskText("As to appear on screen and working papers",
                                             c_.ClientRef + "  Full Client Name", c_.ClientName, 7115);
    if (a.answer != 1 || a.text.empty()) continue;
    c_.ClientName = a.text;
    WriteControlFile();
    return Next::StartAgain;
  }
  if (!CodeList() || !MainFile() || !Database()) return Next::StartAgain;
  return Next::Done;
}

bool NewClientWizard::Lock() {
  switch (c_.Lock.Acquire(Folder())) {
    case LockResult::Created:
    case LockResult::AlreadyOurs:
      return true;
    case LockResult::InUse:
      dialogs_.Beep();
      dialogs_.ShowMessage("The client is open in another instance of the program", kOk,
                           "Client " + c_.ClientRef + " may already be in use", 7070);
      return false;
    case LockResult::LeftBehind:
      dialogs_.Beep();
      if (dialogs_.ShowMessage("Remove-lock-and-continue", kYesNo, "Client " + c_.ClientRef + " may already be in use",
                               7070) != kYes)
        return false;
      if (!ClientLock::RemoveLeftBehind(Folder())) return false;
      return c_.Lock.Acquire(Folder()) == LockResult::Created;
  }
  return false;
}

void NewClientWizard::Unreadable(const core::AppError& e, const std::string& path) {
  if (e.number() != core::kErrFileNotFound) dialogs_.ShowMessage(e.what(), kOk, path + " Not found", 7110);
}

std::string NewClientWizard::MoveAside(const std::string& path) {
  std::string aside = path + ".bad";
  for (int n = 2; fs_.Exists(aside); ++n) aside = path + ".bad" + std::to_string(n);
  fs_.RenameNoReplace(path, aside);
  return aside;
}

bool NewClientWizard::ControlFile() {
  const std::string path = File(std::string(kClientControlFile));
  try {
    const ClientControl control = ReadClientControlFile(path, in_.MaxYears);
    c_.ClientName = control.ClientName;
    c_.YearCount = control.YearCount;
    c_.CurrentYearIndex = control.CurrentYearIndex;
    c_.YearCodes.assign(static_cast<size_t>(in_.MaxYears) + 1, "");
    c_.YearFlags.assign(static_cast<size_t>(in_.MaxYears) + 1, 0);
    for (int y = 1; y <= control.YearCount; ++y) {
      c_.YearCodes[static_cast<size_t>(y)] = control.YearCodes[static_cast<size_t>(y)];
      c_.YearFlags[static_cast<size_t>(y)] = control.YearFlags[static_cast<size_t>(y)];
    }
    c_.YearCode = c_.YearCodes[static_cast<size_t>(c_.CurrentYearIndex)];
    c_.YearPrefix = YearPrefixOf(c_.YearCode);
    return true;
  } catch (const core::AppError& e) {
    Unreadable(e, path);
    if (dialogs_.ShowMessage("New-control-file?", kYesNo, c_.ClientRef + "  Missing Control File", 7130) != kYes)
      return false;
    // A damaged control file is kept aside for whoever wants to look at it.
    if (e.number() != core::kErrFileNotFound && fs_.Exists(path)) MoveAside(path);
    return NewControlFile("");
  }
}

bool NewClientWizard::NewControlFile(std::string nameDefault) {
  for (;;) {
    c_.ClientName.clear();
    AskTextResult name =
        dialogs_.AskText("As to appear on screen and working papers", c_.ClientRef + "  Full Client Name", nameDefault, 7115);
    if (name.answer != 1 || name.text.empty()) return false;
    if (name.text.size() >= 55) {
      dialogs_.ShowMessage("54 characters maximum", kOk, "Full Client name", 7115);
      nameDefault = name.text;
      continue;
    }
    c_.ClientName = name.text;
    std::string dateDefault = c_.YearCode;
    for (;;) {
      const AskTextResult date = dialogs_.AskText("Year-end date: 6 digits, eg 311211", Title(), dateDefault, 7140);
      if (date.answer != 1 || date.text.empty()) break;
      const YearCodeAnswer code = ReadYearCodeAnswer(date.text);
      dateDefault = date.text;
      if (code.Result == YearCodeAnswer::Kind::WrongLength) continue;
      if (code.Result == YearCodeAnswer::Kind::NotADate) {
        dialogs_.Beep();
        continue;
      }
      c_.YearCode = code.YearCode;
      c_.YearCount = 1;
      c_.CurrentYearIndex = 1;
      c_.YearCodes.assign(static_cast<size_t>(in_.MaxYears) + 1, "");
      c_.YearFlags.assign(static_cast<size_t>(in_.MaxYears) + 1, 0);
      c_.YearCodes[1] = c_.YearCode;
      WriteControlFile();
      return ControlFile();
    }
    nameDefault = c_.ClientName;  // an empty date goes back to the name
  }
}

void NewClientWizard::WriteControlFile() {
  const std::string path = File(std::string(kClientControlFile));
  // A new control file left beside by a write of this wizard cut short is removed.
  const std::string beside = std::string(kClientControlFile) + ".";
  for (const FolderEntry& e : fs_.List(Folder()))
    if (e.Type == FolderEntry::Kind::File && e.Name.compare(0, beside.size(), beside) == 0 &&
        core::IsLoneTemporaryName(e.Name))
      fs_.Remove(Folder() + e.Name);
  // Written in full beside, flushed, and renamed over: the client's control file is
  // never found half written, even after a power cut. The new file is a lone file's,
  // which the next opening does not take for a year-end's left by one cut short.
  core::WriteFileAtomically(path, ClientControlFileBytes(ControlFileOf(c_)), ops_, core::TemporaryKind::Lone);
}

bool NewClientWizard::ValidSource(const std::string& text) {
  if (core::IsValidClientRef(text) && text != "NEW" && core::FolderExists(in_.ClientDataPath + text)) return true;
  dialogs_.Beep();
  return false;
}

bool NewClientWizard::CodeList() {
  const std::string path = File(std::string(kCodeListFile));
  if (!newClient_) {
    try {
      c_.CodeList = ReadCodeListFile(path, in_.CodeWidth, in_.Caps.HighestCode, in_.ProgramVersion);
      return true;
    } catch (const ClientFileError& e) {
      // A code list of the other width is not damaged: it stays, and so does the client.
      dialogs_.ShowMessage(e.what(), kOk, e.title(), e.helpTopic());
      return false;
    } catch (const core::AppError& e) {
      Unreadable(e, path);
    }
  }
  return CopyCodeListFrom();
}

bool NewClientWizard::CopyCodeListFrom() {
  const std::string example = in_.ProgramVersion == "QC" ? "eg QC1 or LT1" : "eg LTD or PNR";
  const size_t length = static_cast<size_t>(CodeListRecordLength(in_.CodeWidth));
  const size_t wanted = length * static_cast<size_t>(in_.Caps.HighestCode);
  const std::string path = File(std::string(kCodeListFile));
  for (;;) {
    const AskTextResult a = dialogs_.AskText(
        std::string("New Codelist:") + kNewLine + "From which client?" + kNewLine + example, Title(), "", 7150);
    const std::string text = Upper(core::Trim(a.answer == 1 ? a.text : ""));
    if (text.empty()) {
      if (dialogs_.ShowMessage(std::string("Client Ref to copy from not entered.") + kNewLine +
                                   "New Codelist to be blank? Not recommended",
                               kYesNoDefaultNo, Title(), 7150) != kYes)
        continue;
      core::CodeList blank(static_cast<size_t>(in_.Caps.HighestCode) + 1);
      WriteBesideAndRename(fs_, path, CodeListFileBytes(blank, in_.CodeWidth));
      c_.CodeList = blank;
      return true;
    }
    if (!ValidSource(text)) continue;
    const std::string sourcePath = in_.ClientDataPath + text + "/" + std::string(kCodeListFile);
    std::string bytes;
    try {
      bytes = core::ReadWholeFile(sourcePath);
      CheckCodeListWidth(bytes.size(), in_.CodeWidth, in_.ProgramVersion);
    } catch (const ClientFileError& e) {
      dialogs_.ShowMessage(e.what(), kOk, e.title(), e.helpTopic());
      continue;
    } catch (const core::AppError& e) {
      Unreadable(e, sourcePath);
      continue;
    }
    source_ = text;
    if (bytes.size() > wanted) bytes.resize(wanted);
    WriteBesideAndRename(fs_, path, bytes);
    c_.CodeList = ParseCodeListFile(bytes, in_.CodeWidth, in_.Caps.HighestCode, in_.ProgramVersion);
    return true;
  }
}

std::string NewClientWizard::SourceYearCode(const std::string& source) {
  const std::string path = in_.ClientDataPath + source + "/" + std::string(kClientControlFile);
  try {
    const ClientControl control = ReadClientControlFile(path, in_.MaxYears);
    return control.YearCodes[static_cast<size_t>(control.CurrentYearIndex)];
  } catch (const core::AppError& e) {
    Unreadable(e, path);
    return {};
  }
}

bool NewClientWizard::MainFile() {
  const std::string path = File(c_.YearCode);
  MainYearTables tables;
  bool write = true;
  bool ask = newClient_;
  if (!newClient_) {
    try {
      MainYearRecovery recovery;
      tables = ReadMainYearFile(path, in_.Caps, c_.ClientRef, &recovery);
      write = recovery.LedgerCountDiffered;
    } catch (const ClientFileError& e) {
      // Over a capacity: the file is whole and stays as it is.
      dialogs_.ShowMessage(e.what(), kOk, e.title(), 7160);
      return false;
    } catch (const core::AppError& e) {
      if (e.number() == core::kErrFileNotFound || !fs_.Exists(path)) {
        Unreadable(e, path);
      } else {
        const std::string aside = MoveAside(path);
        dialogs_.ShowMessage("Corrupt Main File. It has been moved to " + aside, kOk,
                             "Error " + core::NumberText(static_cast<long long>(e.number())), 7060);
      }
      ask = true;
    }
  }
  if (ask && !AskMainFile(tables)) return false;
  if (!write) return true;
  const std::string summary = File(TBSummaryNameOf(YearPrefixOf(c_.YearCode)));
  if (fs_.Exists(summary)) fs_.Remove(summary);
  WriteBesideAndRename(fs_, path, MainYearFileBytes(tables, 0));
  return true;
}

bool NewClientWizard::AskMainFile(MainYearTables& tables) {
  for (;;) {
    const AskTextResult a = dialogs_.AskText(
        std::string("New Main File: From which Client?") + kNewLine + "eg LTD or PNR", Title(), source_, 7165);
    const std::string text = Upper(core::Trim(a.answer == 1 ? a.text : ""));
    tables.SizeTo(in_.Caps);
    tables.CurrentScheduleType = 1;
    if (text.empty()) {
      if (dialogs_.ShowMessage(std::string("Client Ref to copy from not entered") + kNewLine +
                                   "New Main File to be blank? Not recommended",
                               kYesNoDefaultNo, Title(), 7165) != kYes)
        continue;
      tables.ScheduleCount = 1;
      tables.Schedules[1] = ScheduleRecord{};
      tables.Schedules[1].TypeLetter = 'A';
      tables.Schedules[1].Number = 1;
      return true;
    }
    if (text.size() > 8) continue;
    if (!ValidSource(text)) continue;
    const std::string year = SourceYearCode(text);
    if (year.empty()) continue;
    const std::string sourcePath = in_.ClientDataPath + text + "/" + year;
    MainYearTables from;
    try {
      from = ReadMainYearFile(sourcePath, in_.Caps, text);
    } catch (const core::AppError& e) {
      if (e.number() == core::kErrFileNotFound) continue;
      dialogs_.ShowMessage("Corrupt Client File", kOk, "Error " + core::NumberText(static_cast<long long>(e.number())),
                           7060);
      continue;
    }
    source_ = text;
    tables.CalcLineCount = from.CalcLineCount;
    for (int i = 1; i <= from.CalcLineCount; ++i) tables.CalcLines[static_cast<size_t>(i)] = from.CalcLines[static_cast<size_t>(i)];
    tables.FormatCount = from.FormatCount;
    for (int i = 1; i <= from.FormatCount; ++i) {
      core::FormatRecord f = from.Formats[static_cast<size_t>(i)];
      if (core::TrimRight(f.MasterClient).empty()) f.MasterClient = Padded(text, f.MasterClient.size());
      tables.Formats[static_cast<size_t>(i)] = f;
    }
    return true;
  }
}

bool NewClientWizard::Database() {
  c_.DatabaseFileName = DatabaseFileNameOf(c_.YearCode);
  const std::string path = File(c_.DatabaseFileName);
  if (!newClient_) {
    try {
      ReadDatabaseFile(path, in_.DatabaseRowLimit);
      return true;
    } catch (const core::AppError& e) {
      Unreadable(e, path);
    }
  }
  bool ask = !newClient_ || source_.empty();
  for (;;) {
    std::string text = source_;
    if (ask) {
      const AskTextResult a = dialogs_.AskText(
          std::string("New Database: From which Client?") + kNewLine + "eg LTD or PNR", Title(), source_, 7168);
      text = Upper(core::Trim(a.answer == 1 ? a.text : ""));
      if (text.empty()) {
        if (dialogs_.ShowMessage(std::string("Client Ref to copy from not entered") + kNewLine +
                                     "New Database to be blank? (not even an index) Not recommended",
                                 kYesNoDefaultNo, Title(), 7168) != kYes)
          continue;
        if (fs_.Exists(path)) MoveAside(path);
        WriteBesideAndRename(fs_, path, DatabaseFileBytes(ClientDatabase{}, in_.DatabaseRowLimit));
        return true;
      }
      if (!ValidSource(text)) continue;
    }
    ask = true;
    const std::string year = SourceYearCode(text);
    if (year.empty()) continue;
    const std::string sourcePath = in_.ClientDataPath + text + "/" + DatabaseFileNameOf(year);
    ClientDatabase database;
    try {
      database = ReadDatabaseFile(sourcePath, in_.DatabaseRowLimit);
    } catch (const core::AppError& e) {
      Unreadable(e, sourcePath);
      continue;
    }
    source_ = text;
    if (fs_.Exists(path)) MoveAside(path);
    WriteBesideAndRename(fs_, path, DatabaseFileBytes(database, in_.DatabaseRowLimit));
    return true;
  }
}

}  // namespace clientstore

/*
 * Takes master clients one at a time through download, installation and an update report, and
 * copies downloaded files over the installed ones on request. MCstart chooses the course from
 * MCtype; Install and CheckNow put names in MCdo, and MCinstall splits them into the work list
 * that MCload walks. MCload gives each name to Turn and returns as soon as a report waits for the
 * user; closing that report goes through QueryClose back into MCload, which saves its state and
 * takes the next name. CurrentMasterClient in the shared context names the client in hand, and the
 * folder and file names are built from it.
 */
#include "clientstore/MasterUpdates.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <system_error>

#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/Paths.h"
#include "platform/Ui.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
constexpr const char* kNewLine = "\r\n";
constexpr const char* kNewInstallationFile = "NewInst.tmp";
constexpr const char* kLockFile = "L.TMP";

// Empty parts are kept: an empty text gives one empty part and "A,,B" gives three. MCload passes
// over the empty ones.
std::vector<std::string> SplitComma(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// Takes spaces and zero bytes off the end, as fixed-width fields are padded, but only spaces off
// the front.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// The layout names of a format file: the 70-byte format record, a 16-bit count, then
// that many 168-byte contents records whose first 8 bytes are the layout name.
std::vector<std::string> FormatLayoutNames(const std::string& path) {
  constexpr size_t kFormatRecord = 70, kContentsRecord = 168;
  std::string bytes = core::ReadWholeFile(path, core::kFormatFileLimit);
  // Both count bytes must be there before they are read.
  if (bytes.size() < kFormatRecord + 2) throw core::AppError(core::kErrPastEndOfFile);
  auto count = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[kFormatRecord]) |
                                         (static_cast<unsigned char>(bytes[kFormatRecord + 1]) << 8));
  // The count is stored low byte first. A count of 3 needs 70 + 2 + 3 * 168 = 576 bytes; a
  // negative one is refused before the cast to size_t could turn it into a huge length.
  if (count < 0 || bytes.size() < kFormatRecord + 2 + static_cast<size_t>(count) * kContentsRecord)
    throw core::AppError(core::kErrPastEndOfFile);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i)
    names.push_back(Trimmed(bytes.substr(kFormatRecord + 2 + static_cast<size_t>(i) * kContentsRecord, 8)));
  return names;
}

// Strictly later: equal dates give false, which lets Turn go on using the list it saved before.
bool LaterDate(const std::string& date, const std::string& than) {
  std::optional<double> a = ParseUkDateTime(date), b = ParseUkDateTime(than);
  if (!a || !b) return true;  // a date that cannot be read counts as new
  return *a > *b;
}

MasterUpdateStatus StoredStatus(int number) {
  // Any other number becomes Ready, including the 4 that SaveMasterUserState writes for a row with
  // no status.
  switch (number) {
    case 1: return MasterUpdateStatus::Done;
    case 2: return MasterUpdateStatus::Check;
    case 3: return MasterUpdateStatus::Hold;
    default: return MasterUpdateStatus::Ready;
  }
}

}  // namespace

MasterUpd::MasterUpd(MasterContext& ctx, core::ProgramState& program, MasterUpdView& view)
    : ctx_(ctx), program_(program), view_(view) {}

std::string MasterUpd::ProgramFile(const std::string& name) const { return core::JoinPath(ctx_.ProgramFolder, name); }
std::string MasterUpd::InstalledFolder() const {
  return core::JoinPath(ctx_.ClientDataPath, ctx_.CurrentMasterClient);
}
FolderOps& MasterUpd::Ops() { return ctx_.folderOps != nullptr ? *ctx_.folderOps : realOps_; }
std::string MasterUpd::DownloadedFolder() const { return ProgramFile(ctx_.CurrentMasterClient + "-T"); }

void MasterUpd::Message(const std::string& text, const std::string& title) {
  if (ctx_.dialogs != nullptr) ctx_.dialogs->ShowMessage(text, platform::kButtonsOk, title, kMasterHelpTopic);
}

// With MCtype 2 the pass over the ticked names starts at once, and a window appears only if Turn
// has a report to show. With the other types the selection is shown first and a pass starts from
// it; type 3 begins with every master client ticked.
void MasterUpd::MCstart() {
  ctx_.MCtype = MCtype;
  ctx_.CurrentMasterClient.clear();  // a window closed mid-pass leaves no turn behind
  if (ctx_.settings.MasterClientServer.empty()) {
    // A practice that has set no server uses no master clients: the check at start is
    // not made, and asked for from the picker the window says what is missing. Nothing
    // is changed, so that the first installation still comes once a server is set.
    if (MCtype == 1) ShowNoServer();
    return;
  }
  std::string& ticked = program_.session.TickedMasterClients;
  try {
    DownloadMasterFile(ctx_, "MCdates.txt", ProgramFile("MCdates.txt"));
    // Leaves without calling Closed, so the new-installation file and the stored ticks stay as
    // they were.
    if (ctx_.ErrNumber > 0) return;
    if (MCtype == 2) {
      MCdo = ticked;
      MCinstall();
      Closed();
      return;
    }
    if (MCtype == 3) ticked = ctx_.MClients;
    ShowSelection();
    view_.ShowModal();
  } catch (const core::AppError& e) {
    if (ctx_.dialogs != nullptr) ctx_.dialogs->Beep();
    if (ctx_.busy) ctx_.busy(false);
    Message(std::string("Master client updates") + kNewLine + e.text(), "Error");
  }
  Closed();
}

void MasterUpd::ShowSelection() {
  // QueryClose lets the window close only while this is false; otherwise closing would be taken as
  // moving on to the next client.
  reportShowing_ = false;
  MasterSelectionView v;
  const bool install = MCtype == 3;
  v.Caption = install ? "Master Client Installation" : "Master Client Updates";
  v.InstallVisible = install;
  v.CheckVisible = MCtype == 1 || MCtype == 2;
  v.Instruction = std::string("Client data path:") + kNewLine + "  " + ctx_.ClientDataPath + kNewLine + kNewLine;
  if (install) {
    v.Instruction += std::string("Tick the boxes for those master clients you wish to install.") + kNewLine +
                     "Any existing folder will not be overwritten." + kNewLine + "Click 'Install' to proceed.";
  } else {
    v.Instruction += std::string("Updates are always optional after viewing available update reports.") + kNewLine +
                     kNewLine +
                     "For automated update checks, tick the boxes for those master clients you might wish to be "
                     "updated every time you run Tavora." +
                     kNewLine + kNewLine +
                     "Click 'Check now and report', after selecting an option below, to update and display reports.";
  }
  std::vector<std::string> tickedNames = SplitComma(program_.session.TickedMasterClients);
  std::set<std::string> tickedSet(tickedNames.begin(), tickedNames.end());
  // CheckNow works from positions in this list, so these two entries must stay in front of the
  // names.
  v.List2 = {"All master clients", "All Ticked master clients"};
  for (const MasterClientEntry& e : ctx_.MasterClientDates) {
    v.List1.push_back(e.Name);
    v.List1Ticks.push_back(tickedSet.count(e.Name) > 0);
    v.List2.push_back(e.Name);
  }
  view_.SetCaption(v.Caption);
  view_.ShowSelectionView(v);
}

void MasterUpd::ShowNoServer() {
  reportShowing_ = false;
  MasterSelectionView v;
  v.Caption = "Master Clients";
  v.ListVisible = false;
  const std::string file = ctx_.SettingsFile.empty() ? std::string("the settings file") : ctx_.SettingsFile;
  v.Instruction = std::string("No master-client server is set, so master clients can be neither installed nor "
                              "updated.") +
                  kNewLine + kNewLine +
                  "To use master clients, set MasterClientServer (the server's https address) under the heading [" +
                  kMasterSettingsApp + "/" + kMasterSettingsSection + "] of" + kNewLine + "  " + file + kNewLine +
                  "and start Tavora again.";
  view_.SetCaption(v.Caption);
  view_.ShowSelectionView(v);
  view_.ShowModal();
}

// The ticks run parallel to MasterClientDates and the shorter of the two sets the limit. Ticks of
// true, false, true over A, B, C are stored as "A,C".
void MasterUpd::SetTicks(const std::vector<bool>& ticks) {
  std::string ticked;
  for (size_t i = 0; i < ticks.size() && i < ctx_.MasterClientDates.size(); ++i) {
    if (!ticks[i]) continue;
    if (!ticked.empty()) ticked += ",";
    ticked += ctx_.MasterClientDates[i].Name;
  }
  // A dash records that nothing is ticked; CheckNow tests for it and starts no pass.
  program_.session.TickedMasterClients = ticked.empty() ? "-" : ticked;
}

void MasterUpd::Install() {
  std::vector<std::string> ticked = SplitComma(program_.session.TickedMasterClients);
  std::set<std::string> tickedSet(ticked.begin(), ticked.end());
  // The stored ticks can name clients that are not in the list, or be just the dash, so at least
  // one must match before a pass starts.
  bool any = std::any_of(ctx_.MasterClientDates.begin(), ctx_.MasterClientDates.end(),
                         [&](const MasterClientEntry& e) { return tickedSet.count(e.Name) > 0; });
  if (!any) return;
  // With 0, Turn passes over a client that has no new update rows; CheckNow sets 1, which brings
  // up a report for each client whose turn succeeds.
  reportRequested_ = 0;
  MCdo = program_.session.TickedMasterClients;
  MCinstall();
}

// Position 0 is all clients and 1 the ticked ones; the names start at 2, so position 4 is
// MasterClientDates[2]. A position outside the list starts nothing.
void MasterUpd::CheckNow(int list2Index) {
  if (list2Index == 0) MCdo = ctx_.MClients;
  else if (list2Index == 1) MCdo = program_.session.TickedMasterClients;
  else if (list2Index >= 2 && static_cast<size_t>(list2Index - 2) < ctx_.MasterClientDates.size())
    MCdo = ctx_.MasterClientDates[static_cast<size_t>(list2Index - 2)].Name;
  else return;
  if (MCdo == "-" || MCdo.empty()) return;
  reportRequested_ = 1;
  MCinstall();
}

void MasterUpd::MCinstall() {
  workList_ = SplitComma(MCdo);
  position_ = 0;
  MCload();
}

// Both starts a pass and resumes it. The place is kept in workList_ and position_ between calls,
// so a report can stay open for as long as the user needs.
void MasterUpd::MCload() {
  // Used only in the error message, where it tells how far the turn had got.
  int stage = 2;
  try {
    // The report just left is saved before the name changes, because the state file is named after
    // CurrentMasterClient.
    if (!ctx_.CurrentMasterClient.empty()) SaveMasterUserState();
    reportShowing_ = false;
    for (;;) {
      stage = 3;
      if (position_ >= workList_.size()) {
        EndPass();
        return;
      }
      // The position moves on before the turn is taken, so a later call starts with the next name:
      // while the report for the first of two clients is open, position_ is already 1.
      std::string mc = workList_[position_++];
      if (mc.empty()) continue;
      Step step = Step::Failed;
      if (!core::IsValidClientRef(mc)) {
        Message("\"" + mc + "\" is not a valid master client name.", "Error");
      } else {
        stage = 4;
        ctx_.CurrentMasterClient = mc;
        // Both flags belong to one client. Left over from the one before, they would make Turn
        // skip a needed download, or DeriveStatuses mark every row Done.
        packageFetched_ = false;
        masterInstalled_ = false;
        view_.SetCaption("Master Client Updates: " + mc);
        view_.ShowProgressView("Installation Checks...");
        step = Turn();
      }
      if (step == Step::Wait) return;
      if (step == Step::Failed) {
        stage = 11;
        bool more = position_ < workList_.size();
        // Types 1 and 2 ask whether to go on after a failure; other types go on unasked. A refusal
        // moves the position to the end, so the loop still finishes through EndPass.
        if (more && (MCtype == 1 || MCtype == 2) && ctx_.dialogs != nullptr &&
            ctx_.dialogs->ShowMessage("Next master client", platform::kButtonsYesNo, "Continue?", kMasterHelpTopic) !=
                platform::kYes)
          position_ = workList_.size();
      }
    }
  } catch (const core::AppError& e) {
    Message(std::string("Master Client Updates") + kNewLine + e.text() + kNewLine + "Line" + std::to_string(stage),
            "Error");
    view_.CloseWindow();
  }
}

MasterUpd::Step MasterUpd::FetchPackage() {
  const std::string package = ProgramFile(ctx_.CurrentMasterClient + "-P.txt");
  // Turn takes a package file beside its unpacked folder as a sign that nothing need be fetched,
  // so the old file must not outlive a failed download.
  core::DeleteIfExists(package);
  DownloadMasterFile(ctx_, ctx_.CurrentMasterClient + "-P.txt", package);
  if (ctx_.ErrNumber > 0) return Step::Failed;
  UnpackMasterPackage(ctx_, package);
  if (ctx_.ErrNumber > 0) {
    // A package that could not be unpacked is not kept as if it had been: the next check
    // fetches it again rather than taking up the folder of an earlier one.
    core::DeleteIfExists(package);
    return Step::Failed;
  }
  packageFetched_ = true;
  return Step::Next;
}

// Gives Next when there is nothing to show, Wait when a report is open, and Failed when a step
// could not be done. The loop runs at most twice: if the server's date is later than the saved
// list, the second round fetches the package, and packageFetched_ then keeps it from going round
// again.
MasterUpd::Step MasterUpd::Turn() {
  const std::string mc = ctx_.CurrentMasterClient;
  const std::string updates = ProgramFile(mc + "-Updates.txt");
  bool needPackage = !core::FileExists(ProgramFile(mc + "-P.txt")) || !core::FolderExists(DownloadedFolder());
  // The installed master client, judged as an opening judges a client folder and held
  // from here to the reading of its files' times: another user's link under its name is
  // no installed master client, and is neither read nor installed over.
  core::FolderHold installed;
  for (;;) {
    if (needPackage) {
      if (FetchPackage() == Step::Failed) return Step::Failed;
      needPackage = false;
    }
    if (!installed.IsHeld()) {
      try {
        // A hold that comes back empty means no folder is there yet, and only then is the
        // downloaded one installed.
        installed = core::FolderHold(InstalledFolder());
        if (!installed.IsHeld()) {
          InstallMasterFolder(ctx_, Ops());
          if (ctx_.ErrNumber > 0) return Step::Failed;
          masterInstalled_ = true;
          // What was installed, held as it now stands: a folder gone from under the name
          // meanwhile is no installed master client, and the turn fails naming it.
          installed = HoldExistingFolder(InstalledFolder());
        }
      } catch (const core::AppError& e) {
        // Told as a failed step is, with the reason.
        ctx_.ErrNumber = e.number();
        Message(e.text(), mc);
        return Step::Failed;
      }
    }
    view_.ShowProgressView("Checking for Updates...");
    if (core::FileExists(updates)) {
      MasterClientUpdateList local = ReadMasterClientUpdateList(updates);
      std::string date = MasterClientDate(ctx_);
      if (ctx_.ErrNumber > 0) return Step::Failed;
      if (!LaterDate(date, local.Date)) {
        // The saved list is still current: an unrequested check ends here, while a requested one
        // shows the saved list without downloading it again.
        if (reportRequested_ != 1) return Step::Next;
        ShowReport(local);
        break;
      }
    }
    if (!packageFetched_) {
      needPackage = true;
      continue;
    }
    // Fetched only after the package. Were the new list saved first and the package then failed,
    // the next check would find the list current and not fetch the files it describes.
    DownloadMasterFile(ctx_, mc + "-Updates.txt", updates);
    if (ctx_.ErrNumber > 0) return Step::Failed;
    ShowReport(ReadMasterClientUpdateList(updates));
    break;
  }
  installed.Release();  // the user's copies hold it afresh
  // In a pass where no report was asked for, only rows the user has not met before bring one up.
  if (reportRequested_ == 0 && !newUpdateRows_) return Step::Next;
  reportShowing_ = true;
  RefreshReport();
  // A pass of type 2 may have no window yet. While this one is open the remaining turns are run
  // from QueryClose, and the Wait returned afterwards makes the outer MCload stop instead of
  // taking names a second time.
  if (MCtype == 2 && !view_.IsShown()) view_.ShowModal();
  return Step::Wait;
}

// Prepares the rows without drawing them. Stored statuses go in before DeriveStatuses, which
// counts a row still without one as new.
void MasterUpd::ShowReport(const MasterClientUpdateList& list) {
  rows_ = list.Rows;
  display_ = MasterDisplay::All;
  std::optional<MasterClientUserState> stored =
      ReadMasterClientUserState(ProgramFile(ctx_.CurrentMasterClient + "-UpdatesUser.cdb"));
  if (stored) {
    std::copy(std::begin(stored->ColumnWidths), std::end(stored->ColumnWidths), std::begin(widths_));
    // The fourth column is kept at zero width whatever was saved.
    widths_[3] = 0;
    view_.SetPlace({stored->Left, stored->Top, stored->Height});
    // The first row of each File and This update pair takes the stored status.
    std::map<std::pair<std::string, std::string>, size_t> firstRow;
    // Going backwards lets an earlier row overwrite a later one in the map: for a pair at rows 2
    // and 5, 5 is entered first and then replaced by 2.
    for (size_t i = rows_.size(); i-- > 0;) firstRow[{rows_[i].File, rows_[i].ThisUpdate}] = i;
    for (const MasterUserRow& r : stored->Rows) {
      auto it = firstRow.find({r.File, r.ThisUpdate});
      if (it != firstRow.end()) rows_[it->second].Status = StoredStatus(r.Status);
    }
  }
  DeriveStatuses();
}

// Settles each status in two passes, first from what the user chose before, then from the times of
// the installed files. The first must be complete before None is turned into Ready, or new rows
// could no longer be told apart.
void MasterUpd::DeriveStatuses() {
  newUpdateRows_ = false;
  // The files were installed in this turn, so nothing is left to update. newUpdateRows_ stays
  // false, and an unrequested pass shows no report for a first installation.
  if (masterInstalled_) {
    for (MasterUpdateRow& r : rows_) r.Status = MasterUpdateStatus::Done;
    return;
  }
  // From the last row up: a new row for a file held further down starts as Check.
  std::set<std::string> heldBelow;
  // With a new row 0 and a held row 3 for one file, row 3 is met first and enters the set, so row
  // 0 becomes Check.
  for (size_t i = rows_.size(); i-- > 0;) {
    MasterUpdateRow& r = rows_[i];
    if (r.Status == MasterUpdateStatus::None) {
      newUpdateRows_ = true;
      if (heldBelow.count(r.File) > 0) r.Status = MasterUpdateStatus::Check;
    }
    if (r.Status == MasterUpdateStatus::Hold) heldBelow.insert(r.File);
  }
  for (MasterUpdateRow& r : rows_) {
    if (r.Status == MasterUpdateStatus::None) r.Status = MasterUpdateStatus::Ready;
    // A name that fails the test is not made into a path; its row keeps the status it has.
    if (!IsSafeMasterFileName(r.File)) continue;
    struct stat st {};
    // With no regular file installed there is no time to compare, so a Ready row stays Ready and
    // can be copied in.
    if (::stat(core::ReachPath(MasterFilePath(InstalledFolder(), r.File)).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      continue;
    std::string text = UkDateTimeText(st.st_mtim.tv_sec);
    // A held row only shows the installed file's time; even a matching time does not make it Done.
    if (r.Status == MasterUpdateStatus::Hold) {
      r.Master = text;
    } else if (text == r.ThisUpdate) {
      r.Status = MasterUpdateStatus::Done;
    } else {
      std::optional<double> installed = ParseUkDateTime(text), last = ParseUkDateTime(r.LastUpdate);
      // The installed file is newer than the last update yet is not this one, so it was changed
      // locally. If the last update was at 10:00, the file at 10:30 and this update at 11:00, the
      // row shows 10:30 and Ready becomes Check. An unreadable last update counts as older.
      if (installed && (!last || *installed > *last)) {
        r.Master = text;
        if (r.Status == MasterUpdateStatus::Ready) r.Status = MasterUpdateStatus::Check;
      }
    }
  }
}

void MasterUpd::RefreshReport() {
  // Rows are masked and not removed, so the view's cursor row stays an index into rows_ under any
  // filter.
  std::vector<bool> shown(rows_.size(), true);
  if (display_ != MasterDisplay::All) {
    MasterUpdateStatus wanted = display_ == MasterDisplay::Ready   ? MasterUpdateStatus::Ready
                                : display_ == MasterDisplay::Check ? MasterUpdateStatus::Check
                                                                   : MasterUpdateStatus::Hold;
    for (size_t i = 0; i < rows_.size(); ++i) shown[i] = rows_[i].Status == wanted;
  }
  view_.ShowReportView(rows_, shown, widths_);
}

// An unseen pass of type 2 ends without opening a window, and MCstart goes on to Closed. Otherwise
// the selection returns; type 3 first becomes 1, so that after an installation the window offers
// checks.
void MasterUpd::EndPass() {
  ctx_.CurrentMasterClient.clear();
  reportShowing_ = false;
  view_.ShowProgressView("");
  if (MCtype == 2) {
    if (view_.IsShown()) ShowSelection();
  } else {
    if (MCtype == 3) MCtype = 1;
    ctx_.MCtype = MCtype;
    ShowSelection();
  }
}

void MasterUpd::SetDisplay(MasterDisplay display) {
  display_ = display;
  RefreshReport();
}

// The flags stand for Ready, Check and Hold in that order; the one the row already has is off, and
// without a row all three are.
std::vector<bool> MasterUpd::StatusItemsEnabled() const {
  int row = view_.CursorRow();
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return {false, false, false};
  MasterUpdateStatus s = rows_[static_cast<size_t>(row)].Status;
  return {s != MasterUpdateStatus::Ready, s != MasterUpdateStatus::Check, s != MasterUpdateStatus::Hold};
}

// Changes the row in memory only; SaveMasterUserState writes it when the report is left.
void MasterUpd::SetCursorStatus(MasterUpdateStatus status) {
  int row = view_.CursorRow();
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return;
  rows_[static_cast<size_t>(row)].Status = status;
  RefreshReport();
}

// Works on rows the present filter hides as well as on those in view.
void MasterUpd::ConvertAll(MasterUpdateStatus from, MasterUpdateStatus to) {
  for (MasterUpdateRow& r : rows_)
    if (r.Status == from) r.Status = to;
  RefreshReport();
}

// Copies into the installed master client are refused while it is open (its lock file
// is there): another instance would save over them or read a half-replaced format.
bool MasterUpd::Locked(const std::string& title) {
  if (!core::FileExists(core::JoinPath(InstalledFolder(), kLockFile))) return false;
  Message("Master client " + ctx_.CurrentMasterClient + " is open. Close it before copying into it.", title);
  return true;
}

// Turns a refused hold into false and its reason. The caller's hold must live until its last copy
// is made, since the folder is released with it.
bool MasterUpd::HoldInstalled(core::FolderHold& held, std::string& error) const {
  try {
    held = HoldExistingFolder(InstalledFolder());
    return true;
  } catch (const core::AppError& e) {
    error = e.text();
  }
  return false;
}

// The callers test the file name with IsSafeMasterFileName before coming here, because it is
// joined to both folder paths. The error text is set only on failure.
bool MasterUpd::CopyOne(const MasterUpdateRow& row, std::string& error) {
  try {
    CopyFileInto(Ops(), MasterFilePath(DownloadedFolder(), row.File), InstalledFolder(), row.File);
    return true;
  } catch (const core::AppError& e) {
    error = e.text();
    return false;
  }
}

void MasterUpd::DoUpdateAtCursor() {
  int at = view_.CursorRow();
  if (at < 0 || static_cast<size_t>(at) >= rows_.size()) return;
  MasterUpdateRow& row = rows_[static_cast<size_t>(at)];
  // Rows at Check or Hold are left alone; the user has to make them Ready first.
  if (row.Status != MasterUpdateStatus::Ready || !IsSafeMasterFileName(row.File)) return;
  core::FolderHold held;
  std::string error;
  if (!HoldInstalled(held, error)) {
    Message(error + " : " + row.File, "Cannot update");
    return;
  }
  // The folder is held before its lock file is looked for, so that the answer concerns the same
  // folder the copy goes into.
  if (Locked("Cannot update")) return;
  if (!CopyOne(row, error)) {
    Message(error + " : " + row.File, "Cannot update");
    return;
  }
  row.Status = MasterUpdateStatus::Done;
  RefreshReport();
  Message("File has been updated", row.File);
}

// A failed row is told and the cursor put on it, but the rest are still tried. It stays Ready and
// can be tried again.
void MasterUpd::DoUpdateAllReady() {
  core::FolderHold held;
  std::string error;
  if (!HoldInstalled(held, error)) {
    Message(error, "Cannot update");
    return;
  }
  if (Locked("Cannot update")) return;
  for (size_t i = 0; i < rows_.size(); ++i) {
    MasterUpdateRow& row = rows_[i];
    if (row.Status != MasterUpdateStatus::Ready || !IsSafeMasterFileName(row.File)) continue;
    if (CopyOne(row, error)) {
      row.Status = MasterUpdateStatus::Done;
    } else {
      view_.SetCursorRow(static_cast<int>(i));
      Message(error + " : " + row.File, "Cannot update");
    }
  }
  RefreshReport();
}

std::vector<std::string> MasterUpd::FormatOverwriteItems() const {
  std::vector<std::string> items;
  core::FolderHold held;
  std::string refused;
  if (!HoldInstalled(held, refused)) return items;  // no installed master client to list
  std::error_code error;
  for (fs::directory_iterator it(core::ReachPath(InstalledFolder() + "/"), error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    // The length test leaves out a file named just ".F", which has no format name before the
    // ending.
    if (name.size() > 2 && name.compare(name.size() - 2, 2, ".F") == 0 && it->is_regular_file()) items.push_back(name);
  }
  // A folder is read in no particular order, so the names are sorted for the list.
  std::sort(items.begin(), items.end());
  return items;
}

void MasterUpd::FormatOverwrite(const std::string& formatFile) {
  const std::string& mc = ctx_.CurrentMasterClient;
  // Without dialogs nobody can confirm, so nothing is replaced.
  if (ctx_.dialogs == nullptr ||
      ctx_.dialogs->ShowMessage("Confirm replace whole Format " + formatFile + " and Layouts of master client " + mc +
                                    " with downloaded versions",
                                platform::kButtonsYesNo, "Overwrite", kMasterHelpTopic) != platform::kYes)
    return;
  if (!IsSafeMasterFileName(formatFile)) return;
  const std::string source = MasterFilePath(DownloadedFolder(), formatFile);
  const std::string target = MasterFilePath(InstalledFolder(), formatFile);
  // Held from here to the last layout copied.
  core::FolderHold held;
  std::string refused;
  if (!HoldInstalled(held, refused)) {
    Message(refused + kNewLine + source + " to" + kNewLine + target, "Cannot copy");
    return;
  }
  if (Locked("Cannot replace " + mc)) return;
  if (!core::FileExists(source)) {
    Message("Missing " + source, "Cannot replace " + mc);
    return;
  }
  try {
    CopyFileInto(Ops(), source, InstalledFolder(), formatFile);
  } catch (const core::AppError& e) {
    Message(e.text() + kNewLine + source + " to" + kNewLine + target, "Cannot copy");
    return;
  }
  std::vector<std::string> layouts;
  try {
    // The names come from the downloaded format, since those are the layouts that belong with the
    // file just copied.
    layouts = FormatLayoutNames(source);
  } catch (const core::AppError& e) {
    Message(e.text() + " : " + source, "Cannot copy");
    return;
  }
  // A layout with an unusable name or no downloaded file is told and passed over. A failed copy
  // ends the work there, with the format and the layouts before it already replaced.
  for (const std::string& layout : layouts) {
    const std::string name = layout + ".L";
    if (!IsSafeMasterFileName(name)) {
      Message("Not a layout name: " + name, "Cannot replace " + mc);
      continue;
    }
    const std::string from = MasterFilePath(DownloadedFolder(), name);
    if (!core::FileExists(from)) {
      Message("Missing " + from, "Cannot replace " + mc);
      continue;
    }
    try {
      CopyFileInto(Ops(), from, InstalledFolder(), name);
    } catch (const core::AppError& e) {
      Message(e.text() + " : " + from, "Cannot copy");
      return;
    }
  }
  Message("Format " + formatFile + " copied", "Copy");
}

void MasterUpd::ClientOverwrite() {
  const std::string& mc = ctx_.CurrentMasterClient;
  if (ctx_.dialogs == nullptr ||
      ctx_.dialogs->ShowMessage("Confirm replace whole master client " + mc + " with downloaded version",
                                platform::kButtonsYesNo, "Overwrite", kMasterHelpTopic) != platform::kYes)
    return;
  const std::string source = DownloadedFolder();
  if (!core::FolderExists(source)) {
    Message("Missing folder " + source, "Cannot replace " + mc);
    return;
  }
  core::FolderHold held;
  std::string refused;
  if (!HoldInstalled(held, refused)) {
    Message("Cannot copy folder: " + mc + kNewLine + refused, "Copy");
    return;
  }
  if (Locked("Cannot replace " + mc)) return;
  try {
    // The file times have to come across with the files: DeriveStatuses compares them with the
    // times in the update list to find what is Done.
    CopyFolderKeepingTimes(Ops(), source, InstalledFolder());
  } catch (const core::AppError& e) {
    Message("Cannot copy folder: " + mc + kNewLine + e.text(), "Copy");
    return;
  }
  Message(source + " copied to " + InstalledFolder(), "Copy folder");
}

// Tells whether the window may close. It stays open while a request is running, and the user's
// closing of a report means going on to the next client; a close by the system saves the report
// and ends without further turns.
bool MasterUpd::QueryClose(bool bySystem) {
  if (ctx_.RequestRunning) return false;
  if (reportShowing_) {
    if (bySystem) {
      SaveMasterUserState();
      return true;
    }
    MCload();  // saves the state and moves on
    return false;
  }
  return true;
}

// Run by MCstart once the window is gone or the unseen pass is over. Removing the new-installation
// file marks the first installation as dealt with.
void MasterUpd::Closed() {
  std::string& ticked = program_.session.TickedMasterClients;
  if (ticked.empty()) ticked = "-";
  program_.MasterUpdatesOffered = false;
  ctx_.CurrentMasterClient.clear();
  reportShowing_ = false;
  core::DeleteIfExists(ProgramFile(kNewInstallationFile));
}

// Widths and place are read from the view, so it must still be showing this client's report. Rows
// are stored by file and update, the pair ShowReport uses to find them again.
void MasterUpd::SaveMasterUserState() {
  if (ctx_.CurrentMasterClient.empty()) return;
  MasterClientUserState state;
  view_.ColumnWidths(state.ColumnWidths);
  MasterWindowPlace place = view_.Place();
  state.Left = place.Left;
  state.Top = place.Top;
  state.Height = place.Height;
  for (const MasterUpdateRow& r : rows_)
    state.Rows.push_back({r.File, r.ThisUpdate, r.Status == MasterUpdateStatus::None ? 4 : static_cast<int>(r.Status)});
  WriteMasterClientUserState(ProgramFile(ctx_.CurrentMasterClient + "-UpdatesUser.cdb"), state);
}

}  // namespace clientstore

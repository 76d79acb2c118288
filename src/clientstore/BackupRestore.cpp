#include "clientstore/BackupRestore.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <unordered_set>

#include "clientstore/ClientFiles.h"
#include "clientstore/ClientLock.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/OpenFile.h"
#include "core/Paths.h"

namespace clientstore {

namespace {

constexpr char kNewLine[] = "\r\n";
constexpr int kHelpInUse = 7070;
constexpr double kNanosecondsPerDay = 86400.0 * 1e9;
constexpr double kSameFileDays = 0.002;
// The ending of a whole-folder copy in progress, before the letters drawn for it: "-"
// is never in a client reference, so the folder is never offered as a client.
constexpr char kStagingEnding[] = "-copying~";

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The folder offered first: the one chosen last, or while none has been chosen ("C:"
// stands for never set) the folder that holds the client data path, where a backup
// beside the clients is most likely wanted.
std::string ProposedFolder(const std::string& backupPath, const std::string& clientDataPath) {
  const bool unset = backupPath.empty() || backupPath == "C:" || backupPath == "C:/";
  if (!unset || clientDataPath.empty() || clientDataPath.front() != '/') return backupPath;
  std::string parent = clientDataPath;
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  const size_t slash = parent.rfind('/');
  return slash == std::string::npos ? std::string("/") : parent.substr(0, slash + 1);
}

// Whether a file of a client folder is no file of the client's but the mark of a run:
// its lock, a restore's mark, or a new file that a copy cut short left beside.
bool IsMarkOfARun(std::string_view name) {
  return name == kClientLockFile || name == kRestoreMark || core::IsLoneTemporaryName(name);
}

// Copies a folder's files and subfolders, with their times, into the existing folder
// `to`; both are held by the caller. Links are skipped, and so are the marks of runs in
// the client folder itself (IsMarkOfARun): a copy with a restore's mark would be told at
// every opening as a restore that did not finish. Each file is made beside its name and
// renamed in, so that nothing another user put under that name meanwhile (the folder
// may be written by others) is written through; and each subfolder is held, reached
// through the folder holding it, while it is copied, so that none is swapped for a link
// meanwhile.
void CopyTree(FolderOps& fs, const std::string& from, const std::string& to, bool clientFolder) {
  for (const FolderEntry& e : fs.List(from)) {
    const std::string source = WithSlash(from) + e.Name;
    const std::string target = WithSlash(to) + e.Name;
    if (e.Type == FolderEntry::Kind::File) {
      if (!(clientFolder && IsMarkOfARun(e.Name))) CopyBesideAndRename(fs, source, target);
    } else if (e.Type == FolderEntry::Kind::Folder) {
      fs.CreateFolder(target);
      const HeldFolder heldFrom(fs, source), heldTo(fs, target);
      CopyTree(fs, source, target, false);
    }
  }
  // The folder's own time is set through its hold (the final "/"): another user who
  // renames the folder meanwhile changes nothing of which folder it is.
  fs.SetModifiedTime(WithSlash(to), fs.ModifiedTime(WithSlash(from)));
}

// Where the held folder `folder` stands now, whatever it has been renamed to: the
// system names the folder that its hold reaches; `folder` itself where it cannot.
std::string WhereItStandsNow(const std::string& folder) {
  const std::string reached = core::WithoutFinalSlash(core::ReachPath(WithSlash(folder)));
  char now[PATH_MAX];
  const ssize_t n = ::readlink(reached.c_str(), now, sizeof now);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof now || now[0] != '/') return folder;
  return std::string(now, static_cast<size_t>(n));
}

// The whole client folder copied into a staging folder beside it and renamed in when
// complete. The staging folder is made under a name no one could foresee ("HARBOUR-
// copying~" and random letters), never taking anything that stands in the folder, only
// this user's to enter, and held from its making, so its files go into the folder made
// here whatever another user renames or puts in its place meanwhile. What the hold
// found under the name must be the folder this user made (JudgeStagingFolder): another
// user's folder put there between its making and its hold is refused, naming it, and
// nothing is written into it. It is known from then on by its device and inode, and its
// modes and its own time are given through its hold.
// The rename, which takes whatever stands under the staging name by then, is judged
// afterwards: when what stands under the client's name is not the folder filled here,
// it is renamed back to the staging name and the copy fails, telling where the copied
// files are. On any other failure what was copied is removed (DiscardStagingFolder).
// Nothing else in the folder is removed, renamed or moved: a staging folder that a copy
// cut short left stays as it is. The source folder is held by the caller.
void CopyWholeFolder(FolderOps& fs, const std::string& sourceFolder, const std::string& destinationFolder) {
  const std::string target = core::WithoutFinalSlash(destinationFolder);
  const std::string staging =
      MakeUnforeseenFolder(target + kStagingEnding, [&](const std::string& name) { fs.MakePrivateFolder(name); });
  std::optional<HeldFolder> held;
  std::optional<struct stat> made;  // the folder held, once it is judged the one made here
  bool elsewhere = false;           // the copied files are no longer under the staging name
  try {
    made = HoldStagingFolder(fs, staging, held, "the copy");
    // Judged this user's own, it takes a client folder's modes, which what is copied
    // into it follows.
    GiveHeldFolderModes(staging, 0755 & ~core::CurrentUmask());
    CopyTree(fs, WithSlash(sourceFolder), WithSlash(staging), true);
    fs.RenameNoReplace(staging, target);
    if (!NamesFolder(target, *made)) {
      elsewhere = true;
      std::string away;
      try {
        fs.RenameNoReplace(target, staging);
        away = staging;
      } catch (const core::AppError&) {
      }
      const std::string where = WhereItStandsNow(staging);
      throw core::AppError(core::kErrPathFileAccess,
                           core::ErrorText(core::kErrPathFileAccess) + ": " + target +
                               " is not the folder the files were copied into: another user moved that folder, or "
                               "put something in its place, before it was renamed from " +
                               staging + ". " +
                               (away.empty() ? "What stands under " + target + " could not be moved away"
                                             : "What stood under " + target + " is now " + away) +
                               "; the copied files are in " + where);
    }
  } catch (const core::AppError& e) {
    // Copied files that went elsewhere stay there, as the message says; whatever
    // another user put under the staging name is left as it is.
    if (!made || elsewhere) throw;
    const std::string left = DiscardStagingFolder(fs, staging, held, *made);
    if (left.empty()) throw;
    throw core::AppError(e.number(), e.text() + ". The empty folder " + left +
                                         " made for the copy is left, since another user could have put a folder "
                                         "of theirs under its name; it may be removed");
  } catch (...) {
    if (made && !elsewhere) DiscardStagingFolder(fs, staging, held, *made);
    throw;
  }
}
}  // namespace

std::string BackupFolderOf(const std::string& chosen, const std::string& clientRef) {
  std::string folder = WithSlash(chosen);
  if (folder.size() > clientRef.size() + 1) {
    const std::string last = folder.substr(folder.size() - clientRef.size() - 1, clientRef.size());
    const char before = folder[folder.size() - clientRef.size() - 2];
    if (before == '/' && Upper(last) == Upper(clientRef)) folder.resize(folder.size() - clientRef.size() - 1);
  }
  return folder;
}

RestoreSource RestoreSourceOf(const std::string& chosen) {
  std::string path = chosen;
  if (!path.empty() && path.back() == '/') path.pop_back();
  const size_t slash = path.size() > 1 ? path.rfind('/') : std::string::npos;
  if (slash == std::string::npos || slash + 1 >= path.size()) return {};
  const std::string client = path.substr(slash + 1);
  if (!core::IsValidClientRef(client)) return {};
  return {path.substr(0, slash + 1), Upper(client)};
}

std::vector<std::string> PlainFiles(FolderOps& fs, const std::string& folder) {
  std::vector<std::string> names;
  for (const FolderEntry& e : fs.List(folder))
    if (e.Type == FolderEntry::Kind::File && !e.Name.empty() && e.Name[0] != '.' && !IsMarkOfARun(e.Name))
      names.push_back(e.Name);
  return names;
}

void SortByFirstEight(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return a.compare(0, 8, b, 0, 8) < 0;
  });
}

double AgeDifferenceDays(std::int64_t sourceNs, std::int64_t destinationNs) {
  return static_cast<double>(sourceNs - destinationNs) / kNanosecondsPerDay;
}

std::string FileTimeText(std::int64_t ns) {
  const std::time_t seconds = static_cast<std::time_t>(ns / 1000000000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
  return text;
}

namespace {

// Whether two plain files hold the same bytes. Each is opened as it stands under its
// name, through the holds of their folders: never a link followed, never a FIFO waited
// on; what cannot be read as a plain file is not the same.
bool SameBytes(const std::string& a, const std::string& b) {
  const core::OpenFile first(core::OpenWithoutWaiting(a, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  const core::OpenFile second(core::OpenWithoutWaiting(b, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat one, two;
  if (first.get() < 0 || second.get() < 0 || ::fstat(first.get(), &one) != 0 || ::fstat(second.get(), &two) != 0 ||
      !S_ISREG(one.st_mode) || !S_ISREG(two.st_mode) || one.st_size != two.st_size)
    return false;
  char left[65536], right[65536];
  for (;;) {
    const ssize_t n = ::read(first.get(), left, sizeof left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t got = 0; got < n;) {
      const ssize_t m = ::read(second.get(), right + got, static_cast<size_t>(n - got));
      if (m < 0 && errno == EINTR) continue;
      if (m <= 0) return false;
      got += m;
    }
    if (std::memcmp(left, right, static_cast<size_t>(n)) != 0) return false;
  }
}

}  // namespace

void RunBackupRestore(BackupRestoreRun& run, BackupRestoreUi& ui, FolderOps& fs) {
  const std::string item = run.Restore ? "Restore" : "Backup";
  const int folderHelp = run.Restore ? kRestoreHelpFolder : kBackupHelpFolder;
  const int completeHelp = run.Restore ? kRestoreHelpComplete : kBackupHelpComplete;
  const std::string samePathTitle = run.Restore ? "Restore client" : "Backup";
  run.BackupPath = WithSlash(run.BackupPath);
  bool chooseClient = !run.Restore;

  for (;;) {
    int line = 160;
    try {
      if (chooseClient) {
        PickerRequest request;
        request.Caption = "Backup";
        request.Label = std::string("This procedure copies client data from your main clients folder to a backup "
                                    "destination.") +
                        " A new client folder is created if necessary." + kNewLine + kNewLine +
                        "Enter Client Reference";
        request.HelpId = kBackupHelpClient;
        run.HelpId = kBackupHelpClient;
        const PickerAnswer answer = ui.PickClient(request);
        if (answer.ScreenText.empty() || answer.LastKey == 27) return;
        run.ClientRef = Upper(answer.ScreenText);
        if (!core::IsValidClientRef(run.ClientRef)) continue;
      }

      line = 170;
      std::string folder;
      bool back = false;
      for (;;) {
        run.HelpId = folderHelp;
        const std::string prompt =
            run.Restore ? std::string("This procedure copies client data to your main clients folder from a source.") +
                              kNewLine + kNewLine + "Destination (main clients folder):  " + run.ClientDataPath +
                              kNewLine + kNewLine +
                              "Enter source drive and path, including client reference. Ensure that client "
                              "reference is shown below."
                        : "Client:  " + run.ClientRef + kNewLine + kNewLine +
                              "Source (main clients folder):  " + run.ClientDataPath + kNewLine + kNewLine +
                              "Enter destination path, excluding client reference";
        const DataPathModel::Answer answer =
            ui.PickFolder(ProposedFolder(run.BackupPath, run.ClientDataPath), item, prompt, folderHelp);
        if (answer.LastKey == 27) {
          if (run.Restore) return;
          back = true;
          break;
        }
        if (run.Restore) {
          if (answer.ScreenText.size() < 3) continue;
          const RestoreSource source = RestoreSourceOf(answer.ScreenText);
          if (source.ClientRef.empty()) {
            ui.SystemBox("Please select a client", "Restore client");
            continue;
          }
          run.ClientRef = source.ClientRef;
          folder = source.Folder;
        } else {
          folder = BackupFolderOf(answer.ScreenText, run.ClientRef);
        }
        const std::string sourceRoot = run.Restore ? folder : run.ClientDataPath;
        const std::string sourceFolder = sourceRoot + run.ClientRef + "/";
        if (Upper(folder) == Upper(run.ClientDataPath) || fs.SamePath(folder, run.ClientDataPath) ||
            fs.IsInside(run.Restore ? run.ClientDataPath : folder, sourceFolder)) {
          ui.SystemBox("Cannot use same path", samePathTitle);
          continue;
        }
        if (folder != run.BackupPath) {
          run.BackupPath = folder;
          ui.SaveBackupPath(folder);
        }
        const std::string destinationRoot = run.Restore ? run.ClientDataPath : folder;
        const std::string confirm = "Client:  " + run.ClientRef + kNewLine + kNewLine + "From:  " + sourceRoot +
                                    kNewLine + kNewLine + "To:    " + destinationRoot;
        if (ui.ShowMessage(confirm, 4, item, folderHelp) == 6) break;
      }
      if (back) {
        chooseClient = true;
        continue;
      }

      const std::string sourceFolder = (run.Restore ? folder : run.ClientDataPath) + run.ClientRef + "/";
      const std::string destinationFolder = (run.Restore ? run.ClientDataPath : folder) + run.ClientRef + "/";
      // Both may lie in folders other users write: neither is reached through a link
      // another user put in its place, nor swapped for one while it is copied. What each
      // hold found decides the road, and nothing is looked at again by its name, under
      // which another user may have put anything since: a source that is not there is
      // nothing to copy; a destination that is not there is made whole by the copy, in a
      // folder it makes and holds itself; one that is there is copied into, file by
      // file, through its hold.
      const HeldFolder heldSource(fs, sourceFolder), heldDestination(fs, destinationFolder);
      if (!heldSource.IsHeld()) {
        if (heldDestination.IsHeld()) line = 225;
        throw core::AppError(core::kErrPathNotFound,
                             core::ErrorText(core::kErrPathNotFound) + ": " + sourceFolder);
      }
      if (!heldDestination.IsHeld()) {
        // A whole copy cut short (killed, the machine stopped) leaves its staging folder,
        // which nothing removes: whether it is one of a run still going cannot be told.
        // The next whole copy of the client says where each stands.
        const std::string left =
            LeftoverText(StagingFoldersLeft(run.Restore ? run.ClientDataPath : folder, run.ClientRef + kStagingEnding),
                         (run.Restore ? "restore of " : "backup of ") + run.ClientRef);
        if (!left.empty()) ui.ShowMessage(left, 0, item + " " + run.ClientRef, completeHelp);
        ui.BusyOn();
        CopyWholeFolder(fs, sourceFolder, destinationFolder);
        ui.BusyOff();
        ui.ShowMessage("Complete", 0, item + " " + run.ClientRef, completeHelp);
        return;
      }
      // A restore into the client's folder holds the client's lock from before its first
      // file until after its last, however it ends: an opening meanwhile is told the
      // client is in use, rather than taking it half restored and saving it over what
      // the restore wrote. A client open anywhere refuses the restore in the same way.
      // A lock whose holder is gone from this machine (an instance or a restore killed
      // part-way) is judged as the opening judges it and offered for removal as there;
      // without it the restore could never be run again.
      ClientLock lock;
      bool inUse = false;
      if (run.Restore) {
        LockResult taken = lock.Acquire(destinationFolder);
        if (taken == LockResult::LeftBehind) {
          if (ui.ShowMessage("Remove the lock left behind and restore?", 4, "Client " + run.ClientRef, kHelpInUse) !=
              6)
            return;
          taken = lock.RemoveFound(destinationFolder) ? lock.Acquire(destinationFolder) : LockResult::InUse;
        }
        inUse = taken != LockResult::Created;
      } else {
        inUse = fs.Exists(destinationFolder + std::string(kClientLockFile));
      }
      if (inUse) {
        ui.ShowMessage("Already in use", 0, "Client " + run.ClientRef, kHelpInUse);
        return;
      }

      line = 225;
      ui.BusyOn();
      std::vector<std::string> sources = PlainFiles(fs, sourceFolder);
      if (sources.empty()) {
        ui.BusyOff();
        ui.ShowMessage("No files on path " + sourceFolder, 0, "Client  " + run.ClientRef, folderHelp);
        return;
      }
      line = 1217;
      SortByFirstEight(sources);
      const std::vector<std::string> destinations = PlainFiles(fs, destinationFolder);
      const std::unordered_set<std::string> present(destinations.begin(), destinations.end());

      ui.ShowProgress(item);
      const std::string mark = destinationFolder + kRestoreMark;
      bool marked = false;
      int lastKey = 0;
      bool cancelled = false;
      for (size_t i = 0; i < sources.size() && !cancelled; ++i) {
        const std::string& name = sources[i];
        bool copy = true;
        if (present.count(name)) {
          const FolderOps::Facts source = fs.TimeAndSize(sourceFolder + name);
          const FolderOps::Facts destination = fs.TimeAndSize(destinationFolder + name);
          const std::int64_t sourceTime = source.Modified, destinationTime = destination.Modified;
          const double days = AgeDifferenceDays(sourceTime, destinationTime);
          // A file with the backup's size and time is the backup's, unread. Times that
          // differ but this little cannot tell the files apart (clocks and file systems
          // keep coarse times): files of one size are then the same only when their
          // bytes are. Otherwise the times give the road, equal times with another size
          // a copy.
          if (source.Size == destination.Size && days >= -kSameFileDays && days <= kSameFileDays &&
              (sourceTime == destinationTime || SameBytes(sourceFolder + name, destinationFolder + name))) {
            copy = false;
          } else if (destinationTime > sourceTime) {
            if (lastKey != kCopyAllFiles) {
              ui.BusyOff();
              lastKey = ui.AskOlderFile(item, sourceFolder + name + kNewLine + FileTimeText(sourceTime),
                                        destinationFolder + name + kNewLine + FileTimeText(destinationTime));
              ui.BusyOn();
            }
            copy = lastKey == kCopyFile || lastKey == kCopyAllFiles;
            cancelled = lastKey == kCancelCopy;
          }
        }
        if (copy) {
          // From the first file replaced until the last, the client is half the
          // backup's: a run cut short leaves the mark for the next opening to tell.
          if (run.Restore && !marked) WriteBesideAndRename(fs, mark, "");
          marked = true;
          CopyBesideAndRename(fs, sourceFolder + name, destinationFolder + name);
        }
        ui.UpdateProgress(static_cast<double>(i + 1) / static_cast<double>(sources.size()));
      }
      // A whole restore clears the mark, also one an earlier run cut short left.
      if (run.Restore && !cancelled && fs.Exists(mark)) fs.Remove(mark);
      lock.Release();
      ui.BusyOff();
      ui.EndProgress();
      ui.ShowMessage(cancelled ? "Cancelled" : "Complete", 0, item + " " + run.ClientRef, completeHelp);
      return;
    } catch (const core::AppError& e) {
      ui.BusyOff();
      ui.ShowMessage(std::string(e.what()) + "  Ref " + std::to_string(line), 0, item + " Error", run.HelpId);
      ui.EndProgress();
      chooseClient = !run.Restore;
    }
  }
}

}  // namespace clientstore

#pragma once
// Backup and restore of clients: one client folder copied between the client data
// path and a backup folder. A backup is a plain copy of the client folder, readable
// without this program. When the destination has no folder for the client the whole
// folder is copied (under a staging name that is never a client, renamed in when
// complete); otherwise the plain files are copied one by one, each beside its target
// and renamed over it, and an older source file is copied only when the user agrees.
//
// The client folders at both ends are held (FolderOps::HoldFolder) while they are
// copied: one that another user has replaced by a link is refused before anything is
// copied, and one renamed meanwhile is still the one written. What the holds found
// decides the road, never another look at the names: no source folder is a failure, no
// destination folder the whole-folder copy. A file within the date rule's tolerance of
// its copy is the same only when its bytes are. A restore file by file
// holds the client's lock (ClientLock) from before its first file until after its last,
// so that no opening takes the client meanwhile; it marks the client folder
// (kRestoreMark) before it replaces the first file, and removes the mark only when it
// has come to its end; the next opening tells of a mark still there. Neither the lock,
// the mark nor what a copy cut short left beside is ever copied.

#include <cstdint>
#include <string>
#include <vector>

#include "clientstore/FolderOps.h"
#include "clientstore/ClientPicker.h"
#include "clientstore/Opening.h"

namespace clientstore {

inline constexpr int kBackupHelpClient = 6520;
inline constexpr int kBackupHelpFolder = 6540;
inline constexpr int kRestoreHelpFolder = 6550;
inline constexpr int kBackupHelpOlderFile = 6555;
inline constexpr int kBackupHelpComplete = 6570;
inline constexpr int kRestoreHelpComplete = 6580;

// The mark of a restore file by file that has not come to its end: while it is in the
// client folder some of the client's files may be the backup's and others not.
inline constexpr char kRestoreMark[] = "RESTORE.RUN";

// The answers of the older-file window: 1 do not copy this file, 2 copy this file,
// 3 copy all files, 4 cancel.
enum OlderFileAnswer { kSkipFile = 1, kCopyFile = 2, kCopyAllFiles = 3, kCancelCopy = 4 };

// What the run shows and asks.
class BackupRestoreUi {
 public:
  virtual ~BackupRestoreUi() = default;
  // The client picker with caption, label and help topic; its "Client list", "New
  // client" and "Master client updates" buttons hidden.
  virtual PickerAnswer PickClient(const PickerRequest& request) = 0;
  // The data-path picker: starting path, caption (choiceLabel), prompt, help topic.
  // LastKey 27 when cancelled.
  virtual DataPathModel::Answer PickFolder(const std::string& startPath, const std::string& choiceLabel,
                                    const std::string& prompt, int helpId) = 0;
  // A message with buttons "0" or "4"; returns 1 OK, 6 Yes, 7 No.
  virtual int ShowMessage(const std::string& prompt, int buttons, const std::string& title, int helpTopic) = 0;
  // A plain system box with an OK button.
  virtual void SystemBox(const std::string& prompt, const std::string& title) = 0;
  // The older-file window; labels are path + line break + date and time.
  virtual int AskOlderFile(const std::string& caption, const std::string& sourceLabel,
                           const std::string& destinationLabel) = 0;
  virtual void ShowProgress(const std::string& text) = 0;
  virtual void UpdateProgress(double fraction) = 0;
  virtual void EndProgress() = 0;
  virtual void BusyOn() = 0;
  virtual void BusyOff() = 0;
  // Writes the settings file after BackupPath changed.
  virtual void SaveBackupPath(const std::string& backupPath) = 0;
};

// The folder of a backup destination: a "/" added, and a last component equal (in
// upper case) to the client removed, so that the folder above the client folders is
// used ("/bk/ABC/" for ABC gives "/bk/").
std::string BackupFolderOf(const std::string& chosen, const std::string& clientRef);

// A restore source split into the folder above and the client: "/bk/ABC/" gives
// {"/bk/", "ABC"}. The client is empty when the path has no component below a folder
// or the component is not a valid client reference.
struct RestoreSource {
  std::string Folder;
  std::string ClientRef;
};
RestoreSource RestoreSourceOf(const std::string& chosen);

// The plain files of a folder in listing order: regular files (links are never
// followed) whose names do not start with "." and which are not the lock file, the
// restore's mark or a new file that a copy cut short left behind.
std::vector<std::string> PlainFiles(FolderOps& fs, const std::string& folder);

// Sorts names ascending by their first eight characters; names equal there keep
// their order.
void SortByFirstEight(std::vector<std::string>& names);

// Source minus destination time in days.
double AgeDifferenceDays(std::int64_t sourceNs, std::int64_t destinationNs);

// A date and time as the older-file window shows it: "dd/mm/yyyy hh:mm:ss", local time.
std::string FileTimeText(std::int64_t ns);

// The start window's sub-list "Backup" / "Restore": a click on the item already
// selected (clicked last, or selected when the sub-list opened) starts it as Enter
// does, and so does a double-click; a click on the other item only selects it.
class BackupListClicks {
 public:
  // The sub-list opens with the item `index` selected.
  void Opened(int index) { index_ = index; }
  // True when the click starts the item.
  bool Click(int index) {
    const bool again = index == index_;
    index_ = index;
    return again;
  }
  void DoubleClick(int index) { index_ = index; }
  int BackupListIndex() const { return index_; }

 private:
  int index_ = -2;
};

struct BackupRestoreRun {
  bool Restore = false;
  std::string ClientDataPath;  // ends in "/"
  std::string BackupPath;      // updated at the folder step
  std::string ClientRef;       // the client of the last run
  int HelpId = 0;
};

// Runs one backup or restore from the client choice (backup) or the folder choice
// (restore) to its last message.
void RunBackupRestore(BackupRestoreRun& run, BackupRestoreUi& ui, FolderOps& fs);

}  // namespace clientstore

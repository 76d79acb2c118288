#pragma once
// The file operations of the procedures that rewrite a whole client folder (change of
// year-end, backup and restore): writes, renames, removals, folder creation and copies,
// with modification times and path comparison. Everything goes through one small
// interface so that a test can fail any single operation and check that the folder is
// left as it was.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/HeldFolders.h"

namespace clientstore {

// One entry of a folder listing.
struct FolderEntry {
  enum class Kind { File, Folder, Link, Other };
  std::string Name;
  Kind Type = Kind::Other;
};

class FolderOps {
 public:
  virtual ~FolderOps() = default;

  // --- Changing operations: each one counts as one operation. Failures throw
  // core::AppError with the file's name in the text.

  // Writes the bytes into a new file beside `path`, under a name of its own made
  // exclusively (a lone file's, path + ".part~" + six characters, never an existing
  // file or a link: see core::TemporaryKind), with the permissions a file written as
  // `path` gets (core::GiveFolderPermissions), flushed to disk. Returns the new file's
  // path; a failure leaves no new file.
  virtual std::string WriteBeside(const std::string& path, std::string_view bytes) = 0;
  // Renames a file or folder; an existing target of the new name is refused
  // (kErrFileExists), never replaced. Where the file system refuses to be told so (NFS,
  // FUSE mounts), a folder is renamed over an empty folder made for it exclusively, and
  // anything else linked under the new name before the old goes.
  virtual void RenameNoReplace(const std::string& from, const std::string& to) = 0;
  // Renames a file over an existing one of the new name.
  virtual void RenameReplace(const std::string& from, const std::string& to) = 0;
  // Removes a file or an empty folder; a missing one is no error.
  virtual void Remove(const std::string& path) = 0;
  // Removes a folder with everything in it; a missing one is no error.
  virtual void RemoveTree(const std::string& path) = 0;
  // Creates one folder, never taking anything that stands under the name
  // (kErrFileExists); its parent must exist. It is given its modes (GiveFolderModes).
  virtual void CreateFolder(const std::string& path) = 0;
  // Creates one folder that only this user may enter (0700), never taking anything that
  // stands under the name (kErrFileExists); its parent must exist. A staging folder is
  // made so, to be judged by JudgeStagingFolder once held.
  virtual void MakePrivateFolder(const std::string& path) = 0;
  // Copies a regular file's bytes into a new file beside `to`, named and made as
  // WriteBeside makes its files, with the source's modification time and the
  // permissions a file written as `to` gets: those of the folder and of the file it will
  // replace, never the source's. Returns the new file's path; a failure leaves no new
  // file.
  virtual std::string CopyBeside(const std::string& from, const std::string& to) = 0;
  // Sets a file's modification time (nanoseconds since 1970); a held folder's own path
  // with its final "/" sets the held folder's, through its hold.
  virtual void SetModifiedTime(const std::string& path, std::int64_t nanoseconds) = 0;

  // --- Questions: never counted, never failed on purpose.

  // Modification time in nanoseconds since 1970, of the entry itself (a link is not
  // followed); a held folder's own path with its final "/" reads the held folder's.
  virtual std::int64_t ModifiedTime(const std::string& path) = 0;
  // The modification time (as ModifiedTime gives it) and the size in bytes of the entry
  // itself, from one look.
  struct Facts {
    std::int64_t Modified = 0;
    std::int64_t Size = 0;
  };
  virtual Facts TimeAndSize(const std::string& path) = 0;
  // The entries of a folder in listing order; links are reported as links.
  virtual std::vector<FolderEntry> List(const std::string& folder) = 0;
  // True when anything (file, folder, link, even a dangling one) has that name.
  virtual bool Exists(const std::string& path) = 0;
  // True when both paths exist and name the same folder or file after resolving
  // links, "." and "..".
  virtual bool SamePath(const std::string& a, const std::string& b) = 0;
  // True when path exists and lies inside folder (or is the folder), after resolving.
  virtual bool IsInside(const std::string& path, const std::string& folder) = 0;

  // --- Holding a folder: never counted, never failed on purpose.

  // Judges the folder as core::OpenFolderChecked does, so that a link another user put
  // in its place is refused (AppError 70 naming it) before anything is read or written
  // there, and until ReleaseFolder reaches every path inside it through the folder so
  // judged: renaming the folder, or putting a link under its name, meanwhile changes
  // nothing of where its files are read and written. Returns whether the folder is
  // held: false when nothing stood under its name, which holds nothing and refuses
  // nothing; the caller goes on from that answer alone, never from another look at the
  // name. Holds may nest: a path is reached through the innermost folder held that
  // holds it. Each call is paired with one ReleaseFolder, held or not.
  virtual bool HoldFolder(const std::string& folder) = 0;
  // Gives up the last hold of the folder.
  virtual void ReleaseFolder(const std::string& folder) = 0;
  // The hold itself, as core::FolderHold takes it, handed to the caller to keep beyond
  // this object (an open client's folder). Every hold of RealFolderOps is taken here.
  virtual core::FolderHold TakeHold(const std::string& folder) = 0;
};

// A folder held (FolderOps::HoldFolder) for as long as this object lives.
class HeldFolder {
 public:
  HeldFolder(FolderOps& fs, std::string folder) : fs_(fs), folder_(std::move(folder)), held_(fs_.HoldFolder(folder_)) {}
  ~HeldFolder() { fs_.ReleaseFolder(folder_); }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  // False when the hold found nothing under the folder's name: nothing is held.
  bool IsHeld() const { return held_; }

 private:
  FolderOps& fs_;
  std::string folder_;
  bool held_;
};

// The real file system. A folder is held as core::FolderHold holds it, so that every file
// call of the program, not only this object's, reaches its files through it.
class RealFolderOps : public FolderOps {
 public:
  RealFolderOps() = default;
  RealFolderOps(const RealFolderOps&) = delete;
  RealFolderOps& operator=(const RealFolderOps&) = delete;
  ~RealFolderOps() override;
  std::string WriteBeside(const std::string& path, std::string_view bytes) override;
  void RenameNoReplace(const std::string& from, const std::string& to) override;
  void RenameReplace(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override;
  void RemoveTree(const std::string& path) override;
  void CreateFolder(const std::string& path) override;
  void MakePrivateFolder(const std::string& path) override;
  std::string CopyBeside(const std::string& from, const std::string& to) override;
  void SetModifiedTime(const std::string& path, std::int64_t nanoseconds) override;
  std::int64_t ModifiedTime(const std::string& path) override;
  Facts TimeAndSize(const std::string& path) override;
  std::vector<FolderEntry> List(const std::string& folder) override;
  bool Exists(const std::string& path) override;
  bool SamePath(const std::string& a, const std::string& b) override;
  bool IsInside(const std::string& path, const std::string& folder) override;
  bool HoldFolder(const std::string& folder) override;
  void ReleaseFolder(const std::string& folder) override;
  core::FolderHold TakeHold(const std::string& folder) override;

 private:
  // The path by which `path` is reached (core::ReachPath).
  std::string Reach(const std::string& path) const;
  // The folders this object holds, by their path and "/", innermost last.
  std::vector<std::pair<std::string, core::FolderHold>> held_;
};

// The real file system whose n-th changing operation (counted from 1) fails with a
// device error before touching anything; 0 fails none. Counts every changing
// operation, so a first run with failAt 0 tells how many a procedure makes.
class FailingFolderOps : public RealFolderOps {
 public:
  explicit FailingFolderOps(int failAt = 0) : failAt_(failAt) {}
  int Count() const { return count_; }

  std::string WriteBeside(const std::string& path, std::string_view bytes) override;
  void RenameNoReplace(const std::string& from, const std::string& to) override;
  void RenameReplace(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override;
  void RemoveTree(const std::string& path) override;
  void CreateFolder(const std::string& path) override;
  void MakePrivateFolder(const std::string& path) override;
  std::string CopyBeside(const std::string& from, const std::string& to) override;
  void SetModifiedTime(const std::string& path, std::int64_t nanoseconds) override;

 private:
  void Step(const std::string& path);
  int failAt_;
  int count_ = 0;
};

// Gives the folder `made` (as stat gave it when it was made or held), which stands under
// `path`, the permissions `mode` and the write bits of the folder it is in: a folder made
// in one that several users may write (a client data path) may be written, read and
// searched by each of them, as the files in it are, and takes that folder's group when
// the group may write it; where only a folder's owner may remove it (the sticky bit)
// the others are given nothing. The folder is reached without following a link, and
// whatever else stands under the name is left as it is. Failures are ignored.
void GiveFolderModes(const std::string& path, mode_t mode, const struct stat& made);

// Makes a folder under a name no other user can foresee: `stem` and letters drawn at
// random, tried by `make` (which throws kErrFileExists when anything stands under the
// name, as mkdir fails) under another such name while the name is taken. Returns the
// name made. Throws core::AppError.
std::string MakeUnforeseenFolder(const std::string& stem, const std::function<void(const std::string&)>& make);

// The staging folder just made under `name` by MakePrivateFolder and held (`held`),
// judged through its hold: a folder that this user made, as only this user's own new
// folder can be, is what the hold found, namely a folder (no link), shown with the owner
// and the permissions that a folder this user makes here is shown with (this user, and
// 0700 within the umask), holding nothing and still standing under that name. Where the
// file system shows every entry under one owner (a mount forcing its owner, sshfs
// logged in as one user), what it shows for this user's folders is learnt from a new
// entry of this user's made through the hold; there another user's folder with the same
// permissions cannot be told from this user's. Known from then on by its device and
// inode. Anything else is refused (AppError 75: "<name> is not the folder made for
// <madeFor>: " and what stood under the name, another user's folder naming its owner);
// nothing is then written into it, nor removed from it.
struct stat JudgeStagingFolder(FolderOps& fs, const std::string& name, const HeldFolder& held,
                               const std::string& madeFor);
// Holds the staging folder `name` into `held` and judges it (JudgeStagingFolder). A
// folder the hold cannot open is not the one this user made: it is refused as another
// user's folder, naming its owner; a link is refused as the hold refuses it.
struct stat HoldStagingFolder(FolderOps& fs, const std::string& name, std::optional<HeldFolder>& held,
                              const std::string& madeFor);

// Gives the held folder `name` (a staging folder judged by JudgeStagingFolder) the
// permissions `mode` and the write bits of the folder it is in, as GiveFolderModes
// does, through its hold.
void GiveHeldFolderModes(const std::string& name, mode_t mode);

// What a run that failed put into its staging folder `made` under `name` is removed
// through its hold `held`, which ends here. The folder itself is removed by its name
// only where no other user can put anything under that name (the folder holding it is
// written by this user alone, or it is sticky and only this user or the administrator
// owns both); elsewhere it is left, empty, since no system call removes a folder by
// what it is rather than by its name. Returns its path when it is left ("" when it is
// gone). Never fails.
std::string DiscardStagingFolder(FolderOps& fs, const std::string& name, std::optional<HeldFolder>& held,
                                 const struct stat& made);

// Removes the empty folder `made` (as stat gave it when it was made or held), which
// this run made under `name`, only where no other user can have put anything under the
// name in its place (the folder holding it is written by this user alone, or it is
// sticky and only this user or the administrator owns both) and while the name stands
// for it: no system call removes a folder by what it is rather than by its name.
// Returns whether it is gone; elsewhere it is left. Never fails.
bool RemoveFolderMade(const std::string& name, const struct stat& made);

// The folders in `folder` whose name is `stem` and the letters that MakeUnforeseenFolder
// draws: what a run of the same kind that was cut short left (or one that is running
// now), as full paths, in name order. Only looked at: nothing is opened or removed.
std::vector<std::string> StagingFoldersLeft(const std::string& folder, const std::string& stem);

// The words that tell where the folders `left` (StagingFoldersLeft) stand and that they
// may be removed once no `run` is going; "" when there are none.
std::string LeftoverText(const std::vector<std::string>& left, const std::string& run);

// Whether what stands under `name` (not followed, were it a link) is the folder
// `folder`, as stat gave it when the folder was made or held.
bool NamesFolder(const std::string& name, const struct stat& folder);

// Holds the folder `path` as the opening judges a client folder (another user's link in
// its place refused, naming its maker); one that is not there is refused as missing.
// Throws core::AppError.
core::FolderHold HoldExistingFolder(const std::string& path);

// Writes the file beside its name and renames it over: a failure leaves the old file
// (or none) in place and removes the part written.
void WriteBesideAndRename(FolderOps& fs, const std::string& path, std::string_view bytes);
// The same for a copy of the file `from`.
void CopyBesideAndRename(FolderOps& fs, const std::string& from, const std::string& to);

}  // namespace clientstore

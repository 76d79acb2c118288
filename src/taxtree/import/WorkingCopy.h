#pragma once
// The importer's databases are written as working copies beside their final names and
// renamed over them once the whole import has succeeded. A run killed while it wrote
// one leaves the copy and SQLite's journal (or log and shared-memory file) beside it;
// the next run starts the copy afresh, and takes none of those in.

#include <string>
#include <string_view>
#include <vector>

namespace taxtree::import {

// The file whose lock keeps a second import out of an output folder that one is
// writing into.
inline constexpr const char* kImportLockFileName = "TaxonomyImport.lock";

// Holds the import's lock on an output folder: an advisory lock (flock) on the lock file
// in it, so that a second import into the folder, which would remove and replace this
// one's working copies while they are written, is kept out until this one ends. The
// caller holds the folder (core::FolderHold). The lock file is made exclusively and never
// reached through a link; one that another run left is taken over, since a lock ends
// with the process that held it. On release the file is removed while still locked, and
// a run that locked a file already removed looks again, so two runs never each hold a
// lock of their own.
class ImportLock {
 public:
  // Takes the lock on `folder` (ending in "/" or not). Throws AppError 55 "File already
  // open" naming the folder when another import holds it; AppError 70 naming the lock
  // file when anything but a plain file stands under its name; and the error of a lock
  // file that can be neither opened nor made.
  explicit ImportLock(const std::string& folder);
  ~ImportLock();
  ImportLock(const ImportLock&) = delete;
  ImportLock& operator=(const ImportLock&) = delete;

 private:
  std::string path_;
  int fd_ = -1;
};

// Removes the new tree files that a run killed before it renamed them left in `folder`:
// under each of `treeFileNames`, the name followed by ".new~" and the six characters of
// its unique ending, and nothing else. Only what stands under such a name goes (a link,
// never what it leads to; a folder stays). Call it holding the ImportLock, so that no
// running import's file is taken. Failures are ignored: a leftover that stays is only
// untidy. Returns the names removed.
std::vector<std::string> RemoveLeftTreeFiles(const std::string& folder, const std::vector<std::string_view>& treeFileNames);

// Removes the working copy `path` and what SQLite keeps beside it ("-journal", "-wal",
// "-shm"), each only when it is this user's own plain file, never following a link.
// The caller holds the folder (core::FolderHold), so each name is reached in the folder
// it judged. Throws AppError 70 naming anything else that stands under one of those
// names (a link, another user's file, no file), which is left as it is; and the error
// of a removal that fails.
void StartWorkingCopyAfresh(const std::string& path);

// Copies the database `from` into the new working copy `path` (cleared first by
// StartWorkingCopyAfresh), made exclusively, with the permissions of `from`, and
// flushed; false, making nothing, when there is no `from`. `from` is read without
// waiting and only when it is a file. Throws AppError naming the file that cannot be
// read or written; a copy begun is removed.
bool CopyIntoWorkingCopy(const std::string& from, const std::string& path);

}  // namespace taxtree::import

#pragma once
// Whole-file reads and writes. A write never leaves a half-written or missing file:
// the new content goes to a file beside the old one, is flushed to disk, and is
// renamed over it.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/FileOps.h"

#include "core/FileLimits.h"

namespace core {

// The whole content of a file; throws AppError (53 "File not found", 70, 75 for a
// folder ...) when it cannot be read, and kErrDamagedFile ("Damaged file " + path ...)
// when it holds more than `limit` bytes, refused by its size before a byte is read, or
// when it is no file at all but a FIFO, a device or a socket: another user who may
// write a folder may put one under a file's name, and reading it could wait for ever.
// Readers pass their kind's limit (core/FileLimits.h).
std::string ReadWholeFile(const std::string& path, std::uint64_t limit = kAnyFileLimit);

// The same for a file that is already open as `fd`, read from its first byte without
// moving its file position. `path` names the file in errors.
std::string ReadOpenFile(int fd, const std::string& path, std::uint64_t limit);

// open(2) of `path` with `flags` (O_RDONLY or O_RDWR, with any others), which never
// waits, whatever stands under the name: a FIFO opens at once, with or without a
// writer at its other end, and a terminal never becomes the program's. The one wait it
// keeps is a plain open's for a regular file that another process holds under a lease
// (a file server's delegation or oplock): that lasts until the lease is given up. The
// descriptor is handed back blocking, as an ordinary file's is; what it is open on is
// for the caller to judge (RefuseWhatIsNoFile). -1 with errno set when the open fails.
int OpenWithoutWaiting(const std::string& path, int flags);

// Makes a descriptor opened with O_NONBLOCK blocking again, as an ordinary file's is.
// Returns `fd`, or -1 with errno set after closing it when that fails.
int MadeBlocking(int fd);

// Throws AppError kErrDamagedFile ("Damaged file " + path + ": it is a named pipe, not
// a file", or a device, or a socket) when the open `fd` is none of a regular file and a
// folder: another user who may write a folder may put such a thing under a file's name,
// and reading it could wait for ever. `path` names it.
void RefuseWhatIsNoFile(int fd, const std::string& path);

// The new files written beside come in two kinds, told apart by their names, because
// what a crash leaves of each is dealt with differently. A save's (path + ".new~" + six
// characters) may be one of several files replaced together: the next opening finishes
// or undoes that save by its journal (core/SaveJournal.h). A lone file's (path +
// ".part~" + six characters) is written by a procedure that replaces a folder's files
// one at a time (the new-client wizard, backup and restore): left behind, it is only
// removed, since no save was cut short.
enum class TemporaryKind { Save, Lone };

// The name of a new file beside `path` of that kind, ending in the six "X" that
// mkostemp replaces.
std::string TemporaryPattern(const std::string& path, TemporaryKind kind);

// Writes the file atomically (see above); throws AppError when it cannot be written,
// leaving the old file as it was.
void WriteFileAtomically(const std::string& path, const std::string& bytes);
void WriteFileAtomically(const std::string& path, const std::string& bytes, FileOps& ops,
                         TemporaryKind kind = TemporaryKind::Save);

// The first half of an atomic write: the bytes in a new file beside `path` (named as
// its kind says), with the permissions GiveFolderPermissions gives it, flushed to disk.
// Returns the new file's path; throws AppError naming `path`, leaving no new file
// behind.
std::string WriteTemporaryBeside(const std::string& path, const std::string& bytes, FileOps& ops);
// The same, the new file taking its permissions from the file `permissionsOf` (when it
// exists) in place of `path`.
std::string WriteTemporaryBeside(const std::string& path, const std::string& bytes, FileOps& ops,
                                 const std::string& permissionsOf, TemporaryKind kind = TemporaryKind::Save);

// Whether a file name is a lone file's new file (see TemporaryKind).
bool IsLoneTemporaryName(std::string_view fileName);
// Removes the lone files' new files that writes cut short left in the folder (ending in
// "/"), never following a link; errors are ignored.
void RemoveLoneTemporaries(const std::string& folder);

// A folder may be shared by several users (a client data path on a file server), and
// whoever may write a folder may replace the files in it. So a file written as `path`
// (open as `fd`) is made readable and writable by every class of user (owner, group,
// others) that may write its folder, and takes the folder's group when that group may
// write it; it keeps what the file it replaces, `previous`, allowed beyond that (its
// group otherwise), or, when there is none ("", or a link standing there), may be read
// as the umask allows and written by its owner. A class that may not write the folder
// never keeps a write permission on the file, whatever `previous` allowed. A file whose
// owner has made it read-only (taken the owner's write permission away) otherwise keeps
// its permissions and group exactly. In a folder where only a file's owner may remove
// it (the sticky bit) no other writer could replace the file, and none is given write
// permission on it. Failures are ignored: the file stays as it was made.
void GiveFolderPermissions(int fd, const std::string& path, const std::string& previous);

// Opens, for reading and writing, a work file whose name is fixed (the same for every
// user) in a folder that other users may write. The file is never reached through a
// link, and none is written in place that another name may also reach: the file under
// that name is used as it stands only when it is this user's own plain file with no
// other name; anything else there (a symbolic link, another user's file, one with a
// second name, one this user cannot open) is removed and the file made afresh,
// exclusively. Either way it takes the folder's write bits (GiveFolderPermissions).
// `empty` empties a file used as it stands; `madeAfresh`, when given, tells whether the
// file was made (and so holds nothing of what was written under the name before).
// Returns the descriptor; throws AppError naming the file when it can be neither opened
// nor made (the folder not writable).
int OpenWorkFile(const std::string& path, bool empty, bool* madeAfresh = nullptr);

// The process's umask, read without changing it, even for a moment: other threads may
// be creating files meanwhile.
mode_t CurrentUmask();

// Whether a file name is a save's new file (see TemporaryKind; left behind when a save
// was cut short).
bool IsTemporaryName(std::string_view fileName);

// Throws AppError 70 "Permission denied" naming the file when it exists and its owner
// has made it read-only (taken the owner's write permission away), whoever asks. A
// file that another user wrote and that this user may not write by its bits is not
// read-only: a save replaces the file, which the folder's write permission allows.
// Judged from the file's permission bits rather than by asking the system, which lets
// the administrator write anything; and from what stands under the name itself, never
// from where a symbolic link there leads: the mark is the owner's on the file, and a
// save's rename replaces a link, leaving whatever it leads to untouched.
void RefuseReadOnlyFile(const std::string& path);

// Deletes the file when it exists; every error is ignored.
void DeleteIfExists(const std::string& path);

}  // namespace core

namespace core {

// Whether a file can be opened for reading. On failure `errNumber` is the error number
// (53 for a missing file) and `errorText` the system's wording of it, which callers
// use as the title of their "File " + path message.
struct ProbeResult {
  bool found = false;
  int errNumber = 0;
  std::string errorText;
};
ProbeResult ProbeFile(const std::string& fullPath);

}  // namespace core

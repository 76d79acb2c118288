#pragma once
// The client lock: the file "L.TMP" in a client folder marks the client as open in a
// running instance. It is created exclusively, so of two instances racing for one
// client exactly one creates it; only the instance that created it removes it.
//
// The file records who holds it (LockHolder: host name, process, when), and the
// holder keeps an advisory lock (flock) on it for as long as it has the client open.
// The system drops that lock when the holder ends, however it ends. On a file server
// whose locks do not cross workstations (SMB without them, NFS mounted with
// local_lock) another workstation's live lock looks free, so a free lock file is
// judged by its record: left behind only when it is of this machine and its process
// is gone; another machine's stays in use, and only the user can say that machine has
// stopped. The file is made under a name of its own, recorded, locked, and only then
// linked in as "L.TMP", so that no other instance can see it unlocked or unrecorded.
// A server may give the link an inode of its own (sshfs numbers names, not files): the
// lock is then taken on the file under "L.TMP" as well, and that file is known as this
// instance's by its record, read through its name, with the inode the server shows
// for it, since another workstation's file put under that name later gets the same
// number there.
//
// While a client is being opened its control file is also held under an advisory
// lock, so that a second instance opening the same client at that moment is told the
// client is in use: an exclusive lock where this user may write the file, a read lock
// where the file is open only for reading. Two instances that may only read it both
// pass; the lock file then decides which of them has the client.
//
// Lock and control files are opened for writing where possible: on an NFS mount flock
// is a whole-file byte-range lock, and an exclusive (write) one cannot be taken on a
// file open for reading only. The lock file, as every file written into a client
// folder, gets the write permissions of its folder: whoever may write the folder may
// write (lock, and remove) its lock. A lock call that fails for any reason but "held
// by someone else" is reported, never taken for free or held; the one exception is a
// lock file that this user may only read and that the server will not lock through a
// descriptor open for reading: it is not this user's to take or remove, and is judged
// in use by the holder it records.
//
// The lock holds its client folder (core/HeldFolders.h) from its making to its
// removal, as that folder's hold holds it when the folder is held already (an open
// client's), otherwise judged as a hold judges it; every name of the lock is reached
// through that hold, never by the folder's name, so the lock is made, looked at and
// removed in the folder judged, whatever another user puts under its name meanwhile.
//
// A disk too full for the record does not stop the lock: it is taken as an empty file,
// which others judge as a lock that records no holder (as older programs leave it).

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

#include "core/HeldFolders.h"

namespace clientstore {

// Who holds a client lock, as its lock file records it.
struct LockHolder {
  std::string Host;       // the workstation's host name
  long long Process = 0;  // the process id on that host
  std::string Started;    // when that process started, to tell it from a later one with the same id ("" unknown)
  long long Since = 0;    // when it took the lock, seconds since 1970
  bool operator==(const LockHolder&) const = default;
};

// The lock file's text: host, process, start and since, one a line (CR LF). A record
// that cannot be read (empty, as older programs leave it, or damaged) gives nothing.
// A process number outside 1 .. INT_MAX, or a since outside 1970 .. the end of year
// 9999, is damage too.
std::string LockRecordText(const LockHolder& holder);
std::optional<LockHolder> ParseLockRecord(const std::string& text);

// When a lock was taken, as its messages show it: "dd/mm/yyyy hh:mm" local time.
std::string LockSinceText(long long since);

// What the lock needs of the machine it runs on; tests replace it.
class LockSystem {
 public:
  virtual ~LockSystem() = default;
  // This process as its lock records it (Since is left 0).
  virtual LockHolder Self() = 0;
  // Whether the process of a holder recorded on this host is still running.
  virtual bool ProcessRunning(const LockHolder& holder) = 0;
  // flock(2): 0, or -1 with errno set.
  virtual int Flock(int fd, int operation) = 0;
  // write(2) of the lock record: the bytes written, or -1 with errno set.
  virtual ssize_t Write(int fd, const char* data, size_t size) = 0;
  // Seconds since 1970.
  virtual long long Now() = 0;
};

// The machine's own: host name, process id and start, flock and the clock.
LockSystem& MachineLockSystem();

enum class LockResult {
  Created,      // this instance created the lock file now
  AlreadyOurs,  // this instance already holds the lock of this folder (a reopening)
  InUse,        // another instance holds it; Found() says who, and whether that is certain
  LeftBehind,   // a lock of this machine whose process is gone
};

// What Acquire found in a lock file it could not take.
struct LockFinding {
  std::optional<LockHolder> Holder;  // its record; nothing when it records no holder
  // True when the holder is known to be running (it holds the flock, or it is a live
  // process of this machine), and for a lock file this user may only read and cannot
  // lock (see above); false for a free lock of another machine or of no recorded
  // holder, whose holder cannot be checked from here.
  bool Confirmed = false;
  // The holder is recorded and is not this machine.
  bool OtherHost = false;
};

class ClientLock {
 public:
  explicit ClientLock(LockSystem& system = MachineLockSystem()) : system_(&system) {}
  ClientLock(const ClientLock&) = delete;
  ClientLock& operator=(const ClientLock&) = delete;
  ~ClientLock() { Release(); }

  // Locks the client folder (ending in "/" or not). A lock held for another folder is
  // released first. Throws ClientFileError (title "Error in File " + the lock file's
  // path, help topic 7080) when the lock file can be neither created nor found (the
  // folder not there, or another user's link in its place, included), or a lock call
  // fails other than by the lock being held.
  LockResult Acquire(const std::string& clientFolder);
  // What the last Acquire that answered InUse or LeftBehind found.
  const LockFinding& Found() const { return found_; }
  // The error number (errno) for which the lock held now could not record its holder
  // (a full disk), given once so that the user is told once: later calls give 0
  // until a lock is taken anew. 0 when it is recorded.
  int TakeRecordFailure();

  // Removes the lock file that the last Acquire found (left behind, or of a holder it
  // could not confirm and the user says has stopped). Returns false, removing
  // nothing, when the file now records another holder, or a running instance holds
  // it after all; true when it is gone. Throws ClientFileError as Acquire does.
  bool RemoveFound(const std::string& clientFolder);

  // Removes the lock file of the client folder when it is left behind: recorded by
  // this machine for a process that is gone, and not held. Returns false, removing
  // nothing, otherwise; true when it is gone. Throws ClientFileError as Acquire does.
  static bool RemoveLeftBehind(const std::string& clientFolder);

  // Deletes the lock file, through the lock's hold of its folder, when this instance
  // created it and it still is the same file recording this instance (the same inode
  // as the server shows it, and the same record read through its name); a lock file of
  // another instance is never touched, nor anything under the folder's name. Never
  // fails.
  void Release();

  // 1 while this instance holds the lock file it created.
  int LockCreated() const { return fd_ >= 0 ? 1 : 0; }
  const std::string& LockPath() const { return path_; }
  LockSystem& System() const { return *system_; }
  // Asks another machine from now on; a lock held is released first.
  void UseSystem(LockSystem& system);

 private:
  bool Ours() const;
  LockSystem* system_;
  // The lock file stays open while held: its inode cannot then be reused by a new
  // lock file on this machine, and with the record it tells ours from another's.
  int fd_ = -1;
  std::string path_;
  core::FolderHold hold_;  // the lock's folder, while fd_ is held
  std::optional<LockHolder> mine_;  // the record this instance wrote; nothing for an empty lock file
  std::string written_;              // what this instance wrote into it
  // The lock file has an inode of its own, not the one made and linked in (as sshfs
  // numbers a link): it is ours only while it holds our record.
  bool apart_ = false;
  int recordFailure_ = 0;           // not yet told
  LockFinding found_;
};

// Holds the control file open under an advisory lock while a client is being opened:
// exclusive, or a read lock when the file is open only for reading. The lock ends when
// the object is destroyed.
class ControlFileGuard {
 public:
  explicit ControlFileGuard(LockSystem& system = MachineLockSystem()) : system_(&system) {}
  ControlFileGuard(const ControlFileGuard&) = delete;
  ControlFileGuard& operator=(const ControlFileGuard&) = delete;
  ~ControlFileGuard();

  // Opens and locks the file. Returns false when another instance holds the lock;
  // throws AppError (53 when missing) when the file cannot be opened, and
  // ClientFileError (title "Error in File " + the path, help topic 7080) when the
  // lock call fails otherwise.
  bool Lock(const std::string& controlFilePath);
  // The whole content, read through the locked descriptor; a file too large to be a
  // control file, or no file at all (a FIFO, a device), is refused as damaged
  // (kErrDamagedFile).
  std::string ReadAll() const;
  void Unlock();

 private:
  LockSystem* system_;
  int fd_ = -1;
  std::string path_;
};

}  // namespace clientstore

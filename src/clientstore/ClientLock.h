#pragma once
// The client lock: the empty file "L.TMP" in a client folder marks the client as open
// in a running instance. It is created exclusively, so of two instances racing for
// one client exactly one creates it; only the instance that created it removes it.
//
// The holder also keeps an advisory lock (flock) on the file for as long as it has
// the client open. The system drops that lock when the holder ends, however it ends,
// so a lock file that nobody holds was left behind by an instance that stopped
// without giving the client up. The file is made under a name of its own, locked, and
// only then linked in as "L.TMP", so that no other instance can see it unlocked.
//
// While a client is being opened its control file is also held under an exclusive
// advisory lock, so that a second instance opening the same client at that moment is
// told the client is in use.

#include <sys/types.h>

#include <string>

namespace clientstore {

enum class LockResult {
  Created,      // this instance created the lock file now
  AlreadyOurs,  // this instance already holds the lock of this folder (a reopening)
  InUse,        // a running instance holds it
  LeftBehind,   // the lock file is there but nobody holds it
};

class ClientLock {
 public:
  ClientLock() = default;
  ClientLock(const ClientLock&) = delete;
  ClientLock& operator=(const ClientLock&) = delete;
  ~ClientLock() { Release(); }

  // Locks the client folder (ending in "/" or not). A lock held for another folder is
  // released first. Throws ClientFileError (title "Error in File " + the lock file's
  // path, help topic 7080) when the lock file can be neither created nor found.
  LockResult Acquire(const std::string& clientFolder);

  // Removes the lock file of the client folder after Acquire found it left behind.
  // Returns false, removing nothing, when a running instance holds it after all.
  // Throws ClientFileError as Acquire does when it cannot be removed (a read-only
  // folder).
  static bool RemoveLeftBehind(const std::string& clientFolder);

  // Deletes the lock file when this instance created it and it is still the same
  // file; a lock file of another instance is never touched. Never fails.
  void Release();

  // 1 while this instance holds the lock file it created.
  int LockCreated() const { return fd_ >= 0 ? 1 : 0; }
  const std::string& LockPath() const { return path_; }

 private:
  bool Ours() const;
  // The lock file stays open while held: its inode cannot then be reused by a new
  // lock file, so comparing inodes tells ours from another instance's.
  int fd_ = -1;
  std::string path_;
};

// Holds the control file open under an exclusive advisory lock while a client is
// being opened; the lock ends when the object is destroyed.
class ControlFileGuard {
 public:
  ControlFileGuard() = default;
  ControlFileGuard(const ControlFileGuard&) = delete;
  ControlFileGuard& operator=(const ControlFileGuard&) = delete;
  ~ControlFileGuard();

  // Opens and locks the file. Returns false when another instance holds the lock;
  // throws AppError (53 when missing) when the file cannot be opened.
  bool Lock(const std::string& controlFilePath);
  // The whole content, read through the locked descriptor; a file too large to be a
  // control file is refused as damaged (kErrDamagedFile).
  std::string ReadAll() const;
  void Unlock();

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace clientstore

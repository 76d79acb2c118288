#pragma once
// The client lock: the empty file "L.TMP" in a client folder marks the client as open
// in a running instance. It is created exclusively, so of two instances racing for
// one client exactly one creates it; only the instance that created it removes it.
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
  InUse,        // another instance holds it, or a lock was left behind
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

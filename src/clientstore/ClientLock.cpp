#include "clientstore/ClientLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "clientstore/ClientFiles.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/Paths.h"

namespace clientstore {

bool ClientLock::Ours() const {
  struct stat mine, now;
  return fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::stat(path_.c_str(), &now) == 0 &&
         mine.st_dev == now.st_dev && mine.st_ino == now.st_ino;
}

namespace {

[[noreturn]] void ThrowLockError(int err, const std::string& path) {
  int number = core::ErrorNumberFromErrno(err);
  throw ClientFileError(number, core::ErrorText(number), "Error in File " + path, 7080);
}

bool IsHeld(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK; }

// Creates the lock file, already locked: made under a name of its own, flocked, then
// linked in as the lock file, which fails when one is there. Where the file system
// cannot link, the file is created exclusively and locked at once. Returns the held
// descriptor, or -1 with errno EEXIST when a lock file exists; throws on any other
// failure.
int CreateLocked(const std::string& path) {
  std::string temp = path + ".new~XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd >= 0) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0644 & ~mask);  // others must be able to open it to see that it is held
    int err = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (::link(temp.c_str(), path.c_str()) == 0) {
        ::unlink(temp.c_str());
        return fd;
      }
      err = errno;
    }
    ::unlink(temp.c_str());
    ::close(fd);
    if (err == EEXIST) {
      errno = EEXIST;
      return -1;
    }
  }
  fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return -1;
    ThrowLockError(errno, path);
  }
  // Waits out an instance that is only looking at it.
  ::flock(fd, LOCK_EX);
  return fd;
}

enum class Probe { Gone, Held, Free };

// Whether a running instance holds the lock file. A free one is looked at a few times
// over a moment, so that an instance between creating and locking it (where linking
// was not possible) is not taken for one that has ended.
Probe ProbeLockFile(const std::string& path) {
  for (int look = 0; look < 3; ++look) {
    if (look > 0) ::usleep(20000);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return Probe::Gone;
      return Probe::Held;  // cannot be looked at: only its owner can say
    }
    if (IsHeld(fd)) {
      ::close(fd);
      return Probe::Held;
    }
    // Locked by us now. A holder gives its lock file up by removing it before it
    // unlocks, so the file counts as free only while it is still the one in the folder.
    struct stat locked, now;
    bool stillThere = ::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &now) == 0 &&
                      locked.st_dev == now.st_dev && locked.st_ino == now.st_ino;
    ::close(fd);  // gives up our lock of it
    if (!stillThere) return Probe::Gone;
  }
  return Probe::Free;
}

}  // namespace

LockResult ClientLock::Acquire(const std::string& clientFolder) {
  std::string path = core::JoinPath(clientFolder, std::string(kClientLockFile));
  if (fd_ >= 0) {
    if (path == path_ && Ours()) return LockResult::AlreadyOurs;
    Release();
  }
  // A lock file that goes between the attempt and the look is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = CreateLocked(path);
    if (fd >= 0) {
      fd_ = fd;
      path_ = path;
      return LockResult::Created;
    }
    switch (ProbeLockFile(path)) {
      case Probe::Held: return LockResult::InUse;
      case Probe::Free: return LockResult::LeftBehind;
      case Probe::Gone: break;
    }
  }
  return LockResult::InUse;
}

bool ClientLock::RemoveLeftBehind(const std::string& clientFolder) {
  std::string path = core::JoinPath(clientFolder, std::string(kClientLockFile));
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    ThrowLockError(errno, path);
  }
  if (IsHeld(fd)) {
    ::close(fd);
    return false;
  }
  // Holding its lock, and removing it only when it is still the file looked at, no
  // lock file of a newly opening instance can be removed by mistake.
  struct stat held, now;
  bool same = ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
              held.st_ino == now.st_ino;
  if (same && ::unlink(path.c_str()) != 0) {
    int err = errno;
    ::close(fd);
    ThrowLockError(err, path);
  }
  ::close(fd);
  return same;
}

void ClientLock::Release() {
  if (fd_ < 0) return;
  // Someone may have removed our lock and another instance made a new one; that one
  // is not ours to delete.
  if (Ours()) ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

ControlFileGuard::~ControlFileGuard() { Unlock(); }

bool ControlFileGuard::Lock(const std::string& controlFilePath) {
  Unlock();
  int fd = ::open(controlFilePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw core::FileError(errno, controlFilePath);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = controlFilePath;
  return true;
}

std::string ControlFileGuard::ReadAll() const {
  if (fd_ < 0) throw core::AppError(core::kErrBadFileNumber);
  return core::ReadOpenFile(fd_, path_, core::kClientControlFileLimit);
}

void ControlFileGuard::Unlock() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace clientstore

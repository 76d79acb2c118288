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

LockResult ClientLock::Acquire(const std::string& clientFolder) {
  std::string path = core::JoinPath(clientFolder, std::string(kClientLockFile));
  if (fd_ >= 0) {
    if (path == path_ && Ours()) return LockResult::AlreadyOurs;
    Release();
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    int err = errno;
    if (err == EEXIST) return LockResult::InUse;
    int number = core::ErrorNumberFromErrno(err);
    throw ClientFileError(number, core::ErrorText(number), "Error in File " + path, 7080);
  }
  fd_ = fd;
  path_ = path;
  return LockResult::Created;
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
  if (fd < 0) {
    int number = core::ErrorNumberFromErrno(errno);
    throw core::AppError(number, core::ErrorText(number) + ": " + controlFilePath);
  }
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

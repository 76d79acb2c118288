/*
 * Tells whether a second copy runs by trying a non-blocking flock on a file, whose descriptor
 * stays open between calls and carries the lock until destruction.
 */
#include "platform/Instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

LockFileInstanceCheck::LockFileInstanceCheck(std::string lockPath) : path_(std::move(lockPath)) {}

LockFileInstanceCheck::~LockFileInstanceCheck() {
  if (fd_ >= 0) ::close(fd_);
}

bool LockFileInstanceCheck::AnotherCopyRunning() {
  if (held_) return false;
  if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return false;  // cannot tell: do not stop the user working
  // LOCK_NB fails at once instead of waiting for the holder; fd_ stays open, so the next call
  // simply tries again.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    held_ = true;
    return false;
  }
  return true;
}

}  // namespace platform

#pragma once
// Another program holding a file open with a lock on it, as a database engine does: a
// child process that opens the file, takes the lock and keeps it until the holder goes.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class HeldFile {
 public:
  enum class Lock {
    Whole,   // a shared whole-file lock (flock)
    Record,  // a read lock on a few bytes far into the file (fcntl), as Jet's user locks
  };

  HeldFile(const std::string& path, Lock lock) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(path.c_str(), O_RDONLY);
      bool locked = false;
      if (fd >= 0 && lock == Lock::Whole) {
        locked = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
      } else if (fd >= 0) {
        struct flock record {};
        record.l_type = F_RDLCK;
        record.l_whence = SEEK_SET;
        record.l_start = 0x10000000;
        record.l_len = 16;
        locked = ::fcntl(fd, F_SETLK, &record) == 0;
      }
      const char answer = locked ? 'y' : 'n';
      if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
      char ignored;
      while (::read(release[0], &ignored, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 'n';
    held_ = child_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  ~HeldFile() { Release(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Whether the child holds the lock.
  bool Held() const { return held_; }
  // Ends the child, and with it the lock.
  void Release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (child_ > 0) {
      int status = 0;
      ::waitpid(child_, &status, 0);
    }
    child_ = -1;
    held_ = false;
  }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool held_ = false;
};

}  // namespace testsupport

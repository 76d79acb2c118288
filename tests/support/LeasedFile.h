#pragma once
// Another process holding a lease on a file, as a file server holds a delegation or an
// oplock on a file of the data path for a workstation: a child process that opens the
// file, takes the lease and gives it up when the system tells it that someone else
// opens the file in a way the lease does not allow (the lease's signal, SIGIO), as a
// server recalls a delegation. A read lease is broken by an open for writing, a write
// lease by any open. Taking a lease needs the file to be the child's own (or the
// administrator's rights).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace testsupport {

class LeasedFile {
 public:
  enum class Lease { Read, Write };

  LeasedFile(const std::string& path, Lease lease) {
    int ready[2], release[2], broken[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0 || ::pipe(broken) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      ::close(broken[0]);
      Child().broken = broken[1];
      Child().fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      struct sigaction action {};
      action.sa_handler = GiveUp;
      ::sigemptyset(&action.sa_mask);
      const bool leased = Child().fd >= 0 && ::sigaction(SIGIO, &action, nullptr) == 0 &&
                          ::fcntl(Child().fd, F_SETLEASE, lease == Lease::Read ? F_RDLCK : F_WRLCK) == 0;
      const char answer = leased ? 'y' : 'n';
      if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
      char ignored;
      while (::read(release[0], &ignored, 1) != 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    ::close(broken[1]);
    release_ = release[1];
    broken_ = broken[0];
    char answer = 'n';
    held_ = child_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  ~LeasedFile() { Release(); }
  LeasedFile(const LeasedFile&) = delete;
  LeasedFile& operator=(const LeasedFile&) = delete;

  // Whether the child holds the lease.
  bool Held() const { return held_; }
  // Whether the child was told to give the lease up, and did; asked once the open that
  // broke it has returned.
  bool Broken() {
    ::fcntl(broken_, F_SETFL, O_NONBLOCK);
    char told = 0;
    return ::read(broken_, &told, 1) == 1 && told == 'b';
  }
  // Ends the child, and with it any lease.
  void Release() {
    if (release_ >= 0) ::close(release_);
    if (broken_ >= 0) ::close(broken_);
    release_ = broken_ = -1;
    if (child_ > 0) {
      int status = 0;
      ::waitpid(child_, &status, 0);
    }
    child_ = -1;
    held_ = false;
  }

 private:
  struct ChildState {
    int fd = -1;
    int broken = -1;
  };
  static ChildState& Child() {
    static ChildState state;
    return state;
  }
  // Tells the parent first, then gives the lease up: the open that waits for it returns
  // only after that.
  static void GiveUp(int) {
    const int saved = errno;
    if (::write(Child().broken, "b", 1) != 1) {
    }
    ::fcntl(Child().fd, F_SETLEASE, F_UNLCK);
    errno = saved;
  }

  pid_t child_ = -1;
  int release_ = -1;
  int broken_ = -1;
  bool held_ = false;
};

}  // namespace testsupport

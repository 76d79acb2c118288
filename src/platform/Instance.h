#pragma once
// Whether another copy of the program is already running for this user.

#include <string>

namespace platform {

class InstanceCheck {
 public:
  virtual ~InstanceCheck() = default;
  // True while another copy runs. The first copy to ask holds the mark until it ends,
  // so a copy that was let run anyway asks again at its next check.
  virtual bool AnotherCopyRunning() = 0;
};

// An exclusive advisory lock on a file in the user's configuration folder; the lock
// goes with the process, so a crashed copy never blocks the next start.
class LockFileInstanceCheck : public InstanceCheck {
 public:
  explicit LockFileInstanceCheck(std::string lockPath);
  ~LockFileInstanceCheck() override;
  bool AnotherCopyRunning() override;

 private:
  std::string path_;
  int fd_ = -1;
  bool held_ = false;
};

class FakeInstanceCheck : public InstanceCheck {
 public:
  bool AnotherCopyRunning() override { ++asked; return running; }
  bool running = false;
  int asked = 0;
};

}  // namespace platform

#pragma once
// File operations that count every call and make the n-th fail, either alone (as a
// full disk or a passing fault would) or together with every later one (as when the
// program is stopped at that moment: nothing after it reaches the disk). Descriptors
// are closed all the same, as the system closes them when a program ends.

#include <cerrno>
#include <string>

#include "core/FileOps.h"

namespace core::testing {

class FailingFileOps : public FileOps {
 public:
  int failAt = 0;      // 1-based; 0 fails none
  bool stops = false;  // every operation after the failing one fails too
  int error = EIO;
  int count = 0;

  int MakeTemporary(std::string& pattern) override { return Fails() ? Failed() : real_.MakeTemporary(pattern); }
  ssize_t Write(int fd, const char* data, size_t size) override {
    return Fails() ? Failed() : real_.Write(fd, data, size);
  }
  int Sync(int fd) override { return Fails() ? Failed() : real_.Sync(fd); }
  int Close(int fd) override {
    bool fails = Fails();
    real_.Close(fd);
    return fails ? Failed() : 0;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Fails() ? Failed() : real_.Rename(from, to);
  }
  int Link(const std::string& from, const std::string& to) override {
    return Fails() ? Failed() : real_.Link(from, to);
  }
  int Unlink(const std::string& path) override { return Fails() ? Failed() : real_.Unlink(path); }
  int SyncFolder(const std::string& folder) override { return Fails() ? Failed() : real_.SyncFolder(folder); }

 private:
  bool Fails() {
    ++count;
    return failAt > 0 && (count == failAt || (stops && count > failAt));
  }
  int Failed() {
    errno = error;
    return -1;
  }
  SystemFileOps real_;
};

}  // namespace core::testing

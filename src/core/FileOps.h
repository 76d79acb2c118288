#pragma once
// The file-system calls a save is made of, behind one small interface, so that a test
// can make any one of them fail and see that no file is lost or left half-replaced.
// Each call answers as the system call it stands for: -1 (or a negative count) with
// errno set on failure.

#include <sys/types.h>

#include <string>

namespace core {

class FileOps {
 public:
  virtual ~FileOps() = default;
  // Creates and opens a new file whose name is `pattern` with its final "XXXXXX"
  // replaced (mkostemp); `pattern` then holds the name made. Returns the descriptor.
  virtual int MakeTemporary(std::string& pattern) = 0;
  virtual ssize_t Write(int fd, const char* data, size_t size) = 0;
  // Flushes the file's content to the disk.
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Gives an existing file a second name `to`, which must not exist yet (link).
  virtual int Link(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
  // Flushes a folder's entries (names made, renamed or removed) to the disk.
  virtual int SyncFolder(const std::string& folder) = 0;
};

// The real calls of this system.
class SystemFileOps final : public FileOps {
 public:
  int MakeTemporary(std::string& pattern) override;
  ssize_t Write(int fd, const char* data, size_t size) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Link(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& path) override;
  int SyncFolder(const std::string& folder) override;
};

}  // namespace core

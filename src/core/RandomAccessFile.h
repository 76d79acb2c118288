#pragma once
// A file read and written at byte offsets: opened (created when missing), read and
// written anywhere, closed. Used for work files that are rewritten record by record,
// whose names are fixed in a folder other users may write: opened as OpenWorkFile
// opens them (core/Files.h).

#include <cstdint>
#include <cstdio>
#include <string>

namespace core {

class RandomAccessFile {
 public:
  RandomAccessFile() = default;
  ~RandomAccessFile() { Close(); }
  RandomAccessFile(const RandomAccessFile&) = delete;
  RandomAccessFile& operator=(const RandomAccessFile&) = delete;

  // Opens the file for reading and writing, creating it when missing; what stands under
  // the name and is not this user's own file is replaced by a new one. True when the
  // file was made now, so that nothing written before is in it. Throws AppError (from
  // errno) naming the file when it can be neither opened nor made.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }
  // `length` bytes from `offset`; fewer (possibly none) where the file ends.
  std::string Read(std::uint64_t offset, std::size_t length);
  // Writes at `offset`; the file grows as needed. Throws AppError on failure.
  void Write(std::uint64_t offset, const std::string& bytes);
  // Hands what was written to the system, so that other readers of the file see it.
  void Flush();
  void Close();

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

}  // namespace core

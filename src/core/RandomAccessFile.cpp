/*
 * Keeps one stdio stream for reading and writing, and positions it before every transfer, which C
 * also requires when an update stream changes between the two.
 */
#include "core/RandomAccessFile.h"

#include <unistd.h>

#include <cerrno>

#include "core/Error.h"
#include "core/Files.h"

namespace core {

bool RandomAccessFile::Open(const std::string& path) {
  Close();
  bool made = false;
  const int fd = OpenWorkFile(path, false, &made);
  // On success the stream owns the descriptor and Close releases both; on failure it must be
  // closed here, with errno saved first because close may change it.
  std::FILE* f = ::fdopen(fd, "r+b");
  if (!f) {
    const int err = errno;
    ::close(fd);
    throw FileError(err, path);
  }
  file_ = f;
  path_ = path;
  return made;
}

std::string RandomAccessFile::Read(std::uint64_t offset, std::size_t length) {
  std::string out;
  if (!file_ || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return out;
  out.resize(length);
  // Cut to the bytes really read, so a read past the end gives an empty string.
  out.resize(std::fread(out.data(), 1, length, file_));
  return out;
}

void RandomAccessFile::Write(std::uint64_t offset, const std::string& bytes) {
  // A write to a closed file is no failure of the disk: errno then says nothing.
  if (!file_) throw AppError(kErrBadFileNumber, ErrorText(kErrBadFileNumber) + ": " + path_);
  errno = 0;
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    throw FileError(errno, path_);
}

void RandomAccessFile::Flush() {
  if (file_) std::fflush(file_);
}

void RandomAccessFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace core

#include "core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/Error.h"

namespace core {
namespace {

[[noreturn]] void ThrowErrno(int err, const std::string& path) {
  int number = ErrorNumberFromErrno(err);
  throw AppError(number, ErrorText(number) + ": " + path);
}

[[noreturn]] void ThrowTooLarge(const std::string& path, std::uint64_t limit) {
  throw AppError(kErrDamagedFile,
                 "Damaged file " + path + ": it is larger than " + std::to_string(limit) + " bytes");
}

}  // namespace

std::string ReadOpenFile(int fd, const std::string& path, std::uint64_t limit) {
  struct stat st;
  if (::fstat(fd, &st) != 0) ThrowErrno(errno, path);
  const bool regular = S_ISREG(st.st_mode);
  std::string bytes;
  if (regular) {
    if (static_cast<std::uint64_t>(st.st_size) > limit) ThrowTooLarge(path, limit);
    // One allocation of the right size, so that the content is never held twice while
    // the string grows.
    bytes.reserve(static_cast<size_t>(st.st_size));
  }
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    ssize_t n = regular ? ::pread(fd, buffer, sizeof buffer, offset) : ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, path);
    }
    if (n == 0) break;
    // A file that grows while it is read, or one without a size (a pipe, a device),
    // is held to the same limit.
    if (bytes.size() + static_cast<std::uint64_t>(n) > limit) ThrowTooLarge(path, limit);
    bytes.append(buffer, static_cast<size_t>(n));
    offset += n;
  }
  return bytes;
}

std::string ReadWholeFile(const std::string& path, std::uint64_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, path);
  try {
    std::string bytes = ReadOpenFile(fd, path, limit);
    ::close(fd);
    return bytes;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  // A name of its own for every write, so that two programs saving the same file at
  // once never write into one temporary file.
  std::string temp = path + ".new~XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, path);
  // The new file takes the old one's permissions and group, so that a practice whose
  // users share the client folders keeps them readable to each other; a new file gets
  // the usual permissions less the user's mask.
  struct stat old;
  if (::stat(path.c_str(), &old) == 0) {
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not every user may give the file the old group; the permissions still follow.
    }
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0644 & ~mask);
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      ThrowErrno(err, path);
    }
    done += static_cast<size_t>(n);
  }
  int synced = ::fsync(fd);
  int syncError = errno;
  if (::close(fd) != 0 && synced == 0) {
    synced = -1;
    syncError = errno;
  }
  if (synced != 0) {
    ::unlink(temp.c_str());
    ThrowErrno(syncError, path);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    ThrowErrno(err, path);
  }
}

void DeleteIfExists(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace core

namespace core {

ProbeResult ProbeFile(const std::string& fullPath) {
  ProbeResult result;
  int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.errNumber = ErrorNumberFromErrno(errno);
    result.errorText = ErrorText(result.errNumber);
    return result;
  }
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    result.errNumber = kErrPathFileAccess;
    result.errorText = ErrorText(result.errNumber);
  } else {
    result.found = true;
  }
  ::close(fd);
  return result;
}

}  // namespace core

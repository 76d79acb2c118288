#include "core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/Error.h"

namespace core {
namespace {

[[noreturn]] void ThrowErrno(int err, const std::string& path) { throw FileError(err, path); }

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

std::string WriteTemporaryBeside(const std::string& path, const std::string& bytes, FileOps& ops) {
  return WriteTemporaryBeside(path, bytes, ops, path);
}

std::string WriteTemporaryBeside(const std::string& path, const std::string& bytes, FileOps& ops,
                                 const std::string& permissionsOf) {
  // A name of its own for every write, so that two programs saving the same file at
  // once never write into one temporary file.
  std::string temp = path + ".new~XXXXXX";
  int fd = ops.MakeTemporary(temp);
  if (fd < 0) ThrowErrno(errno, path);
  // The new file takes the old one's permissions and group, so that a practice whose
  // users share the client folders keeps them readable to each other; a new file gets
  // the usual permissions less the user's mask.
  struct stat old;
  if (::stat(permissionsOf.c_str(), &old) == 0) {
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
    ssize_t n = ops.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ops.Close(fd);
      ops.Unlink(temp);
      ThrowErrno(err, path);
    }
    done += static_cast<size_t>(n);
  }
  int synced = ops.Sync(fd);
  int syncError = errno;
  if (ops.Close(fd) != 0 && synced == 0) {
    synced = -1;
    syncError = errno;
  }
  if (synced != 0) {
    ops.Unlink(temp);
    ThrowErrno(syncError, path);
  }
  return temp;
}

void WriteFileAtomically(const std::string& path, const std::string& bytes, FileOps& ops) {
  std::string temp = WriteTemporaryBeside(path, bytes, ops);
  if (ops.Rename(temp, path) != 0) {
    int err = errno;
    ops.Unlink(temp);
    ThrowErrno(err, path);
  }
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  SystemFileOps ops;
  WriteFileAtomically(path, bytes, ops);
}

bool IsTemporaryName(std::string_view fileName) {
  size_t at = fileName.rfind(".new~");
  return at != std::string_view::npos && at > 0 && fileName.size() == at + 5 + 6;
}

void RefuseReadOnlyFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const uid_t user = ::geteuid();
  bool writable;
  if (st.st_uid == user) {
    writable = (st.st_mode & S_IWUSR) != 0;
  } else if (user == 0) {
    writable = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  } else {
    bool inGroup = st.st_gid == ::getegid();
    if (!inGroup) {
      int count = ::getgroups(0, nullptr);
      std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
      if (count > 0) count = ::getgroups(count, groups.data());
      for (int i = 0; i < count && !inGroup; ++i) inGroup = groups[static_cast<size_t>(i)] == st.st_gid;
    }
    writable = (st.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) != 0;
  }
  if (!writable) throw AppError(kErrPermissionDenied, ErrorText(kErrPermissionDenied) + ": " + path);
}

void DeleteIfExists(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

int SystemFileOps::MakeTemporary(std::string& pattern) { return ::mkostemp(pattern.data(), O_CLOEXEC); }

ssize_t SystemFileOps::Write(int fd, const char* data, size_t size) { return ::write(fd, data, size); }

int SystemFileOps::Sync(int fd) { return ::fsync(fd); }

int SystemFileOps::Close(int fd) { return ::close(fd); }

int SystemFileOps::Rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str());
}

int SystemFileOps::Link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}

int SystemFileOps::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

int SystemFileOps::SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int result = ::fsync(fd);
  int err = errno;
  ::close(fd);
  errno = err;
  return result;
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

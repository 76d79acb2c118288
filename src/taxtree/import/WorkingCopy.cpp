#include "taxtree/import/WorkingCopy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "core/Ascii.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/OpenFile.h"
#include "core/Paths.h"

namespace taxtree::import {
namespace {

// What stands under a name that is not this user's own plain file, for the message.
std::string WhatStands(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "a link";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (!S_ISREG(st.st_mode)) return "something that is no file";
  return "a file of another user's (" + core::UserName(st.st_uid) + ")";
}

// The ending a new file written beside a tree file carries (core::WriteTemporaryBeside),
// before the six letters and digits that make its name unique.
constexpr std::string_view kNewFileEnding = ".new~";
constexpr size_t kUniqueLength = 6;

bool IsLeftTreeFile(std::string_view name, const std::vector<std::string_view>& treeFileNames) {
  for (std::string_view tree : treeFileNames) {
    if (name.size() != tree.size() + kNewFileEnding.size() + kUniqueLength) continue;
    if (name.substr(0, tree.size()) != tree || name.substr(tree.size(), kNewFileEnding.size()) != kNewFileEnding)
      continue;
    const std::string_view unique = name.substr(tree.size() + kNewFileEnding.size());
    if (std::all_of(unique.begin(), unique.end(), [](char c) { return core::IsAsciiLetterOrDigit(c); })) return true;
  }
  return false;
}

}  // namespace

ImportLock::ImportLock(const std::string& folder) : path_(core::JoinPath(folder, kImportLockFileName)) {
  const std::string reached = core::ReachPath(path_);
  // A lock file removed by the run that held it, or put there anew, between this run's
  // opening and its locking is looked at again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Read only, without waiting: a lock needs no more, and another user's lock file is
    // as good as this user's own. A FIFO put under the name is refused below.
    int fd = ::open(reached.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(reached.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (fd < 0 && errno == EEXIST) continue;  // made meanwhile: looked at again
      // Every user who may run an import here may open it, whatever the umask.
      if (fd >= 0) ::fchmod(fd, 0644);
    }
    if (fd < 0 && errno == ELOOP)
      throw core::AppError(core::kErrPermissionDenied, core::ErrorText(core::kErrPermissionDenied) + ": " + path_ +
                                                           ": a link stands under its name, and is never followed");
    if (fd < 0) throw core::FileError(errno, path_);
    core::OpenFile lockFile(fd);
    struct stat held;
    if (::fstat(fd, &held) != 0) throw core::FileError(errno, path_);
    if (!S_ISREG(held.st_mode))
      throw core::AppError(core::kErrPermissionDenied,
                           core::ErrorText(core::kErrPermissionDenied) + ": " + path_ + ": " + WhatStands(held) +
                               " stands under its name");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK)
        throw core::AppError(core::kErrFileAlreadyOpen,
                             core::ErrorText(core::kErrFileAlreadyOpen) + ": " + folder +
                                 ": another taxonomy import is writing into this folder (it holds " +
                                 kImportLockFileName + "); nothing was written. Run this import again once that "
                                 "one has finished.");
      throw core::FileError(errno, path_);
    }
    struct stat named;
    if (::lstat(reached.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) continue;
    fd_ = lockFile.release();
    return;
  }
  throw core::AppError(core::kErrFileAlreadyOpen,
                       core::ErrorText(core::kErrFileAlreadyOpen) + ": " + folder +
                           ": other taxonomy imports keep starting and ending in this folder; nothing was written.");
}

ImportLock::~ImportLock() {
  if (fd_ < 0) return;
  // Removed while still locked, and only when the name is still this lock's file: a
  // run waiting on it then finds it gone and makes its own.
  const std::string reached = core::ReachPath(path_);
  struct stat held, named;
  if (::fstat(fd_, &held) == 0 && ::lstat(reached.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
      named.st_ino == held.st_ino)
    ::unlink(reached.c_str());
  ::close(fd_);
}

std::vector<std::string> RemoveLeftTreeFiles(const std::string& folder,
                                             const std::vector<std::string_view>& treeFileNames) {
  std::vector<std::string> removed;
  std::error_code ec;
  const std::string reached = core::ReachPath(core::JoinPath(folder, ""));
  for (std::filesystem::directory_iterator it(reached, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsLeftTreeFile(name, treeFileNames)) continue;
    // Unlink takes the name only: a link under it goes, and a folder stays.
    if (::unlink(it->path().c_str()) == 0) removed.push_back(name);
  }
  return removed;
}

void StartWorkingCopyAfresh(const std::string& path) {
  for (const char* ending : {"", "-journal", "-wal", "-shm"}) {
    const std::string name = path + ending;
    const std::string reached = core::ReachPath(name);
    struct stat st;
    if (::lstat(reached.c_str(), &st) != 0) {
      if (errno == ENOENT) continue;
      throw core::FileError(errno, name);
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
      const std::string what = WhatStands(st);
      throw core::AppError(core::kErrPermissionDenied,
                           core::ErrorText(core::kErrPermissionDenied) + ": " + path + ": " +
                               (*ending == '\0' ? what + " stands under its name, and is never removed"
                                                : name + " stands beside it, " + what +
                                                      ", and is never played into it or removed"));
    }
    if (::unlink(reached.c_str()) != 0 && errno != ENOENT) throw core::FileError(errno, name);
  }
}

bool CopyIntoWorkingCopy(const std::string& from, const std::string& path) {
  const core::OpenFile source(core::OpenWithoutWaiting(from, O_RDONLY | O_CLOEXEC));
  if (source.get() < 0 && errno == ENOENT) return false;
  if (source.get() < 0) throw core::FileError(errno, from);
  core::RefuseWhatIsNoFile(source.get(), from);
  struct stat st;
  if (::fstat(source.get(), &st) != 0) throw core::FileError(errno, from);
  if (S_ISDIR(st.st_mode)) throw core::FileError(EISDIR, from);
  const std::string reached = core::ReachPath(path);
  const core::OpenFile copy(
      ::open(reached.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0666));
  if (copy.get() < 0) throw core::FileError(errno, path);
  const auto fail = [&](int err, const std::string& name) {
    ::unlink(reached.c_str());
    return core::FileError(err, name);
  };
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(source.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw fail(errno, from);
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(copy.get(), buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) throw fail(errno, path);
      done += w;
    }
  }
  if (::fchmod(copy.get(), st.st_mode & 0666) != 0 || ::fsync(copy.get()) != 0) throw fail(errno, path);
  return true;
}

}  // namespace taxtree::import

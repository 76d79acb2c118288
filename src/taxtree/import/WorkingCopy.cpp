#include "taxtree/import/WorkingCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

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

#include "core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/Error.h"
#include "core/HeldFolders.h"
#include "core/OpenFile.h"
#include "core/Paths.h"

namespace core {
namespace {

[[noreturn]] void ThrowErrno(int err, const std::string& path) { throw FileError(err, path); }

[[noreturn]] void ThrowTooLarge(const std::string& path, std::uint64_t limit) {
  throw AppError(kErrDamagedFile,
                 "Damaged file " + path + ": it is larger than " + std::to_string(limit) + " bytes");
}

[[noreturn]] void ThrowNotAFile(const std::string& path, mode_t mode) {
  const char* what = S_ISFIFO(mode)                   ? "it is a named pipe, not a file"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "it is a device, not a file"
                     : S_ISSOCK(mode)                 ? "it is a socket, not a file"
                                                      : "it is not a file";
  throw AppError(kErrDamagedFile, "Damaged file " + path + ": " + what);
}

// A file under another process's lease (a file server's delegation or oplock, held on
// the machine that keeps the data path) refuses a non-blocking open until the lease is
// given up, where a plain open waits for that. Such a file is opened again the
// ordinary way, but only when it is a regular file, and through the name the system
// gives a descriptor that opens nothing (O_PATH, /proc/self/fd/N): whatever is put
// under the name meanwhile is never the one waited on. -1 with errno set, the first
// open's error where the file cannot be told to be a regular file.
int OpenLeasedFile(const std::string& path, int flags) {
  const int leased = errno;
  const OpenFile held(::open(path.c_str(), O_PATH | O_CLOEXEC | (flags & O_NOFOLLOW)));
  struct stat st;
  if (held.get() < 0 || ::fstat(held.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    errno = leased;
    return -1;
  }
  // The name under /proc is itself a link, and the file is there already.
  const int again = (flags & ~(O_NOFOLLOW | O_CREAT | O_EXCL)) | O_NOCTTY;
  const int fd = ::open(("/proc/self/fd/" + std::to_string(held.get())).c_str(), again);
  if (fd < 0 && errno == ENOENT) errno = leased;  // no /proc to reach it by
  return fd;
}

}  // namespace

int OpenWithoutWaiting(const std::string& path, int flags) {
  const std::string reached = ReachPath(path);
  const int fd = ::open(reached.c_str(), flags | O_NONBLOCK | O_NOCTTY);
  if (fd < 0 && errno == EWOULDBLOCK && (flags & O_NONBLOCK) == 0) return OpenLeasedFile(reached, flags);
  if (fd < 0 || (flags & O_NONBLOCK) != 0) return fd;
  return MadeBlocking(fd);
}

int MadeBlocking(int fd) {
  const int status = ::fcntl(fd, F_GETFL);
  if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

void RefuseWhatIsNoFile(int fd, const std::string& path) {
  struct stat st;
  if (::fstat(fd, &st) != 0) ThrowErrno(errno, path);
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) ThrowNotAFile(path, st.st_mode);
}

std::string ReadOpenFile(int fd, const std::string& path, std::uint64_t limit) {
  struct stat st;
  if (::fstat(fd, &st) != 0) ThrowErrno(errno, path);
  // A folder keeps the system's own error; anything else that is not a file has no
  // content of its own, and a pipe or a device could keep the reader waiting for ever.
  if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR, path);
  if (!S_ISREG(st.st_mode)) ThrowNotAFile(path, st.st_mode);
  if (static_cast<std::uint64_t>(st.st_size) > limit) ThrowTooLarge(path, limit);
  // One allocation of the right size, so that the content is never held twice while
  // the string grows.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, path);
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() + static_cast<std::uint64_t>(n) > limit) ThrowTooLarge(path, limit);
    bytes.append(buffer, static_cast<size_t>(n));
    offset += n;
  }
  return bytes;
}

std::string ReadWholeFile(const std::string& path, std::uint64_t limit) {
  int fd = OpenWithoutWaiting(path, O_RDONLY | O_CLOEXEC);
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

namespace {

constexpr std::string_view kSaveEnding = ".new~";
constexpr std::string_view kLoneEnding = ".part~";
constexpr size_t kUniqueLength = 6;

// Whether the name is a file's name followed by `ending` and six characters.
bool EndsAsTemporary(std::string_view fileName, std::string_view ending) {
  const size_t at = fileName.rfind(ending);
  return at != std::string_view::npos && at > 0 && fileName.size() == at + ending.size() + kUniqueLength;
}

}  // namespace

std::string TemporaryPattern(const std::string& path, TemporaryKind kind) {
  return path + std::string(kind == TemporaryKind::Save ? kSaveEnding : kLoneEnding) + "XXXXXX";
}

std::string WriteTemporaryBeside(const std::string& path, const std::string& bytes, FileOps& ops) {
  return WriteTemporaryBeside(path, bytes, ops, path);
}

std::string WriteTemporaryBeside(const std::string& path, const std::string& bytes, FileOps& ops,
                                 const std::string& permissionsOf, TemporaryKind kind) {
  // A name of its own for every write, so that two programs saving the same file at
  // once never write into one temporary file.
  std::string temp = TemporaryPattern(path, kind);
  int fd = ops.MakeTemporary(temp);
  if (fd < 0) ThrowErrno(errno, path);
  GiveFolderPermissions(fd, path, permissionsOf);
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

void WriteFileAtomically(const std::string& path, const std::string& bytes, FileOps& ops, TemporaryKind kind) {
  std::string temp = WriteTemporaryBeside(path, bytes, ops, path, kind);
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

void GiveFolderPermissions(int fd, const std::string& path, const std::string& previous) {
  struct stat old, folder;
  // What stands under the name, not what a link there leads to: a rename replaces the
  // link itself.
  const bool hasOld = !previous.empty() && ::lstat(ReachPath(previous).c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const bool folderKnown = ::stat(ReachPath(FolderOf(path)).c_str(), &folder) == 0;
  // A folder whose files only their owners may remove cannot have them replaced by its
  // other writers: they are given nothing.
  const bool shared = folderKnown && (folder.st_mode & S_ISVTX) == 0;
  // A file its owner has made read-only keeps that mark and all the rest.
  const bool marked = hasOld && (old.st_mode & S_IWUSR) == 0;
  // A new file: read as the umask allows, written by its owner.
  mode_t mode = hasOld ? old.st_mode & 07777 : (0444 & ~CurrentUmask()) | 0600;
  if (shared && !marked) {
    const mode_t writers = folder.st_mode & 0222;
    mode |= writers | (writers << 1);  // read and write for each class that may write the folder
  }
  // The group and the others write the file only where they may write its folder: a
  // file copied in from a folder open to more users (a backup) does not keep them.
  if (folderKnown) mode &= ~((S_IWGRP | S_IWOTH) & ~folder.st_mode);
  // The group whose write bit the folder grants is the folder's own.
  const bool folderGroup = shared && !marked && (folder.st_mode & S_IWGRP) != 0;
  if (folderGroup || hasOld) {
    if (::fchown(fd, static_cast<uid_t>(-1), folderGroup ? folder.st_gid : old.st_gid) != 0) {
      // Only a member of a group may give a file to it; the permissions still follow.
    }
  }
  ::fchmod(fd, mode);
}

int OpenWorkFile(const std::string& path, bool empty, bool* madeAfresh) {
  if (madeAfresh) *madeAfresh = false;
  int err = EEXIST;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Without blocking and without taking a terminal: a FIFO or a device may stand there.
    const std::string reached = ReachPath(path);
    int fd = ::open(reached.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    err = fd < 0 ? errno : 0;
    if (fd >= 0) {
      struct stat st;
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        if (empty && ::ftruncate(fd, 0) != 0) {
          err = errno;
          ::close(fd);
          ThrowErrno(err, path);
        }
        GiveFolderPermissions(fd, path, path);
        return fd;
      }
      ::close(fd);
    }
    // Whatever stands under the name and is not this user's own file goes; the folder's
    // write permission allows that even where the file's own does not allow opening it.
    if (err != ENOENT && ::unlink(reached.c_str()) != 0 && errno != ENOENT) ThrowErrno(errno, path);
    fd = ::open(reached.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      GiveFolderPermissions(fd, path, "");
      if (madeAfresh) *madeAfresh = true;
      return fd;
    }
    err = errno;
    if (err != EEXIST) ThrowErrno(err, path);
    // Made meanwhile under the same name: looked at again.
  }
  ThrowErrno(err, path);
}

mode_t CurrentUmask() {
  // The "Umask:" line of the process's status, in octal.
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status))
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  // A system without that line: the umask can only be read by setting it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool IsTemporaryName(std::string_view fileName) { return EndsAsTemporary(fileName, kSaveEnding); }

bool IsLoneTemporaryName(std::string_view fileName) { return EndsAsTemporary(fileName, kLoneEnding); }

void RemoveLoneTemporaries(const std::string& folder) {
  std::error_code ec;
  const std::string reached = ReachPath(folder);
  for (std::filesystem::directory_iterator it(reached, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Unlink takes the name only: a link under it goes, and a folder stays.
    if (IsLoneTemporaryName(name)) ::unlink((reached + name).c_str());
  }
}

void RefuseReadOnlyFile(const std::string& path) {
  struct stat st;
  if (::lstat(ReachPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if ((st.st_mode & S_IWUSR) == 0) throw AppError(kErrPermissionDenied, ErrorText(kErrPermissionDenied) + ": " + path);
}

void DeleteIfExists(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(ReachPath(path), ignored);
}

int SystemFileOps::MakeTemporary(std::string& pattern) {
  std::string reached = ReachPath(pattern);
  const int fd = ::mkostemp(reached.data(), O_CLOEXEC);
  // The name made ends as the pattern does: its last six characters are the new ones.
  if (fd >= 0) pattern.replace(pattern.size() - 6, 6, reached, reached.size() - 6, 6);
  return fd;
}

ssize_t SystemFileOps::Write(int fd, const char* data, size_t size) { return ::write(fd, data, size); }

int SystemFileOps::Sync(int fd) { return ::fsync(fd); }

int SystemFileOps::Close(int fd) { return ::close(fd); }

int SystemFileOps::Rename(const std::string& from, const std::string& to) {
  return std::rename(ReachPath(from).c_str(), ReachPath(to).c_str());
}

int SystemFileOps::Link(const std::string& from, const std::string& to) {
  return ::link(ReachPath(from).c_str(), ReachPath(to).c_str());
}

int SystemFileOps::Unlink(const std::string& path) { return ::unlink(ReachPath(path).c_str()); }

int SystemFileOps::SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : ReachPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  int fd = OpenWithoutWaiting(fullPath, O_RDONLY | O_CLOEXEC);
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

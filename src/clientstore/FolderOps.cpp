#include "clientstore/FolderOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/Ascii.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/OpenFile.h"
#include "core/Paths.h"

namespace clientstore {

namespace fsys = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
  int number = core::kErrDeviceIo;
  if (err == EEXIST || err == ENOTEMPTY) number = core::kErrFileExists;
  else if (err == ENOENT) number = core::kErrPathNotFound;
  else if (err == EACCES || err == EPERM) number = core::kErrPermissionDenied;
  else if (err == ENOSPC) number = core::kErrDiskFull;
  throw core::AppError(number, what + " \"" + path + "\": " + core::SystemErrorText(err));
}

bool Canonical(const std::string& path, fsys::path& out) {
  std::error_code ec;
  out = fsys::canonical(core::WithoutFinalSlash(path), ec);
  return !ec;
}

}  // namespace

namespace {

// Writes everything; 0, or the error.
int WriteAll(int fd, const char* data, size_t size) {
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

// A new file beside `path` under a name of its own (made exclusively, so never a file
// or a link that stands in the folder already), given the permissions a file written
// as `path` gets, filled by `fill` (0 or an error), flushed and closed. `reached` is the
// path by which `path` is reached (RealFolderOps::Reach). Returns the new file's path
// as `path` names it; on failure it is removed and the error names `path`.
template <typename Fill>
std::string MakeBeside(const std::string& what, const std::string& path, const std::string& reached, Fill fill) {
  // A lone file's name: what a run cut short leaves is not taken for a save's.
  std::string temp = core::TemporaryPattern(reached, core::TemporaryKind::Lone);
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail(what, path, errno);
  core::GiveFolderPermissions(fd, reached, reached);
  int err = fill(fd);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    Fail(what, path, err);
  }
  return path + temp.substr(reached.size());
}

}  // namespace

namespace {

// Whether the folder open as `fd` holds nothing.
bool IsEmptyFolder(int fd) {
  const int copy = ::dup(fd);
  if (copy < 0) return false;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    ::close(copy);
    return false;
  }
  bool empty = true;
  while (const struct dirent* e = ::readdir(listing)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      empty = false;
      break;
    }
  }
  ::closedir(listing);
  return empty;
}

// GiveFolderModes for the folder open as `fd` (`st` as fstat gave it), which lies in
// the folder `parent` (a path as the system reaches it).
void GiveOpenFolderModes(int fd, const struct stat& st, const std::string& parent, mode_t mode) {
  mode |= st.st_mode & S_ISGID;  // the folder's group passed on to what is made in it
  struct stat above;
  if (::stat(parent.c_str(), &above) == 0 && (above.st_mode & S_ISVTX) == 0) {
    const mode_t writers = above.st_mode & 0222;
    if ((writers & S_IWGRP) != 0 && ::fchown(fd, static_cast<uid_t>(-1), above.st_gid) != 0) {
      // Only a member of a group may give a folder to it; the permissions still follow.
    }
    mode |= writers | (writers << 1) | (writers >> 1);
  }
  ::fchmod(fd, mode);
}

}  // namespace

RealFolderOps::~RealFolderOps() = default;

std::string RealFolderOps::Reach(const std::string& path) const { return core::ReachPath(path); }

core::FolderHold RealFolderOps::TakeHold(const std::string& folder) { return core::FolderHold(folder); }

bool RealFolderOps::HoldFolder(const std::string& folder) {
  core::FolderHold hold = TakeHold(folder);
  const bool held = hold.IsHeld();
  held_.emplace_back(core::WithoutFinalSlash(folder) + "/", std::move(hold));
  return held;
}

void RealFolderOps::ReleaseFolder(const std::string& folder) {
  const std::string prefix = core::WithoutFinalSlash(folder) + "/";
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
    if (it->first != prefix) continue;
    held_.erase(std::next(it).base());
    return;
  }
}

std::string RealFolderOps::WriteBeside(const std::string& path, std::string_view bytes) {
  return MakeBeside("Cannot write", path, Reach(path),
                    [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

namespace {

bool SameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string WhoseFolder(int fd, const struct stat& st);
bool NameKeptForThisUser(const std::string& parent, const struct stat& entry);

// Removes the entry `made` (as stat gave it when this run made it) from under `path`:
// only where no other user can have put anything there in its place since
// (NameKeptForThisUser), and only while the name stands for it; elsewhere it is left.
void RemoveWhatWasMade(const std::string& path, const struct stat& made) {
  struct stat now;
  if (!NameKeptForThisUser(core::FolderOf(path), made) || ::lstat(path.c_str(), &now) != 0 || !SameEntry(now, made))
    return;
  if (S_ISDIR(made.st_mode)) ::rmdir(path.c_str());
  else ::unlink(path.c_str());
}

// RenameNoReplace where the file system refuses the flag: 0 or the error. A folder is
// renamed over an empty folder made for it here, exclusively, and judged through its
// descriptor to be the one made (as a staging folder is); a rename replaces no file, no
// link and no folder with anything in it, so whatever else takes that name meanwhile
// makes it fail. Any other entry gets its new name as a second link, which never
// replaces anything, and its old name goes only while it stands for the entry that got
// the new one; where the file system has no hard links, it is renamed over an empty
// file made for it here, exclusively, and known by its descriptor. What was made for
// a rename that failed is removed only where no other user can have put anything in
// its place.
int RenameWithoutReplacing(const std::string& source, const std::string& target) {
  struct stat moved;
  if (::lstat(source.c_str(), &moved) != 0) return errno;
  struct stat placeholder, now;
  if (S_ISDIR(moved.st_mode)) {
    if (::mkdir(target.c_str(), 0700) != 0) return errno;
    const core::OpenFile made(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (made.get() < 0 || ::fstat(made.get(), &placeholder) != 0) return EEXIST;
    // Another user's folder put in place of the one made is never renamed over.
    if (!IsEmptyFolder(made.get()) || !WhoseFolder(made.get(), placeholder).empty()) return EEXIST;
    if (::rename(source.c_str(), target.c_str()) == 0) return 0;
    const int err = errno;
    RemoveWhatWasMade(target, placeholder);
    return err;
  }
  if (::link(source.c_str(), target.c_str()) == 0) {
    // The new name must stand for the entry judged above, and the old one goes only
    // while it still does.
    if (::lstat(target.c_str(), &now) != 0 || !SameEntry(now, moved)) return EEXIST;
    int err = EEXIST;
    if (::lstat(source.c_str(), &now) == 0 && SameEntry(now, moved)) {
      if (::unlink(source.c_str()) == 0) return 0;
      err = errno;
    }
    RemoveWhatWasMade(target, moved);
    return err;
  }
  if (const int err = errno; err != EPERM && err != EOPNOTSUPP && err != ENOSYS) return err;
  const core::OpenFile fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return errno;
  if (::fstat(fd.get(), &placeholder) != 0) return errno;
  if (::rename(source.c_str(), target.c_str()) == 0) return 0;
  const int err = errno;
  RemoveWhatWasMade(target, placeholder);
  return err;
}

}  // namespace

void RealFolderOps::RenameNoReplace(const std::string& from, const std::string& to) {
  const std::string source = Reach(core::WithoutFinalSlash(from)), target = Reach(core::WithoutFinalSlash(to));
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return;
  int err = errno;
  // NFS and FUSE mounts (sshfs, bindfs) refuse the flag, as a kernel without it does.
  if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) err = RenameWithoutReplacing(source, target);
  if (err != 0) Fail("Cannot rename to", to, err);
}

void RealFolderOps::RenameReplace(const std::string& from, const std::string& to) {
  if (::rename(Reach(from).c_str(), Reach(to).c_str()) != 0) Fail("Cannot rename to", to, errno);
}

void RealFolderOps::Remove(const std::string& path) {
  std::error_code ec;
  fsys::remove(Reach(core::WithoutFinalSlash(path)), ec);
  if (ec) Fail("Cannot remove", path, ec.value());
}

void RealFolderOps::RemoveTree(const std::string& path) {
  std::error_code ec;
  fsys::remove_all(Reach(core::WithoutFinalSlash(path)), ec);
  if (ec) Fail("Cannot remove", path, ec.value());
}

void RealFolderOps::CreateFolder(const std::string& path) {
  const std::string folder = Reach(core::WithoutFinalSlash(path));
  if (::mkdir(folder.c_str(), 0755) != 0) Fail("Cannot create folder", path, errno);
  // What stands under the name when it is opened is taken for the folder just made
  // while it holds nothing: not by its owner, since a file server may give what this
  // user makes another owner.
  const core::OpenFile fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat made;
  if (fd.get() >= 0 && ::fstat(fd.get(), &made) == 0 && IsEmptyFolder(fd.get()))
    GiveOpenFolderModes(fd.get(), made, core::FolderOf(folder), 0755 & ~core::CurrentUmask());
}

void RealFolderOps::MakePrivateFolder(const std::string& path) {
  if (::mkdir(Reach(core::WithoutFinalSlash(path)).c_str(), 0700) != 0) Fail("Cannot create folder", path, errno);
}

std::string RealFolderOps::CopyBeside(const std::string& from, const std::string& to) {
  // Never waiting on a FIFO that another user put in a client folder: it is refused
  // below as no file.
  const core::OpenFile source(core::OpenWithoutWaiting(Reach(from), O_RDONLY | O_CLOEXEC));
  struct stat st;
  // A source that cannot be read is named, not the copy that was to be made of it.
  if (source.get() < 0 || ::fstat(source.get(), &st) != 0) Fail("Cannot read", from, errno);
  if (!S_ISREG(st.st_mode)) Fail("Cannot read", from, EINVAL);
  return MakeBeside("Cannot copy to", to, Reach(to), [&](int fd) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(source.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) break;
      if (const int err = WriteAll(fd, buffer, static_cast<size_t>(n)); err != 0) return err;
    }
    // The copy keeps the source's modification time, by which the next copy is judged.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = st.st_mtim;
    return ::futimens(fd, times) == 0 ? 0 : errno;
  });
}

void RealFolderOps::SetModifiedTime(const std::string& path, std::int64_t nanoseconds) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
  times[1].tv_nsec = static_cast<long>(nanoseconds % 1000000000);
  if (times[1].tv_nsec < 0) {
    times[1].tv_nsec += 1000000000;
    times[1].tv_sec -= 1;
  }
  // A held folder's own path with its final "/" is the folder held, whatever stands
  // under its name.
  const bool held = !path.empty() && path.back() == '/';
  const std::string reached = held ? Reach(core::WithoutFinalSlash(path) + "/") : Reach(core::WithoutFinalSlash(path));
  if (::utimensat(AT_FDCWD, reached.c_str(), times, held ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
    Fail("Cannot set the time of", core::WithoutFinalSlash(path), errno);
}

std::int64_t RealFolderOps::ModifiedTime(const std::string& path) {
  struct stat st;
  const bool held = !path.empty() && path.back() == '/';
  const std::string reached = held ? Reach(core::WithoutFinalSlash(path) + "/") : Reach(core::WithoutFinalSlash(path));
  if ((held ? ::stat(reached.c_str(), &st) : ::lstat(reached.c_str(), &st)) != 0)
    Fail("Cannot read the time of", core::WithoutFinalSlash(path), errno);
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

FolderOps::Facts RealFolderOps::TimeAndSize(const std::string& path) {
  struct stat st;
  const bool held = !path.empty() && path.back() == '/';
  const std::string reached = held ? Reach(core::WithoutFinalSlash(path) + "/") : Reach(core::WithoutFinalSlash(path));
  if ((held ? ::stat(reached.c_str(), &st) : ::lstat(reached.c_str(), &st)) != 0)
    Fail("Cannot read the time of", core::WithoutFinalSlash(path), errno);
  return {static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          static_cast<std::int64_t>(st.st_size)};
}

std::vector<FolderEntry> RealFolderOps::List(const std::string& folder) {
  std::vector<FolderEntry> out;
  std::error_code ec;
  // The content of a held folder itself is reached through it, too.
  fsys::directory_iterator it(Reach(core::WithoutFinalSlash(folder) + "/"), ec);
  if (ec) Fail("Cannot list", folder, ec.value());
  for (const fsys::directory_entry& e : it) {
    FolderEntry entry;
    entry.Name = e.path().filename().string();
    std::error_code sec;
    const fsys::file_status st = e.symlink_status(sec);
    if (sec) continue;
    if (fsys::is_symlink(st)) entry.Type = FolderEntry::Kind::Link;
    else if (fsys::is_regular_file(st)) entry.Type = FolderEntry::Kind::File;
    else if (fsys::is_directory(st)) entry.Type = FolderEntry::Kind::Folder;
    out.push_back(std::move(entry));
  }
  return out;
}

bool RealFolderOps::Exists(const std::string& path) {
  struct stat st;
  return ::lstat(Reach(core::WithoutFinalSlash(path)).c_str(), &st) == 0;
}

bool RealFolderOps::SamePath(const std::string& a, const std::string& b) {
  fsys::path ca, cb;
  return Canonical(a, ca) && Canonical(b, cb) && ca == cb;
}

bool RealFolderOps::IsInside(const std::string& path, const std::string& folder) {
  fsys::path cp, cf;
  if (!Canonical(path, cp) || !Canonical(folder, cf)) return false;
  auto f = cf.begin();
  auto p = cp.begin();
  for (; f != cf.end(); ++f, ++p)
    if (p == cp.end() || *p != *f) return false;
  return true;
}

// ---- The failing fake ----

void FailingFolderOps::Step(const std::string& path) {
  ++count_;
  if (count_ == failAt_) throw core::AppError(core::kErrDeviceIo, "Device I/O error on \"" + path + "\"");
}

std::string FailingFolderOps::WriteBeside(const std::string& path, std::string_view bytes) {
  Step(path);
  return RealFolderOps::WriteBeside(path, bytes);
}
void FailingFolderOps::RenameNoReplace(const std::string& from, const std::string& to) {
  Step(to);
  RealFolderOps::RenameNoReplace(from, to);
}
void FailingFolderOps::RenameReplace(const std::string& from, const std::string& to) {
  Step(to);
  RealFolderOps::RenameReplace(from, to);
}
void FailingFolderOps::Remove(const std::string& path) {
  Step(path);
  RealFolderOps::Remove(path);
}
void FailingFolderOps::RemoveTree(const std::string& path) {
  Step(path);
  RealFolderOps::RemoveTree(path);
}
void FailingFolderOps::CreateFolder(const std::string& path) {
  Step(path);
  RealFolderOps::CreateFolder(path);
}
void FailingFolderOps::MakePrivateFolder(const std::string& path) {
  Step(path);
  RealFolderOps::MakePrivateFolder(path);
}
std::string FailingFolderOps::CopyBeside(const std::string& from, const std::string& to) {
  Step(to);
  return RealFolderOps::CopyBeside(from, to);
}
void FailingFolderOps::SetModifiedTime(const std::string& path, std::int64_t nanoseconds) {
  Step(path);
  RealFolderOps::SetModifiedTime(path, nanoseconds);
}

namespace {

// Renames the new file `beside` over `path`; on failure it is removed.
void RenameInPlace(FolderOps& fs, const std::string& beside, const std::string& path) {
  try {
    fs.RenameReplace(beside, path);
  } catch (...) {
    try {
      if (fs.Exists(beside)) fs.Remove(beside);
    } catch (...) {
    }
    throw;
  }
}

}  // namespace

void GiveFolderModes(const std::string& path, mode_t mode, const struct stat& made) {
  const std::string folder = core::ReachPath(core::WithoutFinalSlash(path));
  const core::OpenFile fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat now;
  if (fd.get() < 0 || ::fstat(fd.get(), &now) != 0 || !SameEntry(now, made)) return;
  GiveOpenFolderModes(fd.get(), now, core::FolderOf(folder), mode);
}

void WriteBesideAndRename(FolderOps& fs, const std::string& path, std::string_view bytes) {
  RenameInPlace(fs, fs.WriteBeside(path, bytes), path);
}

void CopyBesideAndRename(FolderOps& fs, const std::string& from, const std::string& to) {
  RenameInPlace(fs, fs.CopyBeside(from, to), to);
}

bool NamesFolder(const std::string& name, const struct stat& folder) {
  struct stat named;
  return ::lstat(core::ReachPath(name).c_str(), &named) == 0 && S_ISDIR(named.st_mode) && SameEntry(named, folder);
}

namespace {

// `stem` and letters drawn at random, so that no one can foresee the name.
std::string UnforeseenName(const std::string& stem) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char drawn[8];
  for (size_t got = 0; got < sizeof drawn;) {
    const ssize_t n = ::getrandom(drawn + got, sizeof drawn - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw core::AppError(core::kErrDeviceIo, "No random numbers: " + core::SystemErrorText(errno));
    got += static_cast<size_t>(n);
  }
  std::string name = stem;
  for (const unsigned char c : drawn) name += kLetters[c % (sizeof kLetters - 1)];
  return name;
}

}  // namespace

std::string MakeUnforeseenFolder(const std::string& stem, const std::function<void(const std::string&)>& make) {
  for (int attempt = 1;; ++attempt) {
    const std::string name = UnforeseenName(stem);
    try {
      make(name);
      return name;
    } catch (const core::AppError& e) {
      if (e.number() != core::kErrFileExists || attempt == 100) throw;
    }
  }
}

namespace {

constexpr mode_t kPrivateFolder = 0700;

// The owner and permissions with which the file system shows a folder this user makes
// with the permissions 0700 in the folder open as `fd`: learnt from a folder made there
// for the purpose under a name drawn at random and removed again at once (only while
// that name still stands for it, and only when empty). Nothing when none can be made.
std::optional<struct stat> ShownForThisUsersFolder(int fd) {
  const std::string name = UnforeseenName(".owner~");
  if (::mkdirat(fd, name.c_str(), kPrivateFolder) != 0) return std::nullopt;
  struct stat shown;
  const int probe = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const bool known = probe >= 0 && ::fstat(probe, &shown) == 0;
  if (probe >= 0) ::close(probe);
  struct stat now;
  if (known && ::fstatat(fd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameEntry(now, shown))
    ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
  if (!known) return std::nullopt;
  return shown;
}

// Whether what is open as `fd` (`st` as fstat gave it) is shown as a folder this user
// made private: this user's with 0700 within the umask, or, where the file system shows
// this user's new folders otherwise, as it shows them. Empty when it is; otherwise what
// stood there, for the message.
std::string WhoseFolder(int fd, const struct stat& st) {
  const mode_t privateMode = kPrivateFolder & ~core::CurrentUmask();
  uid_t owner = ::geteuid();
  mode_t mode = privateMode;
  if (st.st_uid != owner || (st.st_mode & 0777) != privateMode) {
    // Made without a name where the file system can: nothing is left in another
    // user's folder to learn that this one shows real owners.
    const int file = ::openat(fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    struct stat made;
    const bool realOwners = file >= 0 && ::fstat(file, &made) == 0 && made.st_uid == owner;
    if (file >= 0) ::close(file);
    if (!realOwners) {
      if (const std::optional<struct stat> shown = ShownForThisUsersFolder(fd)) {
        owner = shown->st_uid;
        mode = shown->st_mode & 0777;
      }
    }
  }
  if (st.st_uid != owner)
    return "another user's folder (" + core::UserName(st.st_uid) + "'s) stood under its name when it was opened, put "
           "there in place of the folder made";
  if ((st.st_mode & 0777) != mode)
    return "a folder with other permissions than those it was made with stood under its name when it was opened, "
           "put there in place of the folder made";
  return {};
}

// Whether no other user can put anything under a name in the folder `parent` (a path
// as the system reaches it) in place of the entry `entry` (as stat gave it): only this
// user may write the folder, or it is sticky and the entry and the folder are this
// user's (or the administrator's).
bool NameKeptForThisUser(const std::string& parent, const struct stat& entry) {
  struct stat above;
  if (::stat(parent.c_str(), &above) != 0) return false;
  const uid_t user = ::geteuid();
  const bool mine = above.st_uid == user || above.st_uid == 0;
  if (mine && (above.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return (above.st_mode & S_ISVTX) != 0 && mine && entry.st_uid == user;
}

}  // namespace

struct stat JudgeStagingFolder(FolderOps& fs, const std::string& name, const HeldFolder& held,
                               const std::string& madeFor) {
  const auto refuse = [&](const std::string& what) {
    return core::AppError(core::kErrPathFileAccess, core::ErrorText(core::kErrPathFileAccess) + ": " + name +
                                                        " is not the folder made for " + madeFor + ": " + what +
                                                        "; nothing was written into it");
  };
  if (!held.IsHeld()) throw refuse("nothing stood under its name when it was opened: another user moved it away");
  const core::OpenFile fd(
      ::open(core::ReachPath(core::WithoutFinalSlash(name) + "/").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat made, named;
  if (::lstat(core::ReachPath(core::WithoutFinalSlash(name)).c_str(), &named) == 0 && S_ISLNK(named.st_mode))
    throw refuse("a link stood under its name when it was opened, put there in place of the folder made");
  if (fd.get() < 0 || ::fstat(fd.get(), &made) != 0 || !NamesFolder(name, made))
    throw refuse("what stood under its name when it was opened no longer does: another user moved it away");
  if (!IsEmptyFolder(fd.get()) || !fs.List(name).empty())
    throw refuse("a folder with files in it stood under its name when it was opened, put there by another user");
  if (const std::string whose = WhoseFolder(fd.get(), made); !whose.empty()) throw refuse(whose);
  return made;
}

struct stat HoldStagingFolder(FolderOps& fs, const std::string& name, std::optional<HeldFolder>& held,
                              const std::string& madeFor) {
  try {
    held.emplace(fs, name);
  } catch (const core::AppError&) {
    struct stat there;
    if (::lstat(core::ReachPath(core::WithoutFinalSlash(name)).c_str(), &there) != 0 || !S_ISDIR(there.st_mode)) throw;
    throw core::AppError(core::kErrPathFileAccess,
                         core::ErrorText(core::kErrPathFileAccess) + ": " + name + " is not the folder made for " +
                             madeFor + ": another user's folder (" + core::UserName(there.st_uid) +
                             "'s) stood under its name when it was opened, put there in place of the folder made; "
                             "nothing was written into it");
  }
  return JudgeStagingFolder(fs, name, *held, madeFor);
}

void GiveHeldFolderModes(const std::string& name, mode_t mode) {
  const std::string reached = core::ReachPath(core::WithoutFinalSlash(name) + "/");
  const core::OpenFile fd(::open(reached.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return;
  GiveOpenFolderModes(fd.get(), st, core::FolderOf(core::ReachPath(core::WithoutFinalSlash(name))), mode);
}

std::string DiscardStagingFolder(FolderOps& fs, const std::string& name, std::optional<HeldFolder>& held,
                                 const struct stat& made) {
  try {
    if (held)
      for (const FolderEntry& e : fs.List(name)) fs.RemoveTree(core::JoinPath(name, e.Name));
  } catch (...) {
  }
  held.reset();
  return RemoveFolderMade(name, made) ? std::string() : core::WithoutFinalSlash(name);
}

bool RemoveFolderMade(const std::string& name, const struct stat& made) {
  const std::string path = core::ReachPath(core::WithoutFinalSlash(name));
  return NameKeptForThisUser(core::FolderOf(path), made) && NamesFolder(core::WithoutFinalSlash(name), made) &&
         ::rmdir(path.c_str()) == 0;
}

std::vector<std::string> StagingFoldersLeft(const std::string& folder, const std::string& stem) {
  std::vector<std::string> left;
  DIR* listing = ::opendir(core::ReachPath(core::WithoutFinalSlash(folder) + "/").c_str());
  if (listing == nullptr) return left;
  while (const struct dirent* e = ::readdir(listing)) {
    const std::string_view entry = e->d_name;
    if (entry.size() != stem.size() + 8 || !entry.starts_with(stem)) continue;
    if (!std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(stem.size()), entry.end(),
                     [](char c) { return core::IsAsciiLetterOrDigit(c); }))
      continue;
    struct stat st;
    const std::string path = core::JoinPath(core::WithoutFinalSlash(folder) + "/", std::string(entry));
    if (::lstat(core::ReachPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) left.push_back(path);
  }
  ::closedir(listing);
  std::sort(left.begin(), left.end());
  return left;
}

std::string LeftoverText(const std::vector<std::string>& left, const std::string& run) {
  if (left.empty()) return {};
  if (left.size() == 1)
    return "A folder left by an earlier " + run + " that did not finish stands at " + left.front() +
           ". It may be removed once no " + run + " is going.";
  std::string text = std::to_string(left.size()) + " folders left by earlier runs of the " + run +
                     " that did not finish stand at:";
  for (const std::string& path : left) text += "\r\n" + path;
  return text + "\r\nThey may be removed once no " + run + " is going.";
}

core::FolderHold HoldExistingFolder(const std::string& path) {
  core::FolderHold held(path);
  if (!held.IsHeld())
    throw core::AppError(core::kErrPathNotFound, core::ErrorText(core::kErrPathNotFound) + ": " + path);
  return held;
}

}  // namespace clientstore

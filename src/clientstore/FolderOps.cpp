#include "clientstore/FolderOps.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/Error.h"
#include "core/Files.h"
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
  throw core::AppError(number, what + " \"" + path + "\": " + std::strerror(err));
}

std::string WithoutSlash(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool Canonical(const std::string& path, fsys::path& out) {
  std::error_code ec;
  out = fsys::canonical(WithoutSlash(path), ec);
  return !ec;
}

}  // namespace

void RealFolderOps::WriteFile(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("Cannot write", path, errno);
  core::GiveFolderPermissions(fd, path, "");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      Fail("Cannot write", path, err);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) Fail("Cannot write", path, errno);
}

void RealFolderOps::RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, WithoutSlash(from).c_str(), AT_FDCWD, WithoutSlash(to).c_str(), RENAME_NOREPLACE) != 0)
    Fail("Cannot rename to", to, errno);
}

void RealFolderOps::RenameReplace(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) Fail("Cannot rename to", to, errno);
}

void RealFolderOps::Remove(const std::string& path) {
  std::error_code ec;
  fsys::remove(WithoutSlash(path), ec);
  if (ec) Fail("Cannot remove", path, ec.value());
}

void RealFolderOps::RemoveTree(const std::string& path) {
  std::error_code ec;
  fsys::remove_all(WithoutSlash(path), ec);
  if (ec) Fail("Cannot remove", path, ec.value());
}

void RealFolderOps::CreateFolder(const std::string& path) {
  const std::string folder = WithoutSlash(path);
  if (::mkdir(folder.c_str(), 0755) != 0) Fail("Cannot create folder", path, errno);
  // A folder made in one that several users may write (a client data path) may be
  // written by each of them, as the files in it are; where only a folder's owner may
  // remove it (the sticky bit) the others are given nothing.
  struct stat parent, made;
  if (::stat(core::FolderOf(folder).c_str(), &parent) != 0 || (parent.st_mode & S_ISVTX) != 0 ||
      ::stat(folder.c_str(), &made) != 0)
    return;
  const mode_t writers = parent.st_mode & 0222;
  if ((writers & S_IWGRP) != 0 && ::chown(folder.c_str(), static_cast<uid_t>(-1), parent.st_gid) != 0) {
    // Only a member of a group may give a folder to it; the permissions still follow.
  }
  ::chmod(folder.c_str(), (made.st_mode & 07777) | writers | (writers << 1) | (writers >> 1));
}

void RealFolderOps::CopyFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  fsys::copy_file(from, to, fsys::copy_options::overwrite_existing, ec);
  if (ec) Fail("Cannot copy to", to, ec.value());
  // The copy may be written by whoever may write its folder, as every file written
  // there.
  if (const int fd = ::open(to.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
    core::GiveFolderPermissions(fd, to, from);
    ::close(fd);
  }
  RealFolderOps::SetModifiedTime(to, RealFolderOps::ModifiedTime(from));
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
  if (::utimensat(AT_FDCWD, WithoutSlash(path).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    Fail("Cannot set the time of", path, errno);
}

std::int64_t RealFolderOps::ModifiedTime(const std::string& path) {
  struct stat st;
  if (::lstat(WithoutSlash(path).c_str(), &st) != 0) Fail("Cannot read the time of", path, errno);
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::vector<FolderEntry> RealFolderOps::List(const std::string& folder) {
  std::vector<FolderEntry> out;
  std::error_code ec;
  fsys::directory_iterator it(WithoutSlash(folder), ec);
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
  return ::lstat(WithoutSlash(path).c_str(), &st) == 0;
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

void FailingFolderOps::WriteFile(const std::string& path, std::string_view bytes) {
  Step(path);
  RealFolderOps::WriteFile(path, bytes);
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
void FailingFolderOps::CopyFile(const std::string& from, const std::string& to) {
  Step(to);
  RealFolderOps::CopyFile(from, to);
}
void FailingFolderOps::SetModifiedTime(const std::string& path, std::int64_t nanoseconds) {
  Step(path);
  RealFolderOps::SetModifiedTime(path, nanoseconds);
}

void WriteBesideAndRename(FolderOps& fs, const std::string& path, std::string_view bytes) {
  const std::string beside = path + ".new";
  try {
    fs.WriteFile(beside, bytes);
    fs.RenameReplace(beside, path);
  } catch (...) {
    try {
      if (fs.Exists(beside)) fs.Remove(beside);
    } catch (...) {
    }
    throw;
  }
}

}  // namespace clientstore

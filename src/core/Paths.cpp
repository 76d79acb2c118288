#include "core/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <vector>

#include "core/Ascii.h"
#include "core/Error.h"
#include "core/HeldFolders.h"
#include "core/OpenFile.h"
#include "core/Text.h"

namespace core {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  folder = TrimBlanks(folder);
  name = TrimBlanks(name);
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  std::string out(folder);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string FieldText(const std::optional<std::string>& value) {
  return value ? Trim(*value) : std::string();
}

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(ReachPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(ReachPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileHasData(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(ReachPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

std::string ClientFilePath(std::string_view clientDataPath, std::string_view clientRef,
                           std::string_view fileName) {
  std::string path(clientDataPath);
  path += clientRef;
  path += '/';
  path += fileName;
  return path;
}

bool IsValidClientRef(std::string_view ref) {
  if (ref.empty() || ref.size() > 8) return false;
  for (char c : ref)
    if (!core::IsAsciiLetterOrDigit(c)) return false;
  return true;
}

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "./";
  return FolderOf(std::string_view(buffer, static_cast<size_t>(n)));
}

namespace {

// The home folder the password database gives this user, when it names a folder;
// empty otherwise.
std::string HomeFromPasswordDatabase() {
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  int rc;
  while ((rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (size_t{1} << 20))
    buffer.resize(buffer.size() * 2);
  if (rc != 0 || !found || !found->pw_dir || found->pw_dir[0] != '/') return {};
  struct stat st;
  if (::stat(found->pw_dir, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return found->pw_dir;
}

// Where no home can be had: this user's own folder in the system's temporary folder,
// which this user made and owns and no one else may write. Anything else standing under
// its name (another user's folder, a link, a folder others may write) is refused, never
// used: whoever made it would choose the settings read and the protection key.
std::string OwnTemporaryConfigFolder() {
  const char* temp = std::getenv("TMPDIR");
  const std::string folder =
      JoinPath(temp && temp[0] == '/' ? temp : "/tmp", "tavora-config-" + std::to_string(::geteuid()));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw AppError(kErrPathNotFound, "The settings folder " + folder + " cannot be made: " + std::strerror(errno));
  const OpenFile held(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (held.get() < 0 || ::fstat(held.get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0)
    throw AppError(kErrPermissionDenied, "The settings folder " + folder +
                                             " is refused: no home folder is known, and what stands there is not a "
                                             "folder of this user's own that no one else may write");
  return folder + "/";
}

}  // namespace

std::string UserConfigFolder() {
  std::string folder;
  if (const char* own = std::getenv("TAVORA_CONFIG_HOME"); own && *own) {
    folder = own;
  } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    folder = JoinPath(xdg, "tavora");
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = JoinPath(JoinPath(home, ".config"), "tavora");
  } else if (const std::string passwordHome = HomeFromPasswordDatabase(); !passwordHome.empty()) {
    folder = JoinPath(JoinPath(passwordHome, ".config"), "tavora");
  } else {
    return OwnTemporaryConfigFolder();
  }
  if (folder.back() != '/') folder += '/';
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

std::string FolderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "./";
  return std::string(path.substr(0, slash + 1));
}

std::string WithoutFinalSlash(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string UserName(uid_t uid) {
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr && found->pw_name[0] != '\0')
    return found->pw_name;
  return "user " + std::to_string(uid);
}

namespace {

// Where the link open as `link` (O_PATH, not followed) leads; empty when it cannot be read.
std::string LinkTarget(int link) {
  char target[PATH_MAX];
  const ssize_t n = ::readlinkat(link, "", target, sizeof target);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// The link open as `link`, named `path`, judged by who made it; throws when it is
// another user's. A file server that shows every entry under one owner (a mount forcing
// the owner, NFS squashing users) lets this pass for any user's link: what the link may
// lead to is judged by FolderLinkLeadsElsewhere whoever made it.
void JudgeFolderLink(int link, const struct stat& made, const std::string& path) {
  const uid_t user = ::geteuid();
  if (made.st_uid == user || made.st_uid == 0) return;
  struct stat holder;
  const std::string holding = FolderOf(path);
  if (::stat(holding.c_str(), &holder) == 0 && holder.st_uid == made.st_uid) return;
  throw AppError(kErrPermissionDenied,
                 ErrorText(kErrPermissionDenied) + ": " + path + " is a link to " + LinkTarget(link) +
                     " that another user (" + UserName(made.st_uid) +
                     ") put in place of the folder, and it is not followed: a folder is reached through a link "
                     "only when this user, the administrator or the owner of " +
                     holding + " made it");
}

struct FolderIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FolderIdentity&) const = default;
};

bool IdentityOf(int fd, FolderIdentity& id) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

// The folder open as `from` and each folder above it, nearest first, up to the root;
// empty when the way up cannot be followed to the root.
std::vector<FolderIdentity> FoldersUpFrom(int from) {
  std::vector<FolderIdentity> up;
  int at = ::fcntl(from, F_DUPFD_CLOEXEC, 0);
  for (int depth = 0; at >= 0 && depth < 4096; ++depth) {
    FolderIdentity id;
    if (!IdentityOf(at, id)) break;
    if (!up.empty() && up.back() == id) {  // the root is its own parent
      ::close(at);
      return up;
    }
    up.push_back(id);
    const int parent = ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ::close(at);
    at = parent;
  }
  if (at >= 0) ::close(at);
  return {};
}

bool Among(const std::vector<FolderIdentity>& ids, const FolderIdentity& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The link `path`, an entry of the folder open as `holding`, leads to the folder open as
// `target`. However its maker shows, it is followed only to a folder outside the folder
// holding it that no other name of that folder reaches: never to the folder holding it
// or one above it, never to a folder inside it (another client of the same data path,
// or any folder of one), and never to, or into, a folder that another entry of it
// leads to (a client kept elsewhere under another name). Throws AppError 70 naming the
// link, where it leads and why, or naming the folder when this cannot be told.
void JudgeWhereFolderLinkLeads(int holding, int target, const std::string& path, const std::string& leadsTo) {
  const std::string folder = FolderOf(path);
  const std::string name = path.substr(path.rfind('/') + 1);
  const std::string start = ErrorText(kErrPermissionDenied) + ": " + path + " is a link to " + leadsTo;
  const std::string rule = ", and it is not followed, whoever made it: a link in place of a folder is followed only "
                           "to a folder outside " +
                           folder + " that no other name in it leads to";
  const std::vector<FolderIdentity> above = FoldersUpFrom(holding), way = FoldersUpFrom(target);
  if (above.empty() || way.empty())
    throw AppError(kErrPermissionDenied, start + ", and where it leads cannot be told (the folders above " +
                                             (above.empty() ? folder : leadsTo) + " cannot be read)" + rule);
  if (Among(above, way.front()))
    throw AppError(kErrPermissionDenied, start + ", which is " + folder + " or a folder above it" + rule);
  // The folders from the target up to, not including, the first folder it shares with
  // the way up from the folder holding the link.
  std::vector<FolderIdentity> own;
  bool inside = false;
  for (const FolderIdentity& id : way) {
    if (Among(above, id)) {
      inside = id == above.front();
      break;
    }
    own.push_back(id);
  }
  const int listing = ::openat(holding, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
  if (entries == nullptr) {
    const int err = errno;
    if (listing >= 0) ::close(listing);
    throw AppError(kErrPermissionDenied, start + ", and where it leads cannot be told (" + folder +
                                             " cannot be listed: " + std::strerror(err) + ")" + rule);
  }
  // Named by a folder that stands under its own name where there is one, rather than
  // by another link to it.
  std::string other;
  bool same = false, otherIsFolder = false;
  while (const dirent* e = ::readdir(entries)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == ".." || entry == name) continue;
    struct stat st, itself;
    if (::fstatat(::dirfd(entries), e->d_name, &st, 0) != 0 || !S_ISDIR(st.st_mode)) continue;
    const FolderIdentity id{st.st_dev, st.st_ino};
    if (!Among(own, id)) continue;
    const bool real =
        ::fstatat(::dirfd(entries), e->d_name, &itself, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(itself.st_mode);
    if (!other.empty() && (otherIsFolder || !real)) continue;
    other = entry;
    same = id == own.front();
    otherIsFolder = real;
    if (real) break;
  }
  ::closedir(entries);
  if (!other.empty())
    throw AppError(kErrPermissionDenied, start + ", which is " + (same ? "" : "inside ") + folder + other +
                                             ", already there under another name" + rule);
  if (inside) throw AppError(kErrPermissionDenied, start + ", which is inside " + folder + rule);
}

// Whether the file system of the folder open as `fd` is a local disk's (or memory's),
// whose entries show the owner that made them and whose device and inode numbers are
// each folder's own, whatever road reaches it. A file server's mount (NFS, CIFS, any
// FUSE mount) may show every entry under one owner, and shows its folders under numbers
// of its own: the folder behind the mount, reached another way, has other numbers.
bool FoldersShowTheirMaker(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case REISERFS_SUPER_MAGIC:
    case NILFS_SUPER_MAGIC:
    case 0x3153464aUL:  // JFS
    case 0x2fc12fc1UL:  // ZFS
    case 0xca451a4eUL:  // bcachefs
      return true;
    default:
      return false;
  }
}

// The path the system gives the folder open as `fd`; `fallback` where it gives none.
std::string NameOfOpenFolder(int fd, const std::string& fallback) {
  char name[PATH_MAX];
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(proc.c_str(), name, sizeof name);
  return n > 0 && static_cast<size_t>(n) < sizeof name && name[0] == '/' ? std::string(name, static_cast<size_t>(n))
                                                                          : fallback;
}

// The folder a link leading to `target` leads to, opened (-1 with errno when it leads
// to no folder), as the system resolves a link: from the folder open as `holding`, which
// holds it, whose path is `path`'s folder.
//
// Where that folder is on a file server's mount, whose numbers say nothing of the folder
// behind the mount and whose owners may all be one, the link is followed here step by
// step, each link met on the way from the folder holding it, and every folder it passes
// must be the folder holding it, one above it, or a folder of the same mount: only then
// can the numbers the mount shows tell whether it reaches another client. A link that
// leads out of the mount, or through a name outside it, is refused (AppError 70) naming
// the link, where it leads and the first folder outside the mount it passes.
int OpenLinkTarget(int holding, const std::string& target, const std::string& path) {
  if (holding < 0 || target.empty()) {
    errno = ENOENT;
    return -1;
  }
  if (FoldersShowTheirMaker(holding)) return ::openat(holding, target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::string folder = FolderOf(path);
  struct stat mount;
  const std::vector<FolderIdentity> above = FoldersUpFrom(holding);
  if (::fstat(holding, &mount) != 0 || above.empty())
    throw AppError(kErrPermissionDenied, ErrorText(kErrPermissionDenied) + ": " + path + " is a link to " + target +
                                             ", and where it leads cannot be told (the folders above " + folder +
                                             " cannot be read), so it is not followed");
  const auto refuse = [&](int outside) {
    return AppError(kErrPermissionDenied,
                    ErrorText(kErrPermissionDenied) + ": " + path + " is a link to " + target +
                        ", which leads out of the file server's mount holding " + folder + " (through " +
                        NameOfOpenFolder(outside, "a folder outside it") +
                        "), and it is not followed: a file server's mount cannot show who made a link nor tell a "
                        "folder behind it from another client's, so a link in place of a folder is followed there "
                        "only to a folder of the same mount outside " +
                        folder + " that no other name in it leads to");
  };
  // The names still to pass, the next first; a link met puts its own in front.
  std::deque<std::string> names;
  const auto take = [&names](const std::string& text) {
    std::vector<std::string> parts;
    for (size_t at = 0; at <= text.size();) {
      size_t end = text.find('/', at);
      if (end == std::string::npos) end = text.size();
      if (end > at) parts.emplace_back(text, at, end - at);
      at = end + 1;
    }
    names.insert(names.begin(), parts.begin(), parts.end());
  };
  // The folder reached so far.
  struct Reached {
    int fd;
    ~Reached() { Close(); }
    void Close() const {
      if (fd >= 0) ::close(fd);
    }
    void reset(int next) {
      Close();
      fd = next;
    }
    int get() const { return fd; }
  } at{::fcntl(holding, F_DUPFD_CLOEXEC, 0)};
  const auto startAtRoot = [&at]() { at.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)); };
  if (target.front() == '/') startAtRoot();
  take(target);
  int links = 1;
  while (at.get() >= 0 && !names.empty()) {
    const std::string name = names.front();
    names.pop_front();
    if (name == ".") continue;
    OpenFile next(::openat(at.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (next.get() < 0 || ::fstat(next.get(), &st) != 0) return -1;
    if (S_ISLNK(st.st_mode)) {
      if (++links > 40) {
        errno = ELOOP;
        return -1;
      }
      const std::string text = LinkTarget(next.get());
      if (text.empty()) {
        errno = ENOENT;
        return -1;
      }
      if (text.front() == '/') startAtRoot();
      take(text);
      continue;
    }
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return -1;
    }
    if (st.st_dev != mount.st_dev && !Among(above, FolderIdentity{st.st_dev, st.st_ino})) throw refuse(next.get());
    at.reset(next.release());
  }
  if (at.get() < 0) return -1;
  return ::openat(at.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

void RefuseFolderLinkOfAnotherUser(const std::string& folder) {
  const std::string path = WithoutFinalSlash(folder);
  const OpenFile link(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat made;
  if (link.get() < 0 || ::fstat(link.get(), &made) != 0 || !S_ISLNK(made.st_mode)) return;
  JudgeFolderLink(link.get(), made, path);
  const std::string target = LinkTarget(link.get());
  const OpenFile holding(::open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  const OpenFile opened(OpenLinkTarget(holding.get(), target, path));
  // A link that leads to no folder reaches nothing to write in.
  if (opened.get() >= 0) JudgeWhereFolderLinkLeads(holding.get(), opened.get(), path, target);
}

int OpenFolderChecked(const std::string& folder) {
  const std::string path = WithoutFinalSlash(folder);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) return fd;
  int err = errno;
  if (err == ENOTDIR || err == ELOOP) {
    const OpenFile link(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat made;
    if (link.get() >= 0 && ::fstat(link.get(), &made) == 0 && S_ISLNK(made.st_mode)) {
      JudgeFolderLink(link.get(), made, path);
      // The link as judged, not whatever stands under its name by now: its target is
      // opened from the folder holding it, as the system resolves a link, and judged as
      // what it is.
      const std::string target = LinkTarget(link.get());
      if (target.empty()) throw FileError(errno, folder);
      const OpenFile holding(::open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      OpenFile opened(OpenLinkTarget(holding.get(), target, path));
      if (opened.get() >= 0) {
        JudgeWhereFolderLinkLeads(holding.get(), opened.get(), path, target);
        return opened.release();
      }
      err = errno;
    }
  }
  throw FileError(err, folder);
}

}  // namespace core

#include "core/Paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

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

std::string UserConfigFolder() {
  std::string folder;
  if (const char* own = std::getenv("TAVORA_CONFIG_HOME"); own && *own) {
    folder = own;
  } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    folder = JoinPath(xdg, "tavora");
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = JoinPath(JoinPath(home, ".config"), "tavora");
  } else {
    folder = "/tmp/tavora-config";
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

namespace {

std::string UserName(uid_t uid) {
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr && found->pw_name[0] != '\0')
    return found->pw_name;
  return "user " + std::to_string(uid);
}

// Where the link open as `link` (O_PATH, not followed) leads; empty when it cannot be read.
std::string LinkTarget(int link) {
  char target[PATH_MAX];
  const ssize_t n = ::readlinkat(link, "", target, sizeof target);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// The link open as `link`, named `path`, judged by who made it; throws when it is
// another user's.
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

}  // namespace

void RefuseFolderLinkOfAnotherUser(const std::string& folder) {
  const std::string path = WithoutFinalSlash(folder);
  const OpenFile link(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat made;
  if (link.get() < 0 || ::fstat(link.get(), &made) != 0 || !S_ISLNK(made.st_mode)) return;
  JudgeFolderLink(link.get(), made, path);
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
      // opened from the folder holding it, as the system resolves a link.
      const std::string target = LinkTarget(link.get());
      if (target.empty()) throw FileError(errno, folder);
      const OpenFile holding(::open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      const int opened = holding.get() < 0 ? -1 : ::openat(holding.get(), target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (opened >= 0) return opened;
      err = errno;
    }
  }
  throw FileError(err, folder);
}

}  // namespace core

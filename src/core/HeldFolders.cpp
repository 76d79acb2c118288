#include "core/HeldFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "core/Error.h"
#include "core/Paths.h"

namespace core {
namespace {

struct Held {
  int id = 0;
  std::string prefix;   // the folder's path and "/"
  int fd = -1;
  std::string reached;  // the path and "/" by which its content is reached
};

// The process's holds, as its descriptor table is the process's: a few entries at most
// (the open client's folder, a backup's two ends), looked up on every file call.
struct HoldTable {
  std::shared_mutex lock;
  std::vector<Held> held;
  int lastId = 0;
};

HoldTable& Table() {
  static HoldTable table;
  return table;
}

// Under the table's lock.
std::string ReachLocked(const std::vector<Held>& held, const std::string& path) {
  const Held* innermost = nullptr;
  for (const Held& h : held)
    if (path.size() >= h.prefix.size() && path.compare(0, h.prefix.size(), h.prefix) == 0 &&
        (innermost == nullptr || h.prefix.size() >= innermost->prefix.size()))
      innermost = &h;
  return innermost ? innermost->reached + path.substr(innermost->prefix.size()) : path;
}

// OpenFolderChecked of `reached`, the path by which the folder `path` is reached: a
// refusal names the folder, and the folder that holds it, by the paths the user knows,
// never by the held folder's descriptor ("/proc/self/fd/4/SUB").
int OpenFolderNamedAsKnown(const std::string& reached, const std::string& path) {
  try {
    return OpenFolderChecked(reached);
  } catch (const AppError& e) {
    if (reached == path) throw;
    // Both end in the same name, so what is reached for the holding folder is what the
    // message says of the folder itself and of where it lies.
    const std::string reachedFolder = FolderOf(reached), knownFolder = FolderOf(path);
    std::string text = e.text();
    for (size_t at = 0; (at = text.find(reachedFolder, at)) != std::string::npos; at += knownFolder.size())
      text.replace(at, reachedFolder.size(), knownFolder);
    throw AppError(e.number(), text);
  }
}

// A new descriptor of the folder held under `prefix` (its path and "/"), or -1 when
// no hold has that folder.
int HeldAlready(const std::string& prefix) {
  HoldTable& table = Table();
  std::shared_lock guard(table.lock);
  for (auto h = table.held.rbegin(); h != table.held.rend(); ++h)
    if (h->prefix == prefix) {
      const int fd = ::fcntl(h->fd, F_DUPFD_CLOEXEC, 0);
      if (fd < 0) throw FileError(errno, prefix);
      return fd;
    }
  return -1;
}

}  // namespace

FolderHold::FolderHold(const std::string& folder) {
  const std::string path = WithoutFinalSlash(folder);
  Held h;
  h.prefix = path + "/";
  h.fd = HeldAlready(h.prefix);
  // Where /proc is missing, the path by which the folder was judged.
  const std::string reachedPath = h.fd >= 0 ? WithoutFinalSlash(ReachPath(h.prefix)) : ReachPath(path);
  if (h.fd < 0) {
    struct stat there;
    if (::lstat(reachedPath.c_str(), &there) != 0 && errno == ENOENT) return;
    h.fd = OpenFolderNamedAsKnown(reachedPath, path);
  }
  // The system names every open descriptor; where that name does not reach the folder
  // (no /proc), the folder's own path as judged is the best there is.
  h.reached = "/proc/self/fd/" + std::to_string(h.fd) + "/";
  struct stat opened, named;
  if (::fstat(h.fd, &opened) != 0 || ::stat(h.reached.c_str(), &named) != 0 || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino)
    h.reached = reachedPath + "/";
  HoldTable& table = Table();
  std::unique_lock guard(table.lock);
  h.id = ++table.lastId;
  id_ = h.id;
  table.held.push_back(std::move(h));
}

FolderHold& FolderHold::operator=(FolderHold&& other) noexcept {
  if (this != &other) {
    Release();
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void FolderHold::Release() {
  if (id_ == 0) return;
  HoldTable& table = Table();
  std::unique_lock guard(table.lock);
  for (auto it = table.held.begin(); it != table.held.end(); ++it) {
    if (it->id != id_) continue;
    ::close(it->fd);
    table.held.erase(it);
    break;
  }
  id_ = 0;
}

std::string ReachPath(const std::string& path) {
  HoldTable& table = Table();
  std::shared_lock guard(table.lock);
  if (table.held.empty()) return path;
  return ReachLocked(table.held, path);
}

}  // namespace core

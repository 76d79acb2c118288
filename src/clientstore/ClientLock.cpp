#include "clientstore/ClientLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "clientstore/ClientFiles.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/OpenFile.h"
#include "core/Paths.h"
#include "core/TextFile.h"

namespace clientstore {

// --- The record ----------------------------------------------------------------------

std::string LockRecordText(const LockHolder& holder) {
  core::TextFileWriter w;
  w.Line(holder.Host);
  w.Number(holder.Process);
  w.Line(holder.Started);
  w.Number(holder.Since);
  return w.Bytes();
}

std::optional<LockHolder> ParseLockRecord(const std::string& text) {
  core::TextFileReader r(text);
  LockHolder h;
  std::optional<double> process, since;
  if (!r.ReadLine(h.Host) || !(process = r.ReadableNumber()) || !r.ReadLine(h.Started) ||
      !(since = r.ReadableNumber()))
    return std::nullopt;
  // The writer's bounds: a real process number, and a moment whose date keeps four
  // digits of year in every time zone. A number beyond them is damage, and turning it
  // into an integer would not even be defined.
  constexpr double kLastSince = 253402214400.0;  // 31/12/9999 00:00 UTC
  if (h.Host.empty() || !(*process >= 1 && *process <= static_cast<double>(INT_MAX)) ||
      !(*since >= 0 && *since <= kLastSince))
    return std::nullopt;
  h.Process = static_cast<long long>(*process);
  h.Since = static_cast<long long>(*since);
  return h;
}

std::string LockSinceText(long long since) {
  const std::time_t when = static_cast<std::time_t>(since);
  std::tm local{};
  char text[32] = "";
  if (localtime_r(&when, &local)) std::strftime(text, sizeof text, "%d/%m/%Y %H:%M", &local);
  return text;
}

// --- The machine ---------------------------------------------------------------------

namespace {

std::string FirstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The fields of /proc/<pid>/stat after the command name (which may hold blanks and
// parentheses): element 0 is the state, element 19 the start time in clock ticks
// since boot. Empty when the process is gone or the system has no /proc.
std::vector<std::string> ProcessStat(long long pid) {
  const std::string stat = FirstLineOf("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(stat.substr(close + 1));
  for (std::string f; rest >> f;) fields.push_back(f);
  return fields;
}

// A process's start, told apart across reboots by the boot's id.
std::string ProcessStart(long long pid) {
  const std::vector<std::string> fields = ProcessStat(pid);
  const std::string boot = FirstLineOf("/proc/sys/kernel/random/boot_id");
  if (fields.size() < 20 || boot.empty()) return {};
  return boot + "/" + fields[19];
}

class MachineLocks : public LockSystem {
 public:
  LockHolder Self() override {
    LockHolder me;
    char host[256] = "";
    if (::gethostname(host, sizeof host - 1) == 0) me.Host = host;
    if (me.Host.empty()) me.Host = "localhost";
    me.Process = ::getpid();
    me.Started = ProcessStart(me.Process);
    return me;
  }
  bool ProcessRunning(const LockHolder& holder) override {
    if (holder.Process < 1 || holder.Process > INT_MAX) return false;
    if (::kill(static_cast<pid_t>(holder.Process), 0) != 0 && errno == ESRCH) return false;
    const std::vector<std::string> fields = ProcessStat(holder.Process);
    if (fields.empty()) return true;  // alive by the signal test; no more can be told
    if (fields[0] == "Z" || fields[0] == "X") return false;  // ended, not yet reaped
    // The same id given to a later process (after a reboot, or when ids wrap).
    const std::string started = ProcessStart(holder.Process);
    return holder.Started.empty() || started.empty() || started == holder.Started;
  }
  int Flock(int fd, int operation) override { return ::flock(fd, operation); }
  ssize_t Write(int fd, const char* data, size_t size) override { return ::write(fd, data, size); }
  long long Now() override { return static_cast<long long>(std::time(nullptr)); }
};

}  // namespace

LockSystem& MachineLockSystem() {
  static MachineLocks machine;  // no state of its own
  return machine;
}

// --- Files and lock calls --------------------------------------------------------------

namespace {

[[noreturn]] void ThrowLockError(int err, const std::string& path) {
  int number = core::ErrorNumberFromErrno(err);
  throw ClientFileError(number, core::ErrorText(number), "Error in File " + path, 7080);
}

// A lock call that failed other than by the lock being held: the file server (or the
// way its share is mounted) does not lock, so the client cannot be kept to one user.
[[noreturn]] void ThrowLockCallError(int err, const std::string& path) {
  throw ClientFileError(core::ErrorNumberFromErrno(err),
                        std::string("The file cannot be locked (") + core::SystemErrorText(err) + ")", "Error in File " + path,
                        7080);
}

using core::OpenFile;

// Opens a file to lock it: for writing, since an NFS mount locks only such a file; for
// reading when writing is not allowed (a local lock needs no more). Never waiting: a
// FIFO that another user put under the name would otherwise keep the open from
// returning, with the client's lock held meanwhile; what is read through it is judged
// when it is read.
int OpenForLocking(const std::string& path, int flags = 0) {
  int fd = core::OpenWithoutWaiting(path, O_RDWR | O_CLOEXEC | flags);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
    fd = core::OpenWithoutWaiting(path, O_RDONLY | O_CLOEXEC | flags);
  return fd;
}

// Takes the lock (exclusive unless `operation` says LOCK_SH) without waiting: 0 when
// taken, otherwise the error number (EWOULDBLOCK when another holds it).
int TryLockCall(LockSystem& system, int fd, int operation = LOCK_EX) {
  for (;;) {
    if (system.Flock(fd, operation | LOCK_NB) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

// Takes the lock without waiting: true when taken, false when another holds it;
// throws on any other failure.
bool TryLock(LockSystem& system, int fd, const std::string& path, int operation = LOCK_EX) {
  const int err = TryLockCall(system, fd, operation);
  if (err == EWOULDBLOCK) return false;
  if (err != 0) ThrowLockCallError(err, path);
  return true;
}

bool OpenForReadingOnly(int fd) { return (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY; }

// The record of an open lock file; nothing when it records no holder.
std::optional<LockHolder> ReadRecord(int fd) {
  constexpr size_t kLimit = 4096;  // far beyond any record: more is not one
  std::string text(kLimit + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = ::pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got == 0 || got > kLimit) return std::nullopt;
  text.resize(got);
  return ParseLockRecord(text);
}

// Writes all of `bytes`; `done` counts those written, whatever happens.
bool WriteAll(LockSystem& system, int fd, const std::string& bytes, size_t& done) {
  done = 0;
  while (done < bytes.size()) {
    errno = 0;
    ssize_t n = system.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The bytes of an open file, up to one beyond the longest record; nothing when it
// cannot be read.
std::optional<std::string> FileBytes(int fd) {
  constexpr size_t kLimit = 4097;
  std::string bytes(kLimit, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// Whether two descriptors are one file as the server numbers it.
bool SameInode(int a, int b) {
  struct stat first, second;
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && S_ISREG(first.st_mode) && S_ISREG(second.st_mode) &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Whether the file under `reached` (a path already reached through the lock's hold) is
// the one open as `fd`, which holds `bytes`: the same inode where the server keeps it,
// holding those bytes when read afresh through that name. A server that numbers names
// rather than files (sshfs gives each name its own number, and the same number to
// whatever another workstation puts under that name later) is answered by the bytes,
// which name the instance that wrote them. There a read through `fd` itself may give
// what the file under the name holds now, so what `fd` holds is known beforehand,
// never read again here. The name is looked at without following a link or waiting on
// a FIFO.
bool StillTheFile(int fd, const std::string& reached, const std::string& bytes) {
  OpenFile now(core::OpenWithoutWaiting(reached, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (now.get() < 0 || !SameInode(fd, now.get())) return false;
  const std::optional<std::string> there = FileBytes(now.get());
  return there && *there == bytes;
}

// The same for a file just opened under the name and read: whether it is still there.
bool StillTheFileLookedAt(int fd, const std::string& reached) {
  const std::optional<std::string> bytes = FileBytes(fd);
  return bytes && StillTheFile(fd, reached, *bytes);
}

// Removes the file under `reached` only when it is still the one this run made, holds
// open as `fd` and wrote `written` into; whatever another user put under the name
// stays.
void RemoveIfMade(int fd, const std::string& reached, const std::string& written) {
  if (StillTheFile(fd, reached, written)) ::unlink(reached.c_str());
}

// The same for a file this run no longer needs open: closed before its name goes, so
// that a FUSE mount removes it at once rather than hiding it under another name while
// it is open.
void CloseAndRemoveIfMade(OpenFile& made, const std::string& reached, const std::string& written) {
  const bool mine = StillTheFile(made.get(), reached, written);
  ::close(made.release());
  if (mine) ::unlink(reached.c_str());
}

// Writes the record into the new lock file; `written` is what the file then holds. A
// disk too full for it keeps the record out, not the lock: the file is left empty, and
// the error is given in `failure`. Returns 0, or the error of any other failure.
int WriteRecord(LockSystem& system, int fd, const std::string& record, int& failure, std::string& written) {
  size_t done = 0;
  const bool whole = WriteAll(system, fd, record, done);
  written = record.substr(0, done);
  if (whole) return 0;
  const int err = errno ? errno : EIO;
  if (core::ErrorNumberFromErrno(err) != core::kErrDiskFull || ::ftruncate(fd, 0) != 0) return err;
  written.clear();
  failure = err;
  return 0;
}

// The lock file just linked in from the file made under `temp`, open as `made`,
// holding `written` and locked: its descriptor, locked. Where the link is the file made
// (a local disk, NFS) that is `made` itself. Where the server gives the link an inode
// of its own (sshfs), the file under the lock's name is opened and locked as well, so
// that another instance of this machine finds it locked, and `apart` is set: that file
// is then known by what it holds, read through its name, not by its number alone. -1
// when what stands under the name is not what was linked (another instance's since),
// or is gone; throws on any other failure. The file made is removed from under its own
// name in every case, when it is still the one made.
int TakeLinked(OpenFile& made, const std::string& temp, const std::string& path, LockSystem& system,
               const std::string& written, bool& apart) {
  const std::string reached = core::ReachPath(path);
  OpenFile linked(OpenForLocking(path, O_NOFOLLOW));
  if (linked.get() < 0) {
    const int err = errno;
    // The link made, where it can be told as such without opening it, goes too.
    struct stat opened, there;
    if (::fstat(made.get(), &opened) == 0 && ::lstat(reached.c_str(), &there) == 0 && S_ISREG(there.st_mode) &&
        opened.st_dev == there.st_dev && opened.st_ino == there.st_ino)
      ::unlink(reached.c_str());
    CloseAndRemoveIfMade(made, temp, written);
    if (err == ENOENT || err == ELOOP) return -1;  // gone, or another's link since
    ThrowLockError(err, path);
  }
  if (SameInode(made.get(), linked.get())) {
    RemoveIfMade(made.get(), temp, written);
    return made.release();
  }
  const std::optional<std::string> there = FileBytes(linked.get());
  CloseAndRemoveIfMade(made, temp, written);
  if (!there || *there != written) return -1;
  // Another instance of this machine may be looking at it for a moment.
  for (int look = 0; look < 25; ++look) {
    const int err = TryLockCall(system, linked.get());
    if (err == 0) break;
    if (err != EWOULDBLOCK) {
      CloseAndRemoveIfMade(linked, reached, written);
      ThrowLockCallError(err, path);
    }
    ::usleep(20000);
  }
  apart = true;
  return linked.release();
}

// Creates the lock file, recorded and locked: made under a name of its own, written,
// flocked, then linked in as the lock file, which fails when one is there. Where the
// file system cannot link, the file is created exclusively, locked and written at
// once. On a full disk it is made empty and `recordFailure` gets the error. Returns
// the held descriptor, or -1 when a lock file exists; throws on any other failure,
// leaving nothing of its own behind and removing nothing it did not make. Every name is
// reached through the client folder's hold. `written` is what the lock file holds;
// `apart` is set when it is not the inode made (TakeLinked).
int CreateLocked(const std::string& path, LockSystem& system, const std::string& record, int& recordFailure,
                 std::string& written, bool& apart) {
  recordFailure = 0;
  written.clear();
  apart = false;
  const std::string reached = core::ReachPath(path);
  std::string temp = reached + ".new~XXXXXX";
  OpenFile made(::mkostemp(temp.data(), O_CLOEXEC));
  if (made.get() >= 0) {
    core::GiveFolderPermissions(made.get(), path, "");
    int err = 0;
    try {
      err = WriteRecord(system, made.get(), record, recordFailure, written);
      if (err == 0 && !TryLock(system, made.get(), path)) err = EWOULDBLOCK;  // nobody else knows it yet
    } catch (...) {
      CloseAndRemoveIfMade(made, temp, written);
      throw;
    }
    if (err != 0) {
      CloseAndRemoveIfMade(made, temp, written);
      err == EWOULDBLOCK ? ThrowLockCallError(err, path) : ThrowLockError(err, path);
    }
    if (::link(temp.c_str(), reached.c_str()) == 0) return TakeLinked(made, temp, path, system, written, apart);
    err = errno;
    CloseAndRemoveIfMade(made, temp, written);
    if (err == EEXIST) return -1;
  }
  recordFailure = 0;
  written.clear();
  OpenFile fd(::open(reached.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() < 0) {
    if (errno == EEXIST) return -1;
    ThrowLockError(errno, path);
  }
  core::GiveFolderPermissions(fd.get(), path, "");
  // Waits out an instance that is only looking at it.
  int locked;
  while ((locked = system.Flock(fd.get(), LOCK_EX)) != 0 && errno == EINTR) {
  }
  const int err = locked != 0 ? errno : WriteRecord(system, fd.get(), record, recordFailure, written);
  if (err != 0) {
    // Only the file this run made and holds: whatever another user put under the name
    // once it was made (after removing it) stays.
    RemoveIfMade(fd.get(), reached, written);
    locked != 0 ? ThrowLockCallError(err, path) : ThrowLockError(err, path);
  }
  return fd.release();
}

enum class Probe { Gone, Held, Free };

// Whether a running instance holds the lock file by its flock, with the record read.
// A free one without a record is looked at a few times over a moment, so that an
// instance between creating and locking it (where linking was not possible) is not
// taken for one that has ended. A lock file that this user may only read, and that
// cannot be locked through a descriptor open for reading (as on a server that locks
// only files open for writing), counts as held: it is not this user's to take over.
Probe ProbeLockFile(const std::string& path, LockSystem& system, LockFinding& found) {
  for (int look = 0; look < 3; ++look) {
    if (look > 0) ::usleep(20000);
    OpenFile fd(OpenForLocking(path));
    if (fd.get() < 0) {
      if (errno == ENOENT) return Probe::Gone;
      found.Holder.reset();
      return Probe::Held;  // cannot be looked at: only its owner can say
    }
    const int err = TryLockCall(system, fd.get());
    if (err != 0 && err != EWOULDBLOCK && !OpenForReadingOnly(fd.get())) ThrowLockCallError(err, path);
    found.Holder = ReadRecord(fd.get());
    if (err != 0) return Probe::Held;
    // A holder gives its lock file up by removing it before it unlocks, so the file
    // counts as free only while it is still the one in the folder.
    if (!StillTheFileLookedAt(fd.get(), core::ReachPath(path))) return Probe::Gone;
    if (found.Holder) return Probe::Free;
  }  // closing gives up our lock of it
  return Probe::Free;
}

// The client folder of a lock, held (core::FolderHold) so that its lock file is made,
// looked at and removed in the folder judged, never by its name: a folder held already
// is held as that hold holds it; one that is not there is refused as the lock file
// would be (error 53 naming it).
core::FolderHold LockFolderHold(const std::string& clientFolder, const std::string& path) {
  try {
    return core::FolderHold(clientFolder);
  } catch (const core::AppError& e) {
    throw ClientFileError(e.number(), e.text(), "Error in File " + path, 7080);
  }
}

core::FolderHold HoldLockFolder(const std::string& clientFolder, const std::string& path) {
  core::FolderHold hold = LockFolderHold(clientFolder, path);
  if (!hold.IsHeld()) ThrowLockError(ENOENT, path);
  return hold;
}

// Removes the lock file when it is not held and its record passes `removable`; a
// client folder that is not there has no lock file.
template <typename Test>
bool RemoveIf(const std::string& clientFolder, const std::string& path, LockSystem& system, Test removable) {
  const core::FolderHold hold = LockFolderHold(clientFolder, path);
  if (!hold.IsHeld()) return true;
  OpenFile fd(OpenForLocking(path));
  if (fd.get() < 0) {
    if (errno == ENOENT) return true;
    ThrowLockError(errno, path);
  }
  if (!TryLock(system, fd.get(), path)) return false;
  if (!removable(ReadRecord(fd.get()))) return false;
  // Holding its lock, and removing it only when it is still the file looked at (the
  // same inode and the same record, as on a server that numbers names, not files), no
  // lock file of a newly opening instance or another workstation can be removed by
  // mistake.
  const bool same = StillTheFileLookedAt(fd.get(), core::ReachPath(path));
  if (same && ::unlink(core::ReachPath(path).c_str()) != 0) ThrowLockError(errno, path);
  return same;
}

// Whether the holder of a lock of this machine still runs. A lock recording this very
// process that this process does not hold (one it could not delete when it gave the
// client up) is not held by anyone.
bool HolderRunning(LockSystem& system, const LockHolder& holder, const LockHolder& me) {
  if (holder.Process == me.Process && holder.Started == me.Started) return false;
  return system.ProcessRunning(holder);
}

}  // namespace

// --- The lock ------------------------------------------------------------------------

bool ClientLock::Ours() const {
  // A lock that records nothing (a full disk) is told by its inode alone, which a
  // server that numbers names rather than files cannot tell: there it is left.
  return fd_ >= 0 && StillTheFile(fd_, core::ReachPath(path_), written_) && (mine_ || !apart_);
}

LockResult ClientLock::Acquire(const std::string& clientFolder) {
  std::string path = core::JoinPath(clientFolder, std::string(kClientLockFile));
  if (fd_ >= 0) {
    if (path == path_ && Ours()) return LockResult::AlreadyOurs;
    Release();
  }
  found_ = {};
  core::FolderHold hold = HoldLockFolder(clientFolder, path);
  LockHolder me = system_->Self();
  me.Since = system_->Now();
  const std::string record = LockRecordText(me);
  // A lock file that goes between the attempt and the look is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int recordFailure = 0;
    std::string written;
    bool apart = false;
    int fd = CreateLocked(path, *system_, record, recordFailure, written, apart);
    if (fd >= 0) {
      fd_ = fd;
      written_ = std::move(written);
      apart_ = apart;
      path_ = path;
      hold_ = std::move(hold);
      if (recordFailure == 0) mine_ = me;
      recordFailure_ = recordFailure;
      return LockResult::Created;
    }
    LockFinding f;
    const Probe probe = ProbeLockFile(path, *system_, f);
    if (probe == Probe::Gone) continue;
    f.OtherHost = f.Holder && f.Holder->Host != me.Host;
    if (probe == Probe::Held) {
      f.Confirmed = true;
      found_ = f;
      return LockResult::InUse;
    }
    // Free by its flock: only this machine can tell whether the holder still runs.
    if (f.Holder && !f.OtherHost) {
      f.Confirmed = HolderRunning(*system_, *f.Holder, me);
      found_ = f;
      return f.Confirmed ? LockResult::InUse : LockResult::LeftBehind;
    }
    found_ = f;
    return LockResult::InUse;
  }
  found_ = {};
  found_.Confirmed = true;
  return LockResult::InUse;
}

bool ClientLock::RemoveFound(const std::string& clientFolder) {
  if (found_.Confirmed) return false;
  const std::string path = core::JoinPath(clientFolder, std::string(kClientLockFile));
  const LockHolder me = system_->Self();
  return RemoveIf(clientFolder, path, *system_, [&](const std::optional<LockHolder>& record) {
    if (record != found_.Holder) return false;  // another holder since it was looked at
    return !(record && record->Host == me.Host && HolderRunning(*system_, *record, me));
  });
}

bool ClientLock::RemoveLeftBehind(const std::string& clientFolder) {
  LockSystem& system = MachineLockSystem();
  const std::string path = core::JoinPath(clientFolder, std::string(kClientLockFile));
  const LockHolder me = system.Self();
  return RemoveIf(clientFolder, path, system, [&](const std::optional<LockHolder>& record) {
    return record && record->Host == me.Host && !HolderRunning(system, *record, me);
  });
}

void ClientLock::Release() {
  if (fd_ < 0) return;
  // Someone may have removed our lock and another instance made a new one; that one
  // is not ours to delete. The file is removed through the lock's own hold of its
  // folder, from the folder it was made in, whatever stands under the folder's name.
  if (hold_.IsHeld() && Ours()) ::unlink(core::ReachPath(path_).c_str());
  hold_.Release();
  ::close(fd_);
  fd_ = -1;
  path_.clear();
  mine_.reset();
  written_.clear();
  apart_ = false;
  recordFailure_ = 0;
}

int ClientLock::TakeRecordFailure() {
  const int failure = recordFailure_;
  recordFailure_ = 0;
  return failure;
}

void ClientLock::UseSystem(LockSystem& system) {
  Release();
  system_ = &system;
}

// --- The control file ----------------------------------------------------------------

ControlFileGuard::~ControlFileGuard() { Unlock(); }

bool ControlFileGuard::Lock(const std::string& controlFilePath) {
  Unlock();
  OpenFile fd(OpenForLocking(controlFilePath));
  if (fd.get() < 0) throw core::FileError(errno, controlFilePath);
  // A control file this user may only read (another user's) gets a read lock, which a
  // server that locks only files open for writing grants where it refuses an
  // exclusive one; an instance holding the exclusive lock still keeps it out.
  if (!TryLock(*system_, fd.get(), controlFilePath, OpenForReadingOnly(fd.get()) ? LOCK_SH : LOCK_EX)) return false;
  fd_ = fd.release();
  path_ = controlFilePath;
  return true;
}

std::string ControlFileGuard::ReadAll() const {
  if (fd_ < 0) throw core::AppError(core::kErrBadFileNumber);
  return core::ReadOpenFile(fd_, path_, core::kClientControlFileLimit);
}

void ControlFileGuard::Unlock() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace clientstore

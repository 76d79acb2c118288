#pragma once
// A step of a test run by another user: a child process that the administrator turns
// into another user before the step, which answers by its exit code and may hand text
// back. Where the test does not run as the administrator the child stays this user.

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace clientstore::testing {

inline constexpr uid_t kNobody = 65534;  // also the group "nogroup"
inline constexpr int kCannotActAsAnotherUser = 77;

// Whether AsAnotherUser can run a step as a user other than this one.
inline bool CanActAsAnotherUser() { return ::geteuid() == 0; }

struct StepResult {
  int code = 0;        // the step's answer; 77 when the child could not become the user, 98 killed, 99 thrown
  std::string output;  // what the step put into its `output`
};

// Runs `step` in a child process as user `uid` with primary group `gid` and the
// supplementary `groups`, and the umask `mask`.
inline StepResult AsAnotherUser(const std::function<int(std::string& output)>& step, uid_t uid = kNobody,
                                gid_t gid = kNobody, const std::vector<gid_t>& groups = {}, mode_t mask = 022) {
  int out[2];
  if (::pipe(out) != 0) return {98, "no pipe"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    if (CanActAsAnotherUser() &&
        (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
      ::_exit(kCannotActAsAnotherUser);
    ::umask(mask);
    std::string output;
    int code = 99;
    try {
      code = step(output);
    } catch (...) {
    }
    for (size_t done = 0; done < output.size();) {
      const ssize_t n = ::write(out[1], output.data() + done, output.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::_exit(code);
  }
  ::close(out[1]);
  StepResult result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return {98, result.output};
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 98;
  return result;
}

// A file of one user's that no one else may read or write, in a folder of that user's
// own under `root`: what a link planted by another user may lead to.
class PrivateFile {
 public:
  PrivateFile(const std::string& root, uid_t uid)
      : folder_(root + "private-" + std::to_string(uid) + "/"), path_(folder_ + "own") {
    ::mkdir(folder_.c_str(), 0700);
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (::write(fd, kBytes, sizeof kBytes - 1) < 0) {
      }
      ::close(fd);
    }
    if (CanActAsAnotherUser() && (::chown(path_.c_str(), uid, uid) != 0 || ::chown(folder_.c_str(), uid, uid) != 0)) {
    }
  }
  const std::string& Path() const { return path_; }
  // Whether it holds what it was made with, still readable and writable by its owner alone.
  bool Untouched() const {
    struct stat st;
    if (::lstat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 07777) != 0600 ||
        st.st_size != static_cast<off_t>(sizeof kBytes - 1))
      return false;
    char bytes[sizeof kBytes] = {};
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool same = fd >= 0 && ::read(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof kBytes - 1) &&
                      std::string(bytes) == kBytes;
    if (fd >= 0) ::close(fd);
    return same;
  }

 private:
  static constexpr char kBytes[] = "nobody else's business";
  std::string folder_, path_;
};

// User `uid` (with the supplementary `groups`) puts a symbolic link to `target` under
// each of `paths`; true when every one was made.
inline bool PlantLinks(const std::string& target, const std::vector<std::string>& paths, uid_t uid,
                       const std::vector<gid_t>& groups) {
  return AsAnotherUser(
             [&](std::string&) {
               for (const std::string& path : paths)
                 if (::symlink(target.c_str(), path.c_str()) != 0) return 1;
               return 0;
             },
             uid, uid, groups)
             .code == 0;
}

// Gives the folder, and every file in it when `fileMode` is not 0, to `user` and
// `group` with those modes: a client folder as another user left it. Folders and files
// are reached by name; a test's own folders hold no links.
inline void GiveFolderTo(const std::string& folder, uid_t user, gid_t group, mode_t folderMode, mode_t fileMode) {
  if (fileMode != 0)
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      EXPECT_EQ(::chown(e.path().c_str(), user, group), 0);
      EXPECT_EQ(::chmod(e.path().c_str(), fileMode), 0);
    }
  EXPECT_EQ(::chown(folder.c_str(), user, group), 0);
  EXPECT_EQ(::chmod(folder.c_str(), folderMode), 0);
}

}  // namespace clientstore::testing

#pragma once
// A folder mounted by bindfs on another for as long as the object lives, as a file
// server's share is mounted on a workstation; with "--force-user" and "--force-group" it
// shows every entry under one owner, as CIFS with uid= or NFS squashing every user does.
// Where the machine cannot mount one, Why() says why and nothing is mounted.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace testsupport {

// Runs a program with its arguments and waits for it; its exit code (127 when it could
// not be started) and what it wrote to its standard error. What it writes there goes
// through a file, not a pipe: a program that leaves a daemon behind (bindfs) would
// keep a pipe open.
inline std::pair<int, std::string> RunProgram(const std::vector<std::string>& argv) {
  char errors[] = "/tmp/tavora-fuse-errors-XXXXXX";
  const int err = ::mkstemp(errors);
  if (err < 0) return {127, "no file for its errors"};
  ::unlink(errors);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, err, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  const bool ended = spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status);
  std::string text;
  char buffer[1024];
  ::lseek(err, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(err, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(err);
  if (spawned != 0) return {127, argv[0] + ": " + std::strerror(spawned)};
  return {ended ? WEXITSTATUS(status) : 127, text};
}

// `under` mounted on `at` by bindfs with `options` for the life of this object; where it
// cannot be, Why() says why.
class BindfsMount {
 public:
  BindfsMount(const std::string& under, const std::string& at, const std::vector<std::string>& options) : at_(at) {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why_ = "no FUSE device (/dev/fuse) to use";
      return;
    }
    std::vector<std::string> argv{"bindfs"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(under);
    argv.push_back(at);
    const auto [code, text] = RunProgram(argv);
    if (code == 127) why_ = "bindfs cannot be run (scripts/deps installs it): " + text;
    else if (code != 0) why_ = "bindfs cannot mount here: " + text;
    mounted_ = code == 0;
  }
  ~BindfsMount() {
    if (mounted_ && RunProgram({"fusermount3", "-u", at_}).first != 0) RunProgram({"umount", at_});
  }
  BindfsMount(const BindfsMount&) = delete;
  BindfsMount& operator=(const BindfsMount&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }

 private:
  std::string at_;
  std::string why_;
  bool mounted_ = false;
};

}  // namespace testsupport

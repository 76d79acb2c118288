#pragma once
// A folder mounted by sshfs from an SSH server of its own on the loopback interface
// (tests/support/sshfs-mount, whose path the test target gives as TAVORA_SSHFS_MOUNT),
// for as long as the object lives: the server's keys are throwaway ones in a folder of
// the mount's own, and the server is stopped when the mount goes. Where the machine
// cannot mount one, Why() says why and nothing is mounted.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

class SshfsMount {
 public:
  // Serves `served` and mounts it on `at` (an empty folder); `work` is an empty folder
  // for the server's keys and logs, outside both. `options`: more of sshfs's -o options
  // ("disable_hardlink"), comma-separated.
  SshfsMount(const std::string& served, const std::string& at, const std::string& work,
             const std::string& options = {})
      : at_(at), work_(work) {
    std::vector<std::string> arguments{"mount", served, at, work};
    if (!options.empty()) arguments.push_back(options);
    const auto [code, text] = Run(arguments);
    mounted_ = code == 0;
    if (code == 2) why_ = "cannot mount sshfs here: " + text;
    else if (code != 0) failure_ = "sshfs mount failed: " + text;
  }
  ~SshfsMount() {
    if (mounted_) Run({"unmount", at_, work_});
  }
  SshfsMount(const SshfsMount&) = delete;
  SshfsMount& operator=(const SshfsMount&) = delete;

  bool Mounted() const { return mounted_; }
  // Why this machine cannot mount one (the test is skipped); empty otherwise.
  const std::string& Why() const { return why_; }
  // What went wrong where one should have been mounted (the test fails); empty otherwise.
  const std::string& Failure() const { return failure_; }

 private:
  // The script run with `arguments`: its exit status (127 when it could not be run) and
  // what it wrote to its standard error. Its output goes through a file, never a pipe
  // that a server it leaves running would keep open.
  static std::pair<int, std::string> Run(const std::vector<std::string>& arguments) {
    char errors[] = "/tmp/tavora-sshfs-errors-XXXXXX";
    const int err = ::mkstemp(errors);
    if (err < 0) return {127, "no file for its errors"};
    ::unlink(errors);
    std::vector<std::string> argv{TAVORA_SSHFS_MOUNT};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, err, 1);
    ::posix_spawn_file_actions_adddup2(&actions, err, 2);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned == 0)
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    std::string text;
    char buffer[1024];
    ::lseek(err, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(err, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(err);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (spawned != 0) return {127, argv[0] + ": " + std::strerror(spawned)};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 127, text};
  }

  std::string at_, work_;
  std::string why_, failure_;
  bool mounted_ = false;
};

}  // namespace testsupport

#include "platform/Process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "core/Error.h"

extern char** environ;

namespace platform {
namespace {

StartResult Spawn(const std::string& program, const std::vector<std::string>& args, pid_t* pid,
                  const posix_spawn_file_actions_t* actions = nullptr) {
  StartResult result;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int rc = posix_spawn(pid, program.c_str(), actions, nullptr, argv.data(), environ);
  if (rc != 0) {
    result.errorText = core::SystemErrorText(rc);
    return result;
  }
  result.started = true;
  result.pid = static_cast<int>(*pid);
  return result;
}

// A child that is not waited for would stay a zombie until this program ends. Each is
// given a small thread of its own that waits for exactly that process and so reaps it
// the moment it ends, without holding up the caller. Waiting for the one pid (never for
// any child) leaves alone every child that other code starts and waits for itself.
void* WaitForChild(void* arg) {
  const pid_t pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(arg));
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return nullptr;
}

}  // namespace

void ReapWhenEnded(int pid) {
  if (pid <= 0) return;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    waitpid(pid, nullptr, WNOHANG);
    return;
  }
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, 256 * 1024);  // it only waits
  // The thread takes no signal meant for the program: it starts with all of them blocked.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  pthread_t thread;
  const int rc =
      pthread_create(&thread, &attr, WaitForChild, reinterpret_cast<void*>(static_cast<intptr_t>(pid)));
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  pthread_attr_destroy(&attr);
  // Without a thread the child is at least reaped here when it has already ended.
  if (rc != 0) waitpid(pid, nullptr, WNOHANG);
}

namespace {

// Writes the whole text into the pipe without blocking: the pipe is made large enough
// first, so a child that reads slowly or not at all never holds this program up. A
// broken pipe (the child already gone) raises SIGPIPE, which would end this program:
// the signal is blocked for the write and a pending one taken away before unblocking.
bool WriteAllNoSignal(int fd, const std::string& text, std::string& errorText) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigset_t pending;
  sigemptyset(&pending);
  const bool alreadyPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
  size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      errorText = core::SystemErrorText(n < 0 ? errno : EIO);
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (!alreadyPending) {
    const timespec none{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
}

}  // namespace

StartResult PosixProcessRunner::StartWithInput(const std::string& program, const std::vector<std::string>& args,
                                               const std::string& input) {
  StartResult result;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    result.errorText = core::SystemErrorText(errno);
    return result;
  }
  // Room for the whole text, so that the write below never waits for the child.
  const int capacity = fcntl(fds[1], F_GETPIPE_SZ);
  if (capacity >= 0 && static_cast<size_t>(capacity) < input.size() &&
      fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(input.size())) < 0) {
    result.errorText = core::SystemErrorText(errno);
    close(fds[0]);
    close(fds[1]);
    return result;
  }
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The read end becomes the child's standard input; dup2 drops close-on-exec from the
  // copy, and the child closes the write end with everything else at exec.
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  pid_t pid = 0;
  result = Spawn(program, args, &pid, &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (result.started) ReapWhenEnded(result.pid);
  if (result.started && !WriteAllNoSignal(fds[1], input, result.errorText)) result.started = false;
  close(fds[1]);
  return result;
}

StartResult PosixProcessRunner::Start(const std::string& program, const std::vector<std::string>& args) {
  // The caller does not wait: a program started this way is either the last thing this
  // program does before it ends, or a viewer or opener that outlives the call. It is
  // reaped in the background when it ends.
  pid_t pid = 0;
  StartResult result = Spawn(program, args, &pid);
  if (result.started) ReapWhenEnded(result.pid);
  return result;
}

StartResult PosixProcessRunner::RunAndWait(const std::string& program, const std::vector<std::string>& args) {
  pid_t pid = 0;
  StartResult result = Spawn(program, args, &pid);
  if (!result.started) return result;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.errorText = core::SystemErrorText(errno);
      return result;
    }
  }
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else {
    result.exitCode = -1;
    result.errorText = "ended by signal " + std::to_string(WTERMSIG(status));
  }
  return result;
}

StartResult OpenUrl(ProcessRunner& runner, const std::string& url, const std::string& opener) {
  if (url.empty() || url.front() == '-') {
    StartResult refused;
    refused.errorText = "not an address";
    return refused;
  }
  return runner.Start(opener, {url});
}

}  // namespace platform

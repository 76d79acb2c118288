#include "platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {
namespace {

StartResult Spawn(const std::string& program, const std::vector<std::string>& args, pid_t* pid) {
  StartResult result;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int rc = posix_spawn(pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    result.errorText = std::strerror(rc);
    return result;
  }
  result.started = true;
  return result;
}

}  // namespace

StartResult PosixProcessRunner::Start(const std::string& program, const std::vector<std::string>& args) {
  // The child is not waited for: a program started this way is either the last thing
  // this program does before it ends, or a viewer that outlives the call.
  pid_t pid = 0;
  return Spawn(program, args, &pid);
}

StartResult PosixProcessRunner::RunAndWait(const std::string& program, const std::vector<std::string>& args) {
  pid_t pid = 0;
  StartResult result = Spawn(program, args, &pid);
  if (!result.started) return result;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.errorText = std::strerror(errno);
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

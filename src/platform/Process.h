#pragma once
// Starting another program: either without waiting (a sibling program, the help
// viewer) or waiting for its exit code (the practice-database upgrade). Arguments are
// passed as a list, never through a shell, so no text can change what runs.

#include <string>
#include <vector>

namespace platform {

struct StartResult {
  bool started = false;
  int exitCode = -1;        // when waited for
  std::string errorText;    // why it could not start
  int pid = 0;              // of the program started, 0 when none was
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Starts the program and returns at once; the ended program is reaped in the background.
  virtual StartResult Start(const std::string& program, const std::vector<std::string>& args) = 0;
  // Starts the program and waits until it ends.
  virtual StartResult RunAndWait(const std::string& program, const std::vector<std::string>& args) = 0;
  // Starts the program with `input` waiting on its standard input (a pipe, closed
  // after the text) and returns at once. The text never appears among the arguments,
  // where every user could read it. A child that ends without reading does no harm.
  virtual StartResult StartWithInput(const std::string& program, const std::vector<std::string>& args,
                                     const std::string& input) = 0;
};

class PosixProcessRunner : public ProcessRunner {
 public:
  StartResult Start(const std::string& program, const std::vector<std::string>& args) override;
  StartResult RunAndWait(const std::string& program, const std::vector<std::string>& args) override;
  StartResult StartWithInput(const std::string& program, const std::vector<std::string>& args,
                             const std::string& input) override;
};

// Reaps process `pid`, a child of this program that nobody waits for, as soon as it
// ends, without blocking the caller. Start and StartWithInput do this for every child
// they start; nothing else may then wait for that pid.
void ReapWhenEnded(int pid);

// The desktop's handler of web addresses and documents.
inline constexpr const char* kUrlOpener = "/usr/bin/xdg-open";

// Opens an address with the desktop's URL handler, the address passed as its one
// argument (never through a shell), without waiting. An empty address, or one that
// the handler could take for an option (leading "-"), is not started.
StartResult OpenUrl(ProcessRunner& runner, const std::string& url, const std::string& opener = kUrlOpener);

// Records every start and answers from a set result; for tests.
class FakeProcessRunner : public ProcessRunner {
 public:
  struct Call {
    std::string program;
    std::vector<std::string> args;
    bool waited;
    std::string input;  // what StartWithInput sent
  };
  StartResult Start(const std::string& program, const std::vector<std::string>& args) override {
    calls.push_back({program, args, false, {}});
    return result;
  }
  StartResult RunAndWait(const std::string& program, const std::vector<std::string>& args) override {
    calls.push_back({program, args, true, {}});
    return result;
  }
  StartResult StartWithInput(const std::string& program, const std::vector<std::string>& args,
                             const std::string& input) override {
    calls.push_back({program, args, false, input});
    return result;
  }
  std::vector<Call> calls;
  StartResult result{true, 0, {}};
};

}  // namespace platform

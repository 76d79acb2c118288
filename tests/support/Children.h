#pragma once
// Whether a child process that this test program started is still about, as the kernel
// shows it in /proc: running, or ended and left as a zombie until someone reaps it.

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace testsupport {

// The state letter of process `pid` ('R', 'S', 'Z', ...) while it is a child of this
// program; 0 once it is gone (reaped) or the number belongs to another program's process.
inline char ChildState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // "pid (name) state ppid ...": the name may hold blanks and parentheses.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 1));
  char state = 0;
  long parent = 0;
  if (!(rest >> state >> parent) || parent != static_cast<long>(::getpid())) return 0;
  return state;
}

// Waits up to `limit` for child `pid` to end and be reaped; returns the state it was last
// seen in (0 when it is gone, 'Z' when it ended but stays a zombie).
inline char StateAfterWaiting(int pid, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  char state = ChildState(pid);
  while (state != 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    state = ChildState(pid);
  }
  return state;
}

}  // namespace testsupport

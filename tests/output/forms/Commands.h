#pragma once
// Running the outside tools the demo output tests read their files back with.

#include <array>
#include <cstdio>
#include <string>

#include "formatting/FormingDriver.h"

namespace road {

// What a command printed on its standard output; empty when it could not run. The
// exit status goes to `status` when given.
inline std::string RunCommand(const std::string& command, int* status = nullptr) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    const int rc = pclose(pipe);
    if (status) *status = rc;
  }
  return out;
}

inline bool HaveTool(const std::string& name) { return !RunCommand("command -v " + name + " 2>/dev/null").empty(); }

class NoProgress : public formatting::FormingProgress {
 public:
  void ShowProgress(const std::string&) override {}
  void UpdateProgressBar(double) override {}
  void EndProgress() override {}
};

}  // namespace road

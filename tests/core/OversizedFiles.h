#pragma once
// For the tests that a reader refuses a file far larger than any of its kind, and takes
// little memory doing so: a large file of empty lines made quickly in a scratch folder,
// and a read run in a child process whose peak memory is measured on its own.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/Error.h"

namespace oversized {

// Under AddressSanitizer resident memory measures the sanitizer's shadow and quarantine
// rather than what the reader keeps; the memory bounds are then not checked.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMemoryMeasurable = false;
#else
inline constexpr bool kMemoryMeasurable = true;
#endif
#else
inline constexpr bool kMemoryMeasurable = true;
#endif

// The peak a reader may reach beyond what the process held before it ran.
inline constexpr long kPeakLimitKilobytes = 64 * 1024;

// A folder of its own under the temporary directory, removed with everything in it.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("tavora_" + tag + "_XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  std::string Root() const { return root_.string() + "/"; }

 private:
  std::filesystem::path root_;
};

// Writes `megabytes` MB of empty lines (CR LF repeated), a megabyte at a time.
inline void WriteBlankLines(const std::string& path, size_t megabytes) {
  std::string block(1 << 20, '\n');
  for (size_t i = 0; i < block.size(); i += 2) block[i] = '\r';
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  for (size_t k = 0; k < megabytes; ++k) std::fwrite(block.data(), 1, block.size(), f);
  std::fclose(f);
}

// Gives the file a second name (a hard link), so one large file serves many readers.
inline void LinkAs(const std::string& existing, const std::string& path) {
  std::filesystem::remove(path);
  std::filesystem::create_hard_link(existing, path);
}

// How a read ended.
enum Outcome : int { kRead = 0, kRefusedAsDamaged = 1, kOtherError = 2, kNoResult = 3 };

struct ChildRun {
  Outcome outcome = kNoResult;
  long peakKilobytes = 0;  // peak resident memory beyond what the child had when it began
};

// Runs `read` in a forked child and reports how it ended and the memory it took.
inline ChildRun RunInChild(const std::function<void()>& read) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) std::abort();
  pid_t pid = ::fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    ::close(pipeEnds[0]);
    rusage start{};
    ::getrusage(RUSAGE_SELF, &start);
    long base = start.ru_maxrss;
    if (::write(pipeEnds[1], &base, sizeof base) != static_cast<ssize_t>(sizeof base)) ::_exit(kNoResult);
    ::close(pipeEnds[1]);
    Outcome outcome = kRead;
    try {
      read();
    } catch (const core::AppError& e) {
      outcome = e.number() == core::kErrDamagedFile ? kRefusedAsDamaged : kOtherError;
    } catch (...) {
      outcome = kOtherError;
    }
    ::_exit(outcome);
  }
  ::close(pipeEnds[1]);
  long base = 0;
  if (::read(pipeEnds[0], &base, sizeof base) != static_cast<ssize_t>(sizeof base)) base = 0;
  ::close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  ChildRun run;
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  if (WIFEXITED(status)) run.outcome = static_cast<Outcome>(WEXITSTATUS(status));
  run.peakKilobytes = usage.ru_maxrss - base;
  return run;
}

// The peak to hold against kPeakLimitKilobytes: 0 where memory is not measurable.
inline long MeasuredPeak(const ChildRun& run) { return kMemoryMeasurable ? run.peakKilobytes : 0; }

}  // namespace oversized

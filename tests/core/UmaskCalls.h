#pragma once
// Counts the calls of umask(2) made by this test program, the libraries linked into it
// included: the program's own definition takes the place of the C library's. Include it
// in one source file of a test program only.

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace core::testing {
inline std::atomic<int> umaskCalls{0};
}  // namespace core::testing

extern "C" mode_t umask(mode_t mask) noexcept {
  ++core::testing::umaskCalls;
  return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

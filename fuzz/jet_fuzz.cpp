// Any bytes as a practice database (.mdb) from outside: opened from a memory file, it
// is refused with a reason, or read for the columns and first values the program asks
// of it, a table it names but cannot read refused with the program's error; nothing
// else (a crash, an overrun) may come of it.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Error.h"
#include "platform/JetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("fuzz.mdb", 0);
  if (fd < 0) return 0;
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  lseek(fd, 0, SEEK_SET);
  platform::JetFile jet;
  std::string reason;
  if (written == size && jet.Open(fd, "fuzz.mdb", &reason)) {
    for (const char* table : {"SYSTEM_INFO", "UniqueID"}) {
      try {
        jet.HasColumn(table, "db_upgrade_no");
        jet.FirstValue(table, "db_upgrade_no");
        jet.FirstValue(table, "REPID");
      } catch (const core::AppError&) {
      }
    }
    jet.Close();
  }
  close(fd);
  return 0;
}

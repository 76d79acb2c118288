// Any bytes as a file of a taxonomy release: the first byte chooses a schema, a
// linkbase (its locators resolved against a small schema of its own) or an entry
// point's linkbase references; the rest are the file. Each reader either gives what it
// read or refuses the file with the program's error naming it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Error.h"
#include "taxtree/import/Linkbases.h"

namespace {

// A file in the temporary folder holding the bytes, removed at the end.
struct TempFile {
  std::string path;
  explicit TempFile(const uint8_t* data, size_t size) {
    char name[] = "/tmp/taxonomy-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    path = name;
    size_t written = 0;
    while (written < size) {
      const ssize_t n = write(fd, data + written, size - written);
      if (n <= 0) std::abort();
      written += static_cast<size_t>(n);
    }
    close(fd);
  }
  ~TempFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using namespace taxtree::import;
  static const ElementIndex elements = [] {
    ElementIndex index;
    SchemaElement turnover;
    turnover.id = "core_Turnover";
    turnover.name = "Turnover";
    turnover.type = "xbrli:monetaryItemType";
    index.emplace(turnover.id, turnover);
    return index;
  }();
  const TempFile file(data + 1, size - 1);
  try {
    switch (data[0] % 3) {
      case 0:
        ReadSchema(file.path);
        break;
      case 1:
        ReadLinkbase(file.path, elements);
        break;
      default:
        ReadLinkbaseRefs(file.path, "http://www.xbrl.org/2003/role/labelLinkbaseRef");
        break;
    }
  } catch (const core::AppError&) {
  }
  return 0;
}

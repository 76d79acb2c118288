// Any bytes as a CSV file a user brings to the transfer: the checked conversion of
// UTF-8 either converts them (ASCII byte for byte) or names a place within them where it
// stopped; the reader either refuses the file with the program's error or gives rows
// whose cells never hold the row store's "|" separator.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Encoding.h"
#include "core/Error.h"
#include "schedules/Transfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  core::UnheldCharacter unheld;
  if (const auto held = core::Utf8ToCp1252Checked(bytes, unheld)) {
    if (!core::ReadsAsUtf8(bytes) && held->size() != bytes.size()) std::abort();
  } else if (unheld.offset >= size) {
    std::abort();
  }
  try {
    const schedules::TransferSource source = schedules::ReadCsvSource(bytes);
    for (int row = 1; row <= source.RowCount(); ++row)
      for (int column = 1; column <= source.ColumnCount; ++column)
        if (schedules::SourceCell(source, row, column).find('|') != std::string::npos) std::abort();
  } catch (const core::AppError&) {
    // Refused with a message: what a user is told.
  }
  return 0;
}

// Any bytes as a CSV file a user brings to the transfer: the checked conversion of
// UTF-8 either converts them (ASCII byte for byte) or names a place within them where it
// stopped; the reader either refuses the file with the program's error or gives rows
// whose cells never hold the row store's "|" separator, a usual cell count within the
// widest line's, and amounts that take a bank's "CR" or "DR" only after a figure
// without a sign.

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <optional>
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
    if (source.UsualColumnCount < 0 || source.UsualColumnCount > source.ColumnCount) std::abort();
    for (int row = 1; row <= source.RowCount(); ++row)
      for (int column = 1; column <= source.ColumnCount; ++column) {
        const std::string cell = schedules::SourceCell(source, row, column);
        if (cell.find('|') != std::string::npos) std::abort();
        // A bank's side is only ever read after a figure without a sign of its own.
        schedules::AmountSide side = schedules::AmountSide::kUnstated;
        const std::optional<double> amount = schedules::CellAmount(cell, &side);
        if (side != schedules::AmountSide::kUnstated && (!amount || std::signbit(*amount))) std::abort();
      }
  } catch (const core::AppError&) {
    // Refused with a message: what a user is told.
  }
  return 0;
}

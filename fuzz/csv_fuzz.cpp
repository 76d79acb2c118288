// Any bytes as a CSV file a user brings to the transfer: the checked conversion of
// UTF-8 either converts them (ASCII byte for byte) or names a place within them where it
// stopped, and so does that of UTF-16 in either byte order, which gives well-formed
// UTF-8; the first byte beyond ASCII is found where it stands; the reader, given the
// bytes as they are and behind the UTF-16 mark, either refuses the file with the
// program's error or gives rows whose cells never hold the row store's "|" separator,
// a usual cell count within the widest line's, and amounts that take a bank's "CR" or
// "DR" only after a figure without a sign.

#include <cmath>
#include <cstddef>
#include <cstdint>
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
  size_t high = 0;
  while (high < size && data[high] < 0x80) ++high;
  if (core::FirstNonAscii(bytes) != (high < size ? high : std::string_view::npos)) std::abort();
  for (const core::Utf16Order order : {core::Utf16Order::LittleEndian, core::Utf16Order::BigEndian}) {
    core::UnheldCharacter u;
    if (const auto utf8 = core::Utf16ToUtf8Checked(bytes, order, u)) {
      if (core::FirstNonAscii(*utf8) != std::string_view::npos && !core::ReadsAsUtf8(*utf8)) std::abort();
    } else if (u.offset >= size) {
      std::abort();
    }
  }
  const auto read = [](std::string_view file) {
    try {
      const schedules::TransferSource source = schedules::ReadCsvSource(file);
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
  };
  read(bytes);
  read("\xFF\xFE" + std::string(bytes));
  return 0;
}

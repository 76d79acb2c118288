#pragma once
// Main year files built byte by byte from the layout for tests: little-endian counts
// and packed records, written here by hand rather than by the writer under test.

#include <cstring>
#include <string>

namespace clientstore::testing {

struct Bytes {
  std::string b;
  Bytes& I16(int v) {
    b += static_cast<char>(v & 0xff);
    b += static_cast<char>((v >> 8) & 0xff);
    return *this;
  }
  Bytes& F64(double v) {
    char raw[8];
    std::memcpy(raw, &v, 8);
    b.append(raw, 8);
    return *this;
  }
  Bytes& Text(const std::string& s) {
    b += s;
    return *this;
  }
};

// No calculation lines or formats, no entries, one posted schedule A 1 with two ledger
// lines (codes 10 and 20), and the stored ledger count as given.
inline std::string YearWithLedger(int storedCount, int linesPresent = 2) {
  Bytes f;
  f.I16(0).I16(0).I16(0).I16(0).I16(0);  // calc lines, formats, LastFormat, reserved, trailer flag
  f.I16(0);                              // entries
  f.I16(1);                              // current schedule type
  for (int k = 0; k < 14; ++k) f.I16(0);
  f.I16(1).Text("A").I16(1).Text(std::string(22, ' ')).I16(0).Text(" ").I16(0).I16(2);
  f.I16(storedCount);
  if (linesPresent >= 1) f.I16(10).F64(125.5);
  if (linesPresent >= 2) f.I16(20).F64(-125.5);
  return f.b;
}

// Two formats, the first without a master client, the second naming "PNR"; nothing
// else.
inline std::string YearWithFormats() {
  Bytes f;
  f.I16(0).I16(2);
  for (const char* master : {"        ", "PNR     "}) {
    f.Text("ACCOUNTS").Text(master).Text(std::string(21, 'd')).Text(" ").Text(std::string(11, ' '));
    f.Text(std::string(5, ' ')).Text("l").Text("l").Text(std::string(11, ' ')).Text("F").Text(" ").Text(" ");
  }
  f.I16(0).I16(0).I16(0).I16(0).I16(1);  // LastFormat, reserved, trailer flag, entries, schedule type
  for (int k = 0; k < 14; ++k) f.I16(0);
  f.I16(0).I16(0);  // schedules, ledger lines
  return f.b;
}

}  // namespace clientstore::testing

/*
 * Checks the record reader and writer separately against bytes spelled out by hand, so a mistake
 * shared by both cannot cancel itself out.
 */
#include <gtest/gtest.h>

#include "core/Error.h"
#include "core/FixedRecord.h"

namespace core {
namespace {

TEST(FixedRecord, ReadsLittleEndianFieldsFromHandWrittenBytes) {
  // 16-bit 0x0102, 32-bit -2, double 1.5 (0x3FF8000000000000), "AB" padded to 4.
  const char bytes[] = "\x02\x01" "\xFE\xFF\xFF\xFF" "\x00\x00\x00\x00\x00\x00\xF8\x3F" "AB  " "\x03\x00xyz";
  // The explicit length keeps the zero bytes inside the data and drops only the literal's
  // terminator.
  RecordReader r(std::string_view(bytes, sizeof bytes - 1));
  EXPECT_EQ(r.I16(), 0x0102);
  EXPECT_EQ(r.I32(), -2);
  EXPECT_EQ(r.F64(), 1.5);
  EXPECT_EQ(r.Fixed(4), "AB  ");
  EXPECT_EQ(r.Counted(), "xyz");
  EXPECT_TRUE(r.AtEnd());
  try {
    r.I16();
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), kErrPastEndOfFile);
  }
}

TEST(FixedRecord, WriterMatchesTheSameBytes) {
  RecordWriter w;
  w.I16(0x0102);
  w.I32(-2);
  w.F64(1.5);
  w.Fixed("ABCDEF", 4);
  w.Fixed("AB", 4);
  w.Counted("xyz");
  // The literal is split after \x3F because the hex escape would otherwise take in the following
  // A, B, C and D as digits.
  const char expected[] = "\x02\x01\xFE\xFF\xFF\xFF\x00\x00\x00\x00\x00\x00\xF8\x3F" "ABCDAB  \x03\x00xyz";
  EXPECT_EQ(w.Bytes(), std::string(expected, sizeof expected - 1));
  EXPECT_EQ(TrimFixed("AB  "), "AB");
  EXPECT_EQ(TrimFixed("    "), "");
}

TEST(FixedRecord, NegativeCountIsDamageNotAHugeRead) {
  // FF FF is -1 as a signed 16-bit count, but 65535 if taken as unsigned.
  RecordReader r(std::string_view("\xFF\xFF", 2));
  EXPECT_THROW(r.Counted(), AppError);
}

}  // namespace
}  // namespace core

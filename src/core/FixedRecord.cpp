/*
 * Turns bytes into numbers and text and back, building each integer by shifts so the host's byte
 * order does not matter. The reader keeps one position that never passes the end: reads check
 * their length through Need before moving it, so a failed field read leaves it in place, except
 * that Counted has by then consumed its length.
 */
#include "core/FixedRecord.h"

#include <cstring>

#include "core/Error.h"

namespace core {

void RecordReader::Need(size_t count) const {
  // Subtracting cannot wrap, as the position never exceeds the size; adding a huge count to the
  // position could.
  if (count > bytes_.size() - pos_)
    throw AppError(kErrPastEndOfFile,
                   ErrorText(kErrPastEndOfFile) + (name_.empty() ? std::string() : ": " + name_));
}

uint8_t RecordReader::U8() {
  Need(1);
  return static_cast<uint8_t>(bytes_[pos_++]);
}

uint16_t RecordReader::U16() {
  Need(2);
  auto lo = static_cast<uint8_t>(bytes_[pos_]);
  auto hi = static_cast<uint8_t>(bytes_[pos_ + 1]);
  pos_ += 2;
  return static_cast<uint16_t>(lo | (hi << 8));
}

int16_t RecordReader::I16() { return static_cast<int16_t>(U16()); }

int32_t RecordReader::I32() {
  Need(4);
  uint32_t v = 0;
  // Highest byte first: 34 12 00 00 gives 0x1234.
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(bytes_[pos_ + k]);
  pos_ += 4;
  return static_cast<int32_t>(v);
}

double RecordReader::F64() {
  Need(8);
  uint64_t v = 0;
  for (int k = 7; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(bytes_[pos_ + k]);
  pos_ += 8;
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

std::string RecordReader::Fixed(size_t length) {
  Need(length);
  std::string s(bytes_.substr(pos_, length));
  pos_ += length;
  return s;
}

std::string RecordReader::Counted() {
  int16_t length = I16();
  // Cast to size_t, a negative length would become enormous.
  if (length < 0) throw AppError(kErrDamagedFile, "Damaged file" + (name_.empty() ? "" : ": " + name_));
  return Fixed(static_cast<size_t>(length));
}

void RecordReader::Skip(size_t count) {
  Need(count);
  pos_ += count;
}

void RecordReader::Seek(size_t position) {
  // The end itself is allowed, leaving nothing to read.
  if (position > bytes_.size()) throw AppError(kErrPastEndOfFile);
  pos_ = position;
}

void RecordWriter::I16(int16_t value) {
  auto v = static_cast<uint16_t>(value);
  bytes_ += char(v & 0xFF);
  bytes_ += char(v >> 8);
}

void RecordWriter::I32(int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int k = 0; k < 4; ++k) bytes_ += char((v >> (8 * k)) & 0xFF);
}

void RecordWriter::F64(double value) {
  uint64_t v;
  std::memcpy(&v, &value, sizeof v);
  for (int k = 0; k < 8; ++k) bytes_ += char((v >> (8 * k)) & 0xFF);
}

void RecordWriter::Fixed(std::string_view text, size_t length) {
  std::string field(text.substr(0, length));
  // "AB" at length 4 gains two blanks.
  field.resize(length, ' ');
  bytes_ += field;
}

void RecordWriter::Counted(std::string_view text) {
  // Checked before anything is appended, so a refusal leaves the record unchanged.
  if (text.size() > 32767) throw AppError(kErrOverflow);
  I16(static_cast<int16_t>(text.size()));
  bytes_.append(text);
}

std::string TrimFixed(std::string_view field) {
  // The explicit 2 keeps the NUL in the set; a field of padding alone gives an empty string.
  size_t end = field.find_last_not_of(std::string_view(" \0", 2));
  return std::string(end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1));
}

}  // namespace core

#pragma once
// Little-endian fixed records: 16- and 32-bit integers, 8-byte IEEE doubles and
// blank-padded single-byte strings, read and written field by field (never by casting
// a struct over the bytes). A read past the end throws AppError 62 "Input past end of
// file", so a short or damaged file is reported instead of read as garbage.

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes, std::string name = {})
      : bytes_(bytes), name_(std::move(name)) {}

  uint8_t U8();
  int16_t I16();
  uint16_t U16();
  int32_t I32();
  double F64();
  // A fixed-length field exactly as stored (padding kept).
  std::string Fixed(size_t length);
  // A 16-bit length followed by that many characters.
  std::string Counted();
  void Skip(size_t count);

  size_t Position() const { return pos_; }
  void Seek(size_t position);
  size_t Remaining() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }

 private:
  void Need(size_t count) const;
  std::string_view bytes_;
  std::string name_;
  size_t pos_ = 0;
};

class RecordWriter {
 public:
  void U8(uint8_t value) { bytes_ += char(value); }
  void I16(int16_t value);
  void U16(uint16_t value) { I16(static_cast<int16_t>(value)); }
  void I32(int32_t value);
  void F64(double value);
  // Blank-padded (or cut) to exactly `length` characters.
  void Fixed(std::string_view text, size_t length);
  // A 16-bit length followed by the characters; throws when longer than 32767.
  void Counted(std::string_view text);
  void Raw(std::string_view bytes) { bytes_.append(bytes); }

  const std::string& Bytes() const { return bytes_; }
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// The text of a fixed-length field with its trailing blanks (and NULs) removed.
std::string TrimFixed(std::string_view field);

}  // namespace core

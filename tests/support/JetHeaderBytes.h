#pragma once
// A Jet file's header password written and read by hand, byte by byte, from the format's
// description of the database definition page, for tests of the code that does it:
//
//   0x00       page type 0
//   0x04       "Standard Jet DB" (15 bytes)
//   0x14       format code: 0 Jet 3 (2048-byte pages), 1 Jet 4 (4096-byte pages)
//   0x18       block masked with RC4 under the key 0x6B39DAC7 (bytes C7 DA 39 6B):
//              126 bytes in Jet 3, 128 in Jet 4; inside it
//   0x42         the password: 20 bytes of text (Jet 3), 20 UCS-2 characters (Jet 4),
//                null-filled; Jet 4 masks it again with the whole days of
//   0x72         the creation date (an 8-byte double), as 4 little-endian bytes repeated
//
// The key stream below is that key's RC4 stream over 128 bytes, worked out once and
// written here: over a clear block of zeros it is the masked block itself, which is
// what the practice database fixture holds at 0x18.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport::jet {

inline constexpr unsigned char kKeyStream[128] = {
    0xB5, 0x6F, 0x03, 0x62, 0x61, 0x08, 0xC2, 0x55, 0xEB, 0xA9, 0x67, 0x72, 0x43, 0x3F, 0x00, 0x9C,
    0x7A, 0x9F, 0x90, 0xFF, 0x80, 0x9A, 0x31, 0xC5, 0x79, 0xBA, 0xED, 0x30, 0xBC, 0xDF, 0xCC, 0x9D,
    0x63, 0xD9, 0xE4, 0xC3, 0x7B, 0x42, 0xFB, 0x8A, 0xBC, 0x4E, 0x86, 0xFB, 0xEC, 0x37, 0x5D, 0x44,
    0x9C, 0xFA, 0xC6, 0x5E, 0x28, 0xE6, 0x13, 0xB6, 0x8A, 0x60, 0x54, 0x94, 0x7B, 0x36, 0xF5, 0x72,
    0xDF, 0xB1, 0x77, 0xF4, 0x13, 0x43, 0xCF, 0xAF, 0xB1, 0x33, 0x34, 0x61, 0x79, 0x5B, 0x92, 0xB5,
    0x7C, 0x2A, 0x05, 0xF1, 0x7C, 0x99, 0x01, 0x1B, 0x98, 0xFD, 0x12, 0x4F, 0x4A, 0x94, 0x6C, 0x3E,
    0x60, 0x26, 0x5F, 0x95, 0xF8, 0xD0, 0x89, 0x24, 0x85, 0x67, 0xC6, 0x1F, 0x27, 0x44, 0xD2, 0xEE,
    0xCF, 0x65, 0xED, 0xFF, 0x07, 0xC7, 0x46, 0xA1, 0x78, 0x16, 0x0C, 0xED, 0xE9, 0x2D, 0x62, 0xD4,
};

inline constexpr std::size_t kMaskedAt = 0x18, kPasswordAt = 0x42, kDateAt = 0x72;

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Writes clear bytes at a page-0 offset inside the masked block.
inline void PutMasked(std::string& file, std::size_t at, const std::string& clear) {
  for (std::size_t i = 0; i < clear.size(); ++i)
    file[at + i] = static_cast<char>(static_cast<unsigned char>(clear[i]) ^ kKeyStream[at + i - kMaskedAt]);
}

// The clear bytes at a page-0 offset inside the masked block.
inline std::string GetMasked(const std::string& file, std::size_t at, std::size_t size) {
  std::string clear(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    clear[i] = static_cast<char>(static_cast<unsigned char>(file[at + i]) ^ kKeyStream[at + i - kMaskedAt]);
  return clear;
}

// The 4 bytes of the Jet 4 password mask for a creation date.
inline std::string DateMask(double date) {
  const auto days = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::trunc(date)));
  return {static_cast<char>(days & 0xFF), static_cast<char>((days >> 8) & 0xFF),
          static_cast<char>((days >> 16) & 0xFF), static_cast<char>(days >> 24)};
}

// The Jet 4 field of a password given as UCS-2 code units: little-endian, null-filled
// to 40 bytes, masked with the date's 4 bytes.
inline std::string Jet4Field(const std::u16string& password, double date) {
  std::string field(40, '\0');
  for (std::size_t i = 0; i < password.size(); ++i) {
    field[2 * i] = static_cast<char>(password[i] & 0xFF);
    field[2 * i + 1] = static_cast<char>(password[i] >> 8);
  }
  const std::string mask = DateMask(date);
  for (std::size_t i = 0; i < field.size(); ++i) field[i] = static_cast<char>(field[i] ^ mask[i % 4]);
  return field;
}

inline std::string DateBytes(double date) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &date, 8);  // little-endian, as the machines this runs on
  return bytes;
}

// A Jet 4 file (the practice database fixture's bytes) given a creation date and a
// password.
inline std::string Jet4WithPassword(std::string file, const std::u16string& password, double date) {
  PutMasked(file, kDateAt, DateBytes(date));
  PutMasked(file, kPasswordAt, Jet4Field(password, date));
  return file;
}

// The three pages of a Jet 3 file whose header carries `password` (single-byte text,
// null-filled to 20 bytes). Only the header is a database's: enough for the header's
// reader, not for the table reader.
inline std::string Jet3WithPassword(const std::string& password) {
  std::string file(3 * 2048, '\0');
  file[1] = 0x01;
  std::memcpy(file.data() + 4, "Standard Jet DB", 15);
  file[0x14] = 0x00;
  PutMasked(file, kMaskedAt, std::string(126, '\0'));
  std::string field = password;
  field.resize(20, '\0');
  PutMasked(file, kPasswordAt, field);
  return file;
}

inline std::string PracticeFixture() { return ReadFile(std::string(TAVORA_FIXTURES) + "/jet/Hesperline.mdb"); }

}  // namespace testsupport::jet

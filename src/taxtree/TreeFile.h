#pragma once
// The tree file "TreeViewFRS102.csv": one taxonomy line a text line, fields separated
// by "|" without quoting, Windows-1252, CR LF (a bare LF is accepted). The one reader
// of it serves the builders and the search; lines are handed out as read, since the
// builders and the search each give a bad line their own treatment.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taxtree {

inline constexpr const char* kTreeFileName = "TreeViewFRS102.csv";

// Field positions (from 0) of a tree line.
enum TreeField : int {
  kLineId = 0,
  kDepth = 1,
  kKind = 2,
  kLabelText = 3,
  kElementName = 4,
  kSection = 5,
  kSpareField = 6,
  kMinimumMarker = 7,
};

class TreeFile {
 public:
  // Reads the whole file. Throws AppError (53 and the path for a missing file,
  // kErrDamagedFile for one beyond core::kTreeFileLimit, the file error otherwise).
  explicit TreeFile(const std::string& path);
  // The next line split at "|"; false at the end of the file.
  bool Next(std::vector<std::string>& fields);
  // Number of the line last handed out, from 1.
  int LineNumber() const { return lineNumber_; }

 private:
  std::string text_;
  std::size_t at_ = 0;
  int lineNumber_ = 0;
};

// A depth "0" to "10" exactly as written, else nothing ("01", "-1", "11" are not depths).
std::optional<int> ParseDepth(std::string_view text);

// The numeric value of a colour text as the platform writes it: "&H" and hexadecimal
// digits or decimal digits, read up to the first other character (so "&H0&" is 0 and
// "&H00808070&" is 0x808070); 0 when no digit comes first. The value is blue-green-red.
std::uint32_t ColourValue(std::string_view text);

// A blue-green-red colour value as red, green and blue bytes (0xRRGGBB).
std::uint32_t BgrToRgb(std::uint32_t bgr);

}  // namespace taxtree

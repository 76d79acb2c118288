/*
 * Loads the whole tree file into memory on construction and then hands it out one line at a time,
 * cut at each bar. Next moves a single read position forward, so a second pass needs a new
 * TreeFile. The free functions turn the text of a depth or colour field into a number.
 */
#include "taxtree/TreeFile.h"

#include <cerrno>

#include "core/Error.h"
#include "core/Files.h"
#include "core/Paths.h"

namespace taxtree {

TreeFile::TreeFile(const std::string& path) {
  if (!core::FileExists(path)) throw core::AppError(core::kErrFileNotFound, "File not found: " + path);
  text_ = core::ReadWholeFile(path, core::kTreeFileLimit);
}

bool TreeFile::Next(std::vector<std::string>& fields) {
  fields.clear();
  if (at_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', at_);
  if (end == std::string::npos) end = text_.size();
  std::string_view line(text_.data() + at_, end - at_);
  // After a final line feed at_ equals the text's size, so no empty extra line is handed out.
  at_ = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ++lineNumber_;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = line.find('|', start);
    // The piece after the last bar is kept even when empty: "a|" gives "a" and "", and a blank
    // line gives one empty field.
    fields.emplace_back(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return true;
}

std::optional<int> ParseDepth(std::string_view text) {
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return text[0] - '0';
  if (text == "10") return 10;
  return std::nullopt;
}

std::uint32_t ColourValue(std::string_view text) {
  std::uint64_t value = 0;
  if (text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
    for (std::size_t i = 2; i < text.size(); ++i) {
      const char c = text[i];
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else break;
      value = (value << 4 | static_cast<std::uint64_t>(digit)) & 0xFFFFFFFFu;
    }
  } else {
    for (char c : text) {
      if (c < '0' || c > '9') break;
      value = (value * 10 + static_cast<std::uint64_t>(c - '0')) & 0xFFFFFFFFu;
    }
  }
  return static_cast<std::uint32_t>(value);
}

std::uint32_t BgrToRgb(std::uint32_t bgr) {
  // For example 0x808070 becomes 0x708080; the top byte is dropped.
  return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

}  // namespace taxtree

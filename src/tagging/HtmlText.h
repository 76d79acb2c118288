#pragma once
// Small text helpers of the HTML accounts writer and the Tag detail window.

#include <string>
#include <string_view>

namespace tagging {

// Every occurrence of `from` (not empty) replaced by `to`, left to right; a
// replacement is not searched again.
inline std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    out.append(text.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace tagging

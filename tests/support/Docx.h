#pragma once
// Reading a written Word document back in tests: one part of the package as text, and
// how often a piece of markup occurs in it.

#include <cstdio>
#include <string>

namespace testsupport {

// The part `part` (e.g. "word/document.xml") of the package at `docx`, or "" when the
// package or the part is missing.
inline std::string Unzipped(const std::string& docx, const std::string& part) {
  std::string out;
  FILE* pipe = ::popen(("unzip -p '" + docx + "' '" + part + "' 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

inline size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace testsupport

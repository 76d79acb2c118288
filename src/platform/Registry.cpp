/*
 * Keeps settings under an application, section and key, in memory or in an INI file as well. The
 * file-backed kind holds two maps that must stay in step: values_ answers lookups, while sections_
 * keeps the spellings and is what Save writes. Loading fills both from each accepted line. Set
 * stores through the base class, copies the stored UTF-8 into sections_ and rewrites the whole
 * file.
 */
#include "platform/Registry.h"

#include <algorithm>

#include "core/Ascii.h"
#include "core/Encoding.h"
#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/Paths.h"

namespace platform {
namespace {

// Keys are found whatever their case: the ASCII letters compared without it, never by
// the desktop's locale.
std::string Lower(const std::string& s) { return core::AsciiLowerCase(s); }

// Taking "\r" as a blank lets lines that end in CR LF read like those that end in LF.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::string MemoryRegistry::Normalise(const std::string& app, const std::string& section,
                                      const std::string& key) {
  // The separator keeps the parts apart: application "ab" with section "c" must not meet
  // application "a" with section "bc".
  return Lower(app) + '\x1f' + Lower(section) + '\x1f' + Lower(key);
}

std::string MemoryRegistry::Get(const std::string& app, const std::string& section,
                                const std::string& key) const {
  return core::Utf8ToCp1252(GetPath(app, section, key));
}

std::string MemoryRegistry::GetPath(const std::string& app, const std::string& section,
                                    const std::string& key) const {
  auto it = values_.find(Normalise(app, section, key));
  return it == values_.end() ? std::string() : it->second;
}

void MemoryRegistry::Set(const std::string& app, const std::string& section,
                         const std::string& key, const std::string& value) {
  Keep(app, section, key, core::Cp1252ToUtf8(value));
}

void MemoryRegistry::Keep(const std::string& app, const std::string& section, const std::string& key,
                          const std::string& stored) {
  values_[Normalise(app, section, key)] = stored;
}

IniRegistry::IniRegistry(std::string path) : path_(std::move(path)) {
  if (!core::FileExists(path_)) return;
  std::string text = core::ReadWholeFile(path_, core::kRegistryFileLimit);
  std::string heading;
  size_t start = 0;
  // After a last line without a line feed, start becomes size + 1, which ends the loop; at size
  // itself one more, empty, line is read and skipped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      heading = line.substr(1, line.size() - 2);
      continue;
    }
    size_t eq = line.find('=');
    size_t slash = heading.find('/');
    // A key counts only under a heading with a slash. The first slash divides it, so "[a/b/c]" is
    // application "a", section "b/c".
    if (eq == std::string::npos || slash == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    // The last spelling read of a heading or key stands for it, as its value does.
    Heading& h = sections_[Lower(heading)];
    h.heading = heading;
    h.entries[Lower(key)] = {key, value};
    // Keep rather than Set, because the file's value is UTF-8 already and Set would convert it a
    // second time.
    Keep(heading.substr(0, slash), heading.substr(slash + 1), key, value);
  }
}

void IniRegistry::Set(const std::string& app, const std::string& section, const std::string& key,
                      const std::string& value) {
  MemoryRegistry::Set(app, section, key, value);
  const std::string heading = app + "/" + section;
  Heading& h = sections_[Lower(heading)];
  // A heading already known keeps its spelling, whereas the key below takes the newest one.
  if (h.heading.empty()) h.heading = heading;
  // A key written with other capitals is replaced rather than kept beside.
  h.entries[Lower(key)] = {key, GetPath(app, section, key)};
  Save();
}

void IniRegistry::Save() const {
  std::string text;
  for (const auto& section : sections_) {
    const Heading& h = section.second;
    text += "[" + h.heading + "]\n";
    for (const auto& item : h.entries) {
      const std::string& key = item.second.key;
      const std::string& value = item.second.value;
      // A line break in a value would start a new key: keep values on one line.
      std::string oneLine = value;
      std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
      std::replace(oneLine.begin(), oneLine.end(), '\r', ' ');
      text += key + "=" + oneLine + "\n";
    }
    text += "\n";
  }
  core::WriteFileAtomically(path_, text);
}

}  // namespace platform

/*
 * Turns a document's path into the name of the program that opens it, by reading the desktop's
 * plain text configuration files. The folders in XdgDirs drive each step: MimeTypeOfName picks a
 * type from the file name, DefaultProgramName looks that type up in the list files, and each id
 * found there is resolved to an installed .desktop file. An empty string means "not found"
 * throughout and sends the caller on to its next candidate. Nothing is cached, so each call reads
 * the files again.
 */
#include "platform/DesktopDefaults.h"

#include <fnmatch.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace platform {

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of a multi-byte UTF-8 character
// stay as they are.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// Pieces are trimmed and empty ones dropped: "a.desktop;;b.desktop;" gives two pieces.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    std::string part = Trimmed(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (!part.empty()) parts.push_back(std::move(part));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// A variable that is set but empty counts as unset.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

// An empty folder stays empty; joining it would give "/name", a path at the root.
std::string Under(const std::string& folder, const std::string& name) {
  if (folder.empty()) return {};
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The value of `key` in group `group` of a key file (mimeapps.list, mimeinfo.cache, a
// .desktop file); empty when absent or the file cannot be read.
std::string KeyFileValue(const std::string& path, std::string_view group, std::string_view key) {
  std::ifstream in(path);
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    if (text[0] == '[') {
      // A header must match the whole group name; any other header ends the group, and keys ahead
      // of the first header are ignored.
      inGroup = text == "[" + std::string(group) + "]";
      continue;
    }
    if (!inGroup) continue;
    // The first '=' divides the line, so a value may contain more of them. The key must match
    // whole, so "Name[de]" is not taken for "Name".
    const size_t equals = text.find('=');
    if (equals != std::string::npos && Trimmed(std::string_view(text).substr(0, equals)) == key)
      return Trimmed(std::string_view(text).substr(equals + 1));
  }
  return {};
}

// The user's folder comes first, so a file there is found before one of the same id in the system
// folders.
std::vector<std::string> ApplicationFolders(const XdgDirs& dirs) {
  std::vector<std::string> folders;
  if (!dirs.dataHome.empty()) folders.push_back(Under(dirs.dataHome, "applications"));
  for (const std::string& d : dirs.dataDirs)
    if (!d.empty()) folders.push_back(Under(d, "applications"));
  return folders;
}

// The Name of an installed program by its desktop file id; empty when it is not
// installed (or hidden). An id "vendor-app.desktop" may also stand for the file
// "vendor/app.desktop" under an applications folder.
std::string ProgramNameOfId(const std::string& id, const std::vector<std::string>& applications) {
  // The id comes from a list file and is joined to a folder path; a slash or ".." could lead out
  // of that folder.
  if (id.empty() || id.find('/') != std::string::npos || id.find("..") != std::string::npos) return {};
  std::vector<std::string> candidates{id};
  std::string nested = id;
  // Dashes become slashes one more at a time from the left: "a-b-c.desktop" is also tried as
  // "a/b-c.desktop" and "a/b/c.desktop".
  for (size_t dash = nested.find('-'); dash != std::string::npos; dash = nested.find('-', dash + 1)) {
    nested[dash] = '/';
    candidates.push_back(nested);
  }
  for (const std::string& folder : applications) {
    for (const std::string& relative : candidates) {
      const std::string path = Under(folder, relative);
      std::ifstream probe(path);
      if (!probe) continue;
      probe.close();
      // The first file found decides, even when it is hidden or has no Name. A user's copy with
      // Hidden=true therefore masks the system's file instead of falling through to it.
      if (Lower(KeyFileValue(path, "Desktop Entry", "Hidden")) == "true") return {};
      return KeyFileValue(path, "Desktop Entry", "Name");
    }
  }
  return {};
}

// The first installed program of a list of desktop file ids ("a.desktop;b.desktop;").
std::string FirstInstalled(const std::string& list, const std::vector<std::string>& applications) {
  for (const std::string& id : Split(list, ';')) {
    std::string name = ProgramNameOfId(id, applications);
    if (!name.empty()) return name;
  }
  return {};
}

}  // namespace

XdgDirs XdgDirsFromEnvironment() {
  // Without HOME the two home folders stay empty unless their own variables are set, and the
  // lookups skip them.
  const std::string home = EnvOr("HOME", "");
  XdgDirs dirs;
  dirs.configHome = EnvOr("XDG_CONFIG_HOME", home.empty() ? "" : home + "/.config");
  dirs.configDirs = Split(EnvOr("XDG_CONFIG_DIRS", "/etc/xdg"), ':');
  dirs.dataHome = EnvOr("XDG_DATA_HOME", home.empty() ? "" : home + "/.local/share");
  dirs.dataDirs = Split(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ':');
  dirs.desktops = Split(Lower(EnvOr("XDG_CURRENT_DESKTOP", "")), ':');
  return dirs;
}

std::string MimeTypeOfName(const std::string& path, const XdgDirs& dirs) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
  // name. A path ending in a slash has no name and gets no type.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.empty()) return {};
  const std::string lowerName = Lower(name);
  std::vector<std::string> files;
  if (!dirs.dataHome.empty()) files.push_back(Under(dirs.dataHome, "mime/globs2"));
  for (const std::string& d : dirs.dataDirs)
    if (!d.empty()) files.push_back(Under(d, "mime/globs2"));

  std::string best;
  // Below any weight of 0 or more, so that a glob of weight 0 can still win.
  int bestWeight = -1;
  size_t bestLength = 0;
  for (const std::string& file : files) {
    std::ifstream in(file);
    std::string line;
    // Lines are "weight:type:glob[:flags]"; "cs" among the flags makes the glob
    // case-sensitive.
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t a = line.find(':');
      const size_t b = a == std::string::npos ? a : line.find(':', a + 1);
      if (b == std::string::npos) continue;
      const size_t c = line.find(':', b + 1);
      const std::string type = line.substr(a + 1, b - a - 1);
      std::string glob = line.substr(b + 1, c == std::string::npos ? c : c - b - 1);
      const bool caseSensitive = c != std::string::npos && line.find("cs", c + 1) != std::string::npos;
      if (type.empty() || glob.empty() || type == "__NOGLOBS__") continue;
      const int weight = std::atoi(line.substr(0, a).c_str());
      // On equal weight only a longer glob replaces the best: for "a.tar.gz", "*.tar.gz" (8) beats
      // "*.gz" (4). A full tie keeps the earlier one, which favours the user's file. Testing this
      // first also spares the fnmatch call.
      if (weight < bestWeight || (weight == bestWeight && glob.size() <= bestLength)) continue;
      const bool matches = caseSensitive ? fnmatch(glob.c_str(), name.c_str(), 0) == 0
                                         : fnmatch(Lower(glob).c_str(), lowerName.c_str(), 0) == 0;
      if (!matches) continue;
      best = type;
      bestWeight = weight;
      bestLength = glob.size();
    }
  }
  return best;
}

std::string DefaultProgramName(const std::string& path, const XdgDirs& dirs) {
  const std::string type = MimeTypeOfName(path, dirs);
  if (type.empty()) return {};
  const std::vector<std::string> applications = ApplicationFolders(dirs);

  std::vector<std::string> listFolders;
  if (!dirs.configHome.empty()) listFolders.push_back(dirs.configHome);
  for (const std::string& d : dirs.configDirs)
    if (!d.empty()) listFolders.push_back(d);
  listFolders.insert(listFolders.end(), applications.begin(), applications.end());
  for (const std::string& folder : listFolders) {
    std::vector<std::string> lists;
    // The folder outranks the desktop: a plain mimeapps.list in an earlier folder is read before a
    // desktop's own list in a later one.
    for (const std::string& desktop : dirs.desktops) lists.push_back(Under(folder, desktop + "-mimeapps.list"));
    lists.push_back(Under(folder, "mimeapps.list"));
    for (const std::string& list : lists) {
      // A list whose programs are all missing yields an empty name, and the search goes on to the
      // next list.
      std::string name = FirstInstalled(KeyFileValue(list, "Default Applications", type), applications);
      if (!name.empty()) return name;
    }
  }
  // Reached only when no mimeapps list led to an installed program.
  for (const std::string& folder : applications) {
    std::string name = FirstInstalled(KeyFileValue(Under(folder, "mimeinfo.cache"), "MIME Cache", type), applications);
    if (!name.empty()) return name;
  }
  return {};
}

std::string HandedToProgramName(const std::string& path, const XdgDirs& dirs) {
  std::string name = DefaultProgramName(path, dirs);
  return name.empty() ? kUnknownDefaultProgram : name;
}

}  // namespace platform

#include "core/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "core/Text.h"

namespace core {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  folder = TrimBlanks(folder);
  name = TrimBlanks(name);
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  std::string out(folder);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string FieldText(const std::optional<std::string>& value) {
  return value ? Trim(*value) : std::string();
}

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileHasData(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

std::string ClientFilePath(std::string_view clientDataPath, std::string_view clientRef,
                           std::string_view fileName) {
  std::string path(clientDataPath);
  path += clientRef;
  path += '/';
  path += fileName;
  return path;
}

bool IsValidClientRef(std::string_view ref) {
  if (ref.empty() || ref.size() > 8) return false;
  for (char c : ref)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "./";
  return FolderOf(std::string_view(buffer, static_cast<size_t>(n)));
}

std::string UserConfigFolder() {
  std::string folder;
  if (const char* own = std::getenv("TAVORA_CONFIG_HOME"); own && *own) {
    folder = own;
  } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    folder = JoinPath(xdg, "tavora");
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = JoinPath(JoinPath(home, ".config"), "tavora");
  } else {
    folder = "/tmp/tavora-config";
  }
  if (folder.back() != '/') folder += '/';
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

std::string FolderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "./";
  return std::string(path.substr(0, slash + 1));
}

}  // namespace core

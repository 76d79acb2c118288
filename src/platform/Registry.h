#pragma once
// The registry settings of the suite: values by application, section and key (for
// example application "RV+", section "Controls", key "exePath"). Keys compare without
// regard to case, as the suite's other programs write them either way.

#include <map>
#include <string>

namespace platform {

class Registry {
 public:
  virtual ~Registry() = default;
  // The value as text (Windows-1252), or an empty text when it was never set.
  virtual std::string Get(const std::string& app, const std::string& section,
                          const std::string& key) const = 0;
  // A value that names a file or folder: the file system's bytes, as the settings hold
  // it (UTF-8), never through the single-byte text. Empty when never set.
  virtual std::string GetPath(const std::string& app, const std::string& section,
                              const std::string& key) const = 0;
  virtual void Set(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) = 0;
};

// Kept in memory only; for tests. Values are held as the settings file holds them
// (UTF-8): Set and Get convert text, GetPath gives them as they are.
class MemoryRegistry : public Registry {
 public:
  std::string Get(const std::string& app, const std::string& section,
                  const std::string& key) const override;
  std::string GetPath(const std::string& app, const std::string& section,
                      const std::string& key) const override;
  void Set(const std::string& app, const std::string& section, const std::string& key,
           const std::string& value) override;

 protected:
  static std::string Normalise(const std::string& app, const std::string& section,
                               const std::string& key);
  // A value as the file holds it.
  void Keep(const std::string& app, const std::string& section, const std::string& key,
            const std::string& stored);
  std::map<std::string, std::string> values_;  // "app\x1fsection\x1fkey" (lower case): UTF-8
};

// Kept in an INI file ("[app/section]" headings, "key=value" lines, UTF-8), read once
// and rewritten atomically on every change. A heading or key written in two letter
// cases is one heading or key: the spelling and value read last are kept, and only
// they are written back, so a value cannot change between one write and the next.
class IniRegistry : public MemoryRegistry {
 public:
  // Reads the file when it exists; a missing file is an empty registry.
  explicit IniRegistry(std::string path);
  const std::string& Path() const { return path_; }
  void Set(const std::string& app, const std::string& section, const std::string& key,
           const std::string& value) override;

 private:
  struct Entry {
    std::string key;    // as spelt
    std::string value;  // as the file holds it (UTF-8)
  };
  struct Heading {
    std::string heading;                   // as spelt
    std::map<std::string, Entry> entries;  // by the key in lower case
  };
  void Save() const;
  std::string path_;
  std::map<std::string, Heading> sections_;  // by the heading in lower case; for writing
};

}  // namespace platform

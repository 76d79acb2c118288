#pragma once
// The file operations of the procedures that rewrite a whole client folder (change of
// year-end, backup and restore): writes, renames, removals, folder creation and copies,
// with modification times and path comparison. Everything goes through one small
// interface so that a test can fail any single operation and check that the folder is
// left as it was.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace clientstore {

// One entry of a folder listing.
struct FolderEntry {
  enum class Kind { File, Folder, Link, Other };
  std::string Name;
  Kind Type = Kind::Other;
};

class FolderOps {
 public:
  virtual ~FolderOps() = default;

  // --- Changing operations: each one counts as one operation. Failures throw
  // core::AppError with the file's name in the text.

  // Creates or truncates the file and writes the bytes (no renaming).
  virtual void WriteFile(const std::string& path, std::string_view bytes) = 0;
  // Renames a file or folder; an existing target of the new name is refused
  // (kErrFileExists), never replaced.
  virtual void RenameNoReplace(const std::string& from, const std::string& to) = 0;
  // Renames a file over an existing one of the new name.
  virtual void RenameReplace(const std::string& from, const std::string& to) = 0;
  // Removes a file or an empty folder; a missing one is no error.
  virtual void Remove(const std::string& path) = 0;
  // Removes a folder with everything in it; a missing one is no error.
  virtual void RemoveTree(const std::string& path) = 0;
  // Creates one folder; its parent must exist.
  virtual void CreateFolder(const std::string& path) = 0;
  // Copies a regular file's bytes to a new or truncated file and gives the copy the
  // source's modification time.
  virtual void CopyFile(const std::string& from, const std::string& to) = 0;
  // Sets a file's modification time (nanoseconds since 1970).
  virtual void SetModifiedTime(const std::string& path, std::int64_t nanoseconds) = 0;

  // --- Questions: never counted, never failed on purpose.

  // Modification time in nanoseconds since 1970, of the entry itself (a link is not
  // followed).
  virtual std::int64_t ModifiedTime(const std::string& path) = 0;
  // The entries of a folder in listing order; links are reported as links.
  virtual std::vector<FolderEntry> List(const std::string& folder) = 0;
  // True when anything (file, folder, link, even a dangling one) has that name.
  virtual bool Exists(const std::string& path) = 0;
  // True when both paths exist and name the same folder or file after resolving
  // links, "." and "..".
  virtual bool SamePath(const std::string& a, const std::string& b) = 0;
  // True when path exists and lies inside folder (or is the folder), after resolving.
  virtual bool IsInside(const std::string& path, const std::string& folder) = 0;
};

// The real file system.
class RealFolderOps : public FolderOps {
 public:
  void WriteFile(const std::string& path, std::string_view bytes) override;
  void RenameNoReplace(const std::string& from, const std::string& to) override;
  void RenameReplace(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override;
  void RemoveTree(const std::string& path) override;
  void CreateFolder(const std::string& path) override;
  void CopyFile(const std::string& from, const std::string& to) override;
  void SetModifiedTime(const std::string& path, std::int64_t nanoseconds) override;
  std::int64_t ModifiedTime(const std::string& path) override;
  std::vector<FolderEntry> List(const std::string& folder) override;
  bool Exists(const std::string& path) override;
  bool SamePath(const std::string& a, const std::string& b) override;
  bool IsInside(const std::string& path, const std::string& folder) override;
};

// The real file system whose n-th changing operation (counted from 1) fails with a
// device error before touching anything; 0 fails none. Counts every changing
// operation, so a first run with failAt 0 tells how many a procedure makes.
class FailingFolderOps : public RealFolderOps {
 public:
  explicit FailingFolderOps(int failAt = 0) : failAt_(failAt) {}
  int Count() const { return count_; }

  void WriteFile(const std::string& path, std::string_view bytes) override;
  void RenameNoReplace(const std::string& from, const std::string& to) override;
  void RenameReplace(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override;
  void RemoveTree(const std::string& path) override;
  void CreateFolder(const std::string& path) override;
  void CopyFile(const std::string& from, const std::string& to) override;
  void SetModifiedTime(const std::string& path, std::int64_t nanoseconds) override;

 private:
  void Step(const std::string& path);
  int failAt_;
  int count_ = 0;
};

// Writes the file beside its name and renames it over: a failure leaves the old file
// (or none) in place and removes the part written.
void WriteBesideAndRename(FolderOps& fs, const std::string& path, std::string_view bytes);

}  // namespace clientstore

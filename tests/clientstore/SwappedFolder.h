#pragma once
// A folder swapped while a run writes it: the run's file operations, of which the n-th
// changing one is preceded by a step of the test's (a folder renamed away and another
// user's link put in its place), and what a folder holds, to tell whether it changed.

#include <stdio.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "clientstore/FolderOps.h"
#include "core/Files.h"

namespace clientstore::testing {

// The real file system whose n-th changing operation (counted from 1) first runs
// `before`; 0 runs it never. Counts every changing operation, so a first run with 0
// tells how many a procedure makes.
class SwappedBefore : public RealFolderOps {
 public:
  SwappedBefore(int n, std::function<bool()> before) : n_(n), before_(std::move(before)) {}
  int Count() const { return count_; }
  // Whether `before` ran and said it did its part.
  bool Swapped() const { return swapped_; }

  std::string WriteBeside(const std::string& path, std::string_view bytes) override {
    Step();
    return RealFolderOps::WriteBeside(path, bytes);
  }
  void RenameNoReplace(const std::string& from, const std::string& to) override {
    Step();
    RealFolderOps::RenameNoReplace(from, to);
  }
  void RenameReplace(const std::string& from, const std::string& to) override {
    Step();
    RealFolderOps::RenameReplace(from, to);
  }
  void Remove(const std::string& path) override {
    Step();
    RealFolderOps::Remove(path);
  }
  void RemoveTree(const std::string& path) override {
    Step();
    RealFolderOps::RemoveTree(path);
  }
  void CreateFolder(const std::string& path) override {
    Step();
    RealFolderOps::CreateFolder(path);
  }
  std::string CopyBeside(const std::string& from, const std::string& to) override {
    Step();
    return RealFolderOps::CopyBeside(from, to);
  }
  void SetModifiedTime(const std::string& path, std::int64_t nanoseconds) override {
    Step();
    RealFolderOps::SetModifiedTime(path, nanoseconds);
  }

 private:
  void Step() {
    if (++count_ == n_ && before_) swapped_ = before_();
  }
  int n_;
  std::function<bool()> before_;
  int count_ = 0;
  bool swapped_ = false;
};

// The folder `folder` (no final "/") renamed to folder + "-aside" and the link `link`,
// which another user made beforehand, renamed into its place: whoever renames a link,
// its maker stays.
inline bool SwapForLink(const std::string& folder, const std::string& link) {
  return ::rename(folder.c_str(), (folder + "-aside").c_str()) == 0 && ::rename(link.c_str(), folder.c_str()) == 0;
}

// The path (no final "/") of the entry of `folder` whose name begins with `stem`, as a
// staging folder's name begins before the letters drawn for it; "" when there is none.
inline std::string EntryNamedFrom(const std::string& folder, const std::string& stem) {
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().starts_with(stem)) return e.path().string();
  return {};
}

// Each entry of a folder with its owner, modes, time and bytes (or where a link leads).
inline std::map<std::string, std::string> EntriesOf(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    struct stat st;
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    std::string what = std::to_string(st.st_uid) + " " + std::to_string(st.st_mode) + " " +
                       std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " ";
    if (S_ISLNK(st.st_mode)) what += "link " + std::filesystem::read_symlink(e.path()).string();
    else if (S_ISREG(st.st_mode)) what += core::ReadWholeFile(e.path().string());
    entries[e.path().filename().string()] = what;
  }
  return entries;
}

}  // namespace clientstore::testing

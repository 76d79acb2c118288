#pragma once
// Whole-file reads and writes. A write never leaves a half-written or missing file:
// the new content goes to a file beside the old one, is flushed to disk, and is
// renamed over it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/FileOps.h"

#include "core/FileLimits.h"

namespace core {

// The whole content of a file; throws AppError (53 "File not found", 70, 75 ...) when it
// cannot be read, and kErrDamagedFile ("Damaged file " + path ...) when it holds more
// than `limit` bytes: a regular file is refused by its size before a byte is read, and
// any other stops being read at the limit. Readers pass their kind's limit
// (core/FileLimits.h).
std::string ReadWholeFile(const std::string& path, std::uint64_t limit = kAnyFileLimit);

// The same for a file that is already open as `fd`, read from its first byte; a regular
// file is read without moving its file position. `path` names the file in errors.
std::string ReadOpenFile(int fd, const std::string& path, std::uint64_t limit);

// Writes the file atomically (see above); throws AppError when it cannot be written,
// leaving the old file as it was.
void WriteFileAtomically(const std::string& path, const std::string& bytes);
void WriteFileAtomically(const std::string& path, const std::string& bytes, FileOps& ops);

// The first half of an atomic write: the bytes in a new file beside `path` (named
// path + ".new~" + six characters), with the old file's permissions and group, flushed
// to disk. Returns the new file's path; throws AppError naming `path`, leaving no new
// file behind.
std::string WriteTemporaryBeside(const std::string& path, const std::string& bytes, FileOps& ops);
// The same, the new file taking the permissions and group of the file `permissionsOf`
// (when it exists) in place of those of `path`.
std::string WriteTemporaryBeside(const std::string& path, const std::string& bytes, FileOps& ops,
                                 const std::string& permissionsOf);

// Whether a file name is one of the new files above (left behind when a write was cut
// short).
bool IsTemporaryName(std::string_view fileName);

// Throws AppError 70 "Permission denied" naming the file when it exists and the user
// has taken its write permission away. Judged from the file's permission bits rather
// than by asking the system, which lets the administrator write anything.
void RefuseReadOnlyFile(const std::string& path);

// Deletes the file when it exists; every error is ignored.
void DeleteIfExists(const std::string& path);

}  // namespace core

namespace core {

// Whether a file can be opened for reading. On failure `errNumber` is the error number
// (53 for a missing file) and `errorText` the system's wording of it, which callers
// use as the title of their "File " + path message.
struct ProbeResult {
  bool found = false;
  int errNumber = 0;
  std::string errorText;
};
ProbeResult ProbeFile(const std::string& fullPath);

}  // namespace core

#pragma once
// Whole-file reads and writes. A write never leaves a half-written or missing file:
// the new content goes to a file beside the old one, is flushed to disk, and is
// renamed over it.

#include <optional>
#include <string>
#include <string_view>

#include "core/FileOps.h"

namespace core {

// The whole content of a file; throws AppError (53 "File not found", 70, 75 ...) when it
// cannot be read.
std::string ReadWholeFile(const std::string& path);

// Writes the file atomically (see above); throws AppError when it cannot be written,
// leaving the old file as it was.
void WriteFileAtomically(const std::string& path, const std::string& bytes);
void WriteFileAtomically(const std::string& path, const std::string& bytes, FileOps& ops);

// The first half of an atomic write: the bytes in a new file beside `path` (named
// path + ".new~" + six characters), with the old file's permissions and group, flushed
// to disk. Returns the new file's path; throws AppError naming `path`, leaving no new
// file behind.
std::string WriteTemporaryBeside(const std::string& path, const std::string& bytes, FileOps& ops);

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

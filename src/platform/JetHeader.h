#pragma once
// The database password of a Jet 3 or Jet 4 file, read from and written to the file's
// header page (page 0) by this small reader and writer; libmdb reads the tables and
// knows nothing of the password.
//
// The header page holds, from 0x18, a block masked with a fixed RC4 key (126 bytes in
// Jet 3, 128 in Jet 4). Inside it, from 0x42, is the password field: 20 bytes of
// single-byte text in Jet 3, 20 UCS-2 characters (40 bytes) in Jet 4, ending at the
// first null character or with the field. Jet 4 masks the field once more with the
// whole days of the creation date (a double at 0x72), as four little-endian bytes
// repeated. An empty field is no password.
//
// Passwords are the system's single-byte (Windows-1252) text, compared exactly, letter
// case included.

#include <string>

#include "core/FileOps.h"

namespace platform {

// Whether the file begins as a Jet 3 or Jet 4 database: a definition page naming the
// Jet engine with format code 0 or 1. Nothing else of the file is read.
bool IsJetDatabase(const std::string& path);

enum class JetPasswordAnswer {
  Matches,     // the header's password is the one given
  Wrong,       // the header carries another password
  Unreadable,  // no readable Jet 3 or Jet 4 header: missing, short, another format, damaged
};

struct JetPasswordCheck {
  JetPasswordAnswer answer = JetPasswordAnswer::Unreadable;
  std::string reason;  // for Unreadable; it names the file, never a password
};

// Compares `password` with the password in the header of the Jet file at `path`.
JetPasswordCheck CheckJetPassword(const std::string& path, const std::string& password);

enum class JetPasswordMove {
  Moved,          // the header now carries the new password
  WrongPassword,  // the header's password is not `oldPassword`: nothing changed
  Held,           // another program holds a lock on the file: nothing changed
  Failed,         // the file could not be read or written: nothing changed
};

struct JetPasswordMoveResult {
  JetPasswordMove outcome = JetPasswordMove::Failed;
  std::string reason;  // for Held and Failed; never a password
};

// Replaces the header's password `oldPassword` by `newPassword`, only with the file held
// exclusively: a lock another program holds on it (a whole-file lock or a record lock
// on any of its bytes) refuses the move. The changed bytes of the header are rewritten
// in place, in one write within the file's first sector, and flushed while the lock is
// held: the file the path leads to is changed, through a symbolic link and under every
// name it has, no copy of it is made, and a failure or a kill at any step leaves the
// old header or the new one, whole. A new password longer than the field, or with a
// null character, fails.
JetPasswordMoveResult MoveJetPassword(const std::string& path, const std::string& oldPassword,
                                      const std::string& newPassword, core::FileOps& ops);
JetPasswordMoveResult MoveJetPassword(const std::string& path, const std::string& oldPassword,
                                      const std::string& newPassword);

}  // namespace platform

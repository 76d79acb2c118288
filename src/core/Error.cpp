/*
 * Turns a failed system call's errno into the program's own error number, and that number into
 * fixed wording, so that callers can test one small set of numbers whatever the system reported.
 */
#include "core/Error.h"

#include <locale.h>

#include <cstring>

#include <cerrno>

namespace core {

std::string ErrorText(int number) {
  switch (number) {
    case kErrInvalidCall: return "Invalid procedure call or argument";
    case kErrOverflow: return "Overflow";
    case kErrSubscript: return "Subscript out of range";
    case kErrDivisionByZero: return "Division by zero";
    case kErrTypeMismatch: return "Type mismatch";
    case kErrInternal: return "Internal error";
    case kErrBadFileNumber: return "Bad file name or number";
    case kErrFileNotFound: return "File not found";
    case kErrFileAlreadyOpen: return "File already open";
    case kErrDeviceIo: return "Device I/O error";
    case kErrFileExists: return "File already exists";
    case kErrDiskFull: return "Disk full";
    case kErrPastEndOfFile: return "Input past end of file";
    case kErrPermissionDenied: return "Permission denied";
    case kErrPathFileAccess: return "Path/File access error";
    case kErrPathNotFound: return "Path not found";
    case kErrDamagedFile: return "Damaged file";
    default: return "Application-defined or object-defined error";
  }
}

int ErrorNumberFromErrno(int err) {
  switch (err) {
    // The system gives ENOENT for a missing folder on the way as well, so that too reads as "File
    // not found"; only a non-folder used as a folder gives "Path not found".
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kErrPermissionDenied;
    case ENOSPC:
    case EDQUOT: return kErrDiskFull;
    case EEXIST: return kErrFileExists;
    case EISDIR:
    case ENAMETOOLONG:  // a path or one of its names longer than the system allows
    case ELOOP: return kErrPathFileAccess;
    case EBADF: return kErrBadFileNumber;  // a descriptor not open (for writing)
    // Every other errno, 0 included, ends here: EIO and EMFILE both become 57.
    default: return kErrDeviceIo;
  }
}

// Returns the error for the caller to throw: ENOENT on "a.txt" gives 53 and "File not found:
// a.txt".
AppError FileError(int err, const std::string& path) {
  const int number = ErrorNumberFromErrno(err);
  return AppError(number, ErrorText(number) + ": " + path);
}

std::string SystemErrorText(int err) {
  // Made once, at the first call, and kept until the program ends; if that fails, strerror answers
  // in the current locale.
  static const locale_t plain = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return plain ? strerror_l(err, plain) : std::strerror(err);
}

}  // namespace core

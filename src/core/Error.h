#pragma once
// The one error type of the system: a number and a text, carried to the boundary of a
// screen or a public method and reported there once.

#include <stdexcept>
#include <string>

namespace core {

// Error numbers the system tests for after a file operation.
enum ErrorNumber : int {
  kErrInvalidCall = 5,
  kErrOverflow = 6,
  kErrSubscript = 9,
  kErrDivisionByZero = 11,
  kErrTypeMismatch = 13,
  kErrInternal = 51,
  kErrBadFileNumber = 52,
  kErrFileNotFound = 53,
  kErrFileAlreadyOpen = 55,
  kErrDeviceIo = 57,
  kErrFileExists = 58,
  kErrDiskFull = 61,
  kErrPastEndOfFile = 62,
  kErrPermissionDenied = 70,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrDamagedFile = 1001,  // our own: a file whose content cannot be what it claims
};

// The system's wording for an error number ("File not found" for 53); a generic
// text for numbers it does not know.
std::string ErrorText(int number);

class AppError : public std::runtime_error {
 public:
  AppError(int number, const std::string& text) : std::runtime_error(text), number_(number) {}
  explicit AppError(int number) : AppError(number, ErrorText(number)) {}
  int number() const { return number_; }
  std::string text() const { return what(); }

 private:
  int number_;
};

// The error number that best describes a failed open or read of a file, from errno.
int ErrorNumberFromErrno(int err);

// The system's text for errno `err` in the program's own language, whatever the
// desktop's locale ("Permission denied", never "Keine Berechtigung").
std::string SystemErrorText(int err);

// The error of a failed file operation on `path`: its number from errno and the
// system's wording followed by the path.
AppError FileError(int err, const std::string& path);

}  // namespace core

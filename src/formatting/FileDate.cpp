/*
 * Dates a file from its modification time as stat reports it. A failed stat or a path that is not
 * a regular file returns early, so the result keeps its default "No file" text and carries just
 * the error number.
 */
#include "formatting/FileDate.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "core/Error.h"
#include "core/HeldFolders.h"

namespace formatting {

std::string FileDateText(std::time_t stamp) {
  std::tm local{};
  localtime_r(&stamp, &local);
  char text[64];
  // tm counts months from 0 and years from 1900.
  std::snprintf(text, sizeof text, "%02d/%02d/%04d  %02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min);
  return text;
}

FileDate GetFileDate(const std::string& fullPath) {
  FileDate date;
  struct stat info {};
  if (::stat(core::ReachPath(fullPath).c_str(), &info) != 0) {
    date.ErrNumber = core::ErrorNumberFromErrno(errno);
    return date;
  }
  if (!S_ISREG(info.st_mode)) {
    date.ErrNumber = core::kErrPathFileAccess;  // a folder has no date of its own here
    return date;
  }
  date.FileStamp = info.st_mtime;
  date.Text = FileDateText(info.st_mtime);
  return date;
}

}  // namespace formatting

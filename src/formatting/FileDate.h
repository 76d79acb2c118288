#pragma once
// `GetFileDate`: the last-modified date and time of a file as the lists of files show
// it, in local time.

#include <ctime>
#include <string>

namespace formatting {

struct FileDate {
  std::string Text = "No file";  // "dd/mm/yyyy  hh:mm" (two blanks), or "No file"
  int ErrNumber = 0;              // 0 when dated, else the error number of the attempt
  std::time_t FileStamp = 0;      // the modification time when dated
};

// Dates the file at `fullPath`; a file that cannot be dated (missing, unreadable
// folder, a folder rather than a file) gives "No file" and its error number.
FileDate GetFileDate(const std::string& fullPath);

// The date text of a time stamp in local time: "dd/mm/yyyy  hh:mm".
std::string FileDateText(std::time_t stamp);

}  // namespace formatting

#pragma once
// Which program the desktop's opener hands a document to, found the way the opener
// finds it: the document's MIME type from its name through the shared MIME globs
// (mime/globs2), then the first installed program that the mimeapps.list files name as
// the type's default, in the order config home, config dirs, data home/applications,
// data dirs/applications (each first as "<desktop>-mimeapps.list" for the current
// desktops), and failing those the programs the mimeinfo.cache files list for the type.
// The program is named by its .desktop file's Name. Nothing here starts anything; a file
// that cannot be read counts as absent.

#include <string>
#include <vector>

namespace platform {

// The folders of the lookup. Empty entries are skipped.
struct XdgDirs {
  std::string configHome;               // $XDG_CONFIG_HOME, else ~/.config
  std::vector<std::string> configDirs;  // $XDG_CONFIG_DIRS, else /etc/xdg
  std::string dataHome;                 // $XDG_DATA_HOME, else ~/.local/share
  std::vector<std::string> dataDirs;    // $XDG_DATA_DIRS, else /usr/local/share, /usr/share
  std::vector<std::string> desktops;    // $XDG_CURRENT_DESKTOP, lower case
};

// The folders as the environment gives them now.
XdgDirs XdgDirsFromEnvironment();

// The MIME type of a file by its name ("application/msword"); empty when no glob
// matches. Of the matching globs the heaviest wins, then the longest.
std::string MimeTypeOfName(const std::string& path, const XdgDirs& dirs);

// The Name of the desktop's default program for the file `path` (UTF-8, as the .desktop
// file has it); empty when none is found.
std::string DefaultProgramName(const std::string& path, const XdgDirs& dirs);

// What the user is told a document was handed to: the default program's name, or
// "the desktop's default program" when none is found. UTF-8.
inline constexpr const char* kUnknownDefaultProgram = "the desktop's default program";
std::string HandedToProgramName(const std::string& path, const XdgDirs& dirs = XdgDirsFromEnvironment());

}  // namespace platform

#pragma once
// Path building and existence tests. The separator is "/"; a client data path always
// ends in "/".

#include <optional>
#include <string>
#include <string_view>

namespace core {

// Folder and name joined by exactly one "/": both are trimmed of blanks, one leading
// "/" of the name is dropped, and an empty folder gives the name alone.
std::string JoinPath(std::string_view folder, std::string_view name);

// A database value as text: empty for null, otherwise the value without leading and
// trailing blanks.
std::string FieldText(const std::optional<std::string>& value);

// True when the path names an existing file (not a folder); never fails.
bool FileExists(const std::string& path);
// True when the path names an existing folder; never fails.
bool FolderExists(const std::string& path);
// True when the file exists and holds at least one byte; every error gives false.
bool FileHasData(const std::string& path);

// The path of a file in the open client's folder: data path + client + "/" + name.
std::string ClientFilePath(std::string_view clientDataPath, std::string_view clientRef,
                           std::string_view fileName);

// A client reference is 1 to 8 letters or digits; it names a folder directly under
// the client data path, so nothing else (no separator, no dot) may pass.
bool IsValidClientRef(std::string_view ref);

// The folder that holds the running program.
std::string ProgramFolder();

// The user's own configuration folder of the suite, ending in "/", created when
// missing: $TAVORA_CONFIG_HOME, else $XDG_CONFIG_HOME/tavora, else ~/.config/tavora.
// The registry settings and per-user keys live there.
std::string UserConfigFolder();

// The folder, with its final "/", of a path ending in a file name.
std::string FolderOf(std::string_view path);

}  // namespace core

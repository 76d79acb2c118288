#pragma once
// Path building and existence tests, and the reaching of a folder whose name may be a
// link. The separator is "/"; a client data path always ends in "/".

#include <optional>
#include <sys/types.h>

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
// missing: $TAVORA_CONFIG_HOME, else $XDG_CONFIG_HOME/tavora, else ~/.config/tavora,
// with the home from the password database when HOME is not set. Where no home can be
// had: "tavora-config-<uid>" in the temporary folder, only when this user made it and
// no one else may write it; anything else there throws AppError saying so.
// The registry settings and per-user keys live there.
std::string UserConfigFolder();

// The folder, with its final "/", of a path ending in a file name.
std::string FolderOf(std::string_view path);

// The path without the "/" it may end in (the root "/" stays as it is).
std::string WithoutFinalSlash(const std::string& path);

// The login name of the user `uid`, or "user N" where the password database has none.
std::string UserName(uid_t uid);

// A folder that several users may write in (a client data path, a shared backup folder)
// lets any of them rename another's folder and put a symbolic link under its name, so
// that a user working there by that name would read and write with their own rights
// where the link leads. So, as the system itself treats links in such folders, a link
// in place of a folder is followed only when this user, the administrator or the owner
// of the folder holding it made it; and since a file server may show every entry under one owner, it is also
// judged by where it leads, whoever made it: it is never followed to the folder holding it or one above that, to
// any folder inside it, or to or into a folder that another of its entries leads to. Folders are told apart by
// device and inode, which say nothing across a file server's mount (NFS, CIFS, FUSE): there the link is followed
// only while every folder it passes, link by link, is the folder holding it, one above it or one of that mount.
// `folder` may end in "/"; only its last part is judged.
// Throws AppError 70 naming the folder, where the link leads and why it is not followed (what it reaches, the
// first folder outside the mount it passes, or who made it); anything else (a folder, a link that may be
// followed, a link that leads to no folder, nothing under the name) passes.
void RefuseFolderLinkOfAnotherUser(const std::string& folder);

// Opens the folder as a directory for reading, judged as above: a link that may be
// followed is followed as it stood when it was judged, so that nothing put under the
// name meanwhile is ever reached. Returns the descriptor; throws the AppError above, or
// one naming the folder when it cannot be opened (53 when it is missing).
int OpenFolderChecked(const std::string& folder);

}  // namespace core

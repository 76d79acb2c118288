/*
 * Hands documents to an external portal program by writing its arguments, or a list of documents,
 * to text files, then starting it and waiting for it to end. A batch grows over calls to
 * AppendPortalBatchLine, whose answer the caller passes back in as the next batch path;
 * PushToPortal then names that file in a command file. Both kinds of file are placed by
 * PrivateFolder, named by StampName and written by AppendLine, and their fields pass IsPortalField
 * before being joined. A client's identifier is read from the client's folder, or made and stored
 * there on first need.
 */
#include "clientstore/Portal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core/Error.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"

namespace clientstore {

namespace {

constexpr const char* kPushTitle = "Push to Sharefold";
constexpr const char* kLogTitle = "Show Client Sharefold Log";
// An identifier file holds one short line; anything longer is not one.
constexpr std::uint64_t kIdFileLimit = 4096;

// The length test must come first: for a shorter path, size() - 4 would wrap round and substr
// would throw.
bool EndsWithExe(const std::string& path) {
  return path.size() >= 4 && core::LowerCase(path.substr(path.size() - 4)) == ".exe";
}

// Empty fields keep their place, so {"10", "", "x"} with a comma gives "10,,x". Nothing is
// escaped, which is why callers check the fields first.
std::string Join(const std::vector<std::string>& fields, char separator) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    line += fields[i];
  }
  return line;
}

}  // namespace

std::string StampName(const std::string& text, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  // tm_mon counts from 0 and tm_year from 1900, hence the corrections: 5 March 2024, 14:07:09
  // gives "05032024140709".
  std::snprintf(stamp, sizeof stamp, "%02d%02d%04d%02d%02d%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return text + stamp;
}

std::string PortalFolderOf(const std::string& helperPath) {
  if (!EndsWithExe(helperPath)) return helperPath;
  const size_t cut = helperPath.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : helperPath.substr(0, cut);
}

bool IsPortalField(const std::string& text) { return text.find_first_of("|,\"\r\n") == std::string::npos; }

// The setting may name a folder or some ".exe" in it; the name of that ".exe" is dropped, so
// "/suite/old.exe" leads to kPortalProgram in "/suite".
std::string Portal::ProgramPath(const std::string& portalFolder) const {
  return core::JoinPath(PortalFolderOf(portalFolder), kPortalProgram);
}

bool Portal::PortalHelperInstalled(const std::string& path) const { return core::FileExists(ProgramPath(path)); }

std::string Portal::GetClientPortalId(const std::string& clientFolder) {
  std::string folder = clientFolder;
  // Without this, "/data/ACME/" would give an empty name; with it, the file is
  // "/data/ACME/ACME.SFGUID".
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  if (folder.empty()) return {};
  const size_t cut = folder.find_last_of("\\/");
  const std::string name = cut == std::string::npos ? folder : folder.substr(cut + 1);
  const std::string file = folder + "/" + name + ".SFGUID";
  try {
    std::string id;
    if (core::FileExists(file)) {
      const std::string bytes = core::ReadWholeFile(file, kIdFileLimit);
      // Only the first line counts. With no line break, find_first_of gives npos and substr takes
      // the whole text.
      id = bytes.substr(0, bytes.find_first_of("\r\n"));
      if (id.empty()) core::DeleteIfExists(file);
    }
    if (id.empty()) {
      // Without a source of identifiers, stored ones can still be read, but no new one is made.
      if (!ids_) return {};
      id = ids_->NewUniqueId();
      if (id.empty()) return {};
      // Stored before it is returned, so that later calls find the same identifier; if the write
      // throws, the answer is empty and the new identifier is not given out.
      core::WriteFileAtomically(file, id + "\r\n");
    }
    return id;
  } catch (const std::exception&) {
    return {};
  }
}

std::string Portal::PrivateFolder() {
  if (settings_.TempFolder.empty()) return {};
  const std::string folder = core::JoinPath(settings_.TempFolder, "tavora-portal-" + std::to_string(getuid()));
  // EEXIST is the usual case after the first run; whether the existing folder is acceptable is
  // decided by the checks below.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // The folder must be a real folder of this user that nobody else can enter: a link or
  // another user's folder under the same name is not used.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  // The checks go through the descriptor, so they concern the folder that was opened even if the
  // path is changed meanwhile. A mode of 0750 leaves 050 after the mask and is refused; 0700
  // leaves 0.
  const bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
  close(fd);
  return ok ? folder : std::string();
}

bool Portal::AppendLine(const std::string& path, const std::string& line) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string bytes = line + "\r\n";
  const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  // close stands first in the condition so that the descriptor is released even when the write
  // failed or was short.
  return close(fd) == 0 && ok;
}

void Portal::Refuse(const std::string& what, const std::string& title) {
  dialogs_.ShowMessage(what + " cannot be handed to the portal: it holds a separator, a quote or a line break.",
                       platform::kButtonsOk, title, 0);
}

std::string Portal::AppendPortalBatchLine(const std::string& stampUser, const std::string& batch, int number,
                                          const std::string& clientId, const std::string& documentPath,
                                          const std::string& documentPath2, const std::string& user) {
  // All text fields are checked before a path is chosen, so a refused line creates no file. The
  // number needs no check, since to_string gives only digits and perhaps a minus sign.
  for (const std::string* field : {&clientId, &documentPath, &documentPath2, &user}) {
    if (!IsPortalField(*field)) {
      Refuse(*field, kPushTitle);
      return batch;
    }
  }
  std::string path = batch;
  if (path.empty()) {
    const std::string folder = PrivateFolder();
    if (folder.empty()) return batch;
    path = core::JoinPath(folder, core::Trim(StampName(stampUser, clock_())) + ".sfbf");
  }
  if (!AppendLine(path, Join({std::to_string(number), clientId, documentPath, documentPath2, user}, ',')))
    return batch;
  return path;
}

bool Portal::PushPendingPortalBatch(std::string& pending) {
  if (pending.empty()) return false;
  // With a batch path given, PushToPortal builds its arguments from that path and the portal user
  // alone; the number and the two empty strings only fill the parameter list.
  PushToPortal(kPortalStampUser, kPortalUser, settings_.HelperFolder, kPortalProduct, "", "", pending);
  pending.clear();
  return true;
}

std::string Portal::WritePortalCommandFile(const std::string& stampUser, const std::string& line) {
  const std::string folder = PrivateFolder();
  if (folder.empty()) return {};
  const std::string path = core::JoinPath(folder, core::Trim(StampName(stampUser, clock_())) + ".sfpf");
  return AppendLine(path, line) ? path : std::string();
}

bool Portal::RunAndWait(const std::string& program, const std::vector<std::string>& args, const std::string& title) {
  const platform::StartResult run = runner_.RunAndWait(program, args);
  if (!run.started) {
    dialogs_.ShowMessage("An error occurred : " + run.errorText, platform::kButtonsOk, title, 0);
    return false;
  }
  // A child ended by a signal reads as -1: only a normal exit with 0 is success.
  if (run.exitCode != 0) {
    dialogs_.ShowMessage("An error occurred : " + std::to_string(run.exitCode), platform::kButtonsOk, title, 0);
    return false;
  }
  return true;
}

bool Portal::PushToPortal(const std::string& stampUser, const std::string& portalUser,
                          const std::string& portalFolder, int number, const std::string& clientId,
                          const std::string& documentPath, const std::string& batchPath) {
  // A return file left from an earlier push is removed before the program runs, so it cannot be
  // taken for the result of this one. It lies directly in the temporary folder, not in the private
  // one.
  if (!settings_.TempFolder.empty()) unlink(core::JoinPath(settings_.TempFolder, kPortalReturnFile).c_str());
  std::vector<std::string> fields;
  if (!batchPath.empty()) {
    fields = {"-b", "True", "-f", batchPath, "-sc", portalUser, "-c", "True"};
  } else {
    // For "/docs/letter.pdf", "-d" gets "letter.pdf" and "-f" the full path; both kinds of slash
    // count as separators.
    const size_t cut = documentPath.find_last_of("\\/");
    const std::string name = cut == std::string::npos ? std::string() : documentPath.substr(cut + 1);
    fields = {"-p", std::to_string(number), "-r", clientId, "-d", name, "-f", documentPath,
              "-t", "False", "-sc", portalUser, "-c", "True"};
  }
  // One check serves both line formats, so a comma is refused here too, although these fields are
  // joined with "|".
  for (const std::string& field : fields) {
    if (!IsPortalField(field)) {
      Refuse(field, kPushTitle);
      return false;
    }
  }
  const std::string commandFile = WritePortalCommandFile(stampUser, Join(fields, '|'));
  return RunAndWait(ProgramPath(portalFolder), {"-pf", commandFile}, kPushTitle);
}

void Portal::ShowClientPortalLog(const std::string& user, const std::string& portalFolder,
                                 const std::string& clientId, int number) {
  const std::string program = ProgramPath(portalFolder);
  if (!core::FileHasData(program)) {
    dialogs_.ShowMessage("To upload files to Sharefold the Norwake suite needs to be installed", platform::kButtonsOk,
                         "Missing Files", 0);
    return;
  }
  // These arguments go to the runner as a list, not through a joined line, so no field check is
  // needed. The result can be ignored because RunAndWait has already shown any failure.
  RunAndWait(program, {"-s", "log", "-r", clientId, "-sc", user, "-p", std::to_string(number), "-q", "False"},
             kLogTitle);
}

void Portal::ShowPortalInfoPage() { platform::OpenUrl(runner_, settings_.InfoPageUrl); }

}  // namespace clientstore

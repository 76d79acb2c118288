#pragma once
// The hand-off of documents to the suite's portal program "Dunmarrow": a command file
// with the program's arguments, a batch file listing documents, and the program started
// with the command file and waited for. Each client's portal identifier is kept in a
// small file in its folder, taken once from the practice database.
//
// The command and batch files keep their fixed names but live in a folder of this user
// alone (mode 0700) below the temporary folder, and are opened without following links,
// so that no other user can read them or plant a file under their names. Identifiers and
// paths become parts of "|"- and ","-separated lines: one that holds a separator, a
// quote or a line break is refused rather than split into extra fields.

#include <ctime>
#include <functional>
#include <string>

#include "listwin/Dialogs.h"
#include "platform/Process.h"

namespace clientstore {

inline constexpr const char* kPortalProgram = "Dunmarrow";
inline constexpr const char* kPortalReturnFile = "SFBReturnFile.SFRF";
inline constexpr const char* kPortalStampUser = "Administrator";
inline constexpr const char* kPortalUser = "ADMINISTRATOR";
inline constexpr int kPortalProduct = 10;

// Where new portal identifiers come from (the practice database); throws when none
// can be made.
class PortalIdSource {
 public:
  virtual ~PortalIdSource() = default;
  virtual std::string NewUniqueId() = 0;
};

struct PortalSettings {
  std::string HelperFolder;  // `PortalHelperFolder`: a folder, or a program path ending in ".exe"
  std::string TempFolder;    // TEMP, else the registry's "DataPath"; empty when neither
  std::string InfoPageUrl;   // the portal integration's information page
};

// `StampName`: text followed by the local date and time as "ddMMyyyyhhnnss".
std::string StampName(const std::string& text, std::time_t now);
// The portal program's folder: a path ending in ".exe" (any case) is cut back to the
// part before its last separator.
std::string PortalFolderOf(const std::string& helperPath);
// Whether text can stand as one field of a portal line: no "|", ",", quote or line break.
bool IsPortalField(const std::string& text);

class Portal {
 public:
  using Clock = std::function<std::time_t()>;
  Portal(PortalSettings settings, PortalIdSource* ids, platform::ProcessRunner& runner, listwin::Dialogs& dialogs,
         Clock clock)
      : settings_(std::move(settings)), ids_(ids), runner_(runner), dialogs_(dialogs), clock_(std::move(clock)) {}

  bool PortalHelperInstalled(const std::string& path) const;
  // The client's identifier (folder without a trailing separator); empty on any error.
  std::string GetClientPortalId(const std::string& clientFolder);
  // Appends a document line to the batch (a new one when `batch` is empty) and answers
  // its path; a refused field or an unwritable file leaves the batch as it was.
  std::string AppendPortalBatchLine(const std::string& stampUser, const std::string& batch, int number,
                                    const std::string& clientId, const std::string& documentPath,
                                    const std::string& documentPath2, const std::string& user);
  // Pushes `pending` when there is one and empties it; false when nothing was pending.
  bool PushPendingPortalBatch(std::string& pending);
  // True only when the portal program ran and ended normally with code 0.
  bool PushToPortal(const std::string& stampUser, const std::string& portalUser, const std::string& portalFolder,
                    int number, const std::string& clientId, const std::string& documentPath,
                    const std::string& batchPath);
  // Appends the argument line to the command file and answers its path; empty when
  // there is no temporary folder or the file cannot be written.
  std::string WritePortalCommandFile(const std::string& stampUser, const std::string& line);
  void ShowClientPortalLog(const std::string& user, const std::string& portalFolder, const std::string& clientId,
                           int number);
  void ShowPortalInfoPage();

  // The private folder the command and batch files go in; empty when there is none.
  std::string PrivateFolder();

 private:
  std::string ProgramPath(const std::string& portalFolder) const;
  bool AppendLine(const std::string& path, const std::string& line);
  // Runs the program and waits: true only for a normal exit with code 0; otherwise the
  // message under `title`.
  bool RunAndWait(const std::string& program, const std::vector<std::string>& args, const std::string& title);
  void Refuse(const std::string& what, const std::string& title);

  PortalSettings settings_;
  PortalIdSource* ids_;
  platform::ProcessRunner& runner_;
  listwin::Dialogs& dialogs_;
  Clock clock_;
};

}  // namespace clientstore

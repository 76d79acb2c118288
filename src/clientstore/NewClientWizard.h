#pragma once
// The new-client wizard: asks a client reference and either creates the client (a new
// folder, a control file from a name and a year-end date, and a code list, main year
// file and Database copied from another client or made blank) or recovers an existing
// one (each file that is present and readable is kept; a missing or damaged one is
// made again the same way). A damaged file is moved aside, never deleted; a file that
// only exceeds a capacity of this installation is left as it is.
//
// The client is locked for the whole run and stays locked for the reopening that
// follows (OpenRequest 2 passes this instance's own lock). Each pass holds the client
// folder it judged, from that check (or the folder's creation), as the client's own
// hold (ClientState::Hold), so that every file it reads, writes, moves aside or
// removes, the lock too, is in that folder, whatever another user puts under its name
// meanwhile. A pass that ends otherwise gives up the lock and then the hold; a run
// that makes the client keeps both, and the reopening goes on in that folder.

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

#include "clientstore/ClientState.h"
#include "clientstore/Dialogs.h"
#include "clientstore/FolderOps.h"
#include "clientstore/MainYearFile.h"
#include "core/FileOps.h"

namespace clientstore {

struct WizardInputs {
  std::string ClientDataPath;  // ends in "/"
  int CodeWidth = 3;
  std::string ProgramVersion;
  MainYearCapacities Caps;  // HighestCode is AccountRanges element 4
  int MaxYears = 20;
  int DatabaseRowLimit = 200;
};

inline constexpr char kWizardStartName[] = "Tavora  Recover/New Client";

class NewClientWizard {
 public:
  NewClientWizard(ClientState& client, WizardInputs inputs, ClientDialogs& dialogs, FolderOps& fs,
                  std::function<void(const core::AppError&)> reportFileError)
      : NewClientWizard(client, std::move(inputs), dialogs, fs, systemOps_, std::move(reportFileError)) {}
  // The control file is written through `ops`, the other files through `fs`.
  NewClientWizard(ClientState& client, WizardInputs inputs, ClientDialogs& dialogs, FolderOps& fs,
                  core::FileOps& ops, std::function<void(const core::AppError&)> reportFileError)
      : c_(client), in_(std::move(inputs)), dialogs_(dialogs), fs_(fs), ops_(ops),
        report_(std::move(reportFileError)) {}

  // One run. On completion OpenRequest 2 and ChangeMark " "; after an empty reference
  // OpenRequest 1 and no lock held.
  void Run();

  // The title of the wizard's questions: name, reference and year code.
  std::string Title() const;

 private:
  enum class Next { StartAgain, Done, Quit };
  Next Pass(std::string& referenceDefault);
  bool AskReference(std::string& referenceDefault);
  // Steps of one pass; each returns false to start again.
  bool Lock();
  bool ControlFile();
  bool NewControlFile(std::string nameDefault);
  void WriteControlFile();
  bool CodeList();
  bool CopyCodeListFrom();
  bool MainFile();
  bool AskMainFile(MainYearTables& tables);
  bool Database();
  // A source client's current year code (empty after the message when unreadable).
  std::string SourceYearCode(const std::string& source);
  // A source reference typed: a client folder of the data path, else a beep.
  bool ValidSource(const std::string& text);
  // A damaged file moved aside under a free name; returns the new path.
  std::string MoveAside(const std::string& path);
  void Unreadable(const core::AppError& e, const std::string& path);
  void RemoveFolderLeftEmpty();
  std::string Folder() const;
  std::string File(const std::string& name) const { return Folder() + name; }

  ClientState& c_;
  WizardInputs in_;
  ClientDialogs& dialogs_;
  FolderOps& fs_;
  core::SystemFileOps systemOps_;
  core::FileOps& ops_;
  std::function<void(const core::AppError&)> report_;
  bool newClient_ = false;
  // The folder this pass created, until the pass ends; removed then while it is empty
  // and still the folder made (`made_`, as its hold found it).
  std::string madeFolder_;
  struct stat made_ {};
  std::string source_;
};

}  // namespace clientstore

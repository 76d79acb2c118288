#pragma once
// What the client picker `FClient` and the data-path picker `DataPath` do, kept apart
// from their windows so that it runs without a display: which buttons show, the list
// the combo drops down, what OK, Cancel, "Client list", "New client" and the keys
// answer. The windows in forms/ only show these models and pass the user's acts on.

#include <optional>
#include <string>
#include <vector>

#include "clientstore/ClientList.h"
#include "clientstore/Opening.h"

namespace clientstore {

inline constexpr int kPickerHelpNewClient = 6560;
inline constexpr int kPickerHelpPlain = 6520;

// The program values the picker reads besides the caller's request.
struct PickerInputs {
  std::string ClientDataPath;  // ends in "/"
  int ModuleChoice = 1;
  std::string ProgramVersion;
  bool MasterUpdatesOffered = false;
};

class ClientPickerModel {
 public:
  // On loading: the client folders of the data path, the combo preset to the caller's
  // reference when it is one of them, and the buttons the caller and program allow.
  ClientPickerModel(const PickerRequest& request, const PickerInputs& inputs);

  const PickerRequest& Request() const { return request_; }
  const std::vector<std::string>& ClientRefList() const { return refs_; }
  bool ClientListShown() const { return request_.ShowClientList; }
  bool NewClientShown() const { return request_.ShowNewClient; }
  bool MasterUpdatesShown() const { return masterUpdates_; }
  // The help topic while the picker is active.
  int HelpId() const { return NewClientShown() ? kPickerHelpNewClient : kPickerHelpPlain; }

  std::string ComboText;
  // The drop-down list for the text now in the combo.
  std::vector<std::string> Listing() const { return PickerListing(refs_, ComboText); }

  // The acts; each returns true when the picker closes.
  // OK: the typed reference in upper case; a text that is not a listed client leaves
  // the picker open and RefusalMessage() says why.
  bool Ok();
  bool Cancel();
  bool ClientList();
  bool NewClient();
  // A key typed in the combo (key code): Enter is OK, Esc is Cancel; every key is
  // remembered as the last key.
  bool KeyInCombo(int keyCode);

  // "Client folder not found", titled with the typed text, after a refused OK.
  struct Refusal {
    std::string prompt, title;
  };
  const std::optional<Refusal>& RefusalMessage() const { return refusal_; }

  const PickerAnswer& Answer() const { return answer_; }

 private:
  PickerRequest request_;
  std::vector<std::string> refs_;
  std::vector<std::string> withoutControlFile_;  // folders left out for want of one
  bool masterUpdates_ = false;
  PickerAnswer answer_;
  std::optional<Refusal> refusal_;
};

// The data-path picker: a path typed or chosen among the folders of a "drive" (on
// this system the file-system root, the mount points of extra disks and the user's
// home folder stand for the drives).
class DataPathModel {
 public:
  struct Answer {
    std::string ScreenText;  // the chosen path
    int LastKey = 0;         // 27 cancelled, else 0
  };

  // On loading: the text box shows screenText; the folder list goes to that path when
  // it exists (else stays at startFolder) and the drive list follows the folder list.
  DataPathModel(std::string screenText, std::vector<std::string> drives, const std::string& startFolder);

  const std::string& Text() const { return text_; }
  const std::string& Folder() const { return folder_; }
  const std::vector<std::string>& Drives() const { return drives_; }
  int DriveIndex() const { return drive_; }
  // The subfolders of the folder list's folder, sorted (hidden ones left out).
  std::vector<std::string> Subfolders() const;

  // Typing: the text box holds `text`; an existing folder moves the folder and drive
  // lists there, anything else leaves them where they were.
  void TypePath(const std::string& text);
  // A folder chosen in the folder list: its path goes into the text box.
  void ChooseFolder(const std::string& path);
  // A drive chosen: the folder list moves to it; a drive that cannot be read is ignored.
  void ChooseDrive(int index);

  Answer Ok() const { return {text_, 0}; }
  Answer Cancel() const { return {text_, 27}; }

 private:
  void MoveFolder(const std::string& path);

  std::string text_;
  std::vector<std::string> drives_;
  std::string folder_;
  int drive_ = -1;
};

// The drives of this system, as the file picker has them (listwin::SystemDrives).
std::vector<std::string> SystemDrives();

}  // namespace clientstore

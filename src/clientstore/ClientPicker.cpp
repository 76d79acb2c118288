/*
 * Holds the state behind two pickers and turns the user's acts into answers. In the client picker
 * the constructor settles the list of references once; later acts read ComboText, fill answer_ and
 * return whether to close, with refusal_ explaining a refused OK. In the data-path picker each
 * move goes through MoveFolder, so folder_ and drive_ change together, while text_ may hold
 * something that is no folder.
 */
#include "clientstore/ClientPicker.h"

#include <algorithm>
#include <filesystem>

#include "clientstore/ClientFiles.h"
#include "core/Ascii.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "listwin/Pickers.h"

namespace clientstore {
namespace {

using listwin::DriveOf;

constexpr int kEnter = 13;
constexpr int kEsc = 27;

std::string Upper(std::string s) {
  for (char& ch : s) ch = core::AsciiUpper(ch);
  return s;
}

}  // namespace

ClientPickerModel::ClientPickerModel(const PickerRequest& request, const PickerInputs& inputs)
    : request_(request), refs_(ClientRefsIn(inputs.ClientDataPath)) {
  // Splits the references in two rather than dropping those without a control file, so that Ok()
  // can tell such a folder from one that is not there. Each string is moved out of refs_, which is
  // then replaced as a whole.
  if (request.ClientsOnly) {
    std::vector<std::string> clients;
    for (std::string& ref : refs_) {
      if (core::FileExists(core::ClientFilePath(inputs.ClientDataPath, ref, kClientControlFile)))
        clients.push_back(std::move(ref));
      else
        withoutControlFile_.push_back(std::move(ref));
    }
    refs_ = std::move(clients);
  }
  const std::string wanted = Upper(request.ClientRef);
  const bool listed = !wanted.empty() && std::any_of(refs_.begin(), refs_.end(),
                                                     [&](const std::string& r) { return Upper(r) == wanted; });
  ComboText = listed ? request.ClientRef : std::string();
  masterUpdates_ = inputs.MasterUpdatesOffered && request.HelpId != kPickerHelpPlain && inputs.ModuleChoice == 1 &&
                   inputs.ProgramVersion == "QA";
}

// The refusal of an earlier try is cleared first, so it cannot outlast a later good choice.
// ScreenText is set even when OK is refused.
bool ClientPickerModel::Ok() {
  refusal_.reset();
  answer_.ScreenText = Upper(ComboText);
  if (std::optional<std::string> chosen = PickerChoice(refs_, ComboText)) {
    answer_.ScreenText = *chosen;
    return true;
  }
  const std::string typed = Upper(ComboText);
  if (std::find(withoutControlFile_.begin(), withoutControlFile_.end(), typed) != withoutControlFile_.end())
    refusal_ = Refusal{"This client folder has no control file (" + std::string(kClientControlFile) +
                           "), so it cannot be opened. \"New client\" with this reference recovers it.",
                       ComboText};
  else
    refusal_ = Refusal{"Client folder not found", ComboText};
  return false;
}

bool ClientPickerModel::Cancel() {
  answer_.LastKey = kEsc;
  return true;
}

bool ClientPickerModel::ClientList() {
  answer_.ClientListFilter = ClientListFilterOf(ComboText);
  answer_.ScreenText.assign(1, '?');
  answer_.ClientRefList = Listing();
  return true;
}

bool ClientPickerModel::NewClient() {
  answer_.LastKey = -1;
  answer_.ScreenText = ComboText;
  return true;
}

// The key is stored before it is acted on, so a refused Enter leaves the picker open with LastKey
// 13.
bool ClientPickerModel::KeyInCombo(int keyCode) {
  answer_.LastKey = keyCode;
  if (keyCode == kEnter) return Ok();
  if (keyCode == kEsc) return Cancel();
  return false;
}

DataPathModel::DataPathModel(std::string screenText, std::vector<std::string> drives, const std::string& startFolder)
    : text_(std::move(screenText)), drives_(std::move(drives)) {
  MoveFolder(startFolder);
  MoveFolder(text_);
}

// A path that is no existing folder changes nothing. When the canonical form cannot be made, the
// path is kept as given.
void DataPathModel::MoveFolder(const std::string& path) {
  if (!listwin::FolderExists(path)) return;
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  folder_ = ec ? path : canonical.string();
  drive_ = DriveOf(drives_, folder_);
}

std::vector<std::string> DataPathModel::Subfolders() const { return listwin::Subfolders(folder_); }

void DataPathModel::TypePath(const std::string& text) {
  text_ = text;
  MoveFolder(text);
}

// The text box gets folder_, the form MoveFolder resolved, not the path passed in; the second test
// keeps the old text when no move took place.
void DataPathModel::ChooseFolder(const std::string& path) {
  MoveFolder(path);
  if (listwin::FolderExists(path)) text_ = folder_;
}

// Opening the directory is the test of readability, since MoveFolder checks no more than
// existence; the error_code form reports a failure here instead of throwing.
void DataPathModel::ChooseDrive(int index) {
  if (index < 0 || index >= static_cast<int>(drives_.size())) return;
  const std::string& drive = drives_[static_cast<size_t>(index)];
  std::error_code ec;
  std::filesystem::directory_iterator probe(drive, ec);
  if (ec) return;
  MoveFolder(drive);
}

std::vector<std::string> SystemDrives() { return listwin::SystemDrives(); }

}  // namespace clientstore

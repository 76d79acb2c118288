#include "clientstore/ClientPicker.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace clientstore {
namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;

std::string Upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// The drive a folder lies on: the longest drive path it begins with.
int DriveOf(const std::vector<std::string>& drives, const std::string& folder) {
  int best = -1;
  size_t bestLength = 0;
  for (size_t i = 0; i < drives.size(); ++i) {
    const std::string& d = drives[i];
    const bool under = folder.compare(0, d.size(), d) == 0 &&
                       (folder.size() == d.size() || d.back() == '/' || folder[d.size()] == '/');
    if (under && (best < 0 || d.size() > bestLength)) {
      best = static_cast<int>(i);
      bestLength = d.size();
    }
  }
  return best;
}

}  // namespace

ClientPickerModel::ClientPickerModel(const PickerRequest& request, const PickerInputs& inputs)
    : request_(request), refs_(ClientRefsIn(inputs.ClientDataPath)) {
  const std::string wanted = Upper(request.ClientRef);
  const bool listed = !wanted.empty() && std::any_of(refs_.begin(), refs_.end(),
                                                     [&](const std::string& r) { return Upper(r) == wanted; });
  ComboText = listed ? request.ClientRef : std::string();
  masterUpdates_ = inputs.MasterUpdatesOffered && request.HelpId != kPickerHelpPlain && inputs.ModuleChoice == 1 &&
                   inputs.ProgramVersion == "QA";
}

bool ClientPickerModel::Ok() {
  refusal_.reset();
  answer_.ScreenText = Upper(ComboText);
  if (std::optional<std::string> chosen = PickerChoice(refs_, ComboText)) {
    answer_.ScreenText = *chosen;
    return true;
  }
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

void DataPathModel::MoveFolder(const std::string& path) {
  if (!IsFolder(path)) return;
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  folder_ = ec ? path : canonical.string();
  drive_ = DriveOf(drives_, folder_);
}

std::vector<std::string> DataPathModel::Subfolders() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    std::string name = it->path().filename().string();
    if (!name.empty() && name[0] != '.' && it->is_directory(typeError)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void DataPathModel::TypePath(const std::string& text) {
  text_ = text;
  MoveFolder(text);
}

void DataPathModel::ChooseFolder(const std::string& path) {
  MoveFolder(path);
  if (IsFolder(path)) text_ = folder_;
}

void DataPathModel::ChooseDrive(int index) {
  if (index < 0 || index >= static_cast<int>(drives_.size())) return;
  const std::string& drive = drives_[static_cast<size_t>(index)];
  std::error_code ec;
  std::filesystem::directory_iterator probe(drive, ec);
  if (ec) return;
  MoveFolder(drive);
}

std::vector<std::string> SystemDrives() {
  std::vector<std::string> drives{"/"};
  if (const char* home = std::getenv("HOME"); home && *home && std::string(home) != "/") drives.push_back(home);
  return drives;
}

}  // namespace clientstore

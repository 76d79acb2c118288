/*
 * Takes a user's pick of an account code, an option or a file, reading the request from
 * ListContext and PromptVariables and writing the answer back to them. Each Show function builds a
 * model, whose constructor reads the context and sets the starting result, then hands it to a
 * display that passes acts to the model. A model still open when the display returns is cancelled.
 * Requests must therefore be in the context before the Show call, and answers are read after it.
 * The folder functions read the disk for the file picker, and the scripted displays at the end
 * drive the same models from text acts.
 */
#include "listwin/Pickers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/Numbers.h"
#include "core/Text.h"
#include "core/TextFile.h"

namespace listwin {

namespace fs = std::filesystem;

namespace {

// std::stoi stops at the first character that is no digit, so "12x" gives 12. Empty text, text
// without a leading number and a number too large for an int throw, and give the fallback.
int ParseNumber(const std::string& text, int fallback) {
  try {
    return std::stoi(text);
  } catch (...) {
    return fallback;
  }
}

}  // namespace

// ---- The code picker ----

std::string CodePickerLine(int code, const std::string& name) {
  return core::NumberText(static_cast<long long>(code)) + "   " + core::Trim(name);
}

// Rounds down to whole pence. The 0.1 lifts products that binary arithmetic leaves just short:
// 0.29 * 100 is 28.999..., which floor alone would turn into 28. A true fraction still goes down:
// 12.345 gives 1234.6, so 12.34.
std::string CodePickerBalance(double figure) {
  return core::AmountText(std::floor(figure * 100 + 0.1) / 100) + " ";
}

CodePickerModel::CodePickerModel(ListContext& ctx, PromptVariables& vars, const CodePickerData& data)
    : ctx_(ctx), vars_(vars), data_(data) {
  ctx_.HelpId = kCodePickerHelp;
  // The settings may change while a client is open: never list a code the client's
  // code list does not hold.
  const int held = static_cast<int>(data_.codes.size()) - 1;
  // Entry 0 of the code table is not a code, so 501 entries hold codes 1 to 500, and a CodeLimit
  // of 999 is cut to 500. An empty table gives -1, which the max turns into 0: no codes.
  limit_ = std::max(0, std::min(ctx_.CodeLimit, held));
  // One slot more than the limit, so that a code is its own index and slot 0 stays blank.
  lines_.resize(static_cast<size_t>(limit_) + 1);
  lowerLines_.resize(lines_.size());
  for (int code = 1; code <= limit_; ++code) {
    lines_[static_cast<size_t>(code)] = CodePickerLine(code, data_.codes[static_cast<size_t>(code)].name);
    lowerLines_[static_cast<size_t>(code)] = core::LowerCase(lines_[static_cast<size_t>(code)]);
  }

  ctx_.Choice = 0;
  int preselect = 0;
  // CodeSearch has two uses on opening: a positive number names the code to highlight, while other
  // text stays as the search. The number must be cleared before Fill, which would otherwise search
  // for it.
  const double asked = core::Val(ctx_.CodeSearch);
  if (asked > 0) {
    // A number beyond the codes the picker lists preselects nothing; either way the
    // number is not kept as a search text.
    if (asked <= ctx_.CodeLimit) preselect = static_cast<int>(std::lround(asked));
    ctx_.CodeSearch.clear();
  }
  search_ = ctx_.CodeSearch;
  Fill();
  if (preselect > 0) {
    // The code may be missing from the list, through the filter or because it lies between limit_
    // and CodeLimit. The highlight then stays on the first line.
    auto at = std::find(listed_.begin(), listed_.end(), preselect);
    if (at != listed_.end()) Highlight(static_cast<int>(at - listed_.begin()));
  }
  // Cancel does not touch Choice, so this -1 is what a caller finds after a cancel.
  ctx_.Choice = -1;
}

// The search text must already be in lower case. It may match anywhere in the line, number
// included, so "12" finds codes 12, 112 and 120. Filter values other than 2 and 4 let every code
// through.
bool CodePickerModel::Passes(int code, const std::string& search) const {
  if (!search.empty() && lowerLines_[static_cast<size_t>(code)].find(search) == std::string::npos) return false;
  if (ctx_.CodeFilter == 2) {
    // Absolute values keep a code whose two figures cancel out: 50 and -50 give 100, not 0.
    const double sum = std::fabs(data_.figures.At(code, 1)) + std::fabs(data_.figures.At(code, 2));
    if (sum == 0) return false;
  }
  if (ctx_.CodeFilter == 4) {
    if (data_.codes[static_cast<size_t>(code)].lockType != static_cast<char>(core::CodeLockType::Calculated))
      return false;
  }
  return true;
}

void CodePickerModel::Fill() {
  std::string search = core::LowerCase(ctx_.CodeSearch);
  // At most three rounds: as asked, without the search text, then without the filter as well. The
  // search dropped here is a local copy, but the filter change stays in the context after the
  // picker closes. Stopping at round 2 ends the loop when there are no codes at all.
  for (int round = 0;; ++round) {
    listed_.clear();
    for (int code = 1; code <= limit_; ++code)
      if (Passes(code, search)) listed_.push_back(code);
    if (!listed_.empty() || round == 2) break;
    // Nothing found: drop the search text (the field keeps it), then the filter.
    if (round == 0) search.clear();
    else ctx_.CodeFilter = 3;
  }
  hint_ = static_cast<int>(listed_.size()) <= kCodePickerFewLines ? "To increase list, reduce search text"
                                                                  : "To reduce list, add search text";
  // After a refill the first line is highlighted but both balances are blank; they appear once
  // Highlight is called.
  thisYear_.clear();
  lastYear_.clear();
  highlighted_ = listed_.empty() ? -1 : 0;
}

// CodeSearch must be set before Fill, which reads the text from there. Unlike on opening, a number
// typed here is an ordinary search text.
void CodePickerModel::SetSearchText(std::string text) {
  search_ = std::move(text);
  ctx_.CodeSearch = search_;
  Fill();
}

// An index outside the list leaves highlight and balances as they were. Key relies on this for an
// empty list, where Down and End work out -1.
void CodePickerModel::Highlight(int index) {
  if (index < 0 || index >= static_cast<int>(listed_.size())) return;
  highlighted_ = index;
  const int code = listed_[static_cast<size_t>(index)];
  thisYear_ = CodePickerBalance(data_.figures.At(code, 1));
  lastYear_ = data_.ComparativeMode == 2 ? CodePickerBalance(data_.figures.At(code, 2)) : std::string();
}

// Since Fill highlights the first line, one click on that line already chooses it; other lines
// need two. The test for index >= 0 keeps a click at -1 from counting as Enter when nothing is
// highlighted.
PickerOutcome CodePickerModel::Click(int index) {
  if (index == highlighted_ && index >= 0) return Enter();
  Highlight(index);
  return {};
}

PickerOutcome CodePickerModel::Enter() {
  // An empty list cannot arise (the last fallback lists every code), unless the client
  // has no codes at all; Enter then closes as a cancel would not: Choice stays -1.
  if (highlighted_ >= 0) {
    const int code = listed_[static_cast<size_t>(highlighted_)];
    ctx_.Choice = code;
    ctx_.ScreenText = Line(code);
  }
  closed_ = true;
  return {true, false};
}

PickerOutcome CodePickerModel::Cancel() {
  vars_.LastKey = kKeyEsc;
  closed_ = true;
  return {true, false};
}

// F1 only reports that help is wanted; the display then calls the help callback and the picker
// stays open. Up and Down stop at the ends of the list and do not wrap.
PickerOutcome CodePickerModel::Key(int keyCode, int modifiers) {
  const int last = static_cast<int>(listed_.size()) - 1;
  switch (keyCode) {
    case kKeyEnter: return Enter();
    case kKeyEsc: return Cancel();
    case kKeyF1: return {false, true};
    case kKeyUp: Highlight(std::max(highlighted_ - 1, 0)); return {};
    case kKeyDown: Highlight(std::min(highlighted_ + 1, last)); return {};
    case kKeyHome:
      if (!(modifiers & kShift)) Highlight(0);
      return {};
    case kKeyEnd:
      if (!(modifiers & kShift)) Highlight(last);
      return {};
    default: return {};
  }
}

// With the main window at left 1000 and 9000 wide, a picker 4620 wide stands at 1000 + 9000 - 4620
// = 5380. The height alone is limited by the screen; top and left are not adjusted to it.
PickerRect PlaceCodePicker(const MainWindowGeometry& main, int frameHeight, int width, int height,
                           int screenHeight) {
  PickerRect r;
  r.width = width;
  r.height = std::min(height, screenHeight);
  r.top = main.top + frameHeight;
  r.left = main.left + main.width - width;
  return r;
}

void ShowCodePicker(ListContext& ctx, PromptVariables& vars, const CodePickerData& data,
                    CodePickerDisplay& display, const std::string& caption) {
  CodePickerModel model(ctx, vars, data);
  // Read after the model is built, because its constructor sets HelpId. The copy keeps F1 on this
  // topic even if HelpId changes while the picker is open.
  const int topic = ctx.HelpId;
  display.Run(model, caption, [&ctx, topic](int) {
    if (ctx.services.help) ctx.services.help->ShowHelp(kKeyF1, topic);
  });
  if (!model.Closed()) model.Cancel();  // closed from the title bar
}

// ---- The choice list ----

std::vector<std::string> ParseChoiceOptions(const std::string& optionList) {
  std::vector<std::string> options;
  size_t start = 0;
  // Only a comma completes an option: "Yes,No," gives both, "Yes,No" gives just "Yes". Two commas
  // in a row give an empty option, which keeps its place in the numbering.
  while (static_cast<int>(options.size()) < kMaxChoiceOptions) {
    const size_t comma = optionList.find(',', start);
    if (comma == std::string::npos) break;
    options.push_back(optionList.substr(start, comma - start));
    start = comma + 1;
  }
  return options;
}

// With text 240 high, a pixel of 15 and 4 options the list wants 255 * 4 + 45 = 1065. In a dialog
// 1200 high inside, with the list at 300, only 1200 - 25 - 300 = 875 remain, so it gets 875. The
// result never goes below 0.
int ChoiceListHeight(int textHeight, int onePixel, int optionCount, int listTop, int innerHeight) {
  const int wanted = (textHeight + onePixel) * optionCount + 3 * onePixel;
  return std::max(0, std::min(wanted, innerHeight - 25 - listTop));
}

ChoiceListModel::ChoiceListModel(ListContext& ctx, PromptVariables& vars) : ctx_(ctx), vars_(vars) {
  vars_.LastKey = 0;
  caption_ = ctx_.ChoiceCaption;
  prompt_ = ctx_.ChoiceLabel;
  // ScreenText carries the option list in and the chosen text out. After a cancel it still holds
  // the whole list.
  options_ = ParseChoiceOptions(ctx_.ScreenText);
  const int n = static_cast<int>(options_.size());
  // No caller passes a choice out of range; the first option is the safe reading.
  selected_ = n == 0 ? 0 : (vars_.InitialChoice >= 1 && vars_.InitialChoice <= n ? vars_.InitialChoice : 1);
  ctx_.Choice = 0;
}

void ChoiceListModel::Select(int option) {
  if (option >= 1 && option <= static_cast<int>(options_.size())) selected_ = option;
}

// The option selected on opening is taken by a single click; another one needs a second click.
PickerOutcome ChoiceListModel::Click(int option) {
  if (option == selected_) return Ok();
  Select(option);
  return {};
}

PickerOutcome ChoiceListModel::Key(int keyCode) {
  switch (keyCode) {
    case kKeyEnter: return Ok();
    case kKeyEsc: return Cancel();
    case kKeyF1: return {false, true};
    default: return {};
  }
}

// With no options Choice stays 0, as after a cancel, but LastKey stays 0 too, which tells the two
// apart.
PickerOutcome ChoiceListModel::Ok() {
  if (selected_ >= 1) {
    ctx_.Choice = selected_;
    ctx_.ScreenText = options_[static_cast<size_t>(selected_ - 1)];
  }
  closed_ = true;
  return {true, false};
}

PickerOutcome ChoiceListModel::Cancel() {
  vars_.LastKey = kKeyEsc;
  closed_ = true;
  return {true, false};
}

void ShowChoiceList(ListContext& ctx, PromptVariables& vars, ChoiceListDisplay& display) {
  ChoiceListModel model(ctx, vars);
  display.Run(model, [&ctx](int) {
    // HelpId is read when F1 is pressed, since this model does not set it; the caller must have
    // done so. The callback's own number is ignored.
    if (ctx.services.help) ctx.services.help->ShowHelp(kKeyF1, ctx.HelpId);
  });
  if (!model.Closed()) model.Cancel();
}

// ---- Browsing folders ----

std::vector<std::string> SystemDrives() {
  std::vector<std::string> drives{"/"};
  // If the table cannot be opened the loop does not run, and only the root and the home folder are
  // offered.
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  std::vector<std::string> extra;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string device, point;
    fields >> device >> point;
    // The mounts table writes a blank in a path as "\040".
    for (size_t at = point.find("\\040"); at != std::string::npos; at = point.find("\\040", at + 1))
      point.replace(at, 4, " ");
    // Only disks a user would pick among; the system's own mounts are left out.
    for (const char* root : {"/media/", "/mnt/", "/run/media/"})
      if (point.rfind(root, 0) == 0) extra.push_back(point);
  }
  // Sorting comes first because std::unique drops only neighbouring duplicates, and one mount
  // point can appear in the table more than once.
  std::sort(extra.begin(), extra.end());
  extra.erase(std::unique(extra.begin(), extra.end()), extra.end());
  drives.insert(drives.end(), extra.begin(), extra.end());
  // A home folder of "/" is skipped, as the list already starts with it.
  if (const char* home = std::getenv("HOME"); home && *home && std::string(home) != "/") drives.push_back(home);
  return drives;
}

// With drives "/" and "/media/usb", the folder "/media/usb/docs" gives 1. "/media/usb2" gives 0,
// because the character after the drive's path must be a "/". Among equal paths the first wins.
int DriveOf(const std::vector<std::string>& drives, const std::string& folder) {
  int best = -1;
  size_t bestLength = 0;
  for (size_t i = 0; i < drives.size(); ++i) {
    const std::string& d = drives[i];
    if (d.empty()) continue;
    const bool under = folder.compare(0, d.size(), d) == 0 &&
                       (folder.size() == d.size() || d.back() == '/' || folder[d.size()] == '/');
    if (under && (best < 0 || d.size() > bestLength)) {
      best = static_cast<int>(i);
      bestLength = d.size();
    }
  }
  return best;
}

namespace {

// Uses the error-code forms throughout, so a folder that cannot be read does not throw. If reading
// fails midway, the names found so far are returned.
std::vector<std::string> Entries(const std::string& folder, bool wantFolders) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return names;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code typeError;
    // Follows symbolic links, so a link to a folder is listed as a folder. Devices, sockets and
    // links to nothing appear in neither list.
    const bool isFolder = it->is_directory(typeError);
    if (typeError) continue;
    if (isFolder == wantFolders && (wantFolders || it->is_regular_file(typeError))) names.push_back(std::move(name));
  }
  // The directory gives its entries in no fixed order. The sort is by character code, so "Zoo"
  // comes before "apple".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> Subfolders(const std::string& folder) { return Entries(folder, true); }
std::vector<std::string> FilesIn(const std::string& folder) { return Entries(folder, false); }

bool FolderExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// An empty name leaves the closing "/": "/media/usb" gives "/media/usb/". FilePathModel::Ok relies
// on this when no file is chosen.
std::string JoinFolder(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// ---- The file picker ----

FilePathModel::FilePathModel(ListContext& ctx, PromptVariables& vars, std::vector<std::string> drives,
                             const std::string& currentFolder)
    : ctx_(ctx), vars_(vars), drives_(std::move(drives)) {
  vars_.LastKey = 0;
  // Caption and prompt come from the opposite fields to those ChoiceListModel uses, so a caller
  // must fill them accordingly.
  caption_ = ctx_.ChoiceLabel;
  prompt_ = ctx_.ChoiceCaption;
  // A ScreenText naming a file is not a folder, so it opens currentFolder, which is used without a
  // check.
  MoveTo(FolderExists(ctx_.ScreenText) ? ctx_.ScreenText : currentFolder);
}

namespace {

// A folder's path without "." or ".." steps and without a closing "/" (but "/" itself).
std::string CleanFolder(const std::string& folder) {
  // Works on the text alone: "/media/usb/../disk/" becomes "/media/disk", without asking the disk
  // or resolving links.
  std::string clean = fs::path(folder).lexically_normal().string();
  if (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

}  // namespace

// Brings both lists, the drive and the label to one folder, and forgets the chosen file, whose
// name belonged to the old folder. It does not check that the folder exists.
void FilePathModel::MoveTo(const std::string& folder) {
  folder_ = CleanFolder(folder);
  drive_ = DriveOf(drives_, folder_);
  fileFolder_ = folder_;
  file_.clear();
  label_ = folder_;
}

void FilePathModel::ChooseDrive(int index) {
  if (index < 0 || index >= static_cast<int>(drives_.size())) return;
  if (!FolderExists(drives_[static_cast<size_t>(index)])) return;  // an unreadable drive changes nothing
  MoveTo(drives_[static_cast<size_t>(index)]);
  // MoveTo has set the drive through DriveOf, which may name another entry. If the home folder is
  // also the mount point "/media/usb", the path stands at 1 and 2; choosing 2 would show 1 without
  // this line.
  drive_ = index;
}

void FilePathModel::ChooseFolder(const std::string& path) {
  if (FolderExists(path)) MoveTo(path);
}

void FilePathModel::ClickFolder(const std::string& path) {
  if (!FolderExists(path)) return;
  fileFolder_ = CleanFolder(path);
  file_.clear();
  label_ = fileFolder_;
}

// Takes a bare name in the file list's folder and does not check that such a file exists.
void FilePathModel::ClickFile(const std::string& name) {
  file_ = name;
  label_ = JoinFolder(fileFolder_, name);
}

PickerOutcome FilePathModel::Key(int keyCode) {
  if (keyCode == kKeyEsc) return Cancel();
  if (keyCode == kKeyF1) return {false, true};
  return {};
}

PickerOutcome FilePathModel::Ok() {
  // With no file chosen the folder and a separator go back: the e-mail window takes
  // that as "no attachment".
  ctx_.ScreenText = JoinFolder(fileFolder_, file_);
  closed_ = true;
  return {true, false};
}

// ScreenText keeps what it held on opening, so LastKey is the caller's sign that nothing was
// chosen.
PickerOutcome FilePathModel::Cancel() {
  vars_.LastKey = kKeyEsc;
  closed_ = true;
  return {true, false};
}

void ShowFilePicker(ListContext& ctx, PromptVariables& vars, FilePathDisplay& display,
                    const std::string& currentFolder) {
  // The drives are read anew at each opening, so a disk mounted meanwhile shows up the next time.
  FilePathModel model(ctx, vars, SystemDrives(), currentFolder);
  display.Run(model, [&ctx](int) {
    if (ctx.services.help) ctx.services.help->ShowHelp(kKeyF1, ctx.HelpId);
  });
  if (!model.Closed()) model.Cancel();
}

// ---- Scripted fakes ----

namespace {

// Splits "verb:argument".
std::pair<std::string, std::string> Act(const std::string& act) {
  // Splits at the first colon only, so an argument may contain more of them. An act without a
  // colon, such as "ok", is all verb.
  const size_t colon = act.find(':');
  if (colon == std::string::npos) return {act, {}};
  return {act.substr(0, colon), act.substr(colon + 1)};
}

// Each opening uses up one reply. With none left it gets no acts, and Run then cancels the picker.
std::vector<std::string> NextReply(std::deque<std::vector<std::string>>& replies) {
  if (replies.empty()) return {};
  std::vector<std::string> reply = std::move(replies.front());
  replies.pop_front();
  return reply;
}

}  // namespace

// The opening is recorded before the first act, so it shows the state the constructor left. Acts
// after the one that closes the picker are dropped, and an unknown verb does nothing.
void ScriptedCodePicker::Run(CodePickerModel& model, const std::string& caption, const HelpRequest& help) {
  opened.push_back({caption, model.SearchText(), model.Hint(), model.Listed(), model.Highlighted()});
  for (const std::string& act : NextReply(replies)) {
    if (model.Closed()) break;
    auto [verb, arg] = Act(act);
    PickerOutcome outcome;
    if (verb == "type") model.SetSearchText(arg);
    else if (verb == "key") outcome = model.Key(ParseNumber(arg, 0));
    else if (verb == "shiftkey") outcome = model.Key(ParseNumber(arg, 0), kShift);
    else if (verb == "click") outcome = model.Click(ParseNumber(arg, -1));
    if (outcome.help) help(kCodePickerHelp);
  }
  if (!model.Closed()) model.Cancel();
}

void ScriptedChoiceList::Run(ChoiceListModel& model, const HelpRequest& help) {
  opened.push_back({model.Caption(), model.Prompt(), model.Options(), model.Selected()});
  for (const std::string& act : NextReply(replies)) {
    if (model.Closed()) break;
    auto [verb, arg] = Act(act);
    PickerOutcome outcome;
    // Options count from 1, so the fallback 0 for an unreadable number selects nothing.
    if (verb == "select") model.Select(ParseNumber(arg, 0));
    else if (verb == "click") outcome = model.Click(ParseNumber(arg, 0));
    else if (verb == "key") outcome = model.Key(ParseNumber(arg, 0));
    else if (verb == "ok") outcome = model.Ok();
    else if (verb == "cancel") outcome = model.Cancel();
    if (outcome.help) help(0);
  }
  if (!model.Closed()) model.Cancel();
}

void ScriptedFilePicker::Run(FilePathModel& model, const HelpRequest& help) {
  opened.push_back({model.Caption(), model.Prompt(), model.Folder(), model.DriveIndex()});
  for (const std::string& act : NextReply(replies)) {
    if (model.Closed()) break;
    auto [verb, arg] = Act(act);
    PickerOutcome outcome;
    // Drives count from 0, so the fallback has to be -1; 0 would choose the root.
    if (verb == "drive") model.ChooseDrive(ParseNumber(arg, -1));
    else if (verb == "folder") model.ChooseFolder(arg);
    else if (verb == "folderclick") model.ClickFolder(arg);
    else if (verb == "file") model.ClickFile(arg);
    else if (verb == "key") outcome = model.Key(ParseNumber(arg, 0));
    else if (verb == "ok") outcome = model.Ok();
    else if (verb == "cancel") outcome = model.Cancel();
    // The 0 is only a placeholder argument: the callback from ShowFilePicker takes its topic from
    // HelpId.
    if (outcome.help) help(0);
  }
  if (!model.Closed()) model.Cancel();
}

}  // namespace listwin

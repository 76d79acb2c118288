#include "formatting/MasterChecks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "formatting/FileDate.h"

namespace formatting {

namespace {

constexpr const char* kTitle = "Master client checks";
constexpr const char* kNoFile = "No file";
constexpr const char* kNewer = "Newer!";
constexpr const char* kNotListed = "Not listed";

// The date text of a layout file, or "No file" for a name that could not be a file of
// the folder (it is never joined into a path).
FileDate DateOfLayout(const std::string& folderPath, const std::string& name, bool folderValid) {
  if (!folderValid || !IsSafeFileName(name)) return FileDate{};
  return GetFileDate(folderPath + name + ".L");
}

}  // namespace

std::string MasterChecks::ClientFile(const std::string& name) const {
  return core::ClientFilePath(folder_.ClientDataPath, folder_.ClientRef, name);
}

std::string MasterChecks::MasterFile(const std::string& name) const {
  return core::ClientFilePath(folder_.ClientDataPath, master_, name);
}

bool MasterChecks::Fill() {
  FormattingState& s = a_.state;
  if (s.CurrentFormat < 1 || s.CurrentFormat >= static_cast<int>(s.Formats.size())) return false;
  master_ = core::Trim(s.Formats[static_cast<size_t>(s.CurrentFormat)].MasterClient);
  // A reference that names no client folder is no master client.
  if (!core::IsValidClientRef(master_)) {
    a_.ui.ShowMessage("No master", "0", kTitle, kMasterChecksHelp);
    return false;
  }
  caption_ = "Format checks: Client: " + folder_.ClientRef + "   Master: " + master_;
  formatCaption_ = "Whole format:\r\nRevert to master";
  layoutCaption_.clear();
  layoutEnabled_ = false;
  fullEnabled_ = false;

  const bool clientValid = core::IsValidClientRef(folder_.ClientRef);
  const std::string clientFolder = ClientFile("");
  const std::string masterFolder = MasterFile("");
  rows_.assign(1, MasterCheckRow{});
  std::vector<bool> matched(1, false);
  for (int i = 1; i <= s.ContentsCount && i < static_cast<int>(s.Contents.size()); ++i) {
    const ContentsRecord& entry = s.Contents[static_cast<size_t>(i)];
    MasterCheckRow row;
    row.Row = std::to_string(i);
    row.Layout = core::Trim(entry.LayoutFileName);
    row.Description = core::Trim(entry.LayoutDescription);
    if (entry.LayoutStatus != kStatusMaster) {
      row.Special = "s";
      // Each row is judged on its own client date: a client copy that cannot be dated
      // has none, and never takes the date of the row before.
      const FileDate client = DateOfLayout(clientFolder, row.Layout, clientValid);
      const FileDate master = DateOfLayout(masterFolder, row.Layout, true);
      row.ClientModified = client.Text;
      row.MasterModified = master.Text;
      if (master.ErrNumber != 0 || master.Text == kNoFile) {
        row.ClientModified.clear();
      } else if (client.Text == kNoFile || master.FileStamp > client.FileStamp) {
        // A missing client copy counts as older than the master's: the master's copy
        // is the only one there is, and returning to it is what the row offers.
        row.MasterFormat = kNewer;
      } else {
        row.ClientModified.clear();
        row.MasterModified.clear();
      }
    }
    rows_.push_back(std::move(row));
    matched.push_back(false);
  }

  const std::string formatName = core::Trim(s.FormatName);
  const std::string formatPath = masterFolder + formatName + ".F";
  FormatFile masterFormat;
  // A format name that could not be a file of the folder is never opened.
  core::ProbeResult probe = IsSafeFileName(formatName)
                                ? core::ProbeFile(formatPath)
                                : core::ProbeResult{false, core::kErrFileNotFound, core::ErrorText(core::kErrFileNotFound)};
  if (probe.found) {
    try {
      // The master's format goes into a table of its own: the scratch rows of Formats
      // and Contents are work copies that other code reads.
      masterFormat = ReadFormatFile(formatPath, static_cast<int>(s.Contents.size()) - 1);
    } catch (const core::AppError& error) {
      probe = {false, error.number(), error.text()};
    }
  }
  if (!probe.found) {
    a_.ui.ShowMessage("File " + formatPath, "0", probe.errorText, kMasterChecksHelp);
    return false;
  }

  size_t pointer = 1;
  for (const ContentsRecord& entry : masterFormat.Entries) {
    const std::string name = core::Trim(entry.LayoutFileName);
    size_t found = 0;
    for (size_t r = pointer; r < rows_.size() && found == 0; ++r)
      if (rows_[r].Layout == name && !rows_[r].Row.empty()) found = r;
    for (size_t r = pointer - 1; r >= 1 && found == 0; --r)
      if (rows_[r].Layout == name && !rows_[r].Row.empty()) found = r;
    if (found != 0) {
      matched[found] = true;
      pointer = found;
    } else {
      MasterCheckRow extra;
      extra.Description = core::Trim(entry.LayoutDescription);
      extra.MasterFormat = name;
      rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(pointer), std::move(extra));
      matched.insert(matched.begin() + static_cast<std::ptrdiff_t>(pointer), true);
    }
    ++pointer;
  }
  for (size_t r = 1; r < rows_.size(); ++r)
    if (rows_[r].MasterFormat.empty() && !matched[r]) rows_[r].MasterFormat = kNotListed;
  RowColChange(1);
  return true;
}

void MasterChecks::RowColChange(int row) {
  cursor_ = row;
  layoutEnabled_ = false;
  if (row < 1 || row >= static_cast<int>(rows_.size())) {
    layoutCaption_ = "Layout:\r\nRevert to master";
    return;
  }
  const MasterCheckRow& r = rows_[static_cast<size_t>(row)];
  layoutCaption_ = "Layout: " + r.Layout + "\r\nRevert to master";
  if (r.Special == "s" && r.MasterModified != kNoFile) {
    layoutCaption_ = "Revert " + r.Layout + " to master";
    layoutEnabled_ = true;
  }
}

void MasterChecks::RevertLayout(listwin::ListContext& ctx) {
  if (!layoutEnabled_) return;
  MasterCheckRow& row = rows_[static_cast<size_t>(cursor_)];
  const int entry = std::atoi(row.Row.c_str());
  FormattingState& s = a_.state;
  if (entry < 1 || entry > s.ContentsCount) return;
  s.Contents[static_cast<size_t>(entry)].LayoutStatus = kStatusMaster;
  s.FormatChanged = 1;
  s.AccountsChanged = 1;
  links_.UnloadSideWindows(ctx);
  row.Special.clear();
  row.ClientModified.clear();
  row.MasterModified.clear();
  row.MasterFormat.clear();
  layoutEnabled_ = false;
}

bool MasterChecks::RevertFormat(listwin::ListContext& ctx, MasterChecksView& view) {
  if (a_.ui.ShowMessage("Replace the client Format Contents with that of the master " + master_, "4",
                        "Revert to master format", 0) != platform::kYes)
    return false;
  FormattingState& s = a_.state;
  s.CurrentFormat = 0;
  s.FormatChanged = 1;
  s.AccountsChanged = 1;
  links_.UnloadSideWindows(ctx);
  const std::string name = core::Trim(s.FormatName);
  if (!IsSafeFileName(name)) return false;
  const std::string current = ClientFile(name + ".F");
  if (!core::FileExists(current)) return false;
  // One rename puts the client's format aside and replaces the older copy at once, so
  // there is never a moment with neither file.
  if (std::rename(core::ReachPath(current).c_str(), core::ReachPath(ClientFile(name + ".F1")).c_str()) != 0) {
    a_.ui.ReportError(core::FileError(errno, current));
    return false;
  }
  s.FormatName.clear();
  view.CloseChecks();
  // Closed while it is still open, then marked as never created, so that the next list
  // window of slot 1 is made afresh.
  view.CloseFormatOptions(ctx);
  ctx.Slot(1).SlotOpen = 0;
  return true;
}

void MasterChecks::FullList() {
  for (size_t r = 1; r < rows_.size(); ++r) rows_[r].Hidden = false;
  fullEnabled_ = false;
}

void MasterChecks::ReducedList() {
  for (size_t r = 1; r < rows_.size(); ++r)
    rows_[r].Hidden = rows_[r].MasterFormat.empty() && rows_[r].MasterModified.empty();
  fullEnabled_ = true;
}

}  // namespace formatting

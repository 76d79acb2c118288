/*
 * Lets master-client code run without a screen. The window fake keeps what it was last asked to
 * show and counts reports, modal showings and close requests, while the dialogs fake records
 * messages and takes its answers from a queue. A test fills the queue and sets the modal callback
 * before the run, then reads the public fields. The byte helpers build package records in memory
 * and move whole files to and from disk.
 */
#pragma once
// Fakes and byte builders shared by the master-client tests.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "clientstore/Dialogs.h"
#include "clientstore/MasterClientFiles.h"
#include "clientstore/MasterUpdates.h"

namespace clientstore {

// Gives a master-client test its program and data folders under `root`.
inline void UseTestFolders(MasterContext& ctx, const std::string& root) {
  // `root` must already exist and end in a slash: the names are appended directly, and
  // create_directory makes only the last level.
  std::filesystem::create_directory(root + "prog");
  std::filesystem::create_directory(root + "data");
  ctx.ProgramFolder = root + "prog/";
  ctx.ClientDataPath = root + "data/";
}

// The Master Clients window as a test sees it: what it was last asked to show.
class FakeMasterView : public MasterUpdView {
 public:
  void SetCaption(const std::string& c) override { caption = c; }
  void ShowSelectionView(const MasterSelectionView& v) override {
    selection = v;
    view = "selection";
  }
  void ShowProgressView(const std::string& text) override {
    progress = text;
    view = "progress";
  }
  void ShowReportView(const std::vector<MasterUpdateRow>& r, const std::vector<bool>& s,
                      const int (&w)[kMasterColumns]) override {
    rows = r;
    shownRows = s;
    view = "report";
    ++reports;
    (void)w;
  }
  bool IsShown() const override { return visible; }
  // The callback plays the user while IsShown is true. The call returns when the callback does;
  // CloseWindow only adds to its count.
  void ShowModal() override {
    visible = true;
    ++modals;
    if (onModal) onModal();
    visible = false;
  }
  void CloseWindow() override { ++closeRequests; }
  int CursorRow() const override { return cursor; }
  void SetCursorRow(int row) override { cursor = row; }
  MasterWindowPlace Place() const override { return {100, 200, 6000}; }
  void SetPlace(const MasterWindowPlace& p) override { placed = p; }
  void ColumnWidths(int (&w)[kMasterColumns]) const override {
    const int widths[kMasterColumns] = {960, 1000, 5000, 0, 1900, 1900, 1900, 1800};
    std::copy(std::begin(widths), std::end(widths), std::begin(w));
  }

  std::string caption, progress, view;
  MasterSelectionView selection;
  std::vector<MasterUpdateRow> rows;
  std::vector<bool> shownRows;
  bool visible = false;
  int modals = 0, reports = 0, closeRequests = 0, cursor = -1;
  MasterWindowPlace placed;
  std::function<void()> onModal;
};

// Records every message; answers Yes/No questions from a script (Yes when it runs out).
class ScriptedMasterDialogs : public ClientDialogs {
 public:
  int ShowMessage(const std::string& p, int buttons, const std::string& t, int) override {
    shown.push_back(t + ": " + p);
    // The low four bits hold the button set, so 36 (32 + 4) still counts as Yes/No. Other messages
    // return 1 (OK) and leave the queue untouched.
    if ((buttons & 0xF) == 4 && !answers.empty()) {
      int a = answers.front();
      answers.pop_front();
      return a;
    }
    return (buttons & 0xF) == 4 ? 6 : 1;
  }
  AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override { return {}; }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int, int) override {
    return 0;
  }
  void Beep() override {}
  std::vector<std::string> shown;
  std::deque<int> answers;
};

// A package record as the byte table gives it: name length (4 bytes, signed, little
// endian), name, OLE date (8-byte IEEE double), content length (4 bytes), content.
inline std::string Int32Bytes(std::int32_t v) {
  std::string b(4, '\0');
  // Shifting the unsigned value gives the same bytes on any host: 258 becomes 02 01 00 00, and -1
  // becomes four FF bytes.
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return b;
}
inline std::string DoubleBytes(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, 8);
  std::string b(8, '\0');
  for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return b;
}
// Name "A" with content "xy" takes 4 + 1 + 8 + 4 + 2 = 19 bytes.
inline std::string PackageRecordBytes(const std::string& name, double date, const std::string& content) {
  return Int32Bytes(static_cast<std::int32_t>(name.size())) + name + DoubleBytes(date) +
         Int32Bytes(static_cast<std::int32_t>(content.size())) + content;
}
// A name length of -1, which no real name can have, stands where the next record would begin.
inline std::string PackageEnd() { return Int32Bytes(-1); }

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the file can be read back at
  // once.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
inline std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace clientstore

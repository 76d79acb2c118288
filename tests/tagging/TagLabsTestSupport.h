#pragma once
// The Tag detail window over a layout held as real layout lines, with a scripted tree
// window, display and active-window answer.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TaggingTestSupport.h"
#include "core/Error.h"
#include "formatting/LayoutLine.h"
#include "platform/ActiveWindow.h"
#include "support/TempFolder.h"
#include "tagging/TagLabs.h"

namespace tagging::testing {

// A layout line from its cell texts by column (hand-written codec form: Chr(1), then
// per column the text, Chr(1) and Chr(48 + column)).
inline std::string Line(const std::map<int, std::string>& cells) {
  std::string line(1, '\x01');
  for (const auto& [col, text] : cells) line += text + '\x01' + static_cast<char>('0' + col);
  return line;
}

class LayoutLinks : public TagLabsLinks {
 public:
  // Lines by slot and row.
  std::map<int, std::map<int, std::string>> lines;
  bool editable = true;
  int editChecks = 0, focusCalls = 0, reopened = 0, minimum = 1;
  std::vector<std::pair<int, int>> refreshed;  // slot, row
  std::vector<std::array<int, 3>> stored;      // slot, row, col of each store (the layout marked changed)
  std::vector<TreeWindowKind> unloaded;
  TagWindowFrame frame{0, 0, 15000, 0, 0, 0};
  std::function<void()> onFocus, onEvents;

  std::string CellText(int slot, int row, int col) override {
    formatting::LineCells cells;
    formatting::CellAttrs attrs{};
    formatting::SplitLayoutLine(lines[slot][row], cells, attrs);
    return col >= 1 && col <= formatting::kLayoutColumns ? cells[static_cast<size_t>(col)] : "";
  }
  void StoreCell(int slot, int row, int col, const std::string& text) override {
    formatting::LineCells cells;
    formatting::CellAttrs attrs{};
    formatting::SplitLayoutLine(lines[slot][row], cells, attrs);
    cells[static_cast<size_t>(col)] = text;
    lines[slot][row] = formatting::JoinLayoutLine(cells, attrs);
    stored.push_back({slot, row, col});
  }
  bool CheckLayoutEditable() override {
    ++editChecks;
    return editable;
  }
  void RefreshRow(int slot, int row) override { refreshed.emplace_back(slot, row); }
  void FocusListWindow() override {
    ++focusCalls;
    if (onFocus) onFocus();
  }
  void ProcessPendingEvents() override {
    if (onEvents) onEvents();
  }
  void ReopenLayoutEditor() override { ++reopened; }
  int MinimumTagging() override { return minimum; }
  void SetMinimumTagging(int value) override { minimum = value; }
  void UnloadTreeWindow(TreeWindowKind kind) override { unloaded.push_back(kind); }
  TagWindowFrame Frame(int) override { return frame; }
};

// Labels 195 twips a line plus a 30-twip border.
class FakeTagDisplay : public TagLabsDisplay {
 public:
  int updates = 0, closes = 0;
  void Update(const TagLabs&) override { ++updates; }
  int LabelHeight(const std::string& caption, int) override {
    int lines = 0;
    for (size_t at = caption.find("\r\n"); at != std::string::npos; at = caption.find("\r\n", at + 2)) ++lines;
    return std::max(lines, 1) * 195 + 30;
  }
  int FrameHeight() override { return 600; }
  int FrameWidth() override { return 120; }
  void Close() override { ++closes; }
};

// Shows a tree window by calling `onShow`, the scripted user's work in it.
class ScriptedTreeOpener : public TreeWindowOpener {
 public:
  std::vector<TreeWindowKind> shown;
  bool fails = false;
  std::function<void(TreeWindowKind)> onShow;
  void Show(TreeWindowKind kind) override {
    shown.push_back(kind);
    if (fails) throw core::AppError(429, "ActiveX component can't create object");
    if (onShow) onShow(kind);
  }
};

class StandardHooks : public listwin::DetachedListHooks {
 public:
  std::string DescribeTag(const std::string& tag) override { return tagging::DescribeTag(tag); }
  std::string standard = "FRS102";
  std::string AccountsStandardCode() override { return standard; }
};

struct TagLabsFixture {
  TagLabsFixture() {
    list().program.ProgramFolder = folder.Root();
    list().hooks = &hooks;
    list().Slot(12).SlotColCount = 6;
  }
  listwin::ListContext& list() { return base.list.ctx; }
  std::string& Layout(int row) { return links.lines[12][row]; }
  // The list window's right-click on (row, col) of a slot, its cursor moved there first.
  void OpenAt(int row, int col, int slot = 12) {
    list().WinSlot = slot;
    list().Slot(slot).SlotScrollRow = row;
    list().Slot(slot).SlotScrollCol = col;
    form.Open(row, col, 3000, 1000, slot == 12);
  }
  // A tree window's Save of `parts`, as the tree windows do it.
  void SaveFromTree(std::vector<std::string> parts) {
    base.tags.NewTagParts = std::move(parts);
    base.tags.LastKey = 13;
    form.TagFrmRtn();
  }

  testsupport::TempFolder folder;
  TagFixture base;
  StandardHooks hooks;
  LayoutLinks links;
  ScriptedTreeOpener trees;
  platform::FakeActiveWindow active;
  FakeTagDisplay display;
  TagLabs form{base.tags, links, trees, active, display};
};

}  // namespace tagging::testing

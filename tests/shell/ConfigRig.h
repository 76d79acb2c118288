#pragma once
// The settings screens driven through the list-window contract with no display: the
// real prompt bar over a scripted display (replies in key notation; Esc when none is
// left), recording links and a program folder of its own.

#include <string>
#include <vector>

#include "../listwin/ListTestSupport.h"
#include "ShellTestSupport.h"
#include "clientstore/ListPrompts.h"
#include "listwin/PromptBar.h"
#include "shell/ConfigScreens.h"

namespace shell::testing {

class RecordingConfigLinks : public ConfigLinks {
 public:
  void UnloadSideWindows(listwin::ListContext&) override { calls.push_back("unload side windows"); }
  void ClearRoundedColumns() override { calls.push_back("clear rounded columns"); }
  void ReleaseEditedLayout(listwin::ListContext&) override { calls.push_back("release layout"); }
  void SetMeasureFont(listwin::ListContext&) override { calls.push_back("measure font"); }
  void ProcessPendingEvents() override { calls.push_back("events"); }
  void ComputePageSize(listwin::ListContext&) override { calls.push_back("page size"); }
  std::vector<std::string> calls;
};

struct ConfigRig : listwin::testing::ListFixture {
  explicit ConfigRig(const std::string& tag) : folder(tag) { program.ProgramFolder = folder.Program(); }

  // "open" for the screen of `id`.
  void Open(int id) {
    ctx.ScreenId = id;
    ctx.ScreenKey = "open";
    listwin::DispatchScreen(ctx);
  }
  // Moves the cursor of `slot` to (row, col) and presses `key` there.
  void KeyAt(int slot, int row, int col, int key) {
    listwin::SlotTables& t = ctx.Slot(slot);
    t.SlotScrollRow = row;
    t.SlotScrollCol = col;
    ctx.WinSlot = slot;
    listwin::RepaintListWindow(ctx);
    Key(slot, key);
  }
  std::string Cell(int row, int col) { return listwin::CellText(ctx, row, col); }
  // Whether the screens sent exactly these keys (key notation) to the program's own
  // key queue since the last call; forgets them.
  bool SentKeys(const std::string& notation) {
    bool same = keys.sent == listwin::ParseKeystrokes(notation);
    keys.sent.clear();
    return same;
  }

  ProgramFolder folder;
  listwin::PromptVariables vars;
  listwin::ScriptedPromptBar bar;
  clientstore::ListPrompts prompts{vars, bar};
  RecordingConfigLinks links;
};

}  // namespace shell::testing

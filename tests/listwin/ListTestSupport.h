/*
 * Fakes the surroundings of a list window so that its effects can be counted and its events
 * replayed. ListFixture joins a host, scripted dialogs, screen, clipboard and key sender into one
 * ListContext. Opening a TestScreen registers its Run and dispatches "open"; Run then fills the
 * context and the slot's tables before OpenListWindow reads them. Later dispatches come back to
 * the same Run, which answers an empty key with a cell's text and records other keys as events.
 * The registration keeps the TestScreen's address, so the screen has to outlive its use by the
 * context.
 */
#pragma once
// A list window with no display: a main window of fixed size, windows whose pictures
// are recording surfaces, and a small screen procedure driven through the contract.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "listwin/Contract.h"
#include "listwin/Dialogs.h"
#include "listwin/Keystrokes.h"
#include "listwin/ListKeys.h"
#include "listwin/ListWindow.h"
#include "platform/RecordingSurface.h"
#include "platform/Ui.h"
#include "core/ProgramState.h"

namespace listwin::testing {

class FakePort : public WindowPort {
 public:
  platform::RecordingSurface grid, subtitle, headings, strip;
  int syncs = 0, refreshes = 0, focus = 0;
  bool closed = false, hidden = false;

  platform::Surface& GridSurface() override { return grid; }
  platform::Surface& SubtitleSurface() override { return subtitle; }
  platform::Surface& HeadingSurface() override { return headings; }
  platform::Surface& StripSurface() override { return strip; }
  int BorderWidth() const override { return 120; }
  int BorderHeight() const override { return 420; }
  int ButtonWidth() const override { return 450; }
  int ButtonHeight() const override { return 375; }
  int ScrollBarWidth() const override { return 255; }
  int LabelHeight() const override { return 285; }
  void Sync(const ListWindow& w) override {
    ++syncs;
    closed = false;
    // A sync shows a hidden window again unless it is marked leftBehind; a window that was showing
    // is not hidden by it.
    hidden = hidden && w.leftBehind;
  }
  void Refresh() override { ++refreshes; }
  void FocusGrid() override { ++focus; }
  void Close() override { closed = true; }
  void Hide() override { hidden = true; }
};

class FakeHost : public WindowHost {
 public:
  std::vector<FakePort*> created;
  int width = 15000, height = 9000;
  std::unique_ptr<WindowPort> CreateWindow(int slot) override {
    auto port = std::make_unique<FakePort>();
    // The list keeps a bare pointer for inspection while the caller owns the port, so an entry
    // dangles once its window's port is destroyed.
    created.push_back(port.get());
    return port;
  }
  int InnerWidth() const override { return width; }
  int InnerHeight() const override { return height; }
  void EnsureHeight(int twips) override { height = std::max(height, twips); }
  int TwipsPerPixelX() const override { return 15; }
  int TwipsPerPixelY() const override { return 15; }
  bool ModalWindowUp() const override { return modalUp; }
  bool Later(std::function<void()> work, int) override {
    later.push_back(std::move(work));
    return true;
  }
  // Runs the work put off so far, as the event loop would once the event is over.
  void RunLater() {
    std::vector<std::function<void()>> due;
    // The queue is emptied before the work runs, so work that calls Later again waits for the next
    // RunLater instead of growing the vector being walked.
    due.swap(later);
    for (auto& work : due) work();
  }
  bool modalUp = false;
  std::vector<std::function<void()>> later;
};

// A screen procedure for tests: declares its window on "open" from its fields, answers
// cell texts from a function and records every other event with the cursor it got.
struct TestScreen {
  int id = 3090;
  int slot = 1;
  std::string caption = "Test list";
  std::string columnSpec = ",,1,L,Title,30,L,Entry,7,";
  std::string keys = "PH00ffEPE0000E";
  int mode = 1, spare = 0, rows = 10, firstRow = 1, startRow = 1;
  std::string label1, label2, subtitle;
  std::function<std::string(int row, int col)> cell = [](int row, int col) {
    return "r" + std::to_string(row) + "c" + std::to_string(col);
  };
  struct Event {
    std::string key;
    int row, col;
    bool operator==(const Event&) const = default;
  };
  std::vector<Event> events;
  int cellRequests = 0;

  void Register(ListContext& ctx) {
    ctx.RegisterScreen(id, [this](ListContext& c) { Run(c); });
  }
  void Run(ListContext& c) {
    c.ScreenId = id;
    c.WinSlot = slot;
    if (c.ScreenKey == "open") {
      c.WinCaption = caption;
      ClearSubHeadings(c);
      c.WinSubtitle = subtitle;
      c.WinLabel1 = label1;
      c.WinLabel2 = label2;
      c.ColumnSpec = columnSpec;
      SlotTables& t = c.Slot(slot);
      t.SlotKeys = keys;
      t.SlotMode = mode;
      t.SlotSpareRow = spare;
      t.SlotRowCount = rows;
      t.SlotFirstRow = firstRow;
      c.StartRow = startRow;
      OpenListWindow(c);
      return;
    }
    // An empty key is a request for the text of (CurRow, CurCol). It is counted but kept out of
    // events, so repaints do not disturb a test's event list.
    if (c.ScreenKey.empty()) {
      ++cellRequests;
      c.ScreenText = cell(c.CurRow, c.CurCol);
      return;
    }
    events.push_back({c.ScreenKey, c.CurRow, c.CurCol});
  }
};

struct ListFixture {
  ListFixture() {
    // Font set 1 is the one filled in, so the vector needs at least two entries before it is
    // indexed.
    program.fonts.FontSets.resize(3);
    program.fonts.FontSets[1].LineHeight = 240;
    program.fonts.FontSets[1].FontName = "Arial";
    program.fonts.FontSets[1].FontSize = 9;
    program.fonts.DataCharWidth = 105;
    program.fonts.AccountsCharWidth = 105;
  }
  core::ProgramState program;
  ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  RecordingKeySender keys;
  FakeHost host;
  // Declared after the services whose addresses it is given: members are destroyed in reverse
  // order, so the context goes before them.
  ListContext ctx{program, ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr}};

  void Open(TestScreen& s) {
    s.Register(ctx);
    ctx.ScreenId = s.id;
    ctx.ScreenKey = "open";
    DispatchScreen(ctx);
  }
  // The cast holds because FakeHost creates nothing but FakePorts; the slot's window must have
  // been opened first.
  FakePort& Port(int slot) { return *static_cast<FakePort*>(ctx.Window(slot).port.get()); }
  void Key(int slot, int key, int shift = 0) { ListKeyDown(ctx, slot, key, shift); }
};

}  // namespace listwin::testing

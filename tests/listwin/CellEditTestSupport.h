#pragma once
// Two screens whose cells are edited in place, run with no display: a layout editor in
// slot 12 whose lines are kept here behind the editing hooks, and a Database screen in
// slot 14 over row store 14 that answers "f2" as the client Database does.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "core/Encoding.h"
#include "listwin/CellEditing.h"
#include "listwin/ListEvents.h"
#include "listwin/PromptBar.h"
#include "listwin/ScriptedCellEditors.h"
#include "listwin/TagText.h"

namespace listwin::testing {

inline const std::string kNot(1, core::kNotSign);

// The layout's lines: cells 1..30 of each line as stored (display text and tags) and
// the line's row height. A line is one row of 240 twips plus 240 for every 40
// characters of column 2 and every line break in it.
struct ScriptedLayout : DetachedListHooks, DetachedCellEditHooks {
  std::vector<std::vector<std::string>> lines;  // lines[row][col], row and col from 1
  std::vector<int> heights;
  bool editable = true;
  int checks = 0;
  int sectionAltered = 0, unloads = 0, marks = 0, databaseChanged = 0;
  std::vector<std::string> menus;  // "1-9 off", "2-9 on", ...
  std::vector<std::string> systemMessages;

  explicit ScriptedLayout(int rows = 6) {
    lines.assign(static_cast<size_t>(rows) + 1, std::vector<std::string>(kMaxColumns + 1));
    heights.assign(static_cast<size_t>(rows) + 1, 240);
  }
  // ListWindowHooks
  int FormedRowHeight(ListContext& ctx, int slot, int row) override {
    if (slot == 12 && row >= 1 && row < static_cast<int>(heights.size())) return heights[static_cast<size_t>(row)];
    return ListWindowHooks::FormedRowHeight(ctx, slot, row);
  }
  std::string LayoutCellText(ListContext& ctx, int row, int col) override {
    if (row < 1 || row >= static_cast<int>(lines.size())) return {};
    std::string stored = lines[static_cast<size_t>(row)][static_cast<size_t>(col)];
    return stored.substr(0, stored.find(core::kNotSign));
  }
  void StoreLayoutCell(ListContext&, int row, int col, const std::string& text) override {
    lines.at(static_cast<size_t>(row)).at(static_cast<size_t>(col)) = text;
  }
  bool CheckLayoutEditable(ListContext&) override {
    ++checks;
    return editable;
  }
  void ShowLayoutCell(ListContext& ctx) override {
    SlotTables& t = ctx.Slot(12);
    ctx.Window(12).Text1.text = LayoutCellText(ctx, t.SlotRow, t.SlotCol);
  }
  int MeasureDatabaseRow(ListContext& ctx) override {
    int rows = 1;
    for (int c = 1; c <= 3; ++c) {
      const std::string& text = ctx.LineCells[static_cast<size_t>(c)];
      rows = std::max(rows, 1 + static_cast<int>(std::count(text.begin(), text.end(), '\x01')) +
                                  static_cast<int>(text.size()) / 40);
    }
    return 240 * rows;
  }
  // CellEditHooks
  void SplitLayoutLine(ListContext& ctx, int line) override {
    for (int c = 1; c <= kMaxColumns; ++c)
      ctx.LineCells[static_cast<size_t>(c)] = lines.at(static_cast<size_t>(line))[static_cast<size_t>(c)];
  }
  void JoinLayoutLine(ListContext& ctx, int line) override {
    for (int c = 1; c <= kMaxColumns; ++c)
      lines.at(static_cast<size_t>(line))[static_cast<size_t>(c)] = ctx.LineCells[static_cast<size_t>(c)];
  }
  int LayoutLineHeight(ListContext&, int line) override { return heights.at(static_cast<size_t>(line)); }
  void SetLayoutLineHeight(ListContext&, int line, int height) override { heights.at(static_cast<size_t>(line)) = height; }
  int MeasureLineHeight(ListContext& ctx) override {
    std::string text = ctx.LineCells[2].substr(0, ctx.LineCells[2].find(core::kNotSign));
    size_t breaks = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++breaks;
    return 240 * (1 + static_cast<int>(text.size() / 40 + breaks)) + screenExtra;
  }
  void SetSectionAltered(int) override { ++sectionAltered; }
  void SetDatabaseChanged() override { ++databaseChanged; }
  void UnloadSideWindows(ListContext&) override { ++unloads; }
  void MarkChanged(ListContext&) override { ++marks; }
  void EnableMenuTitles(int first, int last, bool enabled) override {
    menus.push_back(std::to_string(first) + "-" + std::to_string(last) + (enabled ? " on" : " off"));
  }
  void SystemMessage(ListContext&, const std::string& text, const std::string& title) override {
    systemMessages.push_back(title + ": " + text);
  }
  int screenExtra = 0;  // added to every measured line, to make one taller than the screen
};

struct EditFixture : ListFixture {
  EditFixture() {
    ctx.hooks = &layout;
    ctx.EditHooks = &layout;
    ctx.Editors = &editors;
    ctx.Prompts = &prompts;
    // Columns: 1 a narrow label, 2 the text (4200 twips), 3 and 4 figures.
    layoutScreen.id = 1020;
    layoutScreen.slot = 12;
    layoutScreen.columnSpec = ",,1,L,,5,L,,40,R,,10,R,,10,";
    layoutScreen.keys = "PHIU0FEPEDRDLE";
    layoutScreen.rows = 6;
    layoutScreen.mode = 1;
    layoutScreen.cell = [](int, int) { return std::string(); };
    ctx.rowShared.DefaultRowHeight = [] { return 240; };
  }

  // The layout editor with its screen answering "f2" by focusing the entry line.
  void OpenLayout() {
    ctx.RegisterScreen(1020, [this](ListContext& c) {
      if (c.ScreenKey == "f2") {
        c.ScreenId = 1020;
        c.WinSlot = 12;
        FocusEntryLine(c, 12);
        return;
      }
      layoutScreen.Run(c);
    });
    ctx.ScreenId = 1020;
    ctx.ScreenKey = "open";
    DispatchScreen(ctx);
    ctx.WinSlot = 12;
  }

  // The client Database in row store 14: the title column narrow or wide.
  void OpenDatabase(int titleChars, int rows = 4) {
    auto store = std::make_unique<ccz>(ctx.rowShared);
    store->zf = 14;
    ctx.rowShared.TableInfo[14].ColumnCount = 3;
    store->Insa(1, rows);
    for (int r = 1; r <= rows; ++r) {
      store->Puts(r, 1, std::to_string(r));
      store->Puts(r, 2, "Title " + std::to_string(r));
      store->Puts(r, 3, "Entry " + std::to_string(r));
    }
    ctx.RowStores[14] = std::move(store);
    database.id = 1050;
    database.slot = 14;
    database.columnSpec = ",,1,L,,3,L,," + std::to_string(titleChars) + ",L,,40,";
    database.keys = "PHIU4FEPEDRDLE";
    database.rows = rows;
    database.cell = [this](int row, int col) { return ctx.RowStore(14)->Gets(row, col); };
    ctx.RegisterScreen(1050, [this](ListContext& c) {
      c.ScreenId = 1050;
      c.WinSlot = 14;
      if (c.ScreenKey == "f2" && (c.CurCol == 2 || c.CurCol == 3)) {
        bool title = c.CurCol == 2;
        c.EditLineBreaks = title ? 0 : -1;
        prompts.PromptText = title ? "Title of Database entry" : "Database entry";
        prompts.PromptMaxLen = title ? 40 : 3000;
        if (!title) {
          c.F4MenuItems = {"", "Standard TextBox", "To complete press or click [Enter]",
                           "To return to original press [Esc] or click [Cancel]", "For a line-feed press [Ctrl-Enter]"};
          c.F4MenuCount = 4;
          c.F4MenuEnabled = 4;
        }
        FocusEntryLine(c, 14);
        return;
      }
      database.Run(c);
    });
    ctx.ScreenId = 1050;
    ctx.ScreenKey = "open";
    DispatchScreen(ctx);
  }

  // Moves the cursor of the current window to (row, col) as a click would.
  void Cursor(int row, int col) {
    SlotTables& t = ctx.Current();
    t.SlotScrollRow = row;
    t.SlotScrollCol = col;
    RepaintListWindow(ctx);
  }
  std::string& LayoutCell(int row, int col) { return layout.lines[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
  std::string DatabaseCell(int row, int col) { return ctx.RowStore(14)->Gets(row, col); }
  CellEditState& Edit(int s) { return ctx.CellEdits[static_cast<size_t>(s)]; }

  ScriptedLayout layout;
  ScriptedCellEditors editors;
  PromptVariables prompts;
  TestScreen layoutScreen, database;
};

}  // namespace listwin::testing

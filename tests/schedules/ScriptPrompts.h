#pragma once
// The prompt bar for the schedule tests: lines and menus answered from queues (Esc
// when a queue is empty), every question recorded; and change notices counted.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "clientstore/ListPrompts.h"
#include "schedules/EntryEffect.h"

namespace schedules::testing {

using listwin::ListContext;

class ScriptPrompts : public clientstore::ListPrompts {
 public:
  std::optional<std::string> AskLine(ListContext&, const std::string& prompt, int maxLength, const std::string& text,
                                     int helpId) override {
    asked.push_back(prompt + "|" + std::to_string(maxLength) + "|" + text + "|" + std::to_string(helpId));
    if (lines.empty()) return std::nullopt;  // Esc
    std::string line = lines.front();
    lines.pop_front();
    return line;
  }
  int ChooseOptionFirst(ListContext& ctx, const std::string& prompt, const std::string& options, int helpId) override {
    return ChooseOption(ctx, prompt, options, 1, helpId);
  }
  int ChooseOption(ListContext&, const std::string& prompt, const std::string& options, int, int helpId) override {
    menus.push_back(prompt + "|" + options + "|" + std::to_string(helpId));
    if (choices.empty()) return 0;
    int c = choices.front();
    choices.pop_front();
    return c;
  }
  // Lists print for real only when printLists is set.
  void PrintCurrentList(ListContext& ctx) override {
    if (printLists) clientstore::ListPrompts::PrintCurrentList(ctx);
  }

  bool printLists = false;

  std::deque<std::string> lines;
  std::deque<int> choices;
  std::vector<std::string> asked, menus;
};


class CountingNotices : public ChangeNotices {
 public:
  void MarkChanged() override { ++changes; }
  void ClearRoundedColumn(int column) override { cleared.push_back(column); }
  void InvalidateTrialBalance() override {}
  void InvalidateNominalLedger() override {}
  void UnloadSideWindows() override { ++unloads; }
  int changes = 0;
  int unloads = 0;
  std::vector<int> cleared;  // the columns left to be rounded again, in order
};

}  // namespace schedules::testing

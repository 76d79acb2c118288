#pragma once
// Scripted prompts and recording links for the client screens driven without a display.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "clientstore/ListPrompts.h"
#include "clientstore/TrialBalanceScreen.h"

namespace clientstore::testing {

// One code-list record as the file holds it: the name blank-padded to nameLength (45
// for 3-digit codes, 37 for 4-digit), the carry-forward code as a little-endian 16-bit
// number, the lock letter.
inline std::string CodeListRecord(const std::string& name, int cf, char lock, size_t nameLength = 45) {
  std::string r = name;
  r.resize(nameLength, ' ');
  r += static_cast<char>(cf & 0xFF);
  r += static_cast<char>((cf >> 8) & 0xFF);
  r += lock;
  return r;
}

// AskLine answers from `lines` (nothing, as Esc, when it runs out); the menus from
// `choices` (0 when it runs out). Every question is recorded as
// "prompt|start-or-options|help".
class ScriptedPrompts : public ListPrompts {
 public:
  std::optional<std::string> AskLine(listwin::ListContext&, const std::string& prompt, int maxLength,
                                     const std::string& text, int helpId) override {
    asked.push_back(prompt + "|" + text + "|" + std::to_string(helpId));
    maxLengths.push_back(maxLength);
    if (lines.empty()) return std::nullopt;
    auto a = lines.front();
    lines.pop_front();
    return a;
  }
  int ChooseOptionFirst(listwin::ListContext& ctx, const std::string& prompt, const std::string& options,
                        int helpId) override {
    return ChooseOption(ctx, prompt, options, 1, helpId);
  }
  int ChooseOption(listwin::ListContext&, const std::string& prompt, const std::string& options, int initialChoice,
                   int helpId) override {
    menus.push_back(prompt + "|" + options + "|" + std::to_string(initialChoice) + "|" + std::to_string(helpId));
    if (choices.empty()) return 0;
    int c = choices.front();
    choices.pop_front();
    return c;
  }
  void PrintCurrentList(listwin::ListContext& ctx) override { printed.push_back(ctx.WinSlot); }

  std::deque<std::optional<std::string>> lines;
  std::deque<int> choices;
  std::vector<std::string> asked, menus;
  std::vector<int> maxLengths, printed;
};

class RecordingLinks : public ClientScreenLinks {
 public:
  void UnloadSideWindows(listwin::ListContext&) override { events.push_back("unload"); }
  void ClearRoundedColumn(int column) override { events.push_back("rounded " + std::to_string(column)); }
  void ClearRoundedColumns() override { events.push_back("rounded all"); }
  int MgmtSession() override { return session; }
  int MgmtSessionStale() override { return stale; }
  void MgmtStartSession(listwin::ListContext&) override { events.push_back("start session"); }
  void MgmtEndSession(listwin::ListContext&) override { events.push_back("end session"); }
  std::string MgmtTypeCaption() override { return "Period; cash based 1 - 3"; }
  bool TitlesEditable() override { return titlesEditable; }
  void SetTitlesEditable(bool on) override { titlesEditable = on; }
  void MarkChanged() override { events.push_back("mark"); }
  int Count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }
  int session = 0, stale = 0;
  bool titlesEditable = false;
  std::vector<std::string> events;
};

}  // namespace clientstore::testing

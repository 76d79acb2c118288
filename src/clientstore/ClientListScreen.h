#pragma once
// The client list (`ClientListScreen`, screen 3090, list-window slot 1): every client
// the picker listed, with its latest year-end and name; Enter opens the client under
// the cursor, F4 prints the list or sorts it by the month of the year-end.

#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "listwin/Contract.h"

namespace clientstore {

inline constexpr int kClientListScreen = 3090;
inline constexpr int kClientListSlot = 1;

// What the client list needs of the windows around it.
class ClientListLinks {
 public:
  virtual ~ClientListLinks() = default;
  virtual void FocusStartWindow() = 0;
  // The main window (which holds the list) is unloaded and OpenClient opens
  // client.ClientRef with client.OpenRequest 5.
  virtual void OpenChosenClient() = 0;
};

class ClientListScreen {
 public:
  ClientListScreen(ClientState& client, ListPrompts& prompts, ClientListLinks& links)
      : client_(client), prompts_(prompts), links_(links) {}

  // The screen procedure: "open", the cell request, "rtn", "esc", "f4" and "print".
  void operator()(listwin::ListContext& ctx);

  // Set by the caller before "open": the references the picker listed and its filter.
  std::vector<std::string> ClientRefList;
  std::string ClientListFilter;
  // The rows: `ClientListLine`s.
  std::vector<std::string> Lines;

 private:
  void Open(listwin::ListContext& ctx);
  void Menu(listwin::ListContext& ctx);
  const std::string* Line(int row) const;

  ClientState& client_;
  ListPrompts& prompts_;
  ClientListLinks& links_;
};

// Registers the screen under its id; the screen must outlive the context.
void RegisterClientListScreen(listwin::ListContext& ctx, ClientListScreen& screen);

// Opens the client list over the references and filter the picker handed on.
void OpenClientListScreen(listwin::ListContext& ctx, ClientListScreen& screen,
                          const std::vector<std::string>& clientRefList, const std::string& filter);

}  // namespace clientstore

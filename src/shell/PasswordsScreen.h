#pragma once
// The Passwords and access rights screen (`PasswordsScreen`, screen 3110, list-window
// slot 1): the user table as a grid, one column per access level and one row per
// right, and a row for each level's password. F2 switches a right of levels 1 to 4 or
// sets a level's password; level 5 always keeps every right, so that the table can
// never lock out the administrator.
//
// Every change is saved at once to the saved user table file in the program folder,
// which the next start reads. The logged-in user keeps the rights of the login.

#include <string>

#include "listwin/Contract.h"
#include "shell/Login.h"
#include "shell/NewPasswordPrompt.h"

namespace shell {

class PasswordsScreen {
 public:
  // `iterations` is the cost of each new password's hash.
  explicit PasswordsScreen(NewPasswordPrompt& prompt, int iterations = kPasswordIterations)
      : prompt_(prompt), iterations_(iterations) {}

  // The screen procedure: "open", the cell request, "f2" and "esc"; every other event,
  // Enter included, is ignored.
  void operator()(listwin::ListContext& ctx);

 private:
  void Open(listwin::ListContext& ctx);
  void F2(listwin::ListContext& ctx);
  // Saves the changed table, then lets it take effect; nothing changes when it cannot
  // be saved.
  void Commit(listwin::ListContext& ctx, const UserTable& changed);

  NewPasswordPrompt& prompt_;
  int iterations_;
};

// Registers the screen under its id; the screen must outlive the context.
void RegisterPasswordsScreen(listwin::ListContext& ctx, PasswordsScreen& screen);

}  // namespace shell

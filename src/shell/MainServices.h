#pragma once
// What the main window's menus call in the client store, the schedules, the accounts
// formatting and the output, where that is more than opening a screen by its id. Every
// member is pure: the program implements each one in app/, so a service left unlinked
// does not compile, and tests bring their own.

#include <optional>
#include <string>

#include "schedules/ScheduleCommands.h"

namespace shell {

// The open client as the main window reaches it beyond its state: opening, saving and
// the year actions. The App wraps the client store's OpenClient and SaveClientData with
// its own client host.
class ClientSession {
 public:
  virtual ~ClientSession() = default;
  // `OpenClient` as OpenRequest and ModuleChoice ask.
  virtual void OpenClient() = 0;
  // `SaveClientData`; the change mark tells whether it saved.
  virtual void SaveClientData() = 0;
  // `YearEnd` with Choice 1 (next) or 3 (previous).
  virtual void YearEnd(int choice) = 0;
  // The "Change year-end date" window, modal.
  virtual void ChangeYearEnd() = 0;
  virtual void CompareDatabaseWithMaster() = 0;
  // `PickCurrencyCode` and `AskCurrencySign`: empty keeps the present value.
  virtual std::string PickCurrencyCode(const std::string& present) = 0;
  virtual std::string AskCurrencySign(const std::string& present) = 0;
  // `ShowClientPortalLog` for user, the portal program's folder and product number.
  virtual void ShowClientPortalLog(const std::string& user, const std::string& folder, int product) = 0;
  // Deletes the open client's work files: the nominal ledger's and those the iXBRL
  // accounts and their conversion leave in the client folder.
  virtual void DeleteClientTempFiles() = 0;
};

class ScheduleServices {
 public:
  virtual ~ScheduleServices() = default;
  virtual int MgmtSession() = 0;
  // `CheckControlTotals`: true when the open schedule may be left (after its message
  // when it may not; its entries, left with Esc for another window, are then on the
  // screen again).
  virtual bool CheckControlTotals() = 0;
  virtual void MgmtStartSession() = 0;
  virtual void MgmtEndSession() = 0;
  virtual void HideTickedTotal() = 0;
  virtual void RecomputeTrialBalance() = 0;
  virtual std::string ScheduleCaption() = 0;
  // The "Replace" window over the posting-entry window, its "Find What:" text selected.
  virtual void ShowReplaceWindow() = 0;
  // The posting-entry screen's switches, whose column automation the Popup items turn
  // off (null while no schedule editor exists).
  virtual schedules::ScheduleEditorFlags* EditorFlags() = 0;
};

class FormattingServices {
 public:
  virtual ~FormattingServices() = default;
  virtual void SaveFormat() = 0;
  virtual void SaveLayoutIfChanged() = 0;
  virtual void FormAccounts() = 0;
  // `CheckLayoutEditable` (with its own messages): true when the layout may change.
  virtual bool CheckLayoutEditable() = 0;
  // `MeasureLineHeight` of line LineCells / CellAttrs: height in twips.
  virtual int MeasureLineHeight() = 0;
};

class OutputServices {
 public:
  virtual ~OutputServices() = default;
  // The letters window (email false) or e-mail window, modal, captioned as given.
  virtual void ShowLetters(bool email, const std::string& caption) = 0;
  // The code picker `FrmClist` (modal): the chosen code, 0 when none.
  virtual int PickCode(const std::string& caption, const std::string& codeSearch, int codeFilter, int codeLimit) = 0;
};

// The prompt bar over the current list window.
class PromptBar {
 public:
  virtual ~PromptBar() = default;
  // `AskLine`: the typed text on Enter, nothing on Esc.
  virtual std::optional<std::string> AskLine(const std::string& prompt, int maxLength, const std::string& text,
                                             int helpId) = 0;
  // `ChooseOptionFirst`: the option's number from 1, 0 on Esc.
  virtual int ChooseOptionFirst(const std::string& prompt, const std::string& options, int helpId) = 0;
};

}  // namespace shell

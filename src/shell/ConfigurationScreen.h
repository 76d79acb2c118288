#pragma once
// The Configuration screen (`ConfigurationScreen`, screen 3030, list-window slot 3):
// fifteen rows, one per installation setting or settings screen. From here the user
// sets the client data path, the currency sign, the stamps of printouts, the font set
// in use, the tax program, the special codes and the iXBRL currency code, and opens the
// screens for font sets, margins, account ranges, control codes and VAT rates; special
// code 9 with the access code opens the Passwords screen. Edits take effect in memory
// at once; the settings file is written when the window closes.

#include <string>

#include "clientstore/ListPrompts.h"
#include "listwin/Contract.h"
#include "platform/Surface.h"
#include "shell/ConfigScreens.h"

namespace shell {

// What the screen needs beyond the list windows and the prompt bar.
class ConfigurationHost {
 public:
  virtual ~ConfigurationHost() = default;
  struct PathAnswer {
    std::string path;
    int lastKey = 0;  // 27 when the picker was cancelled
  };
  // `DataPath`: the folder picker, modal and centred, starting at `start`.
  virtual PathAnswer PickDataPath(const std::string& title, const std::string& prompt, const std::string& start,
                                  int helpId) = 0;
  // `AskCurrencySign` and `PickCurrencyCode`: an empty answer keeps the present value.
  virtual std::string AskCurrencySign(const std::string& present) = 0;
  virtual std::string PickCurrencyCode(const std::string& present) = 0;
  // `CompareCodeList` and `EntryLister`, run only with a client open.
  virtual void CompareCodeList(listwin::ListContext& ctx) = 0;
  virtual void EntryLister(listwin::ListContext& ctx) = 0;
};

class ConfigurationScreen {
 public:
  // `measure` is the surface the line heights of a font set coming into use (switched
  // to or made) are measured on (the one the font-set screen measures a chosen font on).
  ConfigurationScreen(clientstore::ListPrompts& prompts, ConfigLinks& links, ConfigurationHost& host,
                      platform::Surface& measure)
      : prompts_(prompts), links_(links), host_(host), measure_(measure) {}

  // The screen procedure: "open", the cell request, "rtn" and "f2", "esc", "print".
  void operator()(listwin::ListContext& ctx);

  // The row last acted on with Enter or F2: the window opens there next time.
  int RememberedRow() const { return rememberedRow_; }

 private:
  void Open(listwin::ListContext& ctx);
  std::string Cell(listwin::ListContext& ctx, int row, int col) const;
  void Act(listwin::ListContext& ctx, int row);
  void DataPath(listwin::ListContext& ctx);
  void Stamp(listwin::ListContext& ctx, std::string& stamp, const std::string& rowText);
  void ChangeFontSet(listwin::ListContext& ctx);
  void PutNewSetInUse(listwin::ListContext& ctx);
  void SpecialCodes(listwin::ListContext& ctx);
  void TaxProgram(listwin::ListContext& ctx);
  void Esc(listwin::ListContext& ctx);
  void Changed(listwin::ListContext& ctx);

  clientstore::ListPrompts& prompts_;
  ConfigLinks& links_;
  ConfigurationHost& host_;
  platform::Surface& measure_;
  int rememberedRow_ = 0;
};

// Registers the screen under its id; the screen must outlive the context.
void RegisterConfigurationScreen(listwin::ListContext& ctx, ConfigurationScreen& screen);

// Opens Configuration from the start list ("frm1") or the main window ("mdif").
void OpenConfiguration(listwin::ListContext& ctx, const std::string& openedFrom);

}  // namespace shell

#pragma once
// The font-set screen (`FontSetScreen`, screen 3070, list-window slot 1): one row per
// entry of the font set in use, where the user edits each entry's description, font,
// printer correction and, for the first two entries, the character column width. Every
// kept edit, an added or a removed entry included, is written to the font-set files at
// once.

#include "clientstore/ListPrompts.h"
#include "listwin/Contract.h"
#include "platform/FontDialog.h"
#include "platform/Surface.h"
#include "shell/ConfigScreens.h"

namespace shell {

class FontSetScreen {
 public:
  // `measure` is the surface whose text height in a chosen font becomes the entry's
  // line height (the main window's toolbar strip); it keeps the font last measured.
  FontSetScreen(clientstore::ListPrompts& prompts, ConfigLinks& links, platform::FontDialog& fontDialog,
                platform::Surface& measure)
      : prompts_(prompts), links_(links), fontDialog_(fontDialog), measure_(measure) {}

  // The screen procedure: "open", the cell request, "rtn" and "f2", "ins", "del", "esc"
  // and "print".
  void operator()(listwin::ListContext& ctx);

 private:
  void Open(listwin::ListContext& ctx);
  std::string Cell(const listwin::ListContext& ctx) const;
  void Edit(listwin::ListContext& ctx);
  void EditDescription(listwin::ListContext& ctx, int row);
  void EditPrinterCorrection(listwin::ListContext& ctx, int row);
  void EditWidth(listwin::ListContext& ctx, int row);
  void ChooseFont(listwin::ListContext& ctx, int row);
  void Insert(listwin::ListContext& ctx);
  void Delete(listwin::ListContext& ctx);

  clientstore::ListPrompts& prompts_;
  ConfigLinks& links_;
  platform::FontDialog& fontDialog_;
  platform::Surface& measure_;
};

// Registers the screen under its id; the screen must outlive the context.
void RegisterFontSetScreen(listwin::ListContext& ctx, FontSetScreen& screen);

// The colour kept for a colour chosen in the font dialog: the "QC" edition keeps its
// own shade in place of the dialog's purple; every other colour is kept as chosen.
platform::Rgb KeptFontColour(platform::Rgb chosen, const std::string& programVersion);

}  // namespace shell

#include "shell/ConfigurationScreen.h"

#include <optional>

#include "core/Encoding.h"
#include "core/Error.h"
#include "core/Figures.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "listwin/ErrorReport.h"
#include "listwin/Keystrokes.h"
#include "listwin/ListEvents.h"
#include "listwin/ListWindow.h"
#include "shell/FontSets.h"

namespace shell {
namespace {

constexpr int kRowCount = 15;
// Special codes that may be entered here, and the amounts they take.
constexpr int kFirstEnteredCode = 4, kLastEnteredCode = 28;
constexpr int kMaxSpecialAmount = 32000;
// Reference 9 opens the Passwords screen and is never stored.
constexpr int kPasswordsReference = 9;
// Reference 4 indexes the ten tax programs; 0 is "None".
constexpr int kTaxReference = 4;

const char* const kRowTitles[kRowCount + 1] = {"",
                                               "Data directory path",
                                               "Currency sign",
                                               "Date stamp on Printouts",
                                               "Time stamp on Printouts",
                                               "Font Set",
                                               "Edit current Font Set",
                                               "Printer margins",
                                               "Account codes & ranges",
                                               "Schedule control codes",
                                               "Special codes",
                                               "",  // the VAT label and " rates"
                                               "Tax program",
                                               "Codelist comparer",
                                               "Account code entry lister",
                                               "Currency code for iXBRL"};

void Own(listwin::ListContext& ctx) {
  ctx.ScreenId = kConfigurationScreen;
  ctx.WinSlot = kConfigurationSlot;
}

// The program folder stands for a data path never chosen ("C:").
std::string ShownPath(const core::ProgramState& p, const std::string& path) {
  return path == "C:" ? p.ProgramFolder : path;
}

}  // namespace

void ConfigurationScreen::operator()(listwin::ListContext& ctx) {
  Own(ctx);
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      ctx.ScreenText = Cell(ctx, ctx.CurRow, ctx.CurCol);
    } else if (key == "rtn" || key == "f2") {
      Act(ctx, ctx.CurRow);
    } else if (key == "esc") {
      Esc(ctx);
    } else if (key == "print") {
      prompts_.PrintCurrentList(ctx);
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kConfigurationScreen, kConfigurationSlot, e);
  }
}

void ConfigurationScreen::Open(listwin::ListContext& ctx) {
  // A tax program of "None" stays "None": the export is refused until one is chosen.
  OpenSettingsWindow(ctx, {kConfigurationScreen, kConfigurationSlot, "Configuration", ", ,1,L,Title,26,L,Entry,30,",
                           "KT1QkkKXB8QQDM", 2, 0, kRowCount, rememberedRow_});
}

std::string ConfigurationScreen::Cell(listwin::ListContext& ctx, int row, int col) const {
  if (row < 1 || row > kRowCount) return {};
  const core::ProgramState& p = ctx.program;
  const core::Settings& s = p.settings;
  if (col == 1) return row == 11 ? p.VatLabel + " rates" : kRowTitles[row];
  if (col != 2) return {};
  switch (row) {
    case 1:
      return core::FileNameAsText(s.ClientDataPath);  // the folder's name as it reads
    case 2:
      return s.DefaultCurrencySign + " ";
    case 3:
      return s.PrintDateStamp == "Y" ? "Yes" : "No";
    case 4:
      return s.PrintTimeStamp == "Y" ? "Yes" : "No";
    case 5:
      return std::to_string(s.SpecialCodes[1]);
    case 12: {
      int code = s.SpecialCodes[kTaxReference];
      return code >= 1 && code <= 10 ? p.TaxSoftwareNames[static_cast<size_t>(code)] : std::string();
    }
    case 15:
      return p.session.DefaultCurrencyCode;
    default:
      return {};
  }
}

void ConfigurationScreen::Changed(listwin::ListContext& ctx) {
  ctx.program.settings.SettingsChanged = -1;
  Own(ctx);
  listwin::RefreshCurrentRow(ctx);
  // A new value (a longer data path) may no longer fit its column.
  FitColumnsToCells(ctx);
}

void ConfigurationScreen::Act(listwin::ListContext& ctx, int row) {
  if (row < 1 || row > kRowCount) return;
  rememberedRow_ = row;
  core::ProgramState& p = ctx.program;
  core::Settings& s = p.settings;
  const bool fromStart = p.ConfigOpenedFrom == "frm1";
  switch (row) {
    case 1:
      DataPath(ctx);
      break;
    case 2: {
      ctx.HelpId = 3032;
      std::string sign = host_.AskCurrencySign(s.DefaultCurrencySign);
      if (!sign.empty()) {
        s.DefaultCurrencySign = sign;
        Changed(ctx);
      }
      break;
    }
    case 3:
      Stamp(ctx, s.PrintDateStamp, kRowTitles[3]);
      break;
    case 4:
      Stamp(ctx, s.PrintTimeStamp, kRowTitles[4]);
      break;
    case 5:
      ChangeFontSet(ctx);
      break;
    case 6:
      listwin::OpenScreen(ctx, kFontSetScreen);
      break;
    case 7:
      listwin::OpenScreen(ctx, kMarginsScreen);
      break;
    case 8:
      listwin::OpenScreen(ctx, kAccountRangesScreen);
      break;
    case 9:
      listwin::OpenScreen(ctx, kControlCodesScreen);
      break;
    case 10:
      SpecialCodes(ctx);
      break;
    case 11:
      listwin::OpenScreen(ctx, kVatCodesScreen);
      break;
    case 12:
      TaxProgram(ctx);
      break;
    case 13:
    case 14:
      if (!fromStart) {
        if (row == 13) host_.CompareCodeList(ctx);
        else host_.EntryLister(ctx);
      } else {
        ctx.services.screen->Beep();
        ctx.services.dialogs->ShowMessage("Load a client before using this option", platform::kButtonsOk,
                                          row == 13 ? "Codelist comparer" : "Account code entry lister",
                                          row == 13 ? 3130 : 3140);
      }
      break;
    case 15: {
      ctx.HelpId = 3175;
      std::string code = host_.PickCurrencyCode(p.session.DefaultCurrencyCode);
      if (!code.empty()) {
        // Kept in the session file, not the settings file.
        p.session.DefaultCurrencyCode = code;
        Own(ctx);
        listwin::RefreshCurrentRow(ctx);
      }
      break;
    }
    default:
      break;
  }
}

void ConfigurationScreen::DataPath(listwin::ListContext& ctx) {
  core::ProgramState& p = ctx.program;
  core::Settings& s = p.settings;
  if (p.ConfigOpenedFrom != "frm1") {
    ctx.services.dialogs->ShowMessage("Quit and access Configuration from Startup Menu", platform::kButtonsOk,
                                      "Data directory path", 3031);
    return;
  }
  const std::string prompt = "Select the drive and folder in which your client folders are held.\r\n\r\n"
                             "Ensure that the full path is shown in the box below.";
  std::string start = ShownPath(p, s.ClientDataPath);
  for (;;) {
    ctx.HelpId = 3031;
    ctx.services.screen->SetBusy(true);
    ConfigurationHost::PathAnswer answer = host_.PickDataPath("Client Data Path", prompt, start, 3031);
    ctx.services.screen->SetBusy(false);
    std::string path = answer.path;
    int lastKey = answer.lastKey;
    if (s.ClientDataPath == "C:" && lastKey == listwin::kKeyEsc) {
      // A path must be chosen once: a cancelled first choice takes the folder shown.
      path = start;
      lastKey = listwin::kKeyEnter;
    }
    path = ShownPath(p, path);
    if (path == s.ClientDataPath || lastKey == listwin::kKeyEsc) return;
    if (path.size() > 2 && path.back() != '/') path += '/';
    if (core::FolderExists(path)) {
      s.ClientDataPath = path;
      Changed(ctx);
      return;
    }
    start = path;
  }
}

void ConfigurationScreen::Stamp(listwin::ListContext& ctx, std::string& stamp, const std::string& rowText) {
  const int initial = stamp == "Y" ? 1 : 2;
  const int choice = prompts_.ChooseOption(ctx, rowText, "Yes,No,", initial, 3033);
  Own(ctx);
  if (choice == 0 || choice == initial) return;
  stamp = choice == 1 ? "Y" : "N";
  Changed(ctx);
}

void ConfigurationScreen::TaxProgram(listwin::ListContext& ctx) {
  core::ProgramState& p = ctx.program;
  int16_t& code = p.settings.SpecialCodes[kTaxReference];
  std::string options = "None,";
  for (int k = 1; k <= 10; ++k) options += p.TaxSoftwareNames[static_cast<size_t>(k)] + ",";
  const int initial = code + 1;
  const int choice = prompts_.ChooseOption(ctx, "Tax program for Self Assessment", options, initial, 3039);
  Own(ctx);
  if (choice == 0) return;
  code = static_cast<int16_t>(choice - 1);
  if (choice != initial) Changed(ctx);
}

void ConfigurationScreen::SpecialCodes(listwin::ListContext& ctx) {
  core::ProgramState& p = ctx.program;
  auto typed = prompts_.AskLine(ctx, "Special Code Reference No.", 7, "", 30381);
  Own(ctx);
  if (!typed) return;
  const double refValue = core::Val(*typed);
  if (refValue < kFirstEnteredCode || refValue > kLastEnteredCode) return;
  const int ref = static_cast<int>(RoundHalfEven(refValue));
  int16_t& code = p.settings.SpecialCodes[static_cast<size_t>(ref)];
  auto amountText = prompts_.AskLine(ctx, "Enter Amount for Special code " + *typed, 5,
                                     core::Trim(core::NumberText(static_cast<long long>(code))), 3038);
  Own(ctx);
  if (!amountText || amountText->empty()) return;
  // Read whole or not at all: "9,99" or "abc" is never held as the number it begins with.
  const std::optional<double> read = core::ReadFigure(*amountText);
  if (ref == kPasswordsReference) {
    // Only level 5, only from the start list (no client open), only with the code.
    if (read && *read == core::Val(p.PasswordsAccessCode) && !p.UserRights.empty() && p.UserRights[0] == '5' &&
        p.ConfigOpenedFrom == "frm1")
      listwin::OpenScreen(ctx, kPasswordsScreen);
    return;
  }
  if (!read) {
    AskAgain(ctx);
    return;
  }
  const double amount = *read;
  // The tax program indexes ten names: any other amount would point past them.
  const double highest = ref == kTaxReference ? 10 : kMaxSpecialAmount;
  if (amount < 0 || amount > highest) return;
  const auto value = static_cast<int16_t>(RoundHalfEven(amount));
  if (value == code) return;
  code = value;
  Changed(ctx);
}

void ConfigurationScreen::ChangeFontSet(listwin::ListContext& ctx) {
  core::ProgramState& p = ctx.program;
  int16_t& inUse = p.settings.SpecialCodes[1];
  SaveFontSets(p);
  const int n = prompts_.ChooseOption(ctx, "Font Set", "1,2,3,4,5,6,7,8,9,", inUse, 3035);
  Own(ctx);
  if (n == 0 || n == inUse) return;
  links_.UnloadSideWindows(ctx);
  links_.ReleaseEditedLayout(ctx);
  Own(ctx);

  // The new set is read into a copy: a damaged file or a question given up leaves the
  // set in use as it was.
  core::FontState fonts = p.fonts;
  if (ReadFontSetInto(p.ProgramFolder, n, fonts)) {
    p.fonts = std::move(fonts);
    inUse = static_cast<int16_t>(n);
    p.fonts.FontSetNamesChanged = 1;
    PutNewSetInUse(ctx);
    return;
  }

  const std::string path = core::JoinPath(p.ProgramFolder, FontSetFileName(n));
  for (;;) {
    const int b = prompts_.ChooseOptionFirst(ctx, path + " Font set to be based upon:", "1,2,3,4,5,6,7,8,9,Blank,",
                                             3037);
    Own(ctx);
    if (b == 0 || b == n) return;
    if (b == 10) {
      if (fonts.FontSetCount() < 6) fonts.FontSetNames.resize(7);
      BlankFontSet(fonts);
      break;
    }
    const std::string basePath = core::JoinPath(p.ProgramFolder, FontSetFileName(b));
    core::ProbeResult probe = core::ProbeFile(basePath);
    if (!probe.found) {
      ctx.services.dialogs->ShowMessage("File " + basePath, platform::kButtonsOk, probe.errorText, 0);
      continue;
    }
    if (ReadFontSetInto(p.ProgramFolder, b, fonts)) break;
    ctx.services.dialogs->ShowMessage("File " + basePath, platform::kButtonsOk, "The font set is empty", 0);
  }
  p.fonts = std::move(fonts);
  inUse = static_cast<int16_t>(n);
  p.fonts.FontSetChanged = 1;
  // Written as made (the blank set, or its base as read); it then comes into use as a
  // set switched to does, and opens to be edited.
  SaveFontSets(p);
  PutNewSetInUse(ctx);
  listwin::OpenScreen(ctx, kFontSetScreen);
}

// The set just named by special code 1, switched to or made, is drawn from now on as a
// start with it draws it: its entries without a line height are measured, the page size
// and the measuring font follow it, and every list window is laid out again in its
// entry 1 (the other windows close; Configuration opens again at the same row).
void ConfigurationScreen::PutNewSetInUse(listwin::ListContext& ctx) {
  core::ProgramState& p = ctx.program;
  PutFontSetInUse(p.fonts, measure_, p.TwipsPerPixelX);
  p.settings.SettingsChanged = -1;
  links_.ComputePageSize(ctx);
  ctx.Slot(kConfigurationSlot).SlotOpen = 1;  // laid out again in the new font
  links_.SetMeasureFont(ctx);
  for (int s = 1; s <= listwin::WinSlotCount; ++s)
    if (s != kConfigurationSlot) listwin::CloseListWindow(ctx, s);
  listwin::OpenScreen(ctx, kConfigurationScreen);
}

void ConfigurationScreen::Esc(listwin::ListContext& ctx) {
  // The window's close writes the settings and the font sets, and gives the start
  // window the focus when Configuration was opened from there.
  const std::string openedFrom = ctx.program.ConfigOpenedFrom;
  listwin::ListWindow& w = ctx.Window(kConfigurationSlot);
  if (ctx.Slot(kConfigurationSlot).SlotOpen == -1 && listwin::QueryUnloadListWindow(ctx, kConfigurationSlot) &&
      w.port)
    w.port->Close();
  if (openedFrom == "mdif" && ctx.services.keys) listwin::SendKeystrokes(*ctx.services.keys, "%F{down}", false);
}

void RegisterConfigurationScreen(listwin::ListContext& ctx, ConfigurationScreen& screen) {
  ctx.RegisterScreen(kConfigurationScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

void OpenConfiguration(listwin::ListContext& ctx, const std::string& openedFrom) {
  ctx.program.ConfigOpenedFrom = openedFrom;
  listwin::OpenScreen(ctx, kConfigurationScreen);
}

}  // namespace shell

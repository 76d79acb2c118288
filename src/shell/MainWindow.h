#pragma once
// The main window `mdif` without its widgets: the load, the menus and what each item
// does, the caption and change mark, the toolbar strip and progress panel, the cell
// formats of the layout editor, resizing and the close steps. The window on the desktop
// (forms/mdif) shows this state and hands every event here; tests drive it through a
// fake view.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "formatting/FormattingState.h"
#include "listwin/Contract.h"
#include "listwin/ErrorReport.h"
#include "platform/Process.h"
#include "shell/MainMenus.h"
#include "shell/MainServices.h"
#include "shell/ProgramState.h"
#include "shell/Toolbar.h"

namespace shell {

struct WindowRect {
  int left = 0, top = 0, width = 0, height = 0;  // twips
  bool operator==(const WindowRect&) const = default;
};

// The window on the desktop as the main window's logic drives it.
class MainWindowView {
 public:
  virtual ~MainWindowView() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetFileTitle(const std::string& caption) = 0;
  virtual void SetTitleVisibility(const std::array<bool, kTitleCount>& visible) = 0;
  // The strip, its buttons and the progress panel changed: show them again.
  virtual void ToolbarChanged() = 0;
  virtual void ProcessEvents() = 0;
  virtual void Cascade() = 0;
  virtual void Tile() = 0;
  virtual bool IsVisible() const = 0;
  // The window's place (twips): its outer top-left corner and the size it is given
  // back by SetGeometry; while maximised, the place it returns to. Then its client
  // area below the strip.
  virtual WindowRect Geometry() const = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual void SetGeometry(const WindowRect& rect) = 0;
  virtual void ShowAbout(const std::string& labelText) = 0;
  // The Style submenu as a pop-up menu at the Font Set button.
  virtual void ShowStylePopup(const std::vector<MenuItem>& items) = 0;
  // Gives the focus to the active list window's multi-line editor when it is visible.
  virtual bool FocusMultiLineEditor() = 0;
  virtual void FocusStartWindow() = 0;
  // Puts the menu bar into menu mode, as the Alt key alone does.
  virtual void EnterMenuMode() = 0;
  // The hidden Popup title as a pop-up menu at (x, y) twips from the window's outer top
  // left; returns once it has closed (after the chosen item's handler).
  virtual void ShowPopupMenu(const std::vector<MenuItem>& items, int x, int y) {}
};

// Everything the main window reaches; owned by the App.
struct MainWindowContext {
  ProgramState& program;
  clientstore::ClientState& client;
  formatting::FormattingState& formatting;
  listwin::ListContext& lists;
  listwin::Dialogs& dialogs;
  listwin::KeySender& keys;
  listwin::ErrorReporter& errors;
  platform::Screen& screen;
  platform::ProcessRunner& processes;
  ClientSession& session;
  ScheduleServices& schedules;
  FormattingServices& formats;
  OutputServices& output;
  PromptBar& prompts;
  listwin::HelpHandOff* help = nullptr;
  // The measuring strip: the one surface every line measurement of the accounts, the
  // layout editor and the Word output is taken on, in the font SetToolbarFont gives it.
  platform::Surface* measuring = nullptr;
};

// The address of the remote-support page of Help > "Support Me" (a setting).
inline constexpr const char* kDefaultSupportAddress = "https://www.tavora-software.co.uk/support";

// The caption from the client, its year or editor document, the period and the
// management session (see SetMainCaption).
struct CaptionInputs {
  std::string ClientName, ClientRef;
  int ModuleChoice = 1;
  std::string YearCode;  // "ddmmyy"
  std::string FormatName;
  int CurrentPeriod = 0;
  int MgmtSession = 0;
  std::string MgmtTypeCaption;  // File > Management accounts > Type
};
std::string MainCaption(const CaptionInputs& in);

// The about box's label.
std::string AboutText(const std::string& programVersion, const std::string& versionText);

// Where the window stands at load: the stored rectangle, or 640 x 480 pixels centred
// on the screen when the stored width is 3000 twips or less.
WindowRect MainWindowPlacement(const std::array<int16_t, 4>& stored, int screenWidth, int screenHeight, int tx,
                               int ty);

// A line for the debug log of errors passed over while TrapErrors is 1, in the user's
// configuration folder. Never fails.
void WriteDebugLog(const std::string& where, const std::string& text);
std::string DebugLogPath();

class MainWindow {
 public:
  MainWindow(MainWindowContext context, MainWindowView& view);

  // Algorithms of the load; every step is attempted even when one before it failed.
  void Load();
  // The menus as they are now (each title prepared as when it is clicked).
  std::vector<MenuTitle> PrepareMenus();
  MenuInputs CurrentMenuInputs() const;
  // A menu item was clicked.
  void Run(MenuCommand command, int index = 0);
  // `SetMainMenuVisible`.
  void SetMainMenuVisible(bool show);

  // `SetToolbarFont`: the measuring strip takes the font face, bold, italic, underline,
  // size and colour of FontSets(ActiveFontSet); a set outside 1..FontSetCount leaves it
  // as it is.
  void SetToolbarFont();

  void SetMainCaption();
  void MarkChanged();
  // The "Menu F4" popup: the Popup title filled from the F4 menu variables, just below
  // the button at (x, y) twips from the window's outer top left.
  void ShowMenuF4Popup(int x, int y);

  // Key press on the strip: Esc puts the menu bar into menu mode.
  void StripKeyPress(int character);
  void Resize(bool normalState);
  // QueryUnload: false when the close is cancelled. userClosed: from the close box.
  bool QueryUnload(bool userClosed);

  // Toolbar strip and progress panel.
  void PaintToolbar(platform::Surface& strip, int widthTwips);
  // The layout editor's window became active: the cell-style strip, its buttons set for
  // the cursor cell, and the cursor's layout line (empty when the row shows none) in
  // ScreenText.
  void ActivateLayoutEditor();
  // It stopped being active or closed: the normal strip again.
  void LeaveLayoutEditor();
  void ShowCellButtons();
  void ApplyCellFormat(int choice);
  void StyleItemClicked(int k);  // 0 "&Standard"
  // `ShowProgress`: the progress panel in place of the toolbar strip, the bar 4 pixels
  // wide, the busy pointer.
  void ShowProgress(const std::string& text);
  // `UpdateProgressBar`: the bar shows `fraction` (0..1) of the usable width (the inner
  // width less 240 twips). While every data schedule prints in one run (PrintRunIndex,
  // the run's schedule number, above 0) the fraction first becomes PrintRunIndex x
  // fraction / the rows of the schedule list; ProgressFraction() keeps what was shown.
  void UpdateProgressBar(double fraction);
  // `EndProgress`: the normal pointer, the panel hidden, and the toolbar strip shown
  // again only when Window > "&Copyright/tool-bar" is ticked.
  void EndProgress();
  double ProgressFraction() const { return progressFraction_; }
  // Whether the toolbar strip shows: not while the progress panel covers it, nor while
  // its Window menu item is not ticked.
  bool StripShown() const { return stripShown_; }
  void PrintButtonPressed(bool down) {
    strip_.PrintPressed = down;
    view_.ToolbarChanged();
  }

  const ToolbarStrip& Strip() const { return strip_; }
  ToolbarStrip& Strip() { return strip_; }
  const ProgressPanel& Progress() const { return progress_; }
  const MenuToggles& Toggles() const { return toggles_; }
  MenuToggles& Toggles() { return toggles_; }
  const std::string& Caption() const { return caption_; }
  const std::string& FileTitle() const { return fileTitle_; }
  const std::array<bool, kTitleCount>& TitleVisible() const { return titleVisible_; }
  std::string SupportAddress = kDefaultSupportAddress;
  std::string CopyrightText = "Copyright Tavora Software";
  WindowRect Placement;  // where Load put the window

 private:
  void Trap(const char* where, const std::function<void()>& step);
  void OpenScreen(int id);
  // Moves the list window of slot s to the top left of the client area, the client
  // area's height (and width when fullWidth), and lays it out again.
  void FillClientArea(int s, bool fullWidth);
  void CloseLayoutEditorFirst();
  void Period();
  void YearEndItem(MenuCommand command);
  void Quit(MenuCommand command);
  void WriteSessionFile();
  void WriteClientSettings();
  // Runs one step of a session's end; a failure is told and the next step still runs.
  void TellAndGoOn(const std::function<void()>& step);
  void CloseAllListWindows(bool exceptActive);
  void TrialBalanceItem(MenuCommand command);
  void NominalItem(MenuCommand command);
  void SupportMe();
  // A Popup item over the posting entries: a text for the open entry popup, then Enter.
  void PopupItem(int k);
  void Send(const std::string& keys);
  void StoreCursorLine();

  MainWindowContext c_;
  MainWindowView& view_;
  ToolbarStrip strip_;
  ProgressPanel progress_;
  double progressFraction_ = 0;  // ProgressFraction
  bool stripShown_ = true;
  MenuToggles toggles_;
  std::array<bool, kTitleCount> titleVisible_{};
  std::string caption_ = "Tavora";
  std::string fileTitle_ = "&File ";
};

}  // namespace shell

#pragma once
// The three modal pickers: the code picker `FrmClist` (an account code of the open
// client, narrowed by a search text), the choice list `Flist` (one of a short list of
// options) and the file picker `FilePath` (a file among the drives and folders). Like
// the other dialogs they work through shared variables: the contract's ScreenText,
// Choice and HelpId, the pickers' own CodeSearch, CodeFilter, CodeLimit, ChoiceCaption
// and ChoiceLabel, and InitialChoice and LastKey of the dialog variables.
//
// Each picker's behaviour is a model here; the Qt windows in forms/ and the scripted
// fakes below only show a model and pass the user's acts on.

#include <deque>
#include <string>
#include <vector>

#include "core/Types.h"
#include "listwin/Contract.h"
#include "listwin/Dialogs.h"
#include "listwin/PromptBar.h"

namespace listwin {

// ---------------------------------------------------------------------------------
// The code picker.

inline constexpr int kCodePickerHelp = 7420;
// Up to this many lines the hint asks for a shorter search text.
inline constexpr int kCodePickerFewLines = 40;

// The open client's tables the code picker reads, handed in by the caller (the client
// store owns them). Codes beyond either table are not listed.
struct CodePickerData {
  const core::CodeList& codes;
  const core::TbFigures& figures;
  int ComparativeMode = 1;
};

// What a key or a click did in a picker.
struct PickerOutcome {
  bool closed = false;
  bool help = false;
};

class CodePickerModel {
 public:
  // Opening: HelpId 7420, the code to preselect taken from CodeSearch (which is then
  // emptied), the list filled and that code's line highlighted; Choice -1.
  CodePickerModel(ListContext& ctx, PromptVariables& vars, const CodePickerData& data);

  // The search field; typing in it refills the list and copies it into CodeSearch.
  const std::string& SearchText() const { return search_; }
  void SetSearchText(std::string text);

  // The listed codes in order, and the line shown for each.
  const std::vector<int>& Listed() const { return listed_; }
  const std::string& Line(int code) const { return lines_[static_cast<size_t>(code)]; }
  int Highlighted() const { return highlighted_; }  // index into Listed(), -1 none
  const std::string& Hint() const { return hint_; }
  const std::string& ThisYear() const { return thisYear_; }
  const std::string& LastYear() const { return lastYear_; }
  // The highest code the picker can list: CodeLimit, cut to what the tables hold.
  int Limit() const { return limit_; }

  // Highlights line index (a key or a click on another line); shows its balances.
  void Highlight(int index);
  // A click on a line: on the highlighted one it acts as Enter.
  PickerOutcome Click(int index);
  // Enter, Esc, Up, Down, Home, End (Shift+Home/End belong to the search field), F1.
  // Page keys are the window's own (it moves its list a page).
  PickerOutcome Key(int keyCode, int modifiers = 0);
  PickerOutcome Enter();
  PickerOutcome Cancel();  // Esc, or closing from the title bar
  bool Closed() const { return closed_; }

 private:
  void Fill();
  bool Passes(int code, const std::string& search) const;

  ListContext& ctx_;
  PromptVariables& vars_;
  CodePickerData data_;  // refers to the caller's tables
  int limit_ = 0;
  std::vector<std::string> lines_;       // by code, 0 unused
  std::vector<std::string> lowerLines_;  // the same in lower case, for the search
  std::vector<int> listed_;
  std::string search_;
  int highlighted_ = -1;
  std::string hint_, thisYear_, lastYear_;
  bool closed_ = false;
};

// The line of a code: the code as the number-to-text conversion prints it (a leading
// blank), three blanks and the trimmed name.
std::string CodePickerLine(int code, const std::string& name);
// The balance label of a figure: whole pence as the amount text, then a blank.
std::string CodePickerBalance(double figure);

// Where the code picker stands: its top below the main window's top by the picker's
// own frame height, its right edge on the main window's right edge, no taller than the
// screen. Twips.
struct PickerRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PickerRect&) const = default;
};
PickerRect PlaceCodePicker(const MainWindowGeometry& main, int frameHeight, int width, int height,
                           int screenHeight);
inline constexpr int kCodePickerWidth = 4620;
inline constexpr int kCodePickerMinHeight = 1700;

class CodePickerDisplay {
 public:
  virtual ~CodePickerDisplay() = default;
  // Shows the picker modally, captioned as given, until the model is closed.
  virtual void Run(CodePickerModel& model, const std::string& caption, const HelpRequest& help) = 0;
};

// `FrmClist`: Choice the chosen code (-1 cancelled, with LastKey 27), ScreenText the
// chosen line. CodeFilter may be left at 3 (see CodePickerModel).
void ShowCodePicker(ListContext& ctx, PromptVariables& vars, const CodePickerData& data,
                    CodePickerDisplay& display, const std::string& caption);

// ---------------------------------------------------------------------------------
// The choice list.

inline constexpr int kMaxChoiceOptions = 80;
// Where the choice list opens (its top left corner on the screen), twips.
inline constexpr int kChoiceListLeft = 2760;
inline constexpr int kChoiceListTop = 3750;

// The options of a comma-terminated list, at most kMaxChoiceOptions; text after the
// last comma is dropped.
std::vector<std::string> ParseChoiceOptions(const std::string& optionList);

// The list's height: (text height + one pixel) for each option and three pixels more,
// but ending no lower than 25 twips above the dialog's inner bottom.
int ChoiceListHeight(int textHeight, int onePixel, int optionCount, int listTop, int innerHeight);

class ChoiceListModel {
 public:
  // Opening: LastKey 0, the options of ScreenText, option InitialChoice selected (the
  // first when it is out of range), Choice 0.
  ChoiceListModel(ListContext& ctx, PromptVariables& vars);

  const std::string& Caption() const { return caption_; }
  const std::string& Prompt() const { return prompt_; }
  const std::vector<std::string>& Options() const { return options_; }
  int Selected() const { return selected_; }  // 1-based, 0 when there are no options

  void Select(int option);
  PickerOutcome Click(int option);  // on the selected option it acts as Enter
  PickerOutcome Key(int keyCode);   // Enter OK, Esc Cancel, F1 help
  PickerOutcome Ok();
  PickerOutcome Cancel();
  bool Closed() const { return closed_; }

 private:
  ListContext& ctx_;
  PromptVariables& vars_;
  std::string caption_, prompt_;
  std::vector<std::string> options_;
  int selected_ = 0;
  bool closed_ = false;
};

class ChoiceListDisplay {
 public:
  virtual ~ChoiceListDisplay() = default;
  virtual void Run(ChoiceListModel& model, const HelpRequest& help) = 0;
};

// `Flist`: Choice the chosen option (1-based) and ScreenText its text; 0 and LastKey 27
// when cancelled.
void ShowChoiceList(ListContext& ctx, PromptVariables& vars, ChoiceListDisplay& display);

// ---------------------------------------------------------------------------------
// Browsing folders: shared by the file picker and the client store's data-path picker.

// The "drives" of this system: the file-system root and the mount points of removable
// and extra disks (under /media, /mnt and /run/media), then the home folder.
std::vector<std::string> SystemDrives();
// The drive a folder is on: the index of the longest drive path it begins with; -1
// when it begins with none.
int DriveOf(const std::vector<std::string>& drives, const std::string& folder);
// The subfolders and the files of a folder, sorted, hidden ones left out. An unreadable
// folder has none.
std::vector<std::string> Subfolders(const std::string& folder);
std::vector<std::string> FilesIn(const std::string& folder);
// Whether path names an existing folder (errors read as no).
bool FolderExists(const std::string& path);

class FilePathModel {
 public:
  // Opening: LastKey 0; the folder list on ScreenText when that folder exists, else
  // on currentFolder; the drive box on that folder's drive.
  FilePathModel(ListContext& ctx, PromptVariables& vars, std::vector<std::string> drives,
                const std::string& currentFolder);

  const std::string& Caption() const { return caption_; }  // ChoiceLabel
  const std::string& Prompt() const { return prompt_; }    // ChoiceCaption
  const std::vector<std::string>& Drives() const { return drives_; }
  int DriveIndex() const { return drive_; }
  // The folder list's folder, and the file list's: the same until a folder of the
  // folder list is clicked, which moves the file list alone.
  const std::string& Folder() const { return folder_; }
  const std::string& FileFolder() const { return fileFolder_; }
  std::vector<std::string> Folders() const { return Subfolders(folder_); }
  std::vector<std::string> Files() const { return FilesIn(fileFolder_); }
  const std::string& SelectedFile() const { return file_; }
  // The path label: the file list's folder, or that folder and the file once a file is
  // clicked.
  const std::string& PathLabel() const { return label_; }

  // A drive chosen: the folder list moves to it; one that cannot be read is ignored.
  void ChooseDrive(int index);
  // A folder opened (a full path): the folder and file lists move there.
  void ChooseFolder(const std::string& path);
  // A folder clicked in the folder list (a full path): the file list moves there, the
  // folder list stays; a folder that cannot be read is ignored.
  void ClickFolder(const std::string& path);
  void ClickFile(const std::string& name);
  PickerOutcome Key(int keyCode);  // Esc Cancel, F1 help
  // OK: ScreenText = the file list's folder and file joined by "/", or that folder and
  // "/" alone when no file was chosen.
  PickerOutcome Ok();
  PickerOutcome Cancel();
  bool Closed() const { return closed_; }

 private:
  void MoveTo(const std::string& folder);

  ListContext& ctx_;
  PromptVariables& vars_;
  std::string caption_, prompt_;
  std::vector<std::string> drives_;
  int drive_ = -1;
  std::string folder_, fileFolder_, file_, label_;
  bool closed_ = false;
};

// folder and name joined by exactly one "/".
std::string JoinFolder(const std::string& folder, const std::string& name);

class FilePathDisplay {
 public:
  virtual ~FilePathDisplay() = default;
  virtual void Run(FilePathModel& model, const HelpRequest& help) = 0;
};

// `FilePath`: ScreenText the chosen path, LastKey 27 when cancelled.
void ShowFilePicker(ListContext& ctx, PromptVariables& vars, FilePathDisplay& display,
                    const std::string& currentFolder);

// ---------------------------------------------------------------------------------
// Scripted fakes: each reply is a list of acts, run in order on the model; when the
// replies run out the picker is cancelled. Every opening is recorded.

// Code picker acts: "type:<text>" (the whole search field), "key:<code>",
// "shiftkey:<code>", "click:<index>".
class ScriptedCodePicker : public CodePickerDisplay {
 public:
  struct Opened {
    std::string caption, search, hint;
    std::vector<int> listed;
    int highlighted = -1;
  };
  void Run(CodePickerModel& model, const std::string& caption, const HelpRequest& help) override;
  std::deque<std::vector<std::string>> replies;
  std::vector<Opened> opened;
};

// Choice list acts: "select:<n>", "click:<n>", "key:<code>", "ok", "cancel".
class ScriptedChoiceList : public ChoiceListDisplay {
 public:
  struct Opened {
    std::string caption, prompt;
    std::vector<std::string> options;
    int selected = 0;
  };
  void Run(ChoiceListModel& model, const HelpRequest& help) override;
  std::deque<std::vector<std::string>> replies;
  std::vector<Opened> opened;
};

// File picker acts: "drive:<n>", "folder:<path>" (opened), "folderclick:<path>",
// "file:<name>", "key:<code>", "ok", "cancel".
class ScriptedFilePicker : public FilePathDisplay {
 public:
  struct Opened {
    std::string caption, prompt, folder;
    int drive = -1;
  };
  void Run(FilePathModel& model, const HelpRequest& help) override;
  std::deque<std::vector<std::string>> replies;
  std::vector<Opened> opened;
};

}  // namespace listwin

#pragma once
// The four tagging tree windows as one model. Each window hosts a taxonomy tree control
// that is reached only through the component layer, by member id with variant
// arguments; it replays the tag being edited (CurrentTag) into the control at the first
// activation after each opening, and its Save reads the user's choice back into
// NewTagParts and hands over to the Tag detail window's TagFrmRtn, which joins and
// stores the tag. The windows differ only in their row of the window table
// (TreeWindowSpecOf): caption, control, marker, element prefix, member ids, the order
// in which Save reads the control, and the checks Save makes.
//
// Replay and Save run on the user-interface thread with the shared tag state. Two
// points differ on purpose from what one might read off the control's own behaviour:
// the reverse-sign box is cleared before every replay, and a stored path that no node
// of the tree has selects the tag's element instead (a tree of another wording), or,
// when the tree lacks that too, clears the control's selection (and says so), so that
// Save can only store what the user sees chosen for this tag; for the same reason the
// FRS 102 windows store a reverse sign and a currency only with an element that shows
// those controls.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "clientstore/ClientSettingsFile.h"
#include "core/Error.h"
#include "platform/Component.h"
#include "tagging/TagState.h"
#include "tagging/TreeWindowKinds.h"

namespace tagging {

inline constexpr int kTreeWindowHelpId = 1029;
inline constexpr int kKeyF1 = 112;
// ErrLine of a failure while the window loads, and of a failing member in Save, in the
// Close button and in the window's closing.
inline constexpr int kTreeLoadErrLine = 10;
inline constexpr int kTreeSaveErrLine = 20;
inline constexpr int kTreeCloseErrLine = 30;

// A rectangle in twips.
struct TwipsRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipsRect&) const = default;
};

// The dispatch ids of the control members a window calls; 0 where its control has no
// such member.
struct TreeMemberIds {
  std::int32_t sSelectedTag, sFullpath, sType, iSelectedYear, bminSet, bTuple;
  std::int32_t setColour, InitialiseData, SetDataPath, SetYear, Setcurrency, Getcurrency;
  std::int32_t GetBoolean, SetBoolean, SetTuplegroup, GetTuplegroup, CloseTree, getReverse;
  std::int32_t SetReverse, GetDimensions, SetTag, SetDimensions;
  std::int32_t startFlag;     // a Boolean property set True at load, before bminSet
  std::int32_t beforeReplay;  // a method called with an empty text before each replay
  // The control's default currency, which a newly chosen element starts with; set to
  // the client's currency before each replay.
  std::int32_t sDefaultcurr;
};

// What Save reads from the control, in a row's order. `Checks` is where the selection
// is judged (heading, nothing selected, path text, a missing dimension member).
enum class SaveRead { Dimensions, Path, Element, Year, Checks, Reverse, Currency, Tuple };

// How a boolean element is tagged: from the control's boolean value ("B=" part), or
// from the cell's own text, which must then read true or false.
enum class BooleanRule { Part, CellText };

struct TreeWindowSpec {
  TreeWindowKind kind;
  const char* name;            // the window's name, by which the Tag detail window knows it
  const char* caption;         // the whole caption, or what follows the taxonomy name
  bool captionHasTaxonomy;     // "Taxonomy tree: " + Taxonomy + caption
  const char* progId;
  const char* plugin;          // the control's plug-in library
  // The tree file the control builds its tree from, in the data folder, and what the
  // window says when it is not there (the taxonomy is not imported); "" for a control
  // that reports a missing taxonomy itself.
  const char* treeFile;
  const char* notImported;
  const char* marker;          // the last part of a tag, "" for none
  const char* elementPrefix;   // put before the control's element key
  TreeMemberIds ids;
  std::array<SaveRead, 8> saveOrder;
  bool fixedCheck;             // an element of type "fixed" needs a dimension member
  BooleanRule booleanRule;
  // The control shows its reverse-sign box and currency list for monetary elements only;
  // Save then writes "S=-" and "C=" for those elements only.
  bool monetaryValueControls;
  bool resizable;              // false: a fixed dialog, F1 only when the window has the keys
  int designWidth, designHeight;
  TwipsRect designTree;
  int saveLeft, saveTop, closeLeft, closeTop;
};

inline constexpr int kTreeButtonWidth = 1335;
inline constexpr int kTreeButtonHeight = 375;

// The row of a window; the four rows are kept in one table.
const TreeWindowSpec& TreeWindowSpecOf(TreeWindowKind kind);
// The caption a window gets at load.
std::string TreeWindowCaption(const TreeWindowSpec& spec, const std::string& taxonomy);

// Fits the stored TagWindowRect (left, top, width, height; an empty value counts as 0)
// to a screen of screenWidth x screenHeight twips, writes the fitted values back and
// returns them. A width or height under 1500 becomes the design size; the usable height
// leaves 450 twips for the task bar.
TwipsRect FitTagWindowRect(std::array<std::string, 4>& rect, int designWidth, int designHeight, int screenWidth,
                           int screenHeight);

// Where the window's controls stand for a client area of width x height twips.
struct TreeWindowLayout {
  TwipsRect tree, save, close;
};
TreeWindowLayout LayOutTreeWindow(int clientWidth, int clientHeight);

enum class MessageIcon { None, Information };

// What a window shows; the Qt form implements it, tests script it.
class TreeWindowDisplay {
 public:
  virtual ~TreeWindowDisplay() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  // Moves and sizes the window (outer place, client size) in twips.
  virtual void Place(const TwipsRect& rect) = 0;
  virtual void SetSaveEnabled(bool enabled) = 0;
  // Normal state, shown modeless in front of the other windows; the window's
  // activation follows from the desktop.
  virtual void ShowInFront() = 0;
  // A message with an OK button; returns when it is closed.
  virtual void Message(const std::string& prompt, const std::string& title, MessageIcon icon) = 0;
  // Closes the window as the user's closing does (its control's data closed, the window
  // unloaded), once the event being handled is over.
  virtual void Close() = 0;
};

struct TreeWindowContext {
  TagState& tags;  // CurrentTag, NewTagParts, TagEditAllowed, LastKey; its list context
                   // gives HelpId, the program state and the services
  clientstore::ClientSettings& settings;  // CurrencyCode, MinimumTagging, Taxonomy
  TagReturn& tagReturn;
  // The display text of the cell whose tag is being edited, as captured when the tag
  // was selected; when empty, entry 0 of CellTags.
  std::function<std::string()> CellDisplayText;
};

class TreeWindow {
 public:
  TreeWindow(const TreeWindowSpec& spec, TreeWindowContext& context, std::unique_ptr<platform::Component> control);
  TreeWindow(const TreeWindow&) = delete;
  TreeWindow& operator=(const TreeWindow&) = delete;

  // The display is attached once, before Load.
  void Attach(TreeWindowDisplay& display) { display_ = &display; }
  const TreeWindowSpec& Spec() const { return spec_; }
  platform::Component& Control() { return *control_; }

  // True once CurrentTag has been replayed since the window was last opened.
  bool TreeSet = false;
  // The control's taxonomy is not imported: the window was told so before Load, which
  // then says so and leaves the control's tree empty (nothing is replayed into it).
  bool TaxonomyMissing = false;

  // The window's events.
  void Load();
  void Activate();
  void Deactivate();
  void KeyDown(int keyCode);
  // The window now stands at `rect` (outer place, client size); `normal`: neither
  // minimised nor maximised. Returns where its controls go.
  TreeWindowLayout Resize(const TwipsRect& rect, bool normal);
  void SaveClick();
  // Hands back to the Tag detail window (which stores nothing unless a Save came first)
  // and closes the window.
  void CloseClick();
  // Closes the control's data; the unload is never cancelled.
  void QueryUnload();

 private:
  platform::Variant Get(std::int32_t id);
  void Set(std::int32_t id, const platform::Variant& value);
  platform::Variant Invoke(std::int32_t id, const std::vector<platform::Variant>& args = {});
  void Replay();
  bool SelectElementOf(const std::vector<std::string>& parts);
  // Reads the control and builds the parts of the tag; false when a check refused.
  bool BuildParts(std::vector<std::string>& parts);
  bool SelectionRefused(const std::string& path, const std::string& element, const std::string& members);
  void Report(const core::AppError& error, int errLine);
  std::string& CurrencyCode() { return context_.settings.CurrencyCode; }

  const TreeWindowSpec& spec_;
  TreeWindowContext& context_;
  std::unique_ptr<platform::Component> control_;
  TreeWindowDisplay* display_ = nullptr;
};

// The control of a window from its plug-in in `pluginFolder` (ending in "/"); throws
// AppError when the window's control has no plug-in or cannot be made.
std::unique_ptr<platform::Component> CreateTreeControl(const std::string& pluginFolder, const TreeWindowSpec& spec);

// Makes what a window needs when it is loaded.
class TreeWindowFactory {
 public:
  virtual ~TreeWindowFactory() = default;
  // Throws AppError when the control cannot be made.
  virtual std::unique_ptr<platform::Component> CreateControl(const TreeWindowSpec& spec) = 0;
  // The window over its model, not yet shown. `unload` is called when the user closes
  // it; it must not be called from inside the display's own close handling.
  virtual std::unique_ptr<TreeWindowDisplay> CreateDisplay(TreeWindow& window, std::function<void()> unload) = 0;
  // Whether the file at `path` (a control's tree file) is there.
  virtual bool FileExists(const std::string& path) = 0;
};

// The tree windows of the program: each loaded on its first opening and kept until it
// is closed.
class TreeWindows : public TreeWindowOpener {
 public:
  TreeWindows(TreeWindowContext context, TreeWindowFactory& factory) : context_(std::move(context)), factory_(factory) {}
  ~TreeWindows() override;
  TreeWindows(const TreeWindows&) = delete;
  TreeWindows& operator=(const TreeWindows&) = delete;

  // Loads the window when it is not loaded, marks the tag as not yet replayed and
  // brings the window to the front. Throws AppError when the control cannot be made;
  // nothing stays loaded then.
  void Show(TreeWindowKind kind) override;
  // The window's closing (its control's data closed) and its unloading; nothing when it
  // is not loaded.
  void Unload(TreeWindowKind kind);
  // Every loaded window unloaded, as when the program ends.
  void UnloadAll();
  // The loaded window of `kind`, or null.
  TreeWindow* Loaded(TreeWindowKind kind);

 private:
  struct Window {
    std::unique_ptr<TreeWindow> model;
    std::unique_ptr<TreeWindowDisplay> display;
  };
  TreeWindowContext context_;
  TreeWindowFactory& factory_;
  std::array<Window, 4> windows_;
};

}  // namespace tagging

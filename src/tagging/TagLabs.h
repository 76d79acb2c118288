#pragma once
// `TagLabs`, the "Tag detail" window: one label per tag of the right-clicked cell of the
// layout editor (slot 12) or the page view (slot 13), the selection of one of them, and
// the menu that opens the tree window of the selected tag, copies, pastes and clears it.
// Tags are changed only from the layout editor; the page view only shows them.
//
// The window is modeless while painting and editing in the list window re-split other
// cells into the shared tag state. So a selection captures its cell (slot, line, column
// and tag number) and a store re-reads that cell, replaces that one tag and writes that
// line only; once the list window's cursor has left the cell nothing more is stored.
//
// Twips throughout. Texts are the system's single-byte text (Windows-1252).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "listwin/Contract.h"
#include "platform/ActiveWindow.h"
#include "tagging/TagState.h"
#include "tagging/TreeWindowKinds.h"

namespace tagging {

class TagLabs;

// The window on the desktop (or a scripted fake). It only shows what the model holds.
class TagLabsDisplay {
 public:
  virtual ~TagLabsDisplay() = default;
  // Shows the window, or brings it up to date: labels, selection, menus, place.
  virtual void Update(const TagLabs& form) = 0;
  // The height of a label holding `caption`, word-wrapped to `width`, border included.
  virtual int LabelHeight(const std::string& caption, int width) = 0;
  // The window's height and width less its inner height and width (title bar, menu bar,
  // frame).
  virtual int FrameHeight() = 0;
  virtual int FrameWidth() = 0;
  virtual void Close() = 0;
};

// Where the window is placed from: the main window, the list window inside it and the
// grid inside that, in twips, the list window's and the grid's relative to their parent.
struct TagWindowFrame {
  int mainLeft = 0, mainTop = 0, mainWidth = 0;
  int listLeft = 0, listTop = 0;
  int gridTop = 0;
};

// The window's left and top for a press at (x, y) on the grid: centred on the press,
// kept inside the main window horizontally and below its top, with its bottom edge
// 1600 twips below the press.
struct TagWindowPlace {
  int left = 0, top = 0;
};
TagWindowPlace PlaceTagWindow(const TagWindowFrame& frame, int x, int y, int width, int height);

// What the window reaches outside the tag state.
class TagLabsLinks {
 public:
  virtual ~TagLabsLinks() = default;
  // The stored text (tags included) of a cell of the layout line (slot 12) or formed
  // line (slot 13) shown in row `row`.
  virtual std::string CellText(int slot, int row, int col) = 0;
  // Puts `text` into that cell, re-encodes that line only and marks the layout (or the
  // accounts) changed.
  virtual void StoreCell(int slot, int row, int col, const std::string& text) = 0;
  // Whether the layout may be changed; the check shows its own messages.
  virtual bool CheckLayoutEditable() = 0;
  virtual void RefreshRow(int slot, int row) = 0;
  // Gives the focus back to the list window of WinSlot, which takes the activation from
  // this window when it has it.
  virtual void FocusListWindow() = 0;
  virtual void ProcessPendingEvents() = 0;
  // ScreenKey "open" to the layout editor, which shows its lines again.
  virtual void ReopenLayoutEditor() = 0;
  // The client's `MinimumTagging` (0 yes, 1 no).
  virtual int MinimumTagging() = 0;
  virtual void SetMinimumTagging(int value) = 0;
  // Unloads a tree window so that it builds its tree again when next shown.
  virtual void UnloadTreeWindow(TreeWindowKind kind) = 0;
  virtual TagWindowFrame Frame(int slot) = 0;
};

class TagLabs : public TagReturn {
 public:
  // Menu entries (`mop`) by index; 8 and 9 are never shown and left out.
  static constexpr int kEntryCount = 12;
  enum Entry : int {
    kUkGaapTree = 0,
    kDetailedPLTree = 1,
    kFrs102Tree = 2,
    kFrs102DplTree = 3,
    kCopyTag = 4,
    kPasteTag = 5,
    kPastePreviousYear = 6,
    kClearTag = 7,
    kMinimumTagging = 10,
    kCopyAllToPreviousYear = 11,
  };
  static constexpr int kDesignWidth = 4395;
  static constexpr int kDesignHeight = 3390;

  TagLabs(TagState& tags, TagLabsLinks& links, TreeWindowOpener& trees, const platform::ActiveWindow& active,
          TagLabsDisplay& display)
      : tags_(tags), links_(links), trees_(trees), active_(active), display_(display) {}

  // The list window's right-click on cell (row, col) of slot WinSlot, pressed at (x, y)
  // on its grid: loads the labels, selects the first tag when `selectFirst` (the layout
  // editor) and shows the window placed by the press.
  void Open(int row, int col, int x, int y, bool selectFirst);

  // `LabText`: fills label c5 - 1 from tag c5 of CellTags; a tag with a blank path is
  // removed from the cell (and said so once).
  void LabText(int c5);
  // `Setmenuenabled`: the tree entries that fit the accounts standard.
  void Setmenuenabled(const std::string& AcsType1);
  // `LabHeight`: stacks the labels and fits the window's height to them.
  void LabHeight();
  // `Labi`: selects tag X + 1 of the cell for editing; a number outside the cell's
  // labels, and anything in the page view, does nothing.
  void Labi(int X);
  // `TagStoreRetrieve`: StoredTag from the first line of `TagStore.cbt` (empty when it is
  // missing or unreadable).
  void TagStoreRetrieve();

  // The window's events, as the form forwards them.
  void KeyDown(int keyCode);
  void LabelClick(int index);
  void MenuOpened();  // `m`(0), the "Menu" title
  void LayoutClick();  // `m`(1)
  void AccountsClick();  // `m`(2)
  void EntryClick(int index);  // `mop`
  void MinimumTaggingClick(int index);  // `mopM`: 0 "Yes", 1 "No"
  void Resize(int width, int innerWidth);
  void Deactivate();
  void Unload();

  // The four tree windows; a window that cannot be shown closes this one and is reported
  // with error line 10201.
  void OpenUkGaapTree() { OpenTree(TreeWindowKind::UkGaap); }
  void OpenDetailedPLTree() { OpenTree(TreeWindowKind::DetailedPL); }
  void OpenFrs102Tree() { OpenTree(TreeWindowKind::Frs102); }
  void OpenFrs102DplTree() { OpenTree(TreeWindowKind::Frs102Dpl); }

  // A tree window's Save (LastKey 13, NewTagParts filled) or Cancel: joins NewTagParts
  // and stores the tag into the captured cell, unless nothing was saved or the list
  // window's cursor has left that cell.
  void TagFrmRtn() override;
  // Clears TagEditAllowed when the cursor of the captured cell's window is elsewhere;
  // the list window calls it whenever its cursor moves.
  void CursorMoved();

  // What the form shows.
  bool Loaded() const { return loaded_; }
  int tn() const { return tn_; }
  const std::vector<std::string>& Captions() const { return captions_; }
  int SelectedLabel() const { return selectedLabel_; }  // -1 none
  const std::vector<int>& LabelTops() const { return labelTops_; }
  const std::vector<int>& LabelHeights() const { return labelHeights_; }
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int LabelWidth() const { return labelWidth_; }
  bool MenuEnabled() const { return menuEnabled_; }
  bool LayoutEnabled() const { return layoutEnabled_; }
  bool AccountsEnabled() const { return accountsEnabled_; }
  bool EntryVisible(int i) const { return entries_[static_cast<size_t>(i)].visible; }
  bool EntryEnabled(int i) const { return entries_[static_cast<size_t>(i)].enabled; }
  const std::string& EntryCaption(int i) const { return entries_[static_cast<size_t>(i)].caption; }
  int MinimumTaggingValue() const { return minimumTagging_; }

  // The form state.
  const std::string& CellDisplayText() const { return CellDisplayText_; }
  const std::string& TagAtSelection() const { return TagAtSelection_; }
  const std::string& StoredTag() const { return StoredTag_; }
  TreeWindowKind TreeKind() const { return TreeKind_; }

 private:
  struct MenuEntry {
    std::string caption;
    bool visible = true;
    bool enabled = true;
  };
  // The cell a selection is about; `tag` 0 before any selection.
  struct CellRef {
    int slot = 0, row = 0, col = 0, tag = 0;
  };

  bool PageView() const;
  std::string TagStorePath() const;
  // Splits the captured cell again into CellTags; returns its display text.
  std::string ReadCell(const CellRef& cell);
  // The selected tag as the captured cell holds it now (CellTags split from that cell).
  std::string SelectedTag();
  // Writes tags 1.. of CellTags behind `display` into the cell and pairs the markers.
  void WriteCell(const CellRef& cell, const std::string& display);
  bool EditCheck();
  void StoreTag(bool singleTag = false);
  void RemoveInvalidTag(int c5);
  void CopyTag();
  void PasteTag(const std::string& tag);
  void ClearTag();
  void CopyAllSingleTagsToPreviousYear();
  void OpenTree(TreeWindowKind kind);
  void OpenTreeOfKind();
  void ShowEntries(std::initializer_list<int> shown, std::initializer_list<int> hidden);
  bool CursorOnCell() const;

  TagState& tags_;
  TagLabsLinks& links_;
  TreeWindowOpener& trees_;
  const platform::ActiveWindow& active_;
  TagLabsDisplay& display_;

  bool loaded_ = false;
  int tn_ = -1;
  std::vector<std::string> captions_;
  std::vector<int> labelTops_, labelHeights_;
  int selectedLabel_ = -1;
  int left_ = 0, top_ = 0, width_ = kDesignWidth, height_ = kDesignHeight, labelWidth_ = kDesignWidth;
  bool menuEnabled_ = true, layoutEnabled_ = false, accountsEnabled_ = true;
  std::array<MenuEntry, kEntryCount> entries_{};
  int minimumTagging_ = 1;

  CellRef cell_;  // the opened cell; its tag is the captured selection
  std::string CellDisplayText_;
  std::string TagAtSelection_;
  std::string StoredTag_;
  TreeWindowKind TreeKind_ = TreeWindowKind::UkGaap;
};

// Why a tag read back from `TagStore.cbt` may not be pasted ("" when it may): a "¬" would
// split it into two tags, a control character or a blank path make no tag.
std::string PasteRefusal(const std::string& tag);

}  // namespace tagging

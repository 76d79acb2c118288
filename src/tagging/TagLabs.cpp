/*
 * Runs the window that shows the tags of one cell as a column of labels and lets them be copied,
 * pasted, cleared or edited in a tree window. Open splits the cell's text into CellTags, LabText
 * writes one caption per tag, and Labi selects one and notes its value. Changes from the menu or a
 * tree window go into CurrentTag, and StoreTag then writes the cell. CellTags and CurrentTag lie
 * in the shared TagState, and splitting any cell overwrites CellTags, so the cell is read again
 * before each change is written. Running pending events can do such splitting, which is why
 * reading comes after the edit check.
 */
#include "tagging/TagLabs.h"

#include <algorithm>

#include "core/Encoding.h"
#include "core/Error.h"
#include "core/Files.h"
#include "listwin/Dialogs.h"
#include "formatting/AccountsScreens.h"
#include "listwin/ErrorReport.h"
#include "listwin/TagText.h"
#include "tagging/HtmlText.h"
#include "tagging/TagAnchors.h"
#include "platform/Ui.h"

namespace tagging {

namespace {

using formatting::kLayoutEditorSlot;
using formatting::kPageViewSlot;
constexpr int kTagHelp = 1028;
constexpr int kLayoutHelp = 1020;
constexpr int kTreeErrorLine = 10201;
constexpr const char* kNewLine = "\r\n";
constexpr const char* kTagStoreName = "TagStore.cbt";
constexpr int kLabelOverlap = 15;       // the labels' borders share one pixel

// Empty text counts as blank.
bool Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// A tag with a blank path is invalid, except an address tag ("#Address:Office"): it
// names no element of a tree, so it has no path, and the HTML accounts write the
// address lines it marks as anchors. Removing it would lose them.
bool InvalidTag(const std::string& tag) {
  // Without a "#" the whole tag is taken as the path, so such a tag is valid as long as it is not
  // blank. "#Sales" has an empty path and is invalid.
  return Blank(tag.substr(0, tag.find('#'))) && !AddressTag(tag);
}

// A tag without "#Y=CY" comes back unchanged.
std::string PreviousYear(const std::string& tag) { return ReplaceAll(tag, "#Y=CY", "#Y=PY"); }

// The label line of one item of a tag; sets `kind` for a taxonomy marker.
std::string ItemLine(const std::string& part, TreeWindowKind& kind) {
  const std::string value = part.size() > 2 ? part.substr(2) : std::string();
  switch (part.empty() ? '\0' : part[0]) {
    case 'Y':
      return "Year=" + value;
    case 'S':
      return "Reverse sign";
    case 'T':
      return "Tuple=" + value;
    case 'D': {
      // Drops the prefix up to the first underscore: "D=uk-bus_Chairman" is shown as "Chairman".
      const size_t at = value.find('_');
      return at == std::string::npos ? value : value.substr(at + 1);
    }
    case 'Z':
      kind = TreeWindowKind::DetailedPL;
      return "Detailed P && L";
    case 'F':
      kind = TreeWindowKind::Frs102;
      return "FRS 102";
    case 'K':
      kind = TreeWindowKind::Frs102Dpl;
      return "FRS 102 Detailed P && L";
    case 'B':
      return value == "F" ? "Value=False" : "Value=True";
    default:  // "C=" the currency, "R=" the rounding item
      return value;
  }
}

}  // namespace

TagWindowPlace PlaceTagWindow(const TagWindowFrame& frame, int x, int y, int width, int height) {
  TagWindowPlace place;
  place.left = frame.listLeft + frame.mainLeft + x - width / 2;
  const int mainRight = frame.mainLeft + frame.mainWidth;
  // The right edge is corrected first and the left edge last, so a window wider than the main
  // window starts at its left edge. With mainLeft 100, listLeft 0, mainWidth 10000, x 9800 and
  // width 4000, left is first 7900, then 6100.
  if (place.left + width > mainRight) place.left = mainRight - width;
  if (place.left < frame.mainLeft) place.left = frame.mainLeft;
  // Subtracting the height fixes the bottom edge relative to the press, so a taller window grows
  // upwards until the limit below applies.
  place.top = y + frame.listTop + frame.mainTop + frame.gridTop + 1600 - height;
  // Raising the top to the main window's only moves the bottom edge further below the press.
  place.top = std::max({place.top, frame.mainTop, 0});
  return place;
}

// An empty result means that the tag may be pasted. An empty tag is refused, because its path is
// blank.
std::string PasteRefusal(const std::string& tag) {
  const bool control = std::any_of(tag.begin(), tag.end(), [](char c) {
    // Without the cast, bytes above 127 could be negative where char is signed and would be taken
    // for control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
  });
  if (tag.find(core::kNotSign) != std::string::npos || control || InvalidTag(tag))
    return "The copied tag is not a valid tag and has not been pasted.";
  return {};
}

// ---- Opening ----

void TagLabs::Open(int row, int col, int x, int y, bool selectFirst) {
  listwin::ListContext& ctx = tags_.list;
  // While this is false, Labi selects without redrawing, and Deactivate does not close the window
  // if a message box takes the focus during building.
  loaded_ = false;  // shown again, whole, at the end
  tags_.TagEditAllowed = false;  // until a tag of this cell is selected
  // Must be set before the lines below, since PageView() reads the slot from it. Tag 0 means that
  // no tag is selected.
  cell_ = {ctx.WinSlot, row, col, 0};
  tags_.TagColumn = col;

  // The form's Load event.
  menuEnabled_ = !PageView();
  layoutEnabled_ = PageView();
  accountsEnabled_ = !PageView();
  static const std::array<const char*, kEntryCount> captions = {
      "Taxonomy tree", "Taxonomy tree - DPL", "Taxonomy tree - FRS 102", "Taxonomy tree - FRS 102 DPL",
      "Copy tag",      "Paste tag",           "Paste tag as previous year", "Clear tag",
      "",              "",                    "",                           "Copy all single tags to previous year"};
  for (int i = 0; i < kEntryCount; ++i) entries_[static_cast<size_t>(i)] = {captions[static_cast<size_t>(i)], i != 8 && i != 9, true};
  minimumTagging_ = links_.MinimumTagging();
  entries_[kMinimumTagging].caption = std::string("Minimum tagging: ") + (minimumTagging_ == 0 ? "Yes" : "No");
  const std::string stored = links_.CellText(cell_.slot, row, col);
  CellDisplayText_ = PlainText(tags_, stored);
  const int labelWidth = ctx.program.session.TagLabelWidth;
  // The remembered width is used only when it is above 200 and narrower than the main window;
  // otherwise the design width applies.
  width_ = links_.Frame(cell_.slot).mainWidth > labelWidth && labelWidth > 200 ? labelWidth : kDesignWidth;
  labelWidth_ = width_ - display_.FrameWidth();
  tn_ = 0;
  captions_.assign(1, std::string());
  selectedLabel_ = -1;
  Labi(tags_.CurrentTagIndex - 1);
  ctx.HelpId = kTagHelp;

  // One label per tag.
  tn_ = -1;
  captions_.clear();
  PlainText(tags_, stored);
  const int count = static_cast<int>(tags_.CellTags.size()) - 1;
  for (int k = 1; k <= count; ++k) {
    ++tn_;
    // The caption has to exist before LabText runs, which returns at once for a label past the end
    // of captions_.
    captions_.emplace_back();
    LabText(k);
  }
  tags_.CurrentTagIndex = selectFirst ? 1 : 0;
  Labi(tags_.CurrentTagIndex - 1);
  // Sets height_, which the placing below needs.
  LabHeight();

  const TagWindowPlace place = PlaceTagWindow(links_.Frame(cell_.slot), x, y, width_, height_);
  left_ = place.left;
  top_ = place.top;
  loaded_ = true;
  display_.Update(*this);
}

// Tags count from 1 and labels from 0, so tag c5 has caption c5 - 1. An index past the end of
// CellTags reads as an empty tag and gets an empty label.
void TagLabs::LabText(int c5) {
  TreeKind_ = TreeWindowKind::UkGaap;
  const size_t label = static_cast<size_t>(c5 - 1);
  if (c5 < 1 || label >= captions_.size()) return;
  const std::string standard = tags_.list.hooks->AccountsStandardCode();
  const std::string tag = static_cast<size_t>(c5) < tags_.CellTags.size() ? tags_.CellTags[static_cast<size_t>(c5)] : "";
  const std::string empty = std::string(kNewLine) + kNewLine;
  if (tag.empty()) {
    captions_[label] = empty;
    Setmenuenabled(standard);
    return;
  }
  const std::vector<std::string> parts = SplitParts(tag, '#');
  // AddressTag does not look at the first character, so the path is tested too: a tag with a path
  // is shown as an ordinary one.
  if (AddressTag(tag) && Blank(parts[0])) {
    // Shown as what it is; no tree edits it.
    captions_[label] = tag.substr(1) + kNewLine;
    Setmenuenabled(standard);
    return;
  }
  if (InvalidTag(tag)) {
    captions_[label] = empty;
    tags_.list.services.dialogs->ShowMessage("An invalid tag has been removed.", platform::kButtonsOk, "Tagging",
                                              kTagHelp);
    RemoveInvalidTag(c5);
    Setmenuenabled(standard);
    return;
  }
  std::string text;
  const std::vector<std::string> levels = SplitParts(parts[0], '\\');
  for (size_t i = 0; i + 1 < levels.size(); ++i) text += std::string(3 * i, ' ') + "\\ " + levels[i] + kNewLine;
  text += levels.back() + kNewLine;
  for (size_t i = 2; i < parts.size(); ++i) text += "   " + ItemLine(parts[i], TreeKind_) + kNewLine;
  // A taxonomy marker in the tag decides which tree is offered; only a tag without one falls back
  // to the accounts standard.
  switch (TreeKind_) {
    case TreeWindowKind::DetailedPL:
      ShowEntries({kDetailedPLTree}, {kUkGaapTree, kFrs102Tree, kFrs102DplTree});
      break;
    case TreeWindowKind::Frs102:
      ShowEntries({kFrs102Tree}, {kUkGaapTree, kDetailedPLTree, kFrs102DplTree});
      break;
    case TreeWindowKind::Frs102Dpl:
      ShowEntries({kFrs102DplTree}, {kUkGaapTree, kDetailedPLTree, kFrs102Tree});
      break;
    case TreeWindowKind::UkGaap:
      Setmenuenabled(standard);
      break;
  }
  captions_[label] = text;
}

// Sets TreeKind_ as well as the menu, so LabText calls it only after the tag's own items have been
// read.
void TagLabs::Setmenuenabled(const std::string& AcsType1) {
  if (AcsType1 != "FRS102" && AcsType1 != "S444") {
    ShowEntries({kUkGaapTree, kDetailedPLTree, kMinimumTagging}, {kFrs102Tree, kFrs102DplTree});
    TreeKind_ = TreeWindowKind::UkGaap;
  } else {
    ShowEntries({kFrs102Tree, kFrs102DplTree}, {kUkGaapTree, kDetailedPLTree, kMinimumTagging});
    TreeKind_ = TreeWindowKind::Frs102;
  }
}

void TagLabs::ShowEntries(std::initializer_list<int> shown, std::initializer_list<int> hidden) {
  for (int i : shown) entries_[static_cast<size_t>(i)].visible = true;
  for (int i : hidden) entries_[static_cast<size_t>(i)].visible = false;
}

void TagLabs::LabHeight() {
  const size_t count = captions_.size();
  labelTops_.assign(count, 0);
  labelHeights_.assign(count, 0);
  for (size_t i = 0; i < count; ++i) {
    labelHeights_[i] = display_.LabelHeight(captions_[i], labelWidth_);
    // Two labels of heights 600 and 900 get the tops 0 and 585, and the window is 1485 high plus
    // its frame.
    if (i > 0) labelTops_[i] = labelTops_[i - 1] + labelHeights_[i - 1] - kLabelOverlap;
  }
  height_ = (count > 0 ? labelTops_.back() + labelHeights_.back() : 0) + display_.FrameHeight();
}

void TagLabs::Labi(int X) {
  // On the page view nothing can be selected, so cell_.tag stays 0 and no tag is stored from
  // there.
  if (PageView() || X < 0 || X > tn_ || static_cast<size_t>(X) >= captions_.size()) return;
  cell_.tag = X + 1;
  tags_.CurrentTagIndex = cell_.tag;
  selectedLabel_ = X;
  // SelectedTag finds the tag through cell_.tag, which is why that is set first. It also splits
  // the cell again, so entry 0 read below is the current display text.
  tags_.CurrentTag = SelectedTag();
  CellDisplayText_ = tags_.CellTags[0];
  // StoreTag compares with this value to tell whether the tag was changed.
  TagAtSelection_ = tags_.CurrentTag;
  // 27 is the Esc key. TagFrmRtn takes it as a cancelled edit, so nothing is stored unless LastKey
  // has changed by then.
  tags_.LastKey = 27;
  tags_.TagEditAllowed = true;
  if (loaded_) display_.Update(*this);
}

// ---- The cell ----

bool TagLabs::PageView() const { return cell_.slot == kPageViewSlot; }

std::string TagLabs::TagStorePath() const { return tags_.list.program.ProgramFolder + kTagStoreName; }

// Reads the stored text anew and overwrites the shared CellTags with its parts. Only the display
// text is returned; callers take the tags from CellTags.
std::string TagLabs::ReadCell(const CellRef& cell) {
  const std::string stored = links_.CellText(cell.slot, cell.row, cell.col);
  std::vector<std::string>& lineCells = tags_.list.LineCells;
  if (cell.col >= 1 && static_cast<size_t>(cell.col) < lineCells.size()) lineCells[static_cast<size_t>(cell.col)] = stored;
  return PlainText(tags_, stored);
}

std::string TagLabs::SelectedTag() {
  if (cell_.tag == 0) return {};
  ReadCell(cell_);
  const size_t k = static_cast<size_t>(cell_.tag);
  return k < tags_.CellTags.size() ? tags_.CellTags[k] : std::string();
}

// CellTags must hold this cell's tags when this is called, because they are joined to the display
// text as they stand.
void TagLabs::WriteCell(const CellRef& cell, const std::string& display) {
  tags_.CellTags[0] = display;
  links_.StoreCell(cell.slot, cell.row, cell.col, listwin::JoinCellText(display, tags_.CellTags));
  links_.RefreshRow(cell.slot, cell.row);
  FindTagMarkers(tags_, display);
}

bool TagLabs::EditCheck() {
  listwin::ListContext& ctx = tags_.list;
  ctx.EditCheckBusy = -1;
  const bool editable = links_.CheckLayoutEditable();
  // The events run while the busy mark is still set. They may split other cells, so callers must
  // read their cell after this call, not before.
  links_.ProcessPendingEvents();
  ctx.EditCheckBusy = 0;
  return editable;
}

bool TagLabs::CursorOnCell() const {
  const listwin::SlotTables& t = tags_.list.Slots[static_cast<size_t>(cell_.slot)];
  return t.SlotScrollRow == cell_.row && t.SlotScrollCol == cell_.col;
}

// Only withdraws the permission to edit; moving the cursor back does not restore it, selecting a
// tag with Labi does.
void TagLabs::CursorMoved() {
  if (cell_.tag != 0 && !CursorOnCell()) tags_.TagEditAllowed = false;
}

void TagLabs::StoreTag(bool singleTag) {
  listwin::ListContext& ctx = tags_.list;
  // The cell as selected: giving the focus back may close this window, and the events
  // that run may paint and split other cells.
  const CellRef cell = cell_;
  links_.FocusListWindow();
  links_.ProcessPendingEvents();
  ctx.HelpId = kLayoutHelp;
  if (tags_.CurrentTag == TagAtSelection_ || cell.tag == 0) return;
  if (!EditCheck()) return;
  const std::string display = ReadCell(cell);
  std::vector<std::string>& cellTags = tags_.CellTags;
  // Keeps the display text and tag 1 and drops the rest.
  if (singleTag) cellTags.resize(2);
  if (cellTags.size() <= static_cast<size_t>(cell.tag)) cellTags.resize(static_cast<size_t>(cell.tag) + 1);
  cellTags[static_cast<size_t>(cell.tag)] = tags_.CurrentTag;
  tags_.CurrentTagIndex = cell.tag;
  ShowTagLabel(tags_);
  WriteCell(cell, display);
}

void TagLabs::RemoveInvalidTag(int c5) {
  if (!EditCheck()) {
    // The edit check may have left another cell's tags in CellTags, so this cell is split again
    // for the labels still to be written.
    PlainText(tags_, links_.CellText(cell_.slot, cell_.row, cell_.col));
    return;
  }
  const std::string display = ReadCell(cell_);
  // The entry is emptied, not erased, so that the tags after it keep their numbers and with them
  // their markers.
  if (static_cast<size_t>(c5) < tags_.CellTags.size()) tags_.CellTags[static_cast<size_t>(c5)].clear();
  WriteCell(cell_, display);
}

// ---- Keys and clicks ----

void TagLabs::KeyDown(int keyCode) {
  listwin::ListContext& ctx = tags_.list;
  // The selected tag counts from 1 but Labi from 0: from tag 3, Up calls Labi(1) for tag 2 and
  // Down calls Labi(3) for tag 4.
  const int selected = cell_.tag;
  if (keyCode == 38 && selected >= 2) {
    Labi(selected - 2);
  } else if (keyCode == 40 && selected >= 1 && selected < tn_ + 1) {
    Labi(selected);
  } else if (keyCode == 112) {
    ctx.HelpId = kTagHelp;
    if (ctx.services.help) ctx.services.help->ShowHelp(keyCode, ctx.HelpId);
  }
}

void TagLabs::LabelClick(int index) {
  Labi(index);
  links_.ProcessPendingEvents();
  OpenTreeOfKind();
}

void TagLabs::OpenTreeOfKind() { OpenTree(TreeKind_); }

void TagLabs::MenuOpened() {
  if (!menuEnabled_) return;
  const bool tagged = !SelectedTag().empty();
  // The buffer is read from its file at each opening of the menu, so the paste entries follow its
  // present content.
  TagStoreRetrieve();
  entries_[kCopyTag].enabled = tagged;
  entries_[kPasteTag].enabled = !StoredTag_.empty();
  entries_[kPastePreviousYear].enabled = entries_[kPasteTag].enabled;
  entries_[kClearTag].enabled = tagged;
  display_.Update(*this);
}

void TagLabs::LayoutClick() {
  listwin::ListContext& ctx = tags_.list;
  ctx.WinSlot = cell_.slot;
  ctx.ScreenId = ctx.Slot(cell_.slot).SlotScreen;
  ctx.ScreenKey = "f2";
  // The page view's cursor has no column: the column is the one pressed.
  ctx.EditorStartColumn = cell_.col;
  listwin::DispatchScreen(ctx);
}

void TagLabs::AccountsClick() {
  listwin::ListContext& ctx = tags_.list;
  ctx.WinSlot = cell_.slot;
  ctx.ScreenId = ctx.Slot(cell_.slot).SlotScreen;
  ctx.ScreenKey = "esc";
  listwin::DispatchScreen(ctx);
}

void TagLabs::EntryClick(int index) {
  if (!menuEnabled_ || index < 0 || index >= kEntryCount) return;
  const MenuEntry& entry = entries_[static_cast<size_t>(index)];
  // Checked here too, so a click on a hidden or disabled entry has no effect.
  if (!entry.visible || !entry.enabled) return;
  // Takes the tag from the stored cell, so that the commands below do not work on an older value
  // of CurrentTag.
  if (cell_.tag != 0) tags_.CurrentTag = SelectedTag();
  switch (index) {
    case kUkGaapTree:
      return OpenUkGaapTree();
    case kDetailedPLTree:
      return OpenDetailedPLTree();
    case kFrs102Tree:
      return OpenFrs102Tree();
    case kFrs102DplTree:
      return OpenFrs102DplTree();
    case kCopyTag:
      return CopyTag();
    case kPasteTag:
      TagStoreRetrieve();
      if (!StoredTag_.empty()) PasteTag(StoredTag_);
      return;
    case kPastePreviousYear:
      if (!StoredTag_.empty()) PasteTag(PreviousYear(StoredTag_));
      return;
    case kClearTag:
      return ClearTag();
    case kCopyAllToPreviousYear:
      return CopyAllSingleTagsToPreviousYear();
    default:
      return;
  }
}

void TagLabs::MinimumTaggingClick(int index) {
  // Index 0 is "Yes" and 1 is "No"; the setting already in force and any other index are ignored.
  if (index == links_.MinimumTagging() || (index != 0 && index != 1)) return;
  links_.SetMinimumTagging(index);
  minimumTagging_ = index;
  entries_[kMinimumTagging].caption = std::string("Minimum tagging: ") + (index == 0 ? "Yes" : "No");
  links_.UnloadTreeWindow(TreeWindowKind::UkGaap);
  if (loaded_) display_.Update(*this);
}

void TagLabs::Resize(int width, int innerWidth) {
  // Kept for the session, so that the next Open can use the same width.
  tags_.list.program.session.TagLabelWidth = width;
  width_ = width;
  labelWidth_ = innerWidth;
  LabHeight();
}

void TagLabs::Deactivate() {
  static const std::array<const char*, 4> treeWindows = {"FrmFRS102DPL", "FrmFRS102", "FrmDetailedPL", "TagFrm"};
  if (!loaded_) return;
  const std::string active = active_.ActiveWindowName();
  // A tree window works on the tag selected here and returns through TagFrmRtn, so these labels
  // must stay when it takes the focus.
  if (std::find(treeWindows.begin(), treeWindows.end(), active) != treeWindows.end()) return;
  Unload();
}

void TagLabs::Unload() {
  tags_.TagEditAllowed = false;
  if (!loaded_) return;
  // Cleared before closing, so that a Deactivate or Unload set off by the closing returns without
  // closing again.
  loaded_ = false;
  display_.Close();
}

// ---- The menu's commands ----

void TagLabs::TagStoreRetrieve() {
  // Cleared first, so that a failed read leaves no earlier tag to paste.
  StoredTag_.clear();
  try {
    const std::string text = core::ReadWholeFile(TagStorePath(), core::kTagStoreFileLimit);
    // Only the first line counts; without a line break the whole text is the tag.
    StoredTag_ = text.substr(0, text.find_first_of("\r\n"));
  } catch (const core::AppError&) {
    // A missing or unreadable buffer holds no tag, and so does one larger than any tag.
  }
}

void TagLabs::CopyTag() {
  const std::string tag = tags_.CurrentTag;
  if (tag.empty()) return;
  try {
    core::WriteFileAtomically(TagStorePath(), tag + kNewLine);
    // Set only once the file is written, so a failed copy leaves the earlier stored tag in place.
    StoredTag_ = tag;
  } catch (const core::AppError& error) {
    tags_.list.services.dialogs->ShowMessage("The tag has not been copied." + std::string(kNewLine) + error.text(),
                                              platform::kButtonsOk, "Copy tag", kTagHelp);
  }
}

void TagLabs::PasteTag(const std::string& tag) {
  const std::string refusal = PasteRefusal(tag);
  if (!refusal.empty()) {
    tags_.list.services.dialogs->ShowMessage(refusal, platform::kButtonsOk, "Paste tag", kTagHelp);
    return;
  }
  tags_.CurrentTag = tag;
  // Replaces the value noted at selection, so that StoreTag also writes when the pasted tag equals
  // the one already in the cell.
  TagAtSelection_ = "x";
  StoreTag();
}

void TagLabs::ClearTag() {
  const bool marked = ReadCell(cell_).find('#') != std::string::npos;
  // A cell without markers keeps one tag only.
  if (!marked) {
    cell_.tag = 1;
    tags_.CurrentTagIndex = 1;
  }
  tags_.CurrentTag.clear();
  TagAtSelection_ = "x";
  // Without markers the cell is cut down to one empty tag. With markers only the selected entry is
  // emptied and the others keep their places.
  StoreTag(!marked);
}

void TagLabs::CopyAllSingleTagsToPreviousYear() {
  listwin::ListContext& ctx = tags_.list;
  const listwin::SlotTables& t = ctx.Slot(kLayoutEditorSlot);
  if (t.SlotColCount == 6) {
    if (!EditCheck()) return;
    for (int r = 1; r <= t.SlotRowCount; ++r) {
      PlainText(tags_, links_.CellText(kLayoutEditorSlot, r, 4));
      // Two entries are the display text and one tag; rows with no tag, an empty one or several
      // are passed over.
      if (tags_.CellTags.size() != 2 || tags_.CellTags[1].empty()) continue;
      const std::string tag = PreviousYear(tags_.CellTags[1]);
      // Splitting column 6 overwrites CellTags, so the tag of column 4 has to be copied out
      // before. Column 6 keeps its display text, but its tags are replaced by this one.
      const std::string display = PlainText(tags_, links_.CellText(kLayoutEditorSlot, r, 6));
      links_.StoreCell(kLayoutEditorSlot, r, 6, listwin::JoinCellText(display, {display, tag}));
    }
  }
  links_.ReopenLayoutEditor();
}

void TagLabs::OpenTree(TreeWindowKind kind) {
  if (PageView()) return;
  listwin::ListContext& ctx = tags_.list;
  try {
    trees_.Show(kind);
  } catch (const core::AppError& error) {
    if (ctx.program.TrapErrors != 1) throw;
    // The labels are closed before the error is reported.
    Unload();
    listwin::ErrorReporter(*ctx.services.dialogs, *ctx.services.screen)
        .ReportError(ctx.ErrorContext(error.number(), kTreeErrorLine, error.text()));
  }
}

// ---- The way back from a tree window ----

void TagLabs::TagFrmRtn() {
  listwin::ListContext& ctx = tags_.list;
  links_.FocusListWindow();
  links_.ProcessPendingEvents();
  ctx.HelpId = kLayoutHelp;
  // Comes after the pending events, which may have moved the cursor off the cell; the edit is then
  // dropped by the test below.
  CursorMoved();
  if (tags_.LastKey == 27 || !tags_.TagEditAllowed || cell_.tag == 0 || cell_.slot != kLayoutEditorSlot) return;
  // StoreTag compares this with the tag noted at selection, so an edit that ends with the same tag
  // does not write the cell.
  tags_.CurrentTag = JoinTagParts(tags_.NewTagParts);
  StoreTag();
}

}  // namespace tagging

/*
 * Runs the taxonomy tree windows, which turn a stored tag into a selection in a tree control and a
 * selection back into tag parts. One table holds what differs between the controls: member ids,
 * reading order, checks and sizes. Showing a window builds and loads it if necessary and clears
 * TreeSet, so that the next activation replays the current tag. Save reads the control into
 * NewTagParts, sets LastKey and calls TagFrmRtn, which does the storing. A failed control call
 * becomes an AppError that the window's event methods catch and report with an error line.
 */
#include "tagging/TreeWindow.h"

#include <cmath>
#include <utility>

#include "core/Paths.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "listwin/ErrorReport.h"

namespace tagging {

namespace {

using platform::Variant;

constexpr const char* kNewLine = "\r\n";
constexpr int kMinimumSize = 1500;   // twips: a stored width or height below this is not used
constexpr int kTaskBarHeight = 450;  // twips kept free below the windows

// The FRS 102 controls' ids; the detailed profit-and-loss control's are 2 higher from
// CloseTree on.
constexpr TreeMemberIds Frs102Ids(std::int32_t shift) {
  // An id of 0 marks a member the control does not have; the code that uses such an id tests it
  // before calling. A shift of 2 turns 0x60030027 into 0x60030029 and leaves the ids without a
  // shift alone.
  return {0x40030000, 0x40030001, 0x40030002, 0x40030004, 0x40030007, 0x40030008,
          0x60030001, 0x60030005, 0x6003000A, 0x6003000C, 0x6003000D, 0x6003000E,
          0x6003000F, 0x60030010, 0x60030018, 0x60030019, 0x60030027 + shift, 0x6003002A + shift,
          0x6003002B + shift, 0x6003002C + shift, 0x6003002D + shift, 0x6003002E + shift,
          0, 0, 0x40030006};
}

// The older controls: no boolean members; the detailed profit-and-loss one has its
// tuple members 1 higher and the rest 2 higher, and two members of its own.
constexpr TreeMemberIds OlderIds(bool detailed) {
  const std::int32_t t = detailed ? 1 : 0, s = detailed ? 2 : 0;
  return {0x40030003, 0x40030004, 0x40030005, 0x40030007, 0x4003000D, 0x40030011,
          0x60030001, 0x60030005, 0x60030006, 0x60030008, 0x60030009, 0x6003000A,
          0,          0,          0x60030012 + t, 0x60030013 + t, 0x60030023 + s, 0x60030026 + s,
          0x60030027 + s, 0x60030028 + s, 0x60030029 + s, 0x6003002A + s,
          detailed ? 0x40030014 : 0, detailed ? 0x60030045 : 0, 0};
}

using R = SaveRead;
// The members are read before the checks here, because the check for a missing dimension looks at
// the member list. In the two other orders that list is still empty when the checks run.
constexpr std::array<SaveRead, 8> kDimensionsFirst{R::Dimensions, R::Path,    R::Element,  R::Checks,
                                                   R::Year,       R::Reverse, R::Currency, R::Tuple};
constexpr std::array<SaveRead, 8> kYearBeforeChecks{R::Path,    R::Element,  R::Year,  R::Checks,
                                                    R::Reverse, R::Currency, R::Tuple, R::Dimensions};
constexpr std::array<SaveRead, 8> kChecksFirst{R::Path,    R::Element,  R::Checks, R::Year,
                                               R::Reverse, R::Currency, R::Tuple,  R::Dimensions};

// What the windows say when their tree file is not in the data folder.
constexpr const char* kUkGaapNotImported =
    "The UK-GAAP taxonomy is not imported, so this tree is empty.\r\n\r\n"
    "To import it, run tavora-taxonomy-import with the program folder and the option --uk-gaap followed by the "
    "folder of the UK-GAAP 2009-09-01 release, then open this window again.";
constexpr const char* kDplNotImported =
    "The detailed profit and loss taxonomy is not imported, so this tree is empty.\r\n\r\n"
    "To import it, run tavora-taxonomy-import with the FRC release folder, the program folder and the option --dpl "
    "followed by the folder of the detailed profit and loss release (dpl-2013-10-01), then open this window again.";
// The tree files the detailed controls build their trees from (the one with pictures,
// as the windows start them), and the UK-GAAP control's.
constexpr const char* kDplTreeFile = "TreeViewFRS102DPLProper.csv";
constexpr const char* kUkGaapTreeFile = "TreeViewUKGAAP.csv";

// Indexed by TreeWindowKind.
const std::array<TreeWindowSpec, 4> kTreeWindows{{
    {TreeWindowKind::UkGaap, "TagFrm", "", true, "Arbolex.TreeControl", "Arbolex.so", kUkGaapTreeFile,
     kUkGaapNotImported, "", "", OlderIds(false), kChecksFirst, false, BooleanRule::CellText, false, true, 12945,
     10170, {120, 120, 12735, 9735}, 10560, 600, 10560, 1320},
    {TreeWindowKind::DetailedPL, "FrmDetailedPL", " -  Detailed P & L", true, "ArbolexDPL.TreeControl",
     "ArbolexDPL.so", kDplTreeFile, kDplNotImported, "Z", "", OlderIds(true), kChecksFirst, false,
     BooleanRule::CellText, false, false, 13230, 9675, {45, 0, 13275, 9255}, 11370, 495, 11370, 1215},
    {TreeWindowKind::Frs102, "FrmFRS102", "Taxonomy tree: uk-frs - FRS 102", false,
     "ArbolexFRS102.TreeControlFRS102", "ArbolexFRS102.so", "", "", "F", "uk-", Frs102Ids(0), kDimensionsFirst,
     true, BooleanRule::Part, true, true, 12945, 10170, {0, 0, 12945, 10170}, 10560, 600, 10560, 1320},
    {TreeWindowKind::Frs102Dpl, "FrmFRS102DPL", "Taxonomy tree: uk-frs - FRS 102 Detailed Profit and Loss", false,
     "ArbolexFRS102DPL.TreeControlFRS102DPL", "ArbolexFRS102DPL.so", kDplTreeFile, kDplNotImported, "K", "uk-",
     Frs102Ids(2), kYearBeforeChecks, false, BooleanRule::Part, true, true, 12945, 10170, {0, 0, 12945, 10170},
     10560, 600, 10560, 1320},
}};

// Empty parts are kept, so "a##b" gives three parts and an empty text gives one empty part.
// Callers can therefore read part 0 without a test.
std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == at)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// Reverses Split for the same separator: "m" and "n" joined with "|" give "m|n".
std::string Join(const std::vector<std::string>& parts, char with) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? std::string(1, with) : "") + parts[i];
  return joined;
}

// Rounds to the nearest whole twip, as a stored size or position may carry a fraction.
int StoredValue(const std::string& text) { return static_cast<int>(std::lround(core::Val(text))); }

// Results read as the windows rely on them, whatever kind of variant the control gives.
std::string AsText(const Variant& v) {
  switch (v.kind) {
    case Variant::Kind::Text: return v.text;
    case Variant::Kind::Integer: return std::to_string(v.integer);
    case Variant::Kind::Boolean: return v.boolean ? "True" : "False";
    default: return {};
  }
}

int AsInteger(const Variant& v) {
  switch (v.kind) {
    case Variant::Kind::Integer: return v.integer;
    // True is -1, the automation convention for a Boolean turned into a number; callers that want
    // a yes or no should use AsBoolean.
    case Variant::Kind::Boolean: return v.boolean ? -1 : 0;
    case Variant::Kind::Text: return static_cast<int>(core::Val(v.text));
    default: return 0;
  }
}

bool AsBoolean(const Variant& v) {
  // Text counts as true only when it spells the word, in any case; the other kinds go through
  // AsInteger, where any value but 0 is true.
  if (v.kind == Variant::Kind::Text) return core::LowerCase(v.text) == "true";
  return AsInteger(v) != 0;
}

}  // namespace

// The index is not range checked, so a new kind needs its own row at the position of its
// enumerator.
const TreeWindowSpec& TreeWindowSpecOf(TreeWindowKind kind) { return kTreeWindows[static_cast<size_t>(kind)]; }

// With the taxonomy "X" the detailed window's caption becomes "Taxonomy tree: X -  Detailed P &
// L"; the FRS 102 windows carry their whole caption in the table.
std::string TreeWindowCaption(const TreeWindowSpec& spec, const std::string& taxonomy) {
  return spec.captionHasTaxonomy ? "Taxonomy tree: " + taxonomy + spec.caption : spec.caption;
}

TwipsRect FitTagWindowRect(std::array<std::string, 4>& rect, int designWidth, int designHeight, int screenWidth,
                           int screenHeight) {
  // Sizes are settled before positions, because the position limits depend on them. With a design
  // size of 12945 by 10170 on a screen of 15360 by 11520, a stored rectangle of 14000, -50, 1000,
  // 20000 becomes 2415, 0, 12945, 11070: the width is too small and takes the design value, the
  // height is cut to 11520 - 450, and the left edge moves back to 15360 - 12945.
  TwipsRect r{StoredValue(rect[0]), StoredValue(rect[1]), StoredValue(rect[2]), StoredValue(rect[3])};
  if (r.width < kMinimumSize) r.width = designWidth;
  if (r.width > screenWidth) r.width = screenWidth;
  const int usable = screenHeight - kTaskBarHeight;
  if (r.height < kMinimumSize) r.height = designHeight;
  if (r.height > usable) r.height = usable;
  if (r.left < 0) r.left = 0;
  if (r.top < 0) r.top = 0;
  // The width is already at most the screen's, so this cannot make the left edge negative.
  if (r.left + r.width > screenWidth) r.left = screenWidth - r.width;
  if (r.top + r.height > usable) r.top = usable - r.height;
  // The corrected values go back into the caller's array as text, so the session keeps the
  // rectangle that was really used.
  for (auto [i, v] : {std::pair{0, r.left}, {1, r.top}, {2, r.width}, {3, r.height}})
    rect[i] = core::NumberText(static_cast<long long>(v));
  return r;
}

// The tree takes the whole client area and the buttons lie over its right side. A client width of
// 12945 puts both buttons at 11145, Save at 600 from the top and Close at 1300.
TreeWindowLayout LayOutTreeWindow(int clientWidth, int clientHeight) {
  TreeWindowLayout layout;
  layout.tree = {0, 0, clientWidth, clientHeight};
  layout.save = {clientWidth - 1800, 600, kTreeButtonWidth, kTreeButtonHeight};
  layout.close = {layout.save.left, layout.save.top + 700, kTreeButtonWidth, kTreeButtonHeight};
  return layout;
}

// ---- The window ----

TreeWindow::TreeWindow(const TreeWindowSpec& spec, TreeWindowContext& context,
                       std::unique_ptr<platform::Component> control)
    : spec_(spec), context_(context), control_(std::move(control)) {}

// Get, Set and Invoke are the window's way to the control. They turn a failed call into an
// AppError with the control's own number and text, so callers write plain sequences and handle
// failure in one place.
Variant TreeWindow::Get(std::int32_t id) {
  platform::CallResult r = control_->Get(id);
  if (!r.Ok()) throw core::AppError(r.error.number, r.error.text);
  return r.value;
}

void TreeWindow::Set(std::int32_t id, const Variant& value) {
  platform::CallResult r = control_->Set(id, value);
  if (!r.Ok()) throw core::AppError(r.error.number, r.error.text);
}

Variant TreeWindow::Invoke(std::int32_t id, const std::vector<Variant>& args) {
  platform::CallResult r = control_->Invoke(id, args);
  if (!r.Ok()) throw core::AppError(r.error.number, r.error.text);
  return r.value;
}

// Builds the reporter from the list context's dialogs and screen, so errors here look like those
// of the list windows. The error line tells which operation, or which replay step, failed.
void TreeWindow::Report(const core::AppError& error, int errLine) {
  listwin::ListContext& list = context_.tags.list;
  listwin::ErrorReporter(*list.services.dialogs, *list.services.screen)
      .ReportError(list.ErrorContext(error.number(), errLine, error.text()));
}

void TreeWindow::Load() {
  listwin::ListContext& list = context_.tags.list;
  core::ProgramState& program = list.program;
  platform::Screen& screen = *list.services.screen;
  screen.SetBusy(true);
  try {
    // The stored rectangle is corrected against the present screen first, since it may come from a
    // larger one.
    display_->Place(FitTagWindowRect(program.session.TagWindowRect, spec_.designWidth, spec_.designHeight,
                                     screen.WidthTwips(), screen.HeightTwips()));
    display_->SetCaption(TreeWindowCaption(spec_, context_.settings.Taxonomy));
    if (TaxonomyMissing) {
      // An empty tree, said once here, rather than a control failing over missing files.
      screen.SetBusy(false);
      display_->Message(spec_.notImported, "Tagging", MessageIcon::Information);
      return;
    }
    const TreeMemberIds& id = spec_.ids;
    // The detailed profit-and-loss control alone has this member; for the others the id is 0.
    if (id.startFlag) Set(id.startFlag, Variant::FromBoolean(true));
    // MinimumTagging holds 0 for yes, so the value is turned round into a true flag.
    Set(id.bminSet, Variant::FromBoolean(context_.settings.MinimumTagging == 0));
    // InitialiseData comes last, after the minimum flag, data path and colours have been handed
    // over.
    Invoke(id.SetDataPath, {Variant::FromText(program.ProgramFolder)});
    Invoke(id.setColour, {Variant::FromText("&H0&"), Variant::FromText("&H00808070&")});
    Invoke(id.InitialiseData, {Variant::FromInteger(1)});
  } catch (const core::AppError& error) {
    // Set back before the error is reported or passed on, so that neither way out leaves the busy
    // pointer showing.
    screen.SetBusy(false);
    // With TrapErrors at any value but 1 the error goes on to the caller; here and in Replay that
    // setting decides whether the window reports it itself.
    if (program.TrapErrors != 1) throw;
    Report(error, kTreeLoadErrLine);  // the window stays loaded
    return;
  }
  screen.SetBusy(false);
}

void TreeWindow::Activate() {
  // Follows TagEditAllowed on each activation, since the list window's cursor may have left the
  // cell while this window was in the background.
  display_->SetSaveEnabled(context_.tags.TagEditAllowed);
  context_.tags.list.HelpId = kTreeWindowHelpId;
  // Later activations of the same opening must not replay the tag, or they would overwrite a
  // choice the user has made but not yet saved.
  if (TreeSet) return;
  if (TaxonomyMissing) {
    TreeSet = true;  // a control with no tree has nothing to show the tag in
    return;
  }
  Replay();
}

// The stored tag into the control, once per opening. `step` numbers the steps as the
// error report's ErrLine gives them.
void TreeWindow::Replay() {
  const TreeMemberIds& id = spec_.ids;
  // Step 9 belongs to SetBoolean where the control has it, which moves the dimensions to step 10;
  // without it they are step 9.
  const int lastStep = id.SetBoolean ? 10 : 9;
  int step = 1;
  std::string lostPath;
  try {
    std::vector<std::string> members;
    if (id.beforeReplay) Invoke(id.beforeReplay, {Variant::FromText("")});
    step = 2;
    if (id.sDefaultcurr) Set(id.sDefaultcurr, Variant::FromText(CurrencyCode().empty() ? "GBP" : CurrencyCode()));
    Invoke(id.Setcurrency, {Variant::FromText(CurrencyCode())});
    step = 3;
    // Whatever the previous element left in the box must not reach a tag that has no
    // "S=-" part.
    Invoke(id.SetReverse, {Variant::FromBoolean(false)});
    // This writes to the program's own currency code, which BuildParts later compares with the
    // control's currency to decide whether a "C=" part is needed.
    if (CurrencyCode().empty()) CurrencyCode() = "GBP";
    const std::string& tag = context_.tags.CurrentTag;
    if (!tag.empty()) {
      std::vector<std::string> parts = Split(tag, '#');
      step = 4;
      // Mode 0 goes with a full path, mode 2 in SelectElementOf with an element name.
      Invoke(id.SetTag, {Variant::FromText(parts[0]), Variant::FromInteger(0)});
      // The path is read back because SetTag's result does not show whether a node was found. A
      // mismatch leads to a second search by element before the tag counts as lost.
      if (AsText(Get(id.sFullpath)) != parts[0] && !SelectElementOf(parts)) {
        // No node has the stored path: nothing stays selected, so that Save cannot store
        // the element that happened to be selected before.
        Set(id.sSelectedTag, Variant::FromText(""));
        Set(id.sFullpath, Variant::FromText(""));
        lostPath = parts[0];
      }
      for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        const char head = parts[i][0];
        // Drops the letter and the equals sign: "Y=PY" gives "PY". One-letter taxonomy markers
        // give an empty value and match none of the branches below.
        const std::string value = parts[i].size() > 2 ? parts[i].substr(2) : "";
        if (head == 'Y') {
          step = 5;
          // The control uses 0 for the previous year and 1 for the current one; BuildParts turns 1
          // back into "Y=CY".
          Invoke(id.SetYear, {Variant::FromInteger(value == "PY" ? 0 : 1)});
        } else if (head == 'D') {
          // Collected rather than sent at once, because SetDimensions takes all members in a
          // single call after the loop.
          members.push_back(value);
        } else if (head == 'S') {
          step = 6;
          Invoke(id.SetReverse, {Variant::FromBoolean(true)});
        } else if (head == 'C') {
          step = 7;
          Invoke(id.Setcurrency, {Variant::FromText(value)});
        } else if (head == 'T') {
          step = 8;
          const double group = core::Val(value);
          // The argument is a 16-bit number, so a group of 32768 or more in size is sent as 0
          // instead of wrapping round.
          Invoke(id.SetTuplegroup, {Variant::FromInteger(static_cast<std::int16_t>(
                                       std::fabs(group) < 32768 ? std::lround(group) : 0))});
        } else if (head == 'B' && id.SetBoolean) {
          step = 9;
          Invoke(id.SetBoolean, {Variant::FromText(value)});
        }
      }
    }
    step = lastStep;
    // "D=m" and "D=n" are sent as "m|n", the same form GetDimensions is split from on Save.
    if (!members.empty()) Invoke(id.SetDimensions, {Variant::FromText(Join(members, '|')), Variant::FromInteger(2)});
    TreeSet = true;
  } catch (const core::AppError& error) {
    // Set before the report: its box takes the activation away and gives it back.
    TreeSet = true;
    if (context_.tags.list.program.TrapErrors != 1) throw;
    Report(error, step);
    return;
  }
  // Shown after TreeSet is true: closing the box can activate the window again, and Activate would
  // otherwise start another replay.
  if (!lostPath.empty())
    display_->Message("The tree has no item at this tag's place:" + std::string(kNewLine) + lostPath + kNewLine +
                          "Please select the item for the tag again.",
                      "Tagging", MessageIcon::Information);
}

// A tag made on another release of the tree (its headings worded or nested otherwise)
// still names its element: the tree opens on that element's first node, whose path a
// Save then stores. False when the element is not in the tree.
bool TreeWindow::SelectElementOf(const std::vector<std::string>& parts) {
  if (parts.size() < 2) return false;
  const std::string prefix = spec_.elementPrefix;
  // The element must start with this control's prefix and have something after it. With the prefix
  // "uk-", "uk-ABC" is searched as "ABC", while "uk-" alone is refused.
  if (parts[1].size() <= prefix.size() || parts[1].compare(0, prefix.size(), prefix) != 0) return false;
  const std::string key = parts[1].substr(prefix.size());
  Invoke(spec_.ids.SetTag, {Variant::FromText(key), Variant::FromInteger(2)});
  // Success is judged by reading the selection back, as for the path in Replay.
  return AsText(Get(spec_.ids.sSelectedTag)) == key;
}

// Save stays off while the window is in the background; Activate decides again when it returns.
void TreeWindow::Deactivate() { display_->SetSaveEnabled(false); }

void TreeWindow::KeyDown(int keyCode) {
  if (keyCode != kKeyF1) return;
  listwin::ListContext& list = context_.tags.list;
  list.HelpId = kTreeWindowHelpId;
  if (list.services.help) list.services.help->ShowHelp(keyCode, list.HelpId);
}

TreeWindowLayout TreeWindow::Resize(const TwipsRect& rect, bool normal) {
  // The session rectangle changes only for a normal window, so a maximized or minimized size does
  // not become the next opening's size. The layout is worked out in both cases.
  if (normal) {
    auto& stored = context_.tags.list.program.session.TagWindowRect;
    stored = {core::NumberText(static_cast<long long>(rect.left)), core::NumberText(static_cast<long long>(rect.top)),
              core::NumberText(static_cast<long long>(rect.width)),
              core::NumberText(static_cast<long long>(rect.height))};
  }
  return LayOutTreeWindow(rect.width, rect.height);
}

// True means that the reason has already been shown and the caller should stop without a further
// message. The arguments are what BuildParts has read so far, so the place of the checks in the
// save order matters.
bool TreeWindow::SelectionRefused(const std::string& path, const std::string& element, const std::string& members) {
  const std::string prefix = spec_.elementPrefix;
  // The control reports "-1" for a heading, which with the prefix "uk-" arrives here as "uk--1".
  if (element == prefix + "-1") {
    display_->Message("You cannot use a heading as a tag!", "Tagging", MessageIcon::Information);
    return true;
  }
  // An empty selection leaves the bare prefix. Replay creates this state on purpose when it cannot
  // find the stored tag, so that a Save is stopped here.
  if (element == prefix) {
    display_->Message("Please select a tag first!", "Tagging", MessageIcon::Information);
    return true;
  }
  // A label holding a part or tag separator would split the tag in the cell text.
  if (path.find_first_of(std::string("#") + core::kNotSign) != std::string::npos) {
    display_->Message("Error. No # characters allowed in tag!" + std::string(kNewLine) + path, "Inform Tavora",
                      MessageIcon::None);
    return true;
  }
  // Needs the members to have been read already; a control with this check has to use an order
  // that starts with them.
  if (spec_.fixedCheck && members.empty() && core::LowerCase(AsText(Get(spec_.ids.sType))) == "fixed") {
    display_->Message("You must select a valid dimension", "Tagging Error", MessageIcon::Information);
    return true;
  }
  return false;
}

// Reads the control in the order its table row gives, then assembles the parts in a fixed order.
// Path "A", element "uk-E", current year, reversed sign, members "m|n" and marker "F" give A,
// uk-E, Y=CY, S=-, D=m, D=n, F. False means the Save is off and the user has been told why; the
// parts may then be half filled and must not be used.
bool TreeWindow::BuildParts(std::vector<std::string>& parts) {
  const TreeMemberIds& id = spec_.ids;
  std::string members, path, element, currency;
  int year = 0, group = 0;
  bool reverse = false, tuple = false;
  for (SaveRead read : spec_.saveOrder) {
    switch (read) {
      case SaveRead::Dimensions: members = AsText(Invoke(id.GetDimensions)); break;
      case SaveRead::Path: path = AsText(Get(id.sFullpath)); break;
      case SaveRead::Element: element = spec_.elementPrefix + AsText(Get(id.sSelectedTag)); break;
      case SaveRead::Year: year = AsInteger(Get(id.iSelectedYear)); break;
      case SaveRead::Checks:
        if (SelectionRefused(path, element, members)) return false;
        break;
      case SaveRead::Reverse: reverse = AsBoolean(Invoke(id.getReverse)); break;
      case SaveRead::Currency: currency = AsText(Invoke(id.Getcurrency)); break;
      case SaveRead::Tuple:
        tuple = AsBoolean(Get(id.bTuple));
        // The group is asked for only when the element belongs to a tuple; otherwise it stays 0
        // and no "T=" part is written.
        if (tuple) group = AsInteger(Invoke(id.GetTuplegroup));
        break;
    }
  }
  const std::string type = AsText(Get(id.sType));
  // A box or list the element does not show may still hold a choice made for another
  // element; it is not the user's choice for this one.
  const bool valuesShown = !spec_.monetaryValueControls || core::LowerCase(type) == "monetary";
  parts = {path, element, year == 1 ? "Y=CY" : "Y=PY"};
  if (reverse && valuesShown) parts.push_back("S=-");
  // The program's own currency is left out of the tag; Replay sets it first, so a tag without a
  // "C=" part shows it again.
  if (currency != CurrencyCode() && valuesShown) parts.push_back("C=" + currency);
  if (tuple) parts.push_back("T=" + std::to_string(group));
  if (!members.empty()) {
    if (members.find('#') != std::string::npos) {
      display_->Message("Error. No # characters allowed in tag!" + std::string(kNewLine) + members, "Inform Tavora",
                        MessageIcon::None);
      // Unlike a "#" in the path, one in the members does not stop the Save: it becomes a space,
      // as it would otherwise split the joined tag.
      for (char& c : members)
        if (c == '#') c = ' ';
    }
    for (const std::string& key : Split(members, '|')) parts.push_back("D=" + key);
  }
  if (spec_.booleanRule == BooleanRule::Part) {
    // Keeps the first letter of the control's answer, so "True" is stored as "B=T".
    if (core::UpperCase(type) == "BOOLEAN") parts.push_back("B=" + AsText(Invoke(id.GetBoolean)).substr(0, 1));
  } else if (type == "boolean") {
    // Under this rule the tag carries no boolean part, so the cell's own text has to be the value.
    // The text comes from the callback when one is set, else from entry 0 of CellTags.
    const std::string cell = core::LowerCase(
        context_.CellDisplayText ? context_.CellDisplayText() : context_.tags.CellTags.at(0));
    if (cell != "true" && cell != "false") {
      context_.tags.list.services.screen->Beep();
      display_->Message("Before tagging please enter text as either 'true' or 'false'", "Boolean value",
                        MessageIcon::None);
      return false;
    }
  }
  // An empty marker adds no part, as for the UK-GAAP window.
  if (*spec_.marker) parts.push_back(spec_.marker);
  return true;
}

void TreeWindow::SaveClick() {
  // The permission may have been withdrawn since the button was enabled, so it is tested again at
  // the click.
  if (!context_.tags.TagEditAllowed) return;
  try {
    std::vector<std::string> parts;
    if (!BuildParts(parts)) return;
    // The shared state is touched only once all parts are complete; a refused Save leaves
    // NewTagParts and LastKey as they were. Both must be set before TagFrmRtn, which reads them to
    // decide what to store.
    context_.tags.NewTagParts = std::move(parts);
    context_.tags.LastKey = 13;
    context_.tagReturn.TagFrmRtn();
  } catch (const core::AppError& error) {
    Report(error, kTreeSaveErrLine);
  }
}

void TreeWindow::CloseClick() {
  try {
    // LastKey is not changed here, so without a Save since the tag was selected it still holds 27
    // and TagFrmRtn stores nothing. A failure is reported and the window closes all the same.
    context_.tagReturn.TagFrmRtn();
  } catch (const core::AppError& error) {
    Report(error, kTreeCloseErrLine);
  }
  // The button says Close: the window goes, and the next opening builds it anew.
  display_->Close();
}

void TreeWindow::QueryUnload() {
  try {
    // The control is told to close its tree while it and its window still exist; an error is
    // reported but does not hold up the unloading.
    Invoke(spec_.ids.CloseTree);
  } catch (const core::AppError& error) {
    Report(error, kTreeCloseErrLine);
  }
}

// ---- The windows of the program ----

std::unique_ptr<platform::Component> CreateTreeControl(const std::string& pluginFolder, const TreeWindowSpec& spec) {
  platform::ComponentError error;
  std::unique_ptr<platform::Component> control =
      platform::Component::Create(pluginFolder + spec.plugin, spec.progId, &error);
  // A missing control always becomes an AppError, with the general cannot-create number when the
  // component gave none.
  if (!control) throw core::AppError(error.number ? error.number : platform::kErrCannotCreate, error.text);
  return control;
}

TreeWindows::~TreeWindows() {
  // Displays go before their models: a window's display holds the control's window.
  for (Window& w : windows_) w.display.reset();
}

// Null while that kind is not loaded; the window list keeps ownership.
TreeWindow* TreeWindows::Loaded(TreeWindowKind kind) { return windows_[static_cast<size_t>(kind)].model.get(); }

void TreeWindows::Show(TreeWindowKind kind) {
  Window& w = windows_[static_cast<size_t>(kind)];
  if (!w.model) {
    const TreeWindowSpec& spec = TreeWindowSpecOf(kind);
    // Built in a local first: if creating the control or the display throws, the slot stays empty
    // and the next Show starts afresh.
    Window made;
    made.model = std::make_unique<TreeWindow>(spec, context_, factory_.CreateControl(spec));
    // The display gets a callback that unloads this kind, so that the window can be dropped from
    // the list from its side.
    made.display = factory_.CreateDisplay(*made.model, [this, kind] { Unload(kind); });
    made.model->Attach(*made.display);
    // A kind without a tree file in its table row, such as FRS 102, is never marked as missing.
    made.model->TaxonomyMissing =
        *spec.treeFile &&
        !factory_.FileExists(core::JoinPath(context_.tags.list.program.ProgramFolder, spec.treeFile));
    w = std::move(made);
    w.model->Load();
  }
  // Done for a window that was already loaded too, since the current tag may have changed. It
  // comes before ShowInFront, which can bring the activation that replays the tag.
  w.model->TreeSet = false;
  w.display->ShowInFront();
}

void TreeWindows::Unload(TreeWindowKind kind) {
  // The window is moved out of the list first, so a second Unload of the same kind during the
  // calls below finds an empty slot and returns.
  Window w = std::move(windows_[static_cast<size_t>(kind)]);
  if (!w.model) return;
  w.model->QueryUnload();
  // The display goes first; the model and its control follow when the local leaves scope.
  w.display.reset();
}

// Kinds that are not loaded are passed over by Unload, so this can be called at any time and more
// than once.
void TreeWindows::UnloadAll() {
  for (TreeWindowKind kind : {TreeWindowKind::UkGaap, TreeWindowKind::DetailedPL, TreeWindowKind::Frs102,
                              TreeWindowKind::Frs102Dpl})
    Unload(kind);
}

}  // namespace tagging

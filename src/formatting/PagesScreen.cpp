#include "formatting/PagesScreen.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "formatting/FormingDriver.h"

namespace formatting {

namespace {

ContentsRecord& EntryAt(FormattingState& state, int k) {
  if (k < 0 || static_cast<size_t>(k) >= state.Contents.size()) throw core::AppError(core::kErrSubscript);
  return state.Contents[static_cast<size_t>(k)];
}

void RemoveEntry(FormattingState& s, int k) {
  for (int j = k; j < s.ContentsCount; ++j) EntryAt(s, j) = EntryAt(s, j + 1);
  EntryAt(s, s.ContentsCount) = ContentsRecord{};
  s.ContentsCount -= 1;
}

// What numbering and paging work on: the Format Contents with every "A" entry joined to
// the entry before it (its lines become part of that entry's). The format's own entries
// stay as they are, so that saving the format and forming it again keep the appended
// layouts; while the joined list is in place the two are swapped, and Restore swaps them
// back and gives each entry the results of the entry it was joined into.
class JoinedContents {
 public:
  JoinedContents(FormattingState& s, FormedPages& pages) : s_(s), pages_(pages) {
    const int n = s.ContentsCount;
    joinedOf_.assign(static_cast<size_t>(std::max(n, 0)) + 1, 0);
    ownerOf_.assign(1, 0);
    joined_.assign(1, s.Contents.empty() ? ContentsRecord{} : s.Contents[0]);
    for (int k = 1; k <= n; ++k) {
      const ContentsRecord& e = EntryAt(s, k);
      if (e.PageType == 'A' && k > 1) {
        ContentsRecord& host = joined_.back();
        host.LineCount = static_cast<int16_t>(host.LineCount + e.LineCount);
        joinedOf_[static_cast<size_t>(k)] = static_cast<int>(joined_.size()) - 1;
        continue;
      }
      joined_.push_back(e);
      joined_.back().FirstPage = 0;
      joinedOf_[static_cast<size_t>(k)] = static_cast<int>(joined_.size()) - 1;
      ownerOf_.push_back(k);
    }
    // Paging may look at entries past the count; they stay as the format has them.
    for (size_t k = static_cast<size_t>(n) + 1; k < s.Contents.size(); ++k) joined_.push_back(s.Contents[k]);
    count_ = static_cast<int>(ownerOf_.size()) - 1;
    std::swap(s_.Contents, joined_);
    std::swap(s_.ContentsCount, count_);
    swapped_ = true;
    // A paging run sets the page count before anything else; one refused before it
    // began leaves the pages of the run before, whose rows already name the format's
    // entries. The count is put back then.
    keptPageCount_ = pages_.PageCount;
    pages_.PageCount = kNotPaged;
  }
  ~JoinedContents() { Restore(); }
  JoinedContents(const JoinedContents&) = delete;
  JoinedContents& operator=(const JoinedContents&) = delete;

  void Restore() {
    if (!swapped_) return;
    swapped_ = false;
    std::swap(s_.Contents, joined_);
    std::swap(s_.ContentsCount, count_);
    for (size_t k = 1; k < joinedOf_.size(); ++k) {
      const ContentsRecord& from = joined_[static_cast<size_t>(joinedOf_[k])];
      ContentsRecord& to = s_.Contents[k];
      to.PagingStatus = from.PagingStatus;
      to.NoteNumber = from.NoteNumber;
      to.NoteLetter = from.NoteLetter;
      to.FirstPage = from.FirstPage;
      to.PageNumber = from.PageNumber;
    }
    if (pages_.PageCount == kNotPaged) {
      pages_.PageCount = keptPageCount_;
      return;
    }
    // The page rows name the entries of the format, not of the joined list.
    for (PageMapRow& row : pages_.PageMap) {
      const int j = std::abs(row.ContentsIndex);
      if (j < 1 || static_cast<size_t>(j) >= ownerOf_.size()) continue;
      const int owner = ownerOf_[static_cast<size_t>(j)];
      row.ContentsIndex = static_cast<int16_t>(row.ContentsIndex < 0 ? -owner : owner);
    }
  }

 private:
  FormattingState& s_;
  FormedPages& pages_;
  std::vector<ContentsRecord> joined_;
  std::vector<int> joinedOf_;  // by entry of the format: its entry in the joined list
  std::vector<int> ownerOf_;   // by entry of the joined list: the format's entry
  int count_ = 0;
  bool swapped_ = false;
  static constexpr int16_t kNotPaged = -1;
  int16_t keptPageCount_ = 0;
};

}  // namespace

void NumberNotes(FormattingState& s, bool capitals) {
  const int n = s.ContentsCount;
  int following = 0;
  for (int k = n; k >= 1; --k) {
    ContentsRecord& e = EntryAt(s, k);
    if (e.ExcludeMark == 'X' || e.LineCount == 0) {
      e.PagingStatus = 'X';
      continue;
    }
    const int c = e.ContentsColumn - '0';
    if (c >= 1 && c <= 3) {
      if (e.HeaderLines < e.LineCount || c < following) {
        e.PagingStatus = 'I';
        following = c;
      } else {
        e.PagingStatus = 'X';
      }
    } else if (e.PageType == 'F') {
      e.PagingStatus = 'X';
      following = 0;
    } else {
      e.PagingStatus = 'I';
      following = 4;
    }
  }

  const int base = capitals ? 64 : 96;
  int note = 0;
  int letters = 0;
  for (int k = 1; k <= n; ++k) {
    ContentsRecord& e = EntryAt(s, k);
    if (e.PagingStatus == 'X') {
      e.NoteNumber = 0;
      e.NoteLetter = ' ';
      continue;
    }
    switch (e.ContentsColumn) {
      case '1': note = 0; letters = 0; break;
      case '2': note += 1; letters = 0; break;
      case '3': letters += 1; break;
      default: break;
    }
    if (letters > 26) letters = 1;  // after "z" comes "a" again
    e.NoteNumber = static_cast<int16_t>(note);
    e.NoteLetter = letters == 0 ? ' ' : static_cast<char>(letters + base);
  }

  // A note with a single sub-note shows no letter.
  int previous = -1;
  bool newNote = true;
  for (int k = n; k >= 1; --k) {
    ContentsRecord& e = EntryAt(s, k);
    if (e.PagingStatus == 'X') continue;
    if (e.NoteNumber != previous) newNote = true;
    if ((e.NoteLetter == 'A' || e.NoteLetter == 'a') && newNote) {
      e.NoteLetter = ' ';
      previous = -1;
    } else {
      previous = e.NoteNumber;
      newNote = false;
    }
  }

  // An entry not paged shows the number of the entry after it, so that a field code
  // naming it still reads sensibly.
  char columnBelow = '1';
  for (int k = n - 1; k >= 1; --k) {
    ContentsRecord& e = EntryAt(s, k);
    if (e.PagingStatus == 'X' && e.PageType != 'F' && e.ContentsColumn <= columnBelow) {
      e.NoteNumber = EntryAt(s, k + 1).NoteNumber;
      e.NoteLetter = EntryAt(s, k + 1).NoteLetter;
    }
    columnBelow = e.ContentsColumn;
  }
}

void PagesScreen(PagesScreenRun& run) {
  FormattingState& s = run.State;
  const int mode = run.FormingMode;
  if (mode == kFormNewLayout || mode == kFormStoppedAtStart || mode == kFormStoppedAtLine) {
    run.StartCol = 1;
    run.Next = PagesNextScreen::LayoutEditor;
    run.ScrollTo = run.CurRow;
    return;
  }
  run.DrawnContents = 0;
  try {
    const FormatRecord* format =
        s.CurrentFormat >= 0 && static_cast<size_t>(s.CurrentFormat) < s.Formats.size()
            ? &s.Formats[static_cast<size_t>(s.CurrentFormat)]
            : nullptr;
    {
      JoinedContents joined(s, run.Pages);
      NumberNotes(s, format != nullptr && !format->NoteLetterCase.empty() && format->NoteLetterCase[0] == 'U');
      PageAccounts(s, run.Paging, run.Pages);
      joined.Restore();
    }
    run.PageViewRows = run.Pages.PageRowCount;
    if (run.PageViewSlotOpen != 0) run.UnloadPageView = true;
    if (s.CurrentContents < 1 || s.CurrentContents > s.ContentsCount) s.CurrentContents = 1;
    run.StartRow = s.CurrentContents;
    if (run.ContentsSlotOpen == -1) run.ContentsSlotOpen = 1;

    run.ScrollTo = 0;
    switch (mode) {
      case kFormInsertedLayout:
        // The insertion did not complete: the entry goes again.
        if (s.CurrentContents >= 1 && s.CurrentContents <= s.ContentsCount) RemoveEntry(s, s.CurrentContents);
        run.Next = PagesNextScreen::FormatContents;
        return;
      case kFormNotFormed:
        run.Next = PagesNextScreen::FormatContents;
        if (run.ContentsSlotOpen == 1) run.ScrollTo = s.CurrentContents;
        return;
      case kFormWholeFormat:
        run.Next = PagesNextScreen::FormatContents;
        return;
      default:
        break;
    }
    if (s.CurrentContents > s.ContentsCount) {
      run.Next = PagesNextScreen::FormatContents;
      return;
    }
    int k = s.CurrentContents;
    while (k > 1 && EntryAt(s, k).PagingStatus == 'X') --k;
    while (k > 1 && EntryAt(s, k).FirstPage == 0) --k;
    run.CurrentPage = EntryAt(s, k).FirstPage;
    run.Next = PagesNextScreen::PageView;
  } catch (const core::AppError& error) {
    if (run.TrapErrors != 1) throw;
    run.Ui.Beep();
    run.Ui.ReportError(error);
    run.PageViewRows = run.Pages.PageRowCount;
    run.Next = PagesNextScreen::FormatContents;
  }
}

}  // namespace formatting

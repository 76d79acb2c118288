#include "formatting/PagesScreen.h"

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

// An "A" entry becomes part of the entry before it.
void JoinAppendedEntries(FormattingState& s) {
  int k = 1;
  while (k <= s.ContentsCount) {
    ContentsRecord& e = EntryAt(s, k);
    if (e.PageType == 'A' && k > 1) {
      EntryAt(s, k - 1).LineCount = static_cast<int16_t>(EntryAt(s, k - 1).LineCount + e.LineCount);
      RemoveEntry(s, k);
      if (s.EditedContents > k) s.EditedContents -= 1;
      if (s.CurrentContents > k) s.CurrentContents -= 1;
      continue;
    }
    e.FirstPage = 0;
    ++k;
  }
}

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
    JoinAppendedEntries(s);
    const FormatRecord* format =
        s.CurrentFormat >= 0 && static_cast<size_t>(s.CurrentFormat) < s.Formats.size()
            ? &s.Formats[static_cast<size_t>(s.CurrentFormat)]
            : nullptr;
    NumberNotes(s, format != nullptr && !format->NoteLetterCase.empty() && format->NoteLetterCase[0] == 'U');
    PageAccounts(s, run.Paging, run.Pages);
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

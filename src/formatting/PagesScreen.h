#pragma once
// The Pages screen (`PagesScreen`, screen 1130) and note numbering. The screen has no
// window: after every forming (and every loading of a saved-accounts document) it joins
// appended entries, decides which entries are paged, numbers the notes and letters the
// sub-notes, pages the accounts and says which screen the user continues on. The caller
// opens that screen with "open" through the screen dispatcher.

#include "formatting/FormattingUi.h"
#include "formatting/PagingEngine.h"

namespace formatting {

inline constexpr int kPagesScreenId = 1130;

// Note numbering: PagingStatus, NoteNumber and NoteLetter of every Format Contents
// entry. `capitals` when the format's NoteLetterCase is "U".
void NumberNotes(FormattingState& state, bool capitals);

enum class PagesNextScreen { LayoutEditor, FormatContents, PageView };

// The window state and positions the screen reads and leaves.
struct PagesScreenRun {
  PagesScreenRun(FormattingState& state, FormedPages& pages, FormattingUi& ui)
      : State(state), Pages(pages), Ui(ui) {}
  FormattingState& State;
  FormedPages& Pages;
  FormattingUi& Ui;
  PagingSettings Paging;
  int FormingMode = 131;
  int CurRow = 1;            // the failing layout line after a stop
  int TrapErrors = 1;
  int PageViewSlotOpen = 0;  // SlotOpen entry 13: 0 never created
  int ContentsSlotOpen = 0;  // SlotOpen entry 9: -1 open, 1 created and closed, 0 never

  // Left by the run.
  PagesNextScreen Next = PagesNextScreen::FormatContents;
  int StartCol = 0;           // the layout editor's first column
  int ScrollTo = 0;           // the row the next window's scroll bar is set to; 0 leaves it
  int StartRow = 0;           // the row the Format Contents window opens on
  int CurrentPage = 0;        // the page the page view opens at
  int DrawnContents = -1;
  bool UnloadPageView = false;  // the page view window is to be built afresh
  int PageViewRows = 0;       // SlotRowCount entry 13
};

// Runs the screen for run.FormingMode. An error while paging is reported and the Format
// Contents screen is chosen; the pages completed before it stay.
void PagesScreen(PagesScreenRun& run);

}  // namespace formatting

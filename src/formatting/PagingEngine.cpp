/*
 * Walks the display rows of section 3 and writes page rows into FormedPages, going back when a cut
 * has to move up. Run finds the entry owning each row, EntryStart prepares that entry's header,
 * and RowSteps places the row or starts a new page. PageRowCount acts like the top of a stack:
 * lowering it drops rows, and the walk resumes at the display row of the first one dropped.
 * EndPage has to come before StartPage, because it fills and closes the page that the other
 * follows. Finish derives the page numbers from the closed pages.
 */
#include "formatting/PagingEngine.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/Error.h"

namespace formatting {

namespace {

struct PageHeader {
  int ContentsIndex = 0;
  int FirstRow = 0;  // the display row before the entry's first row
  int RowCount = 0;
  int Height = 0;
  int EndLine = 0;   // the first line after the entry's header lines
};

// Remembers where a level's header began on the current page, so that the rows from there on can
// be dropped or moved. PageRow is the row before that header.
struct LevelMark {
  int PageRow = 0;  // 0 none; > 0 header not complete; < 0 (negated) header complete
  int UsedHeight = 0;
};

struct KeepPointState {
  int Row = 0;
  int PageRow = 0;
  int UsedHeight = 0;
  // The header being read when the point was set, so that a cut there reads it again
  // from the same state.
  char Mode = 0;
  int HeaderRowCount = 0;
  int HeaderHeight = 0;
};

// A column outside 1 to 4 goes to the nearer end: '7' gives level 4, a blank level 1. In headers_,
// slot 0 belongs to the footer.
int ColumnLevel(const ContentsRecord& entry) {
  int c = entry.ContentsColumn - '0';
  return std::clamp(c, 1, 4);
}

// Without the unsigned step a page type of 200 could read as -56 and fail the tests for 90 and
// above.
int Code(char c) { return static_cast<unsigned char>(c); }

class Pager {
 public:
  Pager(FormattingState& state, const PagingSettings& settings, FormedPages& pages)
      : s_(state), set_(settings), p_(pages) {}

  void Run() {
    p_.PageMap.assign(kPageMapRows + 1, PageMapRow{});
    for (auto& row : p_.PageTable) row.fill(0);
    p_.PageCount = 1;
    p_.PageRowCount = 0;
    usable_ = set_.PageLength - set_.TopMargin - set_.BottomMargin;
    available_ = usable_;
    BuildEntryStarts();

    int r = s_.RowSectionLimit[2] + 1;
    while (r <= s_.RowSectionEnd[3]) {
      const int line = std::abs(RowAt(r));
      bool changed = false;
      // Entries without lines are stepped over here. With line counts 3, 0 and 5, the section's
      // fourth line moves entry_ from 1 straight to 3.
      while (line - s_.SectionLimit[2] > linesPassed_) {
        ++entry_;
        if (entry_ > s_.ContentsCount) throw core::AppError(core::kErrSubscript);
        linesPassed_ += Entry(entry_).LineCount;
        changed = true;
      }
      if (changed && !EntryStart(r, line)) {
        ++r;
        continue;
      }
      r = RowSteps(r, line);
    }
    EndPage();
    Finish();
  }

 private:
  ContentsRecord& Entry(int k) {
    if (k < 1 || k > s_.ContentsCount || static_cast<size_t>(k) >= s_.Contents.size())
      throw core::AppError(core::kErrSubscript);
    return s_.Contents[static_cast<size_t>(k)];
  }
  int RowAt(int r) const {
    if (r < 0 || static_cast<size_t>(r) >= s_.RowMap.size()) throw core::AppError(core::kErrSubscript);
    return s_.RowMap[static_cast<size_t>(r)];
  }
  const LineRecord& LineAt(int l) const {
    if (l < 0 || static_cast<size_t>(l) >= s_.LineTable.size()) throw core::AppError(core::kErrSubscript);
    return s_.LineTable[static_cast<size_t>(l)];
  }
  PageMapRow& MapRow(int row) {
    if (row < 1 || row > kPageMapRows) throw core::AppError(core::kErrSubscript);
    return p_.PageMap[static_cast<size_t>(row)];
  }
  // Slot 0 stays 0, so page p holds rows LastRowOf(p - 1) + 1 to LastRowOf(p), the first page
  // included.
  int16_t& LastRowOf(int page) {
    if (page < 0 || page > kMaxPages) throw core::AppError(core::kErrSubscript);
    return p_.PageTable[0][static_cast<size_t>(page)];
  }

  // First line of every entry, for finding the entry of a row placed again after a block
  // move without walking the contents.
  void BuildEntryStarts() {
    entryStarts_.assign(static_cast<size_t>(std::max(s_.ContentsCount, 0)) + 2, 0);
    int start = s_.SectionLimit[2] + 1;
    for (int k = 1; k <= s_.ContentsCount; ++k) {
      entryStarts_[static_cast<size_t>(k)] = start;
      start += s_.Contents.at(static_cast<size_t>(k)).LineCount;
    }
  }
  int EntryOfLine(int line) const {
    // After a cut has gone back, entry_ can be ahead of the row being placed; only then is the
    // search below needed.
    if (entry_ >= 1 && line >= entryStarts_[static_cast<size_t>(entry_)]) return entry_;
    auto first = entryStarts_.begin() + 1;
    auto last = entryStarts_.begin() + std::max(entry_, 1);
    // The last entry starting at or before the line and holding lines.
    auto it = std::upper_bound(first, last, line);
    int k = static_cast<int>(it - entryStarts_.begin()) - 1;
    while (k > 1 && s_.Contents[static_cast<size_t>(k)].LineCount == 0) --k;
    return std::max(k, 1);
  }

  void SetKeepPoint(int row) {
    keep_ = {row, p_.PageRowCount, used_, mode_, headers_[static_cast<size_t>(level_)].RowCount,
             headers_[static_cast<size_t>(level_)].Height};
  }

  // Returns false when the row is passed over (an entry not paged).
  bool EntryStart(int r, int line) {
    if (marks_[static_cast<size_t>(level_)].PageRow < 0) marks_.fill({});
    if (marks_[static_cast<size_t>(level_)].PageRow == 0)
      for (int k = level_; k >= 1; --k) marks_[static_cast<size_t>(k)].PageRow = 0;
    ContentsRecord& e = Entry(entry_);
    const int column = ColumnLevel(e);
    if (e.PagingStatus == 'X' && e.PageType != 'F') {
      // An entry that is not paged still ends the headers at its level and deeper, so later pages
      // do not repeat them.
      for (int k = column; k <= 4; ++k) headers_[static_cast<size_t>(k)] = {};
      return false;
    }
    if (e.PageType == 'F') {
      EndPage();
      StartPage();
      // StartPage has just reserved the old footer's height; it is given back because the new
      // footer reserves its own, row by row.
      available_ += headers_[0].Height;
      headers_[0] = {entry_, r - 1, 0, 0, line + e.HeaderLines};
      mode_ = 'F';
    } else {
      if (e.PageType == 'P' || Code(e.PageType) >= 90) {
        EndPage();
        StartPage();
      }
      level_ = column;
      headers_[static_cast<size_t>(level_)] = {entry_, r - 1, 0, 0, line + e.HeaderLines};
      for (int k = level_ + 1; k <= 4; ++k) headers_[static_cast<size_t>(k)] = {};
      for (int k = level_; k <= 4; ++k) {
        // A header still incomplete at this level or deeper has no text under it, or was repeated
        // on a page just started for this entry. It is cut off: with levels 1 to 3 repeated and a
        // level 2 entry starting, only level 1 stays.
        if (marks_[static_cast<size_t>(k)].PageRow > 0) {
          p_.PageRowCount = static_cast<int16_t>(marks_[static_cast<size_t>(k)].PageRow);
          used_ = marks_[static_cast<size_t>(k)].UsedHeight;
          for (int j = k + 1; j <= 4; ++j) marks_[static_cast<size_t>(j)].PageRow = 0;
          break;
        }
      }
      if (marks_[static_cast<size_t>(level_)].PageRow == 0) marks_[static_cast<size_t>(level_)] = {p_.PageRowCount, used_};
      mode_ = 'H';
    }
    blankRun_ = 0;
    // The page may end before the entry's first row.
    SetKeepPoint(r - 1);
    return true;
  }

  // The row steps for display row r; returns the next display row to walk.
  int RowSteps(int r, int line) {
    const ContentsRecord& e = Entry(entry_);
    if (e.PagingStatus == 'X' && e.PageType != 'F') return r + 1;
    const LineRecord& record = LineAt(line);
    const int h = record.RowHeight;
    if (mode_ == 'F') {
      // A footer row is taken only if more than 700 twips then remain for the rest of the page.
      if (available_ - h > 700) {
        headers_[0].Height += h;
        available_ -= h;
        headers_[0].RowCount += 1;
      }
      return r + 1;
    }
    PageHeader& header = headers_[static_cast<size_t>(level_)];
    bool isHeader = false;
    if (mode_ == 'H') {
      if (line < header.EndLine) {
        header.Height += h;
        header.RowCount += 1;
        isHeader = true;
      } else {
        mode_ = 0;
        LevelMark& mark = marks_[static_cast<size_t>(level_)];
        // The first line after the header makes the mark negative, so EntryStart no longer drops
        // this header as one without text.
        mark.PageRow = -std::abs(mark.PageRow);
        for (int k = 1; k <= 4; ++k)
          if (k != level_) marks_[static_cast<size_t>(k)].PageRow = 0;
      }
    }
    if (!isHeader) {
      // A negative row map entry breaks the page before its row, which is still placed; a page
      // break line is itself left out.
      if (RowAt(r) < 0) {
        NewPage();
      } else if (record.Text == kPageBreakLine) {
        NewPage();
        return r + 1;
      }
    }
    if (used_ + h > available_) {
      if (e.PageType == 'B') {
        bool moved = false;
        int next = r;
        for (int k = level_; k >= 1; --k) {
          LevelMark& mark = marks_[static_cast<size_t>(k)];
          if (mark.PageRow == 0) break;
          // Rows past PageRowCount keep their contents, so the display row to resume from can
          // still be read after the cut.
          if (std::abs(mark.PageRow) < p_.PageRowCount) {
            p_.PageRowCount = static_cast<int16_t>(std::abs(mark.PageRow));
            used_ = mark.UsedHeight;
            next = MapRow(p_.PageRowCount + 1).DisplayRow;
          }
          moved = true;
        }
        if (moved) {
          EndPage();
          // The entry's own header is not repeated here, since its rows are walked again with the
          // block.
          level_ -= 1;
          StartPage();
          level_ += 1;
          // With the mark cleared, a block longer than a page is not moved a second time but cut
          // like other entries.
          marks_[static_cast<size_t>(level_)].PageRow = 0;
          return next >= 1 ? next : r;
        }
      }
      const int markRow = std::abs(marks_[static_cast<size_t>(level_)].PageRow);
      const int f = MapRow(markRow + 1).DisplayRow;
      // The keep point must lie beyond the first row after the header. With the header's first
      // display row at 100 and two header rows, it has to be 103 or later.
      if (f + header.RowCount < keep_.Row) {
        // NewPage clears keep_.Row through StartPage, so the point is copied before it is used to
        // resume.
        const KeepPointState keep = keep_;
        p_.PageRowCount = static_cast<int16_t>(keep.PageRow);
        used_ = keep.UsedHeight;
        mode_ = keep.Mode;
        header.RowCount = keep.HeaderRowCount;
        header.Height = keep.HeaderHeight;
        NewPage();
        return keep.Row + 1;
      }
      NewPage();
    }
    Place(r, line, h);
    return r + 1;
  }

  void NewPage() {
    EndPage();
    StartPage();
    marks_[static_cast<size_t>(level_)].PageRow = 0;
  }

  void Place(int r, int line, int recorded) {
    // A recorded height of 100 twips or less takes a full line: 60 becomes 240 when LineHeight is
    // 240.
    const int h = recorded <= 100 ? set_.LineHeight : recorded;
    const int row = p_.PageRowCount + 1;
    MapRow(row) = {static_cast<int16_t>(EntryOfLine(line)), static_cast<int16_t>(r), static_cast<int16_t>(h)};
    p_.PageRowCount = static_cast<int16_t>(row);
    used_ += h;
    if (marks_[static_cast<size_t>(level_)].PageRow < 0 || p_.PageRowCount <= available_) {
      if (LineAt(line).Text == "\x01") {
        // Going back to 1 rather than 0 lets each further empty line move the keep point down, so
        // the cut falls after the last of the run.
        if (++blankRun_ == 2) {
          blankRun_ = 1;
          SetKeepPoint(r);
        }
      } else {
        blankRun_ = 0;
      }
    } else {
      blankRun_ = 0;
    }
  }

  void AppendRow(int contentsIndex, int displayRow, int height) {
    const int row = p_.PageRowCount + 1;
    MapRow(row) = {static_cast<int16_t>(contentsIndex), static_cast<int16_t>(displayRow), static_cast<int16_t>(height)};
    p_.PageRowCount = static_cast<int16_t>(row);
    used_ += height;
  }

  void EndPage() {
    // Nothing was placed on this page, so its number is released and StartPage can use it again.
    if (p_.PageRowCount == LastRowOf(p_.PageCount - 1)) {
      p_.PageCount -= 1;
      return;
    }
    // A last row that is a repeated header means the page holds nothing else; those rows are
    // dropped along with the page.
    if (MapRow(p_.PageRowCount).ContentsIndex < 0) {
      p_.PageCount -= 1;
      p_.PageRowCount = LastRowOf(p_.PageCount);
      return;
    }
    const int rest = available_ - used_;
    const int lh = set_.LineHeight;
    // A rest of 500 with lines of 240 gives two fillers, 240 and 260 high, so the page comes out
    // exact. An overfull page has a negative rest and gets none.
    const int n = rest >= 0 ? rest / lh : -((-rest + lh - 1) / lh);
    const int remainder = rest % lh;
    if (n > 0) {
      for (int i = 1; i <= n; ++i) AppendRow(0, 0, i == n ? lh + remainder : lh);
    } else if (remainder > set_.TwipsPerPixel) {
      AppendRow(0, 0, remainder);
    }
    EmitHeaderRows(0);
    LastRowOf(p_.PageCount) = p_.PageRowCount;
  }

  void StartPage() {
    if (p_.PageCount + 1 > kMaxPages) throw core::AppError(core::kErrSubscript);
    p_.PageCount += 1;
    // The footer's height is held back from the start, because its rows are added only when the
    // page ends.
    available_ = usable_ - headers_[0].Height;
    used_ = 0;
    for (int k = 1; k <= level_; ++k) {
      marks_[static_cast<size_t>(k)] = {p_.PageRowCount, used_};
      EmitHeaderRows(k);
    }
    keep_.Row = 0;
    keep_.UsedHeight = 0;
  }

  void EmitHeaderRows(int k) {
    const PageHeader& header = headers_[static_cast<size_t>(k)];
    for (int j = 1; j <= header.RowCount; ++j) {
      const int displayRow = header.FirstRow + j;
      AppendRow(-header.ContentsIndex, displayRow, LineAt(std::abs(RowAt(displayRow))).RowHeight);
    }
  }

  void Finish() {
    for (int k = 1; k <= s_.ContentsCount; ++k) Entry(k).FirstPage = 0;
    // Going from the last page to the first leaves each entry with the lowest page that holds one
    // of its own rows.
    for (int page = p_.PageCount; page >= 1; --page)
      for (int row = LastRowOf(page - 1) + 1; row <= LastRowOf(page); ++row) {
        const int k = MapRow(row).ContentsIndex;
        if (k > 0) Entry(k).FirstPage = static_cast<uint8_t>(page);
      }
    int page = 0;
    int offset = 0;
    for (int k = 1; k <= s_.ContentsCount; ++k) {
      ContentsRecord& e = Entry(k);
      if (e.FirstPage > 0) page = e.FirstPage;
      // The page type's code less 90 is the number printed on this page. Code 95 on page 3 gives
      // an offset of 2, so page 3 prints 5 and page 4 prints 6.
      if (Code(e.PageType) >= 90) offset = Code(e.PageType) - 90 - page;
      e.PageNumber = static_cast<int16_t>(std::max(page + offset, 0));
      p_.PageTable[1][static_cast<size_t>(page)] = e.PageNumber;
    }
    // Pages on which no entry begins have no number yet and count on from the page before.
    for (int q = 1; q <= p_.PageCount; ++q)
      if (p_.PageTable[1][static_cast<size_t>(q)] == 0)
        p_.PageTable[1][static_cast<size_t>(q)] = static_cast<int16_t>(p_.PageTable[1][static_cast<size_t>(q - 1)] + 1);
  }

  FormattingState& s_;
  const PagingSettings& set_;
  FormedPages& p_;
  int usable_ = 0;
  // Usable height less the footer; used_ counts the twips already filled on the current page.
  int available_ = 0;
  int used_ = 0;
  std::array<PageHeader, 5> headers_{};
  std::array<LevelMark, 5> marks_{};
  char mode_ = 0;
  KeepPointState keep_{};
  int blankRun_ = 0;
  int level_ = 1;
  int entry_ = 0;
  // Lines of section 3 covered by the entries up to and including entry_.
  int linesPassed_ = 0;
  std::vector<int> entryStarts_;
};

}  // namespace

void PageAccounts(FormattingState& state, const PagingSettings& settings, FormedPages& pages) {
  // The space left on a page is cut into lines of this height: a height below one twip
  // would divide by zero or fill a page with tens of thousands of filler rows.
  if (settings.LineHeight < 1)
    throw core::AppError(core::kErrInvalidCall, "Font set 2 has a line height of " +
                                                    std::to_string(settings.LineHeight) +
                                                    " twips; measure its font before the accounts are paged");
  Pager(state, settings, pages).Run();
}

}  // namespace formatting

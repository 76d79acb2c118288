#pragma once
// The accounts page view (`AccountsPageView`, screen 1040, list-window slot 13): the
// formed accounts page by page as they will print. Its rows are the page-map rows; the
// list window scrolls them and draws each through the formed-line drawer, so the screen
// answers no cell-text requests. From it the user edits the layout behind a row, opens
// the Accounts Options popup, or goes back to the Format Contents.
//
// PageViewHooks answers what the list window asks of slot 13 (row heights, the page
// table, page settings, drawing) from PageMap, PageTable, RowMap and Contents.

#include <string>
#include <string_view>

#include "formatting/AccountsScreens.h"
#include "formatting/LayoutLine.h"
#include "formatting/PageSettings.h"
#include "listwin/Contract.h"
#include "platform/Surface.h"

namespace formatting {

// One page-map row as the drawer gets it.
struct FormedRowDrawing {
  int PageRow = 0;            // the page-map row
  int ContentsIndex = 0;      // 0 a filler row, negative a repeated header or footer row
  std::string_view LineText;  // the formed line; empty for a filler row
  int Y = 0;                  // top of the row on the target, twips
  int Height = 0;             // twips
  const PageLayoutValues* Page = nullptr;  // the settings of entry |ContentsIndex|
  int ColumnCount = 0;
  int FontSet = 2;            // LayoutFontSet of the entry
  const FieldCodeContext* Fields = nullptr;  // DrawnRow and DrawnContentsIndex set
  bool Editor = false;        // a row of the layout editor (slot 12), not of the page view
  bool PageEnd = false;       // page view: the last row of a page (a dotted guide line)
  bool LayoutEnd = false;     // editor: the last line of the layout (a dash-dot guide line)
  int FigureMode = 1;         // 1 pounds and pence, 2 rounded figures
  int PoundPosition = 0;      // the format's pound-sign position for that figure mode
};

// The open format's pound-sign position for the figure mode (1 pounds and pence, 2
// rounded): the digit of its options' character 4 or 5; anything else reads 0.
int PoundPosition(const FormattingState& s, int figureMode);

// The rendering's drawer of one formed row (the screen or the printer).
class FormedLineDrawer {
 public:
  virtual ~FormedLineDrawer() = default;
  virtual void DrawFormedLine(listwin::ListContext& ctx, platform::Surface& target,
                              const FormedRowDrawing& row) = 0;
};

class PageViewHooks {
 public:
  PageViewHooks(AccountsContext& acc, FormedLineDrawer& drawer) : acc_(acc), drawer_(drawer) {}

  // The entry, its file name and description and the formed line of page-map row
  // `row`; nothing outside 1..PageRowCount.
  listwin::ListWindowHooks::PageRow PageRowInfo(int row) const;
  // The height of a page-map row (twips); the slot's row height outside the rows.
  int FormedRowHeight(listwin::ListContext& ctx, int row) const;
  int PageCount() const { return acc_.pages.PageCount; }
  // PageTable(0, page): the last row of the page; 0 outside 0..PageCount.
  int PageLastRow(int page) const;
  // `LoadAccountsPageSettings` of entry `contentsIndex`: it becomes CurrentContents
  // and DrawnContents, and LayoutFontSet follows its font set (2 when out of range).
  // Damaged settings are reported once and leave the entry drawn without columns.
  void LoadPageSettings(listwin::ListContext& ctx, int contentsIndex);
  int MaxPageWidth(listwin::ListContext& ctx) const { return ctx.program.MaxPageWidth; }
  // Draws page-map row CurRow on the window (or the printer while printing): the
  // entry's settings are loaded first when it is not the one drawn last.
  void DrawFormedLine(listwin::ListContext& ctx);

  // Whether page-map row `row` is the last row of a page.
  bool IsPageEnd(int row) const;

  // The field-code context of the pages; rebuilt when the paging changed.
  const FieldCodeContext& Fields();

  int LayoutFontSet = 0;
  PageLayoutValues Page;
  int ColumnCount = 0;

 private:
  AccountsContext& acc_;
  FormedLineDrawer& drawer_;
  FieldCodeContext fields_;
  // What the field context was built from: the page count, the row count and the
  // last row of the last page.
  int fieldsPages_ = -1, fieldsRows_ = -1, fieldsLastRow_ = -1;
};

// The list windows' hooks with the page view's answers for slot 13 (the page rows,
// their heights, their drawing, the page table), the open format and its accounts
// standard; the program's own hooks derive from it.
class PageViewListHooks : public listwin::ListWindowHooks {
 public:
  PageViewListHooks(PageViewHooks& pages, const FormattingState& state) : pages_(pages), state_(state) {}
  void DrawFormedLine(listwin::ListContext& ctx) override;
  int FormedRowHeight(listwin::ListContext& ctx, int slot, int row) override;
  PageRow PageRowInfo(int row) override { return pages_.PageRowInfo(row); }
  void LoadPageSettings(listwin::ListContext& ctx, int contentsIndex) override {
    pages_.LoadPageSettings(ctx, contentsIndex);
  }
  int PageCount() override { return pages_.PageCount(); }
  int PageLastRow(int page) override { return pages_.PageLastRow(page); }
  std::string AccountsStandardCode() override { return state_.AccountsStandardCode; }
  // The open format: closing the Format Contents window while one is open closes it;
  // without one the screen finishes the closing itself.
  int CurrentFormat() override { return state_.CurrentFormat; }

 private:
  PageViewHooks& pages_;
  const FormattingState& state_;
};

class AccountsPageView {
 public:
  // `formingMode` is the program's FormingMode, which the view reads and clears.
  AccountsPageView(AccountsContext& acc, AccountsLinks& links, PageViewHooks& hooks, int& formingMode)
      : acc_(acc), links_(links), hooks_(hooks), formingMode_(formingMode) {}

  // The screen procedure: "open", "esc", "f4"/"print", "f9"/"f2"; anything else is
  // ignored.
  void operator()(listwin::ListContext& ctx);

  // The page (1..PageCount) holding page-map row `row`; the last page for a row past it.
  int PageOfRow(int row) const;

 private:
  void Open(listwin::ListContext& ctx);
  void EditLayout(listwin::ListContext& ctx);

  AccountsContext& acc_;
  AccountsLinks& links_;
  PageViewHooks& hooks_;
  int& formingMode_;
};

// Registers the screen under its id; the screen must outlive the context.
void RegisterAccountsPageView(listwin::ListContext& ctx, AccountsPageView& screen);

}  // namespace formatting

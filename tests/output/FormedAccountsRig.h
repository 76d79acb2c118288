#pragma once
// The state of formed accounts for the output tests: a list-window context, the
// formatting state with its pages, a client and scripted dialogs, and the page rows
// of a test put in place by hand.

#include <string>
#include <utility>
#include <vector>

#include "clientstore/ClientState.h"
#include "formatting/AccountsScreens.h"
#include "formatting/FakeUi.h"
#include "listwin/ListTestSupport.h"
#include "support/TempFolder.h"

namespace output::testing {

struct FormedAccountsRig {
  // Page rows as (entry, formed line) from line 1501 on; a filler row (entry 0) has no
  // line. Pages end at the rows given and are printed with their own numbers.
  void Pages(const std::vector<std::pair<int, std::string>>& rows, const std::vector<int>& lastRows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const int line = 1501 + static_cast<int>(i);
      state.LineTable[static_cast<size_t>(line)].Text = rows[i].second;
      state.RowMap[static_cast<size_t>(line)] = line;
      pages.PageMap[i + 1] = formatting::PageMapRow{static_cast<int16_t>(rows[i].first),
                                                    static_cast<int16_t>(rows[i].first == 0 ? 0 : line), 240};
    }
    for (size_t p = 0; p < lastRows.size(); ++p) {
      pages.PageTable[0][p + 1] = static_cast<int16_t>(lastRows[p]);
      pages.PageTable[1][p + 1] = static_cast<int16_t>(p + 1);
    }
    pages.PageCount = static_cast<int16_t>(lastRows.size());
    pages.PageRowCount = static_cast<int16_t>(rows.size());
  }

  testsupport::TempFolder tmp;
  listwin::testing::ListFixture f;
  formatting::FormattingState state;
  formatting::FormedPages pages;
  clientstore::ClientState client;
  formatting::AccountsView view;
  formatting::testing::FakeUi ui;
  formatting::AccountsContext acc{state, pages, client, view, ui};
};

}  // namespace output::testing

#pragma once
// The client's Database in its window (`DatabaseScheduleCommand`, screen 1050, slot
// 14): numbered entries, each a title and a text, edited in place. Entries are added
// and removed only at the end, so that the numbers the accounts quote never move.
//
// While a client is open the Database lives in row store 14 (row n = entry n; cell 1
// the number text, 2 the title, 3 the text with line breaks as the character 1). It is
// the one home: filled from the Database read at opening (LoadDatabaseStore), read by
// the accounts through DatabaseStoreText, and taken back (CollectDatabase) just before
// the year is written.

#include <string>

#include "clientstore/ClientState.h"
#include "clientstore/TrialBalanceScreen.h"
#include "listwin/Contract.h"

namespace clientstore {

inline constexpr int kDatabaseScreen = 1050;
inline constexpr int kDatabaseTable = 14;

// Fills row store 14 (made when missing) from the Database read at opening.
void LoadDatabaseStore(listwin::ListContext& ctx, const ClientDatabase& database);
// The rows of store 14 as the Database writer takes them.
ClientDatabase CollectDatabase(listwin::ListContext& ctx);
// Entry count and cell text (2 title, 3 text) of the store, without touching the
// shared LineCells; empty outside the rows.
int DatabaseStoreRowCount(listwin::ListContext& ctx);
std::string DatabaseStoreText(listwin::ListContext& ctx, int row, int column);

// `MeasureDatabaseRow`: the height in twips of the row decoded into LineCells: the
// tallest of its non-empty cells, each wrapped in font set 1 into its column's width
// rounded to whole pixels (a column of NarrowColumnWidth twips or less counts one
// line), at least one line, plus two pixels.
int MeasureDatabaseRow(listwin::ListContext& ctx);

class DatabaseScreen {
 public:
  DatabaseScreen(ClientState& client, ListPrompts& prompts, ClientScreenLinks& links)
      : client_(client), prompts_(prompts), links_(links) {}
  void operator()(listwin::ListContext& ctx);

 private:
  void Open(listwin::ListContext& ctx);
  void Edit(listwin::ListContext& ctx);
  void Insert(listwin::ListContext& ctx);
  void Delete(listwin::ListContext& ctx);
  void Restore(listwin::ListContext& ctx) const;

  ClientState& client_;
  ListPrompts& prompts_;
  ClientScreenLinks& links_;
};

void RegisterDatabaseScreen(listwin::ListContext& ctx, DatabaseScreen& screen);

}  // namespace clientstore

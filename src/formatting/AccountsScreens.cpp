/*
 * Copies the open client's format list between its year tables and the formatting state, and
 * clears that state, the formed pages and the view at an opening.
 */
#include "formatting/AccountsScreens.h"

#include "formatting/LineTable.h"

namespace formatting {

void TakeFormatList(FormattingState& state, const clientstore::ClientState& client) {
  state.Formats = client.Tables.Formats;
  state.FormatCount = client.Tables.FormatCount;
  state.LastFormat = client.Tables.LastFormat;
  state.CurrentFormat = client.CurrentFormat;
}

void ReturnFormatList(const FormattingState& state, clientstore::ClientState& client) {
  client.Tables.Formats = state.Formats;
  client.Tables.FormatCount = state.FormatCount;
  client.Tables.LastFormat = state.LastFormat;
  client.CurrentFormat = state.CurrentFormat;
}

void OpenClientFormatting(FormattingState& state, FormedPages& pages, AccountsView& view,
                          const clientstore::ClientState& client, const core::ProgramState& program) {
  // The order matters: this reset would throw away tables already sized and a list already taken,
  // so SizeFormattingTables and TakeFormatList come after it.
  state = FormattingState{};
  SizeFormattingTables(state, program.MaxFormats, program.MaxContents, program.SectionLimit, program.RowSectionLimit);
  pages = FormedPages{};
  view = AccountsView{};
  TakeFormatList(state, client);
}

}  // namespace formatting

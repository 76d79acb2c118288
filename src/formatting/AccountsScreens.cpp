#include "formatting/AccountsScreens.h"

namespace formatting {

void OpenAccountsScreen(listwin::ListContext& ctx, int id) {
  ctx.ScreenId = id;
  ctx.ScreenKey = "open";
  listwin::DispatchScreen(ctx);
}

}  // namespace formatting

#include "clientstore/ListPrompts.h"

#include "listwin/ListPrinting.h"

namespace clientstore {

std::optional<std::string> ListPrompts::AskLine(listwin::ListContext& ctx, const std::string& prompt, int maxLength,
                                                const std::string& text, int helpId) {
  const std::string title = ctx.Window(ctx.WinSlot).Caption;
  listwin::InputAnswer answer = ctx.services.dialogs->AskText(prompt, title, text, helpId);
  if (answer.answer != platform::kOk) return std::nullopt;
  std::string typed = answer.text;
  if (maxLength > 0 && typed.size() > static_cast<size_t>(maxLength)) typed.resize(static_cast<size_t>(maxLength));
  return typed;
}

int ListPrompts::ChooseOptionFirst(listwin::ListContext& ctx, const std::string& prompt, const std::string& options,
                                   int helpId) {
  ShowNotAvailable(ctx, "The menu");
  return 0;
}

void ListPrompts::PrintCurrentList(listwin::ListContext& ctx) { listwin::PrintCurrentList(ctx); }

void ShowNotAvailable(listwin::ListContext& ctx, const std::string& what) {
  ctx.services.dialogs->ShowMessage(what + " is not available yet.", platform::kButtonsOk,
                                    ctx.Window(ctx.WinSlot).Caption, 0);
}

}  // namespace clientstore

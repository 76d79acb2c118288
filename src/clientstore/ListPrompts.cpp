#include "clientstore/ListPrompts.h"

#include "listwin/ListPrinting.h"

namespace clientstore {

namespace {

// The bar answers in ScreenText and reads HelpId for F1, but the screen that asks is in
// the middle of its own call: its values go back when the bar has gone.
class KeptScreenValues {
 public:
  explicit KeptScreenValues(listwin::ListContext& ctx)
      : ctx_(ctx), text_(ctx.ScreenText), helpId_(ctx.HelpId), choice_(ctx.Choice) {}
  ~KeptScreenValues() {
    ctx_.ScreenText = text_;
    ctx_.HelpId = helpId_;
    ctx_.Choice = choice_;
  }
  KeptScreenValues(const KeptScreenValues&) = delete;
  KeptScreenValues& operator=(const KeptScreenValues&) = delete;

 private:
  listwin::ListContext& ctx_;
  std::string text_;
  int helpId_, choice_;
};

// A length of 0 or less would turn the bar into a menu; such a caller sets no limit.
constexpr int kUnlimitedLine = 255;

}  // namespace

std::optional<std::string> ListPrompts::AskLine(listwin::ListContext& ctx, const std::string& prompt, int maxLength,
                                                const std::string& text, int helpId) {
  if (!vars_ || !bar_) return std::nullopt;
  KeptScreenValues kept(ctx);
  vars_->PromptText = prompt;
  vars_->PromptMaxLen = maxLength >= 1 ? maxLength : kUnlimitedLine;
  ctx.ScreenText = text;
  ctx.HelpId = helpId;
  listwin::PromptBar(ctx, *vars_, *bar_).AskLine();
  if (vars_->LastKey != listwin::kKeyEnter) return std::nullopt;
  return ctx.ScreenText;
}

std::optional<std::string> ListPrompts::AskFileName(listwin::ListContext& ctx, const std::string& prompt,
                                                    int maxLength, const std::string& text, int helpId) {
  if (!vars_) return std::nullopt;
  // The mode holds for this one question, whatever ends it.
  struct FileNameMode {
    explicit FileNameMode(bool& on) : on_(on) { on_ = true; }
    ~FileNameMode() { on_ = false; }
    bool& on_;
  } mode(vars_->PromptFileName);
  return AskLine(ctx, prompt, maxLength, text, helpId);
}

int ListPrompts::ChooseOptionFirst(listwin::ListContext& ctx, const std::string& prompt, const std::string& options,
                                   int helpId) {
  if (!vars_ || !bar_) return 0;
  KeptScreenValues kept(ctx);
  vars_->PromptText = prompt;
  ctx.ScreenText = options;
  ctx.HelpId = helpId;
  listwin::PromptBar(ctx, *vars_, *bar_).ChooseOptionFirst();
  return ctx.Choice;
}

int ListPrompts::ChooseOption(listwin::ListContext& ctx, const std::string& prompt, const std::string& options,
                              int initialChoice, int helpId) {
  if (!vars_ || !bar_) return 0;
  KeptScreenValues kept(ctx);
  vars_->PromptText = prompt;
  vars_->InitialChoice = initialChoice;
  ctx.ScreenText = options;
  ctx.HelpId = helpId;
  listwin::PromptBar(ctx, *vars_, *bar_).ChooseOption();
  return ctx.Choice;
}

void ListPrompts::PrintCurrentList(listwin::ListContext& ctx) { listwin::PrintCurrentList(ctx); }

}  // namespace clientstore
